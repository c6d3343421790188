// Coach-language actions: what a directive, an action definition or a tactic
// stage asks players to do.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "simserver/ballmove.h"
#include "simserver/player.h"
#include "simserver/clangutil.h"

namespace ruda {
namespace clang {

// Only declared: the kinds hold regions through unique_ptr, which may name an incomplete type but
// cannot destroy one, so every kind's destructor is only declared in this header.
class Region;

// Declared ahead so the visitor and type-extractor lists inside Action can name every kind before
// its class appears.
class ActPos;
class ActHome;
class ActBallToReg;
class ActBallToPlayer;
class ActMark;
class ActMarkLinePlayer;
class ActMarkLineReg;
class ActOffsidesLine;
class ActHetType;
class ActNamed;
class ActPassReg;
class ActPassUNum;
class ActDribble;
class ActClear;
class ActShoot;
class ActHold;
class ActIntercept;
class ActTackle;
class ActWait;
class ActPassPlayer;
class ActSequence;
class ActChoice;

// Abstract base of the action kinds, with no data of its own: a kind is copied through deepCopy,
// visited through accept and written through print or printPretty.
class Action {
public:
    using Visitor = util::Visitor20<ActPos*, ActHome*, ActBallToReg*, ActBallToPlayer*, ActMark*,
                                    ActMarkLinePlayer*, ActMarkLineReg*, ActOffsidesLine*,
                                    ActHetType*, ActNamed*, ActPassReg*, ActPassUNum*, ActDribble*,
                                    ActClear*, ActShoot*, ActHold*, ActIntercept*, ActTackle*,
                                    ActWait*, ActPassPlayer*, ActSequence*, ActChoice*>;
    using ConstVisitor =
        util::Visitor20<const ActPos*, const ActHome*, const ActBallToReg*, const ActBallToPlayer*,
                        const ActMark*, const ActMarkLinePlayer*, const ActMarkLineReg*,
                        const ActOffsidesLine*, const ActHetType*, const ActNamed*,
                        const ActPassReg*, const ActPassUNum*, const ActDribble*, const ActClear*,
                        const ActShoot*, const ActHold*, const ActIntercept*, const ActTackle*,
                        const ActWait*, const ActPassPlayer*, const ActSequence*, const ActChoice*>;

    // Hand it to accept, then ask isTypeOf<const K*>() for the kind K.
    class ConstTypeExtractor
        : public util::TypeExtractor20<
              const ActPos*, const ActHome*, const ActBallToReg*, const ActBallToPlayer*,
              const ActMark*, const ActMarkLinePlayer*, const ActMarkLineReg*,
              const ActOffsidesLine*, const ActHetType*, const ActNamed*, const ActPassReg*,
              const ActPassUNum*, const ActDribble*, const ActClear*, const ActShoot*,
              const ActHold*, const ActIntercept*, const ActTackle*, const ActWait*,
              const ActPassPlayer*, const ActSequence*, const ActChoice*> {
    public:
        ConstTypeExtractor() = default;
    };

    Action() = default;
    // Kept so each kind's copy constructor can copy its Action base, as the region kinds and
    // ActBallToReg do explicitly.
    Action(const Action&) = default;
    // Assignment is removed from the whole hierarchy, so a node is copied only by construction or
    // deepCopy.
    Action& operator=(const Action&) = delete;
    virtual ~Action();

    // Returns a new action of the same concrete kind, owned by the caller.
    virtual std::unique_ptr<Action> deepCopy() const = 0;
    // Visitor is parameterised by one pointer type per kind, so a visitor can handle each kind
    // separately; the const overload serves read-only walks through ConstVisitor and
    // ConstTypeExtractor.
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    // Compact one-line form in the parenthesised coach-language syntax, e.g. "(hold)".
    virtual std::ostream& print(std::ostream& out) const = 0;
    // Multi-line form; the kinds shown start each heading line with line_header, end it with
    // std::endl and print nested parts under the same header.
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
};

std::ostream& operator<<(std::ostream& out, const Action& action);

using HasARegion = util::HasA<std::unique_ptr<Region>, util::deepCopyClone>;
using HasAUNumSet = util::HasA<UNumSet, util::deepCopyClone>;
using HasManyActions = util::HasMany<std::unique_ptr<Action>, util::deepCopyClone>;

// Declares the operations each concrete kind overrides. The destructor has no trailing semicolon,
// so each use, written RUDA_CLANG_ACTION_OPERATIONS(Kind);, supplies it; appending a member after
// it in the macro would break that pattern.
#define RUDA_CLANG_ACTION_OPERATIONS(Kind)                                                         \
    std::unique_ptr<Action> deepCopy() const override;                                             \
    void accept(Visitor& v) override;                                                              \
    void accept(ConstVisitor& v) const override;                                                   \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    ~Kind() override

// The kinds that hold one owned region.
#define RUDA_CLANG_REGION_ACTION(Kind)                                                             \
    class Kind : public Action, public HasARegion {                                                \
    public:                                                                                        \
        explicit Kind(std::unique_ptr<Region> region);                                             \
        Kind(const Kind& other);                                                                   \
        RUDA_CLANG_ACTION_OPERATIONS(Kind);                                                        \
        const Region* getRegion() const;                                                           \
    }

// Each of these seven takes ownership of the region passed in; getRegion returns a borrowed
// pointer still owned by the action, and nothing here rejects a null region.
RUDA_CLANG_REGION_ACTION(ActPos);
RUDA_CLANG_REGION_ACTION(ActHome);
RUDA_CLANG_REGION_ACTION(ActMarkLineReg);
RUDA_CLANG_REGION_ACTION(ActOffsidesLine);
RUDA_CLANG_REGION_ACTION(ActPassReg);
RUDA_CLANG_REGION_ACTION(ActDribble);
RUDA_CLANG_REGION_ACTION(ActClear);

#undef RUDA_CLANG_REGION_ACTION

// Holds a region and a ball-move set through two instances of util::HasA; both bases come from the
// same template, so their accessors share names, and getRegion and getBallMove name the base
// explicitly rather than calling get unqualified.
class ActBallToReg : public Action,
                     public HasARegion,
                     public util::HasA<BallMove, util::deepCopyClone> {
public:
    // The set is taken by const reference and stored in the BallMove base.
    ActBallToReg(std::unique_ptr<Region> region, const BallMove& bmove);
    ActBallToReg(const ActBallToReg& other);
    RUDA_CLANG_ACTION_OPERATIONS(ActBallToReg);
    const Region* getRegion() const;
    const BallMove& getBallMove() const;
};

// The kinds that hold a set of uniform numbers as a member.
#define RUDA_CLANG_UNUMS_ACTION(Kind)                                                              \
    class Kind : public Action {                                                                   \
    public:                                                                                        \
        explicit Kind(const UNumSet& players);                                                     \
        Kind(const Kind& other) = default;                                                         \
        RUDA_CLANG_ACTION_OPERATIONS(Kind);                                                        \
                                                                                                   \
    private:                                                                                       \
        UNumSet M_players;                                                                         \
    }

// These four keep the set as a plain member, so the defaulted copy constructor copies it directly.
RUDA_CLANG_UNUMS_ACTION(ActBallToPlayer);
RUDA_CLANG_UNUMS_ACTION(ActMark);
RUDA_CLANG_UNUMS_ACTION(ActMarkLinePlayer);
RUDA_CLANG_UNUMS_ACTION(ActTackle);

#undef RUDA_CLANG_UNUMS_ACTION

class ActHetType : public Action {
public:
    // Defaults to type 0 when built without an argument; setPlayerType can change it after
    // construction.
    explicit ActHetType(const int& player_type = 0);
    ActHetType(const ActHetType& other) = default;
    RUDA_CLANG_ACTION_OPERATIONS(ActHetType);
    int getPlayerType() const { return M_player_type; }
    void setPlayerType(const int& player_type) { M_player_type = player_type; }

private:
    int M_player_type;
};

class ActNamed : public Action {
public:
    explicit ActNamed(const std::string& name);
    ActNamed(const ActNamed& other) = default;
    RUDA_CLANG_ACTION_OPERATIONS(ActNamed);
    const std::string& getName() const { return M_name; }

private:
    std::string M_name;
};

// Same uniform-number data as the four member-holding kinds, but kept in the HasAUNumSet base,
// whose getRef the printers use.
class ActPassUNum : public Action, public HasAUNumSet {
public:
    explicit ActPassUNum(const UNumSet& players);
    ActPassUNum(const ActPassUNum& other) = default;
    RUDA_CLANG_ACTION_OPERATIONS(ActPassUNum);
};

// The kinds without data.
#define RUDA_CLANG_PLAIN_ACTION(Kind)                                                              \
    class Kind : public Action {                                                                   \
    public:                                                                                        \
        Kind() = default;                                                                          \
        Kind(const Kind& other) = default;                                                         \
        RUDA_CLANG_ACTION_OPERATIONS(Kind);                                                        \
    }

// No data; print and printPretty write fixed texts, so every instance of one kind prints the same.
RUDA_CLANG_PLAIN_ACTION(ActShoot);
RUDA_CLANG_PLAIN_ACTION(ActHold);
RUDA_CLANG_PLAIN_ACTION(ActIntercept);

#undef RUDA_CLANG_PLAIN_ACTION

class ActWait : public Action {
public:
    // The value is stored and printed unchanged; nothing here checks its sign or range.
    explicit ActWait(const int& time);
    ActWait(const ActWait& other) = default;
    RUDA_CLANG_ACTION_OPERATIONS(ActWait);
    int getTime() const { return M_time; }

private:
    int M_time;
};

class ActPassPlayer : public Action {
public:
    // Copies the player in; getPlayer returns a reference into this action, valid only while the
    // action lives.
    explicit ActPassPlayer(const Player& player);
    ActPassPlayer(const ActPassPlayer& other) = default;
    RUDA_CLANG_ACTION_OPERATIONS(ActPassPlayer);
    const Player& getPlayer() const { return M_Player; }

private:
    Player M_Player;
};

// Sequences and choices start empty and are filled through the list holder.
class ActSequence : public Action, public HasManyActions {
public:
    ActSequence() = default;
    ActSequence(const ActSequence& other) = default;
    RUDA_CLANG_ACTION_OPERATIONS(ActSequence);
};

// Same shape as ActSequence; the two differ only in the keyword and heading they print.
class ActChoice : public Action, public HasManyActions {
public:
    ActChoice() = default;
    ActChoice(const ActChoice& other) = default;
    RUDA_CLANG_ACTION_OPERATIONS(ActChoice);
};

#undef RUDA_CLANG_ACTION_OPERATIONS

}  // namespace clang
}  // namespace ruda
