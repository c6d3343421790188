// Coach-language directives: which players are to do, or not to do, which
// actions.
#pragma once

#include <list>
#include <memory>
#include <ostream>
#include <string>

#include "simserver/clangutil.h"
#include "simserver/player.h"

namespace ruda {
namespace clang {

class Action;

class DirComm;
class DirCommP;
class DirNamed;

class Dir {
public:
    using Visitor = util::Visitor10<DirComm*, DirCommP*, DirNamed*>;
    using ConstVisitor = util::Visitor10<const DirComm*, const DirCommP*, const DirNamed*>;

    Dir() = default;
    Dir(const Dir&) = default;
    Dir& operator=(const Dir&) = delete;
    virtual ~Dir();

    virtual std::ostream& print(std::ostream& out) const = 0;
    virtual std::ostream& printPretty(std::ostream& out, const std::string& line_header) const = 0;
    virtual void accept(Visitor& v) = 0;
    virtual void accept(ConstVisitor& v) const = 0;
    virtual std::unique_ptr<Dir> deepCopy() const = 0;
};

std::ostream& operator<<(std::ostream& out, const Dir& dir);

#define RUDA_CLANG_DIR_OPERATIONS(Kind)                                                            \
    std::ostream& print(std::ostream& out) const override;                                         \
    std::ostream& printPretty(std::ostream& out, const std::string& line_header) const override;   \
    void accept(Visitor& v) override;                                                              \
    void accept(ConstVisitor& v) const override;                                                   \
    std::unique_ptr<Dir> deepCopy() const override;                                                \
    ~Kind() override

// A directive for a set of uniform numbers of one side. Flag 0 is the
// polarity (true for do), flag 1 the side (true for our).
class DirComm : public Dir,
                public util::HasN<bool, 2u, util::deepCopyClone>,
                public util::HasA<UNumSet, util::deepCopyClone>,
                public util::HasMany<std::unique_ptr<Action>, util::deepCopyClone> {
    using Flags = util::HasN<bool, 2u, util::deepCopyClone>;
    using HasAPlayers = util::HasA<UNumSet, util::deepCopyClone>;
    using HasManyActions = util::HasMany<std::unique_ptr<Action>, util::deepCopyClone>;

public:
    // Takes over the actions listed.
    DirComm(bool positive, bool our_side, const UNumSet& players,
            const std::list<Action*>& actions);
    DirComm(const DirComm& other);
    RUDA_CLANG_DIR_OPERATIONS(DirComm);

    void set(const UNumSet& players) { HasAPlayers::set(players); }
    // Puts the action at the front of the list.
    void add(std::unique_ptr<Action> action);

    bool isPositive() const { return Flags::get(0); }
    bool isOurSide() const { return Flags::get(1); }
    const UNumSet& getPlayers() const { return HasAPlayers::getRef(); }
    const std::list<Action*>& getActions() const { return HasManyActions::get(); }
};

// A directive for one player, who carries his own side.
class DirCommP : public Dir,
                 public util::HasA<bool, util::deepCopyClone>,
                 public util::HasA<Player, util::deepCopyClone>,
                 public util::HasMany<std::unique_ptr<Action>, util::deepCopyClone> {
    using HasAPolarity = util::HasA<bool, util::deepCopyClone>;
    using HasAPlayer = util::HasA<Player, util::deepCopyClone>;
    using HasManyActions = util::HasMany<std::unique_ptr<Action>, util::deepCopyClone>;

public:
    // Takes over the actions listed.
    DirCommP(bool positive, const Player& player, const std::list<Action*>& actions);
    DirCommP(const DirCommP& other);
    RUDA_CLANG_DIR_OPERATIONS(DirCommP);

    void set(const Player& player) { HasAPlayer::set(player); }
    // Puts the action at the front of the list.
    void add(std::unique_ptr<Action> action);

    bool isPositive() const { return HasAPolarity::get(); }
    Player getPlayer() const { return HasAPlayer::get(); }
    const std::list<Action*>& getActions() const { return HasManyActions::get(); }
};

// A directive defined elsewhere, referred to by name.
class DirNamed : public Dir {
public:
    explicit DirNamed(const std::string& name);
    DirNamed(const DirNamed& other) = default;
    RUDA_CLANG_DIR_OPERATIONS(DirNamed);

    const std::string& getName() const { return M_name; }

private:
    std::string M_name;
};

#undef RUDA_CLANG_DIR_OPERATIONS

}  // namespace clang
}  // namespace ruda
