/*
 * Tests the unsupported-clang message: its default state, how repeated setVer calls combine into a
 * stored version range, which receiver version ranges isSupported accepts, its fixed wire and
 * pretty texts, deep copying, and dispatch through the message visitors. A new message reports the
 * largest unsigned value as its minimum version and 0 as its maximum. A minimum above the maximum,
 * such as 8 and 7, is stored as given.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <vector>

#include "simserver/clangunsuppmsg.h"

namespace {

using ruda::clang::Msg;
using ruda::clang::UnsuppMsg;

// The minimum version a message reports before setVer is ever called.
constexpr unsigned int kEmpty = std::numeric_limits<unsigned int>::max();

TEST(ClangMsg, NewMessageHasEmptyRangeAndNoTimes)
{
    const UnsuppMsg m;
    EXPECT_EQ(m.getMinVer(), kEmpty);
    EXPECT_EQ(m.getMaxVer(), 0u);
    EXPECT_EQ(m.getTimeRecv(), -1);
    EXPECT_EQ(m.getTimeSend(), -1);
    EXPECT_EQ(m.getSide(), 0);
    // The empty range suits only receivers from 0 or up to the largest value.
    EXPECT_FALSE(m.isSupported(7, 8));
    EXPECT_TRUE(m.isSupported(0, 3));
    EXPECT_TRUE(m.isSupported(9, kEmpty));
}

struct VerStep {
    unsigned int min;
    unsigned int max;
};

struct VerCase {
    std::vector<VerStep> steps;
    unsigned int lo;
    unsigned int hi;
};

TEST(ClangMsg, SetVerFoldsRanges)
{
    // Every expected pair equals the smallest minimum and the largest maximum seen, starting from
    // kEmpty and 0. For example, {8,7} then {8,8} gives min(8,8)=8 and max(7,8)=8, and {8,7} then
    // {7,7} gives 7 and 7.
    const std::vector<VerCase> cases = {
        {{{7, 7}}, 7, 7},
        {{{7, 7}, {8, 8}}, 7, 8},
        {{{8, 8}, {7, 7}}, 7, 8},
        {{{8, 7}}, 8, 7},
        {{{8, 7}, {7, 7}}, 7, 7},
        {{{8, 7}, {8, 8}}, 8, 8},
        {{{7, 7}, {7, 7}}, 7, 7},
        {{{7, 7}, {8, 8}, {7, 7}}, 7, 8},
        {{{7, 7}, {8, 8}, {8, 8}}, 7, 8},
        {{{7, 7}, {8, 7}}, 7, 7},
        {{{8, 8}, {8, 7}}, 8, 8},
        {{{7, 7}, {8, 8}, {8, 7}}, 7, 8},
        {{{8, 7}, {8, 7}}, 8, 7},
    };
    // A fresh message is used for each case so earlier steps do not carry over; the case index
    // labels any failure.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        UnsuppMsg m;
        for (const auto& s : cases[i].steps) {
            m.setVer(s.min, s.max);
        }
        EXPECT_EQ(m.getMinVer(), cases[i].lo) << "case " << i;
        EXPECT_EQ(m.getMaxVer(), cases[i].hi) << "case " << i;
    }
}

TEST(ClangMsg, IsSupported)
{
    // With a stored range of 7 to 8, only receiver ranges covering both 7 and 8 are accepted here.
    UnsuppMsg span;
    span.setVer(7, 7);
    span.setVer(8, 8);
    EXPECT_TRUE(span.isSupported(7, 8));
    EXPECT_TRUE(span.isSupported(6, 9));
    EXPECT_FALSE(span.isSupported(8, 8));
    EXPECT_FALSE(span.isSupported(7, 7));

    UnsuppMsg either;
    // An inverted range: each receiver range here that reaches 7 or 8 is accepted, while 9..9 and
    // 6..6 are rejected.
    either.setVer(8, 7);
    EXPECT_TRUE(either.isSupported(7, 7));
    EXPECT_TRUE(either.isSupported(8, 8));
    EXPECT_TRUE(either.isSupported(7, 8));
    EXPECT_FALSE(either.isSupported(9, 9));
    EXPECT_FALSE(either.isSupported(6, 6));

    UnsuppMsg one;
    one.setVer(7, 7);
    EXPECT_TRUE(one.isSupported(7, 7));
    EXPECT_TRUE(one.isSupported(1, 9));
    EXPECT_FALSE(one.isSupported(8, 8));
}

TEST(ClangMsg, UnsupportedMessageTexts)
{
    const UnsuppMsg m;
    std::ostringstream wire;
    wire << m;
    EXPECT_EQ(wire.str(), "(unsupported_clang)");
    std::ostringstream pretty;
    m.printPretty(pretty, "  ");
    EXPECT_EQ(pretty.str(), "  Unsupported Clang\n");
}

TEST(ClangMsg, DeepCopyKeepsTimesSideAndRange)
{
    std::unique_ptr<Msg> copy;
    {
        UnsuppMsg m;
        m.setTimeRecv(10);
        m.setTimeSend(9);
        m.setSide(-1);
        m.setVer(8, 7);
        // The copy is made through the base Msg pointer and outlives the source, and it still
        // reports the same times, side and inverted range.
        copy = m.deepCopy();
    }
    EXPECT_EQ(copy->getTimeRecv(), 10);
    EXPECT_EQ(copy->getTimeSend(), 9);
    EXPECT_EQ(copy->getSide(), -1);
    EXPECT_EQ(copy->getMinVer(), 8u);
    EXPECT_EQ(copy->getMaxVer(), 7u);
    std::ostringstream out;
    out << *copy;
    EXPECT_EQ(out.str(), "(unsupported_clang)");
}

TEST(ClangMsg, TypeExtractorTellsTheKind)
{
    const UnsuppMsg m;
    Msg::ConstTypeExtractor ext;
    m.accept(ext);
    EXPECT_TRUE(ext.isTypeOf<const UnsuppMsg*>());
    EXPECT_FALSE(ext.isTypeOf<const ruda::clang::DefineMsg*>());
    EXPECT_FALSE(ext.isTypeOf<const ruda::clang::FreeformMsg*>());
    EXPECT_EQ(ext.get<const UnsuppMsg*>(), &m);

    // This local visitor overrides only the UnsuppMsg overload. A count of 1 shows that accept on
    // a non-const message calls exactly that overload, once.
    class Counter : public Msg::Visitor {
    public:
        int unsupported = 0;

    private:
        void visit(UnsuppMsg*) override { ++unsupported; }
    } counter;
    UnsuppMsg mutable_msg;
    mutable_msg.accept(counter);
    EXPECT_EQ(counter.unsupported, 1);
}

}  // namespace
