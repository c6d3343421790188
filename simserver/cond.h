// Coach-language conditions: expressions over the state of the match that
// make advice, rules, definitions and tactics depend on it.
#pragma once

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"
#include "simserver/compop.h"
#include "simserver/player.h"

namespace ruda {
namespace clang {

// Only declared here: every node owning one of these declares its destructor in this header and
// defines it in cond.cpp, where the full types are included.
class Region;
class Point;
class CNum;

// The play modes of the coach language; CondPlayMode::MODE_STRINGS gives
// their texts, which are also the scanner's keywords.
enum PlayMode {
    // Values count up from 0 without gaps and index CondPlayMode::MODE_STRINGS. Any mode added or
    // reordered here must be matched in that table, whose size of 18 equals the number of
    // enumerators.
    PM_None = 0,
    BeforeKickOff,
    TimeOver,
    PlayOn,
    KickOff_Our,
    KickOff_Opp,
    KickIn_Our,
    KickIn_Opp,
    FreeKick_Our,
    FreeKick_Opp,
    CornerKick_Our,
    CornerKick_Opp,
    GoalKick_Our,
    GoalKick_Opp,
    GoalieCatch_Our,
    GoalieCatch_Opp,
    AfterGoal_Our,
    AfterGoal_Opp
};

// Declared ahead so that the visitor and extractor lists inside Cond can name all nineteen kinds
// before any of them is defined.
class CondBool;
class CondPlayerPos;
class CondBallPos;
class CondBallOwner;
class CondPlayMode;
class CondAnd;
class CondOr;
class CondNot;
class CondNamed;
class CondTime;
class CondOppGoal;
class CondOurGoal;
class CondGoalDiff;
class CondUNum;
class CondPlayerIsinTypeSet;
class CondOffside;
class CondCNum;
class CondBallOwnerPlayer;
class CondPlayerInRegion;

// Abstract base of every condition kind. Adding a kind means adding it to both visitor lists and
// both extractors, and also adding a lookup overload in Context unless the kind computes eval
// itself.
class Cond {
public:
    using Visitor =
        util::Visitor20<CondBool*, CondPlayerPos*, CondBallPos*, CondBallOwner*, CondPlayMode*,
                        CondAnd*, CondOr*, CondNot*, CondNamed*, CondTime*, CondOppGoal*,
                        CondOurGoal*, CondGoalDiff*, CondUNum*, CondPlayerIsinTypeSet*,
                        CondOffside*, CondCNum*, CondBallOwnerPlayer*, CondPlayerInRegion*>;
    using ConstVisitor =
        util::Visitor20<const CondBool*, const CondPlayerPos*, const CondBallPos*,
                        const CondBallOwner*, const CondPlayMode*, const CondAnd*, const CondOr*,
                        const CondNot*, const CondNamed*, const CondTime*, const CondOppGoal*,
                        const CondOurGoal*, const CondGoalDiff*, const CondUNum*,
                        const CondPlayerIsinTypeSet*, const CondOffside*, const CondCNum*,
                        const CondBallOwnerPlayer*, const CondPlayerInRegion*>;

    // Hand one to accept, then ask isTypeOf<K*>() (or <const K*>()) for the kind K.
    class TypeExtractor
        : public util::TypeExtractor20<CondBool*, CondPlayerPos*, CondBallPos*, CondBallOwner*,
                                       CondPlayMode*, CondAnd*, CondOr*, CondNot*, CondNamed*,
                                       CondTime*, CondOppGoal*, CondOurGoal*, CondGoalDiff*,
                                       CondUNum*, CondPlayerIsinTypeSet*, CondOffside*, CondCNum*,
                                       CondBallOwnerPlayer*, CondPlayerInRegion*> {
    public:
        TypeExtractor() = default;
    };
    // Used like TypeExtractor, for visits through a const node.
    class ConstTypeExtractor
        : public util::TypeExtractor20<
              const CondBool*, const CondPlayerPos*, const CondBallPos*, const CondBallOwner*,
              const CondPlayMode*, const CondAnd*, const CondOr*, const CondNot*, const CondNamed*,
              const CondTime*, const CondOppGoal*, const CondOurGoal*, const CondGoalDiff*,
              const CondUNum*, const CondPlayerIsinTypeSet*, const CondOffside*, const CondCNum*,
              const CondBallOwnerPlayer*, const CondPlayerInRegion*> {
    public:
        ConstTypeExtractor() = default;
    };

    // What a condition asks of the match while it is evaluated. The logical
    // kinds and CondBool evaluate themselves; every other kind asks here.
    class Context {
    public:
        // Virtual, so a context subclass can be destroyed through a base pointer.
        virtual ~Context();
        // One overload for each kind that evaluates by lookup; overload resolution on the calling
        // kind's own type picks the match. All of them are pure, so a concrete context must answer
        // all fifteen.
        virtual bool lookup(const CondPlayerPos& cond) const = 0;
        virtual bool lookup(const CondBallPos& cond) const = 0;
        virtual bool lookup(const CondBallOwner& cond) const = 0;
        virtual bool lookup(const CondPlayMode& cond) const = 0;
        virtual bool lookup(const CondNamed& cond) const = 0;
        virtual bool lookup(const CondTime& cond) const = 0;
        virtual bool lookup(const CondOppGoal& cond) const = 0;
        virtual bool lookup(const CondOurGoal& cond) const = 0;
        virtual bool lookup(const CondGoalDiff& cond) const = 0;
        virtual bool lookup(const CondUNum& cond) const = 0;
        virtual bool lookup(const CondPlayerIsinTypeSet& cond) const = 0;
        virtual bool lookup(const CondOffside& cond) const = 0;
        virtual bool lookup(const CondCNum& cond) const = 0;
        virtual bool lookup(const CondBallOwnerPlayer& cond) const = 0;
        virtual bool lookup(const CondPlayerInRegion& cond) const = 0;
    };

    Cond() = default;
    // Copy construction is kept for the subclasses' copy constructors while assignment is deleted,
    // so a node is duplicated only by building a new one, as deepCopy returns.
    Cond(const Cond&) = default;
    Cond& operator=(const Cond&) = delete;
    virtual ~Cond();

    // Compact single-expression syntax, and the text operator<< writes.
    virtual std::ostream& print(std::ostream& out) const = 0;
    // Each line the node writes starts with line_header, and nested parts receive a longer header.
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    // The logical kinds throw util::NullErr when a child they reach is null.
    virtual bool eval(const Context& context) const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    // Returns a new node that the caller owns.
    virtual std::unique_ptr<Cond> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const Cond& cond);

using HasABool = util::HasA<bool, util::deepCopyClone>;
using HasAUNumSet = util::HasA<UNumSet, util::deepCopyClone>;
using HasAPlayer = util::HasA<Player, util::deepCopyClone>;
using HasAPTypeSet = util::HasA<PTypeSet, util::deepCopyClone>;
using HasARegion = util::HasA<std::unique_ptr<Region>, util::deepCopyClone>;
using HasAPoint = util::HasA<std::unique_ptr<Point>, util::deepCopyClone>;
using HasACond = util::HasA<std::unique_ptr<Cond>, util::deepCopyClone>;
using HasManyConds = util::HasMany<std::unique_ptr<Cond>, util::deepCopyClone>;

// Declares the six overrides and the destructor that each kind defines in cond.cpp. The expansion
// ends without a semicolon, so every use supplies one.
#define RUDA_CLANG_COND_OPERATIONS(Kind)                                                           \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    bool eval(const Context& context) const override;                                              \
    void accept(Visitor& v) override;                                                              \
    void accept(ConstVisitor& v) const override;                                                   \
    std::unique_ptr<Cond> deepCopy() const override;                                               \
    ~Kind() override

// A condition with a fixed truth value, held in the HasABool holder.
class CondBool : public Cond, public HasABool {
public:
    explicit CondBool(bool state);
    CondBool(const CondBool& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondBool);
    bool getState() const { return HasABool::get(); }
};

// Carries a side, a set of player numbers, lower and upper match counts and an owned region;
// Context::lookup decides what they mean when evaluated.
class CondPlayerPos : public Cond, public HasAUNumSet, public HasARegion {
public:
    CondPlayerPos(const bool& our_side, const UNumSet& players, const int& min_match,
                  const int& max_match, std::unique_ptr<Region> region);
    CondPlayerPos(const CondPlayerPos& other);
    RUDA_CLANG_COND_OPERATIONS(CondPlayerPos);
    bool isOurSide() const { return M_our_side; }
    bool isTheirSide() const { return !M_our_side; }
    int getMinMatch() const { return M_min_match; }
    int getMaxMatch() const { return M_max_match; }
    // Returns the set by value, so each call yields a copy.
    UNumSet getPlayerSet() const { return HasAUNumSet::get(); }
    // Non-owning and possibly null; the printers write a null marker in that case.
    const Region* getRegion() const { return HasARegion::get(); }

private:
    bool M_our_side;
    int M_min_match;
    int M_max_match;
};

class CondBallPos : public Cond, public HasARegion {
public:
    explicit CondBallPos(std::unique_ptr<Region> region);
    CondBallPos(const CondBallPos& other);
    RUDA_CLANG_COND_OPERATIONS(CondBallPos);
    const Region* getRegion() const { return HasARegion::get(); }
};

// Names a side and a set of player numbers whose meaning is left to the context. It owns nothing,
// so the defaulted copy suffices.
class CondBallOwner : public Cond {
public:
    CondBallOwner(const bool& our_side, const UNumSet& players);
    CondBallOwner(const CondBallOwner& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondBallOwner);
    bool isOurSide() const { return M_our_side; }
    bool isTheirSide() const { return !M_our_side; }
    const UNumSet& getPlayerSet() const { return M_players; }

private:
    bool M_our_side;
    UNumSet M_players;
};

class CondPlayMode : public Cond {
public:
    // One text per PlayMode value, indexed by that value.
    static const char* const MODE_STRINGS[18];

    explicit CondPlayMode(const PlayMode& play_mode);
    CondPlayMode(const CondPlayMode& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondPlayMode);

private:
    // Used directly as the index into MODE_STRINGS when printing.
    PlayMode M_pm;
};

// Both start empty; the builder fills the list through the list holder.
class CondAnd : public Cond, public HasManyConds {
public:
    CondAnd() = default;
    CondAnd(const CondAnd& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondAnd);
    // eval walks this list front to back, so its order decides which child is evaluated first and
    // where evaluation can stop.
    const Storage& getConds() const { return HasManyConds::get(); }
};

class CondOr : public Cond, public HasManyConds {
public:
    CondOr() = default;
    CondOr(const CondOr& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondOr);
    const Storage& getConds() const { return HasManyConds::get(); }
};

// Negates one owned child condition.
class CondNot : public Cond, public HasACond {
public:
    explicit CondNot(std::unique_ptr<Cond> cond);
    CondNot(const CondNot& other);
    RUDA_CLANG_COND_OPERATIONS(CondNot);
    // May be null; printing then shows a null marker and eval throws.
    const Cond* getCond() const { return HasACond::get(); }
};

// Refers by name to a condition that the context resolves; only the name is stored.
class CondNamed : public Cond {
public:
    explicit CondNamed(const std::string& name);
    CondNamed(const CondNamed& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondNamed);

private:
    std::string M_name;
};

// A game quantity compared with a value; the kinds add nothing but their
// keyword and their lookup.
template <typename VALUE>
class CondComp : public Cond {
public:
    // Dereferences the stored pointer, which the constructor always takes from a reference, so it
    // is never null. The CompOp is not owned and must outlive every node and copy that points to
    // it.
    const util::CompOp& getComp() const { return *M_comp; }
    VALUE getValue() const { return M_value; }

protected:
    // Protected, so only the derived comparison kinds can build one.
    CondComp(const VALUE& value, const util::CompOp& comp) : M_comp(&comp), M_value(value) {}
    CondComp(const CondComp& other) = default;

    // "(", the keyword, a blank, the operator, a blank, the value, ")".
    std::ostream& printComp(std::ostream& out, const char* keyword) const
    {
        return out << '(' << keyword << ' ' << M_comp->getStr() << ' ' << M_value << ')';
    }

private:
    // Borrowed, and shared with any copies made by the defaulted copy constructor.
    const util::CompOp* M_comp;
    VALUE M_value;
};

// Declares a comparison kind over an int value that adds only the common operations to
// CondComp<int>; the macro of the same name in cond.cpp supplies the definitions.
#define RUDA_CLANG_COMP_COND(Kind)                                                                 \
    class Kind : public CondComp<int> {                                                            \
    public:                                                                                        \
        Kind(const int& value, const util::CompOp& comp);                                          \
        Kind(const Kind& other) = default;                                                         \
        RUDA_CLANG_COND_OPERATIONS(Kind);                                                          \
    }

RUDA_CLANG_COMP_COND(CondTime);
RUDA_CLANG_COMP_COND(CondOppGoal);
RUDA_CLANG_COMP_COND(CondOurGoal);
RUDA_CLANG_COMP_COND(CondGoalDiff);

#undef RUDA_CLANG_COMP_COND

// A player number and a set of numbers, both plain values; Context::lookup decides what the test
// means.
class CondUNum : public Cond {
public:
    CondUNum(const UNum& unum, const UNumSet& set);
    CondUNum(const CondUNum& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondUNum);

private:
    UNum M_unum;
    UNumSet M_set;
};

// Holds a player and a set of player types in two holders; both getters return copies.
class CondPlayerIsinTypeSet : public Cond, public HasAPlayer, public HasAPTypeSet {
public:
    CondPlayerIsinTypeSet(const PTypeSet& types, const Player& player);
    CondPlayerIsinTypeSet(const CondPlayerIsinTypeSet& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondPlayerIsinTypeSet);
    Player getPlayer() const { return HasAPlayer::get(); }
    PTypeSet getPTypeSet() const { return HasAPTypeSet::get(); }
};

// Owns an optional point; evaluation is left to the context.
class CondOffside : public Cond, public HasAPoint {
public:
    explicit CondOffside(std::unique_ptr<Point> point);
    CondOffside(const CondOffside& other);
    RUDA_CLANG_COND_OPERATIONS(CondOffside);
    const Point* getPoint() const { return HasAPoint::get(); }
};

// Compares two owned numeric operands with a borrowed operator, written left, operator, right.
class CondCNum : public Cond {
public:
    CondCNum(std::unique_ptr<CNum> left, const util::CompOp& comp, std::unique_ptr<CNum> right);
    CondCNum(const CondCNum& other);
    RUDA_CLANG_COND_OPERATIONS(CondCNum);
    // Operand 0 (left) or 1 (right); null for any other index.
    const CNum* getCNum(const int& i) const;
    // Non-owning; it is set from a reference by the constructor and shared by copies.
    const util::CompOp* getOp() const { return M_comp_op; }

private:
    // Slot 0 is the left operand and slot 1 the right, as the constructor fills them and the
    // printers read them.
    std::array<std::unique_ptr<CNum>, 2> M_cnum;
    const util::CompOp* M_comp_op;
    unsigned int M_idx;
};

// A ball-owner test naming one player, where CondBallOwner names a side and a set.
class CondBallOwnerPlayer : public Cond {
public:
    explicit CondBallOwnerPlayer(const Player& player);
    CondBallOwnerPlayer(const CondBallOwnerPlayer& other) = default;
    RUDA_CLANG_COND_OPERATIONS(CondBallOwnerPlayer);
    const Player& getPlayer() const { return M_player; }

private:
    Player M_player;
};

// A player and an owned region; the context decides what being in the region means.
class CondPlayerInRegion : public Cond, public HasARegion {
public:
    CondPlayerInRegion(std::unique_ptr<Region> region, const Player& player);
    CondPlayerInRegion(const CondPlayerInRegion& other);
    RUDA_CLANG_COND_OPERATIONS(CondPlayerInRegion);
    const Player& getPlayer() const { return M_player; }
    const Region* getRegion() const { return HasARegion::get(); }

private:
    Player M_player;
};

#undef RUDA_CLANG_COND_OPERATIONS

}  // namespace clang
}  // namespace ruda
