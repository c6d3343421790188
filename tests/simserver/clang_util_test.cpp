/*
 * Checks the clangutil helpers through their public behaviour: the Tuple10 and Tuple30 containers
 * that hold one value out of a list of types, the shared ArithOp instances, the HasA, HasN and
 * HasMany holders, the visitors and the type extractors. Tuples are driven through construction,
 * assignment, self-assignment and moves while a counting type tracks live values, so a lost or
 * doubled value changes the count. The Leaf, Pair and Bag nodes hold their children through the
 * holders and count live nodes in a global. The ClangHolders fixture zeroes that global before
 * each test and requires it back at zero afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "simserver/arithop.h"
#include "simserver/clangutil.h"

namespace {

using ruda::util::ArithOp;
using ruda::util::NullErr;

using Tuple = ruda::util::Tuple10<int, double, std::string, bool, const ArithOp*>;

TEST(ClangTuple, EmptyTupleThrowsNullErrWithSourceAndLine)
{
    // A default-built tuple has no position set, so every isTypeOf answers false and get throws.
    const Tuple t;
    EXPECT_FALSE(t.isTypeOf<int>());
    EXPECT_FALSE(t.isTypeOf<std::string>());
    EXPECT_FALSE(t.isTypeOf<const ArithOp*>());
    try {
        (void)t.get<int>();
        FAIL() << "no exception";
    } catch (const NullErr& e) {
        const std::string what = e.what();
        const std::string msg = "Tried to access null element in Tuple";
        ASSERT_GE(what.size(), msg.size());
        // The message must end with the fixed text; what comes before it is checked as a source
        // path followed by a line number.
        EXPECT_EQ(what.substr(what.size() - msg.size()), msg);
        // "file: line: message"
        const auto first = what.find(": ");
        ASSERT_NE(first, std::string::npos);
        EXPECT_EQ(what.substr(0, first), "simserver/clangutil.h");
        const auto second = what.find(": ", first + 2);
        ASSERT_NE(second, std::string::npos);
        // For a message "simserver/clangutil.h: 123: Tried to access...", first points at the
        // first ": " and the text up to the next ": " is "123", which must be digits only.
        const std::string line = what.substr(first + 2, second - first - 2);
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << line;
    }
}

TEST(ClangTuple, SettingOneAlternativeClearsTheOthers)
{
    Tuple t(3);
    EXPECT_TRUE(t.isTypeOf<int>());
    // Setting the string clears the int that the constructor set.
    t.setValue(std::string("abc"));
    EXPECT_FALSE(t.isTypeOf<int>());
    EXPECT_TRUE(t.isTypeOf<std::string>());
    t = &ArithOp::mult();
    EXPECT_FALSE(t.isTypeOf<std::string>());
    ASSERT_TRUE(t.isTypeOf<const ArithOp*>());
    EXPECT_EQ(t.get<const ArithOp*>(), &ArithOp::mult());
    // get of a position that is not set throws NullErr rather than returning a default.
    EXPECT_THROW((void)t.get<std::string>(), NullErr);
    EXPECT_THROW((void)t.get<int>(), NullErr);
    t.clearAll();
    EXPECT_FALSE(t.isTypeOf<const ArithOp*>());
}

TEST(ClangTuple, CopiesAreIndependent)
{
    const Tuple empty;
    const Tuple empty_copy(empty);
    EXPECT_TRUE(empty_copy.empty());

    Tuple a(std::string("left"));
    Tuple b(a);
    // get returns an assignable reference, and the change reaches only b, so a copy does not share
    // storage with its source.
    b.get<std::string>() = "right";
    EXPECT_EQ(a.get<std::string>(), "left");
    EXPECT_EQ(b.get<std::string>(), "right");

    Tuple c(2.5);
    c = a;  // copies the set position, clears the old one
    EXPECT_FALSE(c.isTypeOf<double>());
    EXPECT_EQ(c.get<std::string>(), "left");
    // Assigning an empty tuple clears whatever c held.
    c = empty;
    EXPECT_TRUE(c.empty());

    // Storing a value read from the tuple itself.
    Tuple d(std::string("self"));
    // The argument refers into d's own string, so setValue has to take the value before it clears
    // the current position.
    d.setValue(d.get<std::string>());
    EXPECT_EQ(d.get<std::string>(), "self");
}

TEST(ClangTuple, ThirtyPositions)
{
    ruda::util::Tuple30<int, double, std::string> t;
    t = 1.5;
    EXPECT_TRUE(t.isTypeOf<double>());
    EXPECT_FALSE(t.isTypeOf<ruda::util::NullType30>());
    // Storing the placeholder value counts as setting a position: the double is cleared and
    // isTypeOf<NullType30> turns true.
    t.setValue(ruda::util::NullType30());
    EXPECT_TRUE(t.isTypeOf<ruda::util::NullType30>());
    EXPECT_FALSE(t.isTypeOf<double>());
}

// A value that counts its live instances, so that a tuple which loses one or
// makes one too many shows.
struct Counted {
    // Number of Counted objects constructed and not yet destroyed: each constructor adds one, the
    // destructor removes one, and the defaulted assignments leave it alone.
    static int live;
    std::string text;

    explicit Counted(std::string t) : text(std::move(t)) { ++live; }
    Counted(const Counted& other) : text(other.text) { ++live; }
    Counted(Counted&& other) noexcept : text(std::move(other.text)) { ++live; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) = default;
    ~Counted() { --live; }
};
int Counted::live = 0;

TEST(ClangTuple, AValueLivesExactlyAsLongAsItsPosition)
{
    using Held = ruda::util::Tuple10<int, Counted, std::string>;
    // Texts long enough to live on the heap, so that a lost or doubled one
    // shows to the address checker as well.
    const std::string one(40, '1');
    const std::string two(40, '2');
    {
        // The temporary Counted ends with the statement, so only the tuple's value remains.
        Held a(Counted{one});
        EXPECT_EQ(1, Counted::live);
        Held b(a);
        EXPECT_EQ(2, Counted::live);
        // b's copy is destroyed when the int position is set, so the count falls from 2 to 1.
        b = 5;  // setting another position ends the value
        EXPECT_EQ(1, Counted::live);
        b = a;
        EXPECT_EQ(2, Counted::live);
        // The temporary makes a third instance for a moment; the count is back to 2 after the
        // statement, so the replaced value and the temporary are both gone.
        b.setValue(Counted{two});  // one value replaces the other
        EXPECT_EQ(2, Counted::live);
        EXPECT_EQ(two, b.get<Counted>().text);

        Held c(std::move(a));
        EXPECT_EQ(one, c.get<Counted>().text);
        const Held& same = c;
        // Self-assignment through a reference must keep the value.
        c = same;
        EXPECT_EQ(one, c.get<Counted>().text);
        // Copying the tuple's own value into it must not destroy the value before it is copied.
        c.setValue(c.get<Counted>());
        EXPECT_EQ(one, c.get<Counted>().text);
        // The move replaces b's value, whose text is two, with c's, whose text is one.
        b = std::move(c);
        EXPECT_EQ(one, b.get<Counted>().text);

        // A growing stack moves its tuples around.
        std::vector<Held> stack;
        for (int i = 0; i < 20; ++i) {
            // Even i stores a Counted and odd i a string, so index 18 holds a Counted and index 19
            // a string; as the vector grows, every tuple is moved or copied to new storage.
            stack.push_back(i % 2 == 0 ? Held(Counted{one}) : Held(two));
        }
        EXPECT_EQ(one, stack[18].get<Counted>().text);
        EXPECT_EQ(two, stack[19].get<std::string>());
        // Erasing the first element shifts the rest down, so the former index 1, a string, is now
        // first.
        stack.erase(stack.begin());
        EXPECT_EQ(two, stack[0].get<std::string>());
        b.clearAll();
        EXPECT_TRUE(b.empty());
    }
    // Every tuple and the vector have left scope, so every Counted they made must have been
    // destroyed.
    EXPECT_EQ(0, Counted::live);
}

TEST(ClangTuple, PlainPositionsCopyAndClear)
{
    // Only pointers and placeholders: the form the type extractors hold.
    using Plain = ruda::util::Tuple10<const ArithOp*, const char*>;
    Plain a(&ArithOp::plus());
    Plain b(a);
    EXPECT_EQ(&ArithOp::plus(), b.get<const ArithOp*>());
    const char* const text = "text";
    a = text;
    // Setting a afterwards must not change the pointer b copied.
    EXPECT_EQ(&ArithOp::plus(), b.get<const ArithOp*>());
    b = a;
    ASSERT_TRUE(b.isTypeOf<const char*>());
    EXPECT_STREQ("text", b.get<const char*>());
    EXPECT_FALSE(b.isTypeOf<const ArithOp*>());
    // Assigning a default-built tuple empties b.
    b = Plain();
    EXPECT_TRUE(b.empty());
    EXPECT_THROW((void)b.get<const char*>(), NullErr);
}

// Reached while this file's statics are initialised, before main.
const std::string kPlusAtStartUp = ArithOp::plus().getStr();
const ArithOp* const kDivAtStartUp = &ArithOp::div();

TEST(ClangArithOp, SharedInstancesAndTexts)
{
    EXPECT_EQ(kPlusAtStartUp, "+");
    EXPECT_EQ(kDivAtStartUp, &ArithOp::div());
    // Each accessor returns the same instance on every call, and the instances differ from each
    // other.
    EXPECT_EQ(&ArithOp::plus(), &ArithOp::plus());
    EXPECT_NE(&ArithOp::plus(), &ArithOp::minus());
    EXPECT_STREQ(ArithOp::plus().getStr(), "+");
    EXPECT_STREQ(ArithOp::minus().getStr(), "-");
    EXPECT_STREQ(ArithOp::mult().getStr(), "*");
    EXPECT_STREQ(ArithOp::div().getStr(), "/");
    std::ostringstream out;
    // Streaming an ArithOp writes its text with no separator.
    out << ArithOp::div() << ArithOp::plus();
    EXPECT_EQ(out.str(), "/+");
}

// A small node family to exercise the holders, the visitors and the
// extractors; it counts its live nodes so that leaks and double deletes show.
struct Node;
struct Leaf;
struct Pair;
struct Bag;

// Count of live Node objects: the constructors add one, the destructor subtracts one, and
// assignment leaves it unchanged.
int live_nodes = 0;

struct Node {
    using Visitor = ruda::util::Visitor10<Leaf*, Pair*, Bag*>;
    using ConstVisitor = ruda::util::Visitor10<const Leaf*, const Pair*, const Bag*>;
    // Passed to accept as a ConstVisitor; it records the last node pointer it was given, with that
    // pointer's type.
    class ConstTypeExtractor
        : public ruda::util::TypeExtractor10<const Leaf*, const Pair*, const Bag*> {};

    Node() { ++live_nodes; }
    Node(const Node&) { ++live_nodes; }
    // Leaves the count unchanged, because assigning does not create a node.
    Node& operator=(const Node&) { return *this; }
    virtual ~Node() { --live_nodes; }
    virtual std::unique_ptr<Node> deepCopy() const = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::string text() const = 0;
};

// Prints (null) for an empty child slot, so the texts show gaps.
std::string textOf(const Node* n)
{
    return n ? n->text() : "(null)";
}

struct Leaf : Node {
    explicit Leaf(int v) : value(v) {}
    // Copy-constructs the Leaf, which Node's copy constructor counts as a new node.
    std::unique_ptr<Node> deepCopy() const override { return std::make_unique<Leaf>(*this); }
    // Hands only this node to the visitor; children are not visited.
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::string text() const override { return std::to_string(value); }
    int value;
};

// The head is held through HasA, two more children through HasN and the name through
// HasA<std::string>; the aliases select which base a call means.
struct Pair : Node,
              ruda::util::HasA<std::unique_ptr<Node>>,
              ruda::util::HasN<std::unique_ptr<Node>, 2u>,
              ruda::util::HasA<std::string> {
    using HasANode = ruda::util::HasA<std::unique_ptr<Node>>;
    using Has2Nodes = ruda::util::HasN<std::unique_ptr<Node>, 2u>;
    using HasAName = ruda::util::HasA<std::string>;

    // The head and the name go to their holders' constructors; the two slots are filled by index
    // afterwards.
    Pair(std::unique_ptr<Node> head, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
        : HasANode(std::move(head)), HasAName("pair")
    {
        Has2Nodes::set(std::move(a), 0);
        Has2Nodes::set(std::move(b), 1);
    }
    // The DeepCopyOutlivesTheSource test shows that copying the holders duplicates the children,
    // so the copy survives the source.
    std::unique_ptr<Node> deepCopy() const override { return std::make_unique<Pair>(*this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::string text() const override
    {
        return "(" + HasAName::getRef() + " " + textOf(HasANode::get()) + " " +
               textOf(Has2Nodes::get(0)) + " " + textOf(Has2Nodes::get(1)) + ")";
    }
    // Hands the head to the caller and leaves a null slot, as the next text shows.
    std::unique_ptr<Node> takeHead() { return HasANode::detach(); }
};

struct Bag : Node, ruda::util::HasMany<std::unique_ptr<Node>> {
    using HasManyNodes = ruda::util::HasMany<std::unique_ptr<Node>>;
    std::unique_ptr<Node> deepCopy() const override { return std::make_unique<Bag>(*this); }
    void accept(ConstVisitor& v) const override { v.startVisit(this); }
    std::string text() const override
    {
        std::string s = "(bag";
        // Null entries print as (null) instead of ending the list.
        for (const Node* n : get()) {
            s += " " + textOf(n);
        }
        return s + ")";
    }
};

class ClangHolders : public ::testing::Test {
protected:
    void SetUp() override { live_nodes = 0; }
    // A node that was leaked or deleted twice leaves the count away from zero.
    void TearDown() override { EXPECT_EQ(live_nodes, 0); }
};

TEST_F(ClangHolders, DeepCopyOutlivesTheSource)
{
    std::unique_ptr<Node> copy;
    {
        auto bag = std::make_unique<Bag>();
        bag->push_back(std::make_unique<Leaf>(2));
        bag->push_front(std::make_unique<Leaf>(1));
        bag->push_back(nullptr);
        // A Pair with a null head and a null second slot, so the copy must handle empty slots.
        bag->push_back(std::make_unique<Pair>(nullptr, std::make_unique<Leaf>(3), nullptr));
        EXPECT_EQ(bag->text(), "(bag 1 2 (null) (pair (null) 3 (null)))");
        copy = bag->deepCopy();
    }
    EXPECT_EQ(copy->text(), "(bag 1 2 (null) (pair (null) 3 (null)))");
    // The copy's Bag, Leaf 1, Leaf 2, the Pair and its Leaf 3 make 5; the null entry is not a
    // node, and the source's nodes are gone.
    EXPECT_EQ(live_nodes, 5);
}

TEST_F(ClangHolders, SetReplacesAndDetachHandsOver)
{
    Pair p(std::make_unique<Leaf>(1), std::make_unique<Leaf>(2), std::make_unique<Leaf>(3));
    // Replacing the head destroys Leaf 1, and setting slot 1 to null destroys Leaf 3.
    p.Pair::HasANode::set(std::make_unique<Leaf>(9));
    p.Pair::Has2Nodes::set(nullptr, 1);
    EXPECT_EQ(p.text(), "(pair 9 2 (null))");
    // p itself, Leaf 9 and Leaf 2 make 3.
    EXPECT_EQ(live_nodes, 3);
    auto head = p.takeHead();
    EXPECT_EQ(p.text(), "(pair (null) 2 (null))");
    EXPECT_EQ(head->text(), "9");
}

TEST_F(ClangHolders, ListAssignmentReplacesElements)
{
    Bag a;
    a.push_back(std::make_unique<Leaf>(1));
    Bag b;
    b.push_back(std::make_unique<Leaf>(7));
    b.push_back(std::make_unique<Leaf>(8));
    a = b;
    EXPECT_EQ(a.text(), "(bag 7 8)");
    // Bags a and b count 2, and b's leaves 7 and 8 plus a's copies of them count 4; a's old Leaf 1
    // has been destroyed.
    EXPECT_EQ(live_nodes, 2 + 4);
    a.clear();
    EXPECT_EQ(a.text(), "(bag)");
}

TEST_F(ClangHolders, ValueHolders)
{
    ruda::util::HasMany<int> ints;
    ints.push_back(2);
    ints.push_front(1);
    EXPECT_EQ(ints.get(), (std::list<int>{1, 2}));
    ruda::util::HasN<bool, 2u> flags;
    // Elements start value-initialised, so a fresh bool slot reads false.
    EXPECT_FALSE(flags.get(0));
    flags.set(true, 1);
    EXPECT_TRUE(flags.get(1));
    ruda::util::HasA<double> d(1.5);
    d.set(2.5);
    EXPECT_EQ(d.get(), 2.5);
}

TEST_F(ClangHolders, TypeExtractorFindsTheKind)
{
    {
        const Node::ConstTypeExtractor fresh;
        EXPECT_FALSE(fresh.isTypeOf<const Leaf*>());
        EXPECT_FALSE(fresh.isTypeOf<const Pair*>());
        EXPECT_FALSE(fresh.isTypeOf<const Bag*>());
    }
    Bag bag;
    bag.push_back(std::make_unique<Leaf>(1));
    Node::ConstTypeExtractor ext;
    bag.accept(ext);
    // The list itself, not its element.
    EXPECT_TRUE(ext.isTypeOf<const Bag*>());
    EXPECT_FALSE(ext.isTypeOf<const Leaf*>());
    EXPECT_EQ(ext.get<const Bag*>(), &bag);
    // A second visit replaces the first.
    bag.get().front()->accept(ext);
    EXPECT_TRUE(ext.isTypeOf<const Leaf*>());
    EXPECT_FALSE(ext.isTypeOf<const Bag*>());
    // The earlier Bag entry has been cleared, so get throws.
    EXPECT_THROW((void)ext.get<const Bag*>(), NullErr);
}

// A visitor that overrides one kind only; the others do nothing.
class LeafSum : public Node::ConstVisitor {
public:
    int sum = 0;

private:
    // Adds the leaf's value when a Leaf is visited.
    void visit(const Leaf* leaf) override { sum += leaf->value; }
};

TEST_F(ClangHolders, VisitorOverridesOnlyWhatItNeeds)
{
    Bag bag;
    bag.push_back(std::make_unique<Leaf>(4));
    bag.push_back(std::make_unique<Leaf>(5));
    LeafSum sum;
    bag.accept(sum);
    // Accepting the bag reaches only the Bag handler, which LeafSum does not override, so the
    // leaves are never visited and the sum stays 0.
    EXPECT_EQ(sum.sum, 0);
    for (const Node* n : bag.get()) {
        n->accept(sum);
    }
    // Visiting each leaf directly adds 4 + 5.
    EXPECT_EQ(sum.sum, 9);
}

}  // namespace
