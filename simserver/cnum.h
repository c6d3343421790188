// Coach-language numeric expressions: constants, arithmetic, counts of
// players in a region, stamina and goals.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/arithop.h"
#include "simserver/clangutil.h"
#include "simserver/player.h"
#include "simserver/region.h"

namespace ruda {
namespace clang {

// These forward declarations are needed because the visitor and extractor types below name
// pointers to the node classes before the classes are defined.
class CNumSimple;
class CNumArith;
class CNumPlayerInRegion;
class CNumStamina;
class CNumGoal;

// CNum is the abstract base of every numeric expression node. Copy assignment is deleted. A node
// is copied through deepCopy, which returns an owned copy of the right concrete class. The Visitor
// and ConstVisitor types list the five node classes as pointer types. Each node's accept calls
// startVisit with its own concrete pointer, so the visitor is handed the exact class.
class CNum {
public:
    using Visitor =
        util::Visitor10<CNumSimple*, CNumArith*, CNumPlayerInRegion*, CNumStamina*, CNumGoal*>;
    using ConstVisitor =
        util::Visitor10<const CNumSimple*, const CNumArith*, const CNumPlayerInRegion*,
                        const CNumStamina*, const CNumGoal*>;
    class TypeExtractor : public util::TypeExtractor10<CNumSimple*, CNumArith*, CNumPlayerInRegion*,
                                                       CNumStamina*, CNumGoal*> {};
    class ConstTypeExtractor : public util::TypeExtractor10<const CNumSimple*, const CNumArith*,
                                                            const CNumPlayerInRegion*,
                                                            const CNumStamina*, const CNumGoal*> {};

    CNum() = default;
    CNum(const CNum&) = default;
    CNum& operator=(const CNum&) = delete;
    virtual ~CNum();

    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::unique_ptr<CNum> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const CNum& cnum);

// Every concrete node declares the same five overrides through this macro. The accept bodies are
// written inline inside each class, so this has the derived type there, and startVisit is chosen
// for that class. The macro is undefined at the end of the header.
#define RUDA_CLANG_CNUM_OPERATIONS                                                                 \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    void accept(Visitor& v) override                                                               \
    {                                                                                              \
        v.startVisit(this);                                                                        \
    }                                                                                              \
    void accept(ConstVisitor& v) const override                                                    \
    {                                                                                              \
        v.startVisit(this);                                                                        \
    }                                                                                              \
    std::unique_ptr<CNum> deepCopy() const override;

// A constant: "2.5".
class CNumSimple : public CNum {
public:
    // The constructor is explicit, so a double is never silently turned into a node.
    explicit CNumSimple(const double& number) : M_number(number) {}
    RUDA_CLANG_CNUM_OPERATIONS

    double getnumber() const { return M_number; }

private:
    // M_number is the constant's value. print and printPretty write it through util::printable.
    double M_number;
};

// "(LEFT OP RIGHT)".
class CNumArith : public CNum {
public:
    CNumArith(std::unique_ptr<CNum> left, const util::ArithOp& arith_op,
              std::unique_ptr<CNum> right);
    CNumArith(const CNumArith& other);
    RUDA_CLANG_CNUM_OPERATIONS

    // Operand 0 (left) or 1 (right); null for any other index.
    const CNum* getCNum(const int& i) const;
    const util::ArithOp* getOp() const { return M_arith_op; }

private:
    // M_cnum owns the left operand (index 0) and the right operand (index 1). Destroying the node
    // destroys both subtrees.
    std::array<std::unique_ptr<CNum>, 2> M_cnum;
    // M_arith_op is taken from the address of the reference passed to the constructor and is not
    // owned. The operator object must outlive the node, and copies share the same pointer.
    const util::ArithOp* M_arith_op;
    unsigned int M_idx;
};

// How many players of a side with the given numbers stand in a region:
// "(opp {0} in REGION)".
class CNumPlayerInRegion : public CNum,
                           public util::HasA<UNumSet>,
                           public util::HasA<std::unique_ptr<Region>> {
public:
    using HasAUNumSet = util::HasA<UNumSet>;
    using HasARegion = util::HasA<std::unique_ptr<Region>>;

    // The player set is copied in, and the node takes ownership of the region.
    CNumPlayerInRegion(const UNumSet& players, const bool& our_side, std::unique_ptr<Region> region)
        : HasAUNumSet(players), HasARegion(std::move(region)), M_our_side(our_side)
    {
    }
    CNumPlayerInRegion(const CNumPlayerInRegion&) = default;
    RUDA_CLANG_CNUM_OPERATIONS

    bool isOurSide() const { return M_our_side; }
    bool isTheirSide() const { return !M_our_side; }
    // The set is returned by value, so changing the result leaves the node unchanged.
    UNumSet getPlayerSet() const { return HasAUNumSet::get(); }
    const Region* getRegion() const { return HasARegion::get(); }

private:
    // M_our_side is true for our team and false for the opponents; it is printed as "our" or
    // "opp".
    bool M_our_side;
};

// A player's stamina: "(sta (pl opp 7) )".
class CNumStamina : public CNum {
public:
    explicit CNumStamina(const Player& player) : M_player(player) {}
    RUDA_CLANG_CNUM_OPERATIONS

private:
    // M_player is a copy of the player given at construction.
    Player M_player;
};

// A side's goals: "(goal our)".
class CNumGoal : public CNum {
public:
    explicit CNumGoal(const bool& our_side) : M_our_side(our_side) {}
    RUDA_CLANG_CNUM_OPERATIONS

    bool isOurSide() const { return M_our_side; }

private:
    // M_our_side chooses whose goals are counted: true prints "(goal our)", false prints "(goal
    // opp)".
    bool M_our_side;
};

#undef RUDA_CLANG_CNUM_OPERATIONS

}  // namespace clang
}  // namespace ruda
