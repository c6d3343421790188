// Coach-language references to players: uniform numbers and player
// variables, sets of them, players of a side, player roles and role sets.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ruda {
namespace clang {

// A uniform number (0 for the whole side) or a player variable.
class UNum {
public:
    enum unum_t { uAll = 0, u1, u2, u3, u4, u5, u6, u7, u8, u9, u10, u11, uMax };

    UNum() : M_unum(uMax) {}
    UNum(const unum_t& unum) : M_unum(unum) {}                  // NOLINT: implicit
    UNum(const std::string& var) : M_unum(uMax), M_var(var) {}  // NOLINT: implicit

    unum_t getUNum() const { return M_unum; }
    bool isValid() const { return M_unum != uMax; }
    bool isBindable() const { return !M_var.empty(); }
    std::string getVar() const { return M_var; }

private:
    unum_t M_unum;
    std::string M_var;
};

// The variable's name, else the number, else "(null)".
std::ostream& operator<<(std::ostream& out, const UNum& unum);

// Uniform numbers in insertion order; duplicates stay.
class UNumSet {
public:
    using Storage = std::vector<UNum>;

    void add(const UNum& unum) { M_entries.push_back(unum); }
    void clear() { M_entries.clear(); }

    Storage::const_iterator begin() const { return M_entries.begin(); }
    Storage::const_iterator end() const { return M_entries.end(); }
    Storage::iterator begin() { return M_entries.begin(); }
    Storage::iterator end() { return M_entries.end(); }

private:
    Storage M_entries;
};

// "{", the entries separated by one blank, "}".
std::ostream& operator<<(std::ostream& out, const UNumSet& set);

// A player of one side, or a player variable (counted as our side).
class Player {
public:
    enum player_t { uAll = 0, u1, u2, u3, u4, u5, u6, u7, u8, u9, u10, u11, uMax };

    Player() : M_player(uMax), M_our_side(false), M_var(false) {}
    Player(const bool& our_side, const player_t& player)
        : M_player(player), M_our_side(our_side), M_var(false)
    {
    }
    // The player variable of that number.
    explicit Player(const player_t& player) : M_player(player), M_our_side(true), M_var(true) {}

    player_t getPlayer() const { return M_player; }
    bool isOurSide() const { return M_our_side; }
    bool isTheirSide() const { return !M_our_side; }
    bool isValid() const { return M_player != uMax; }
    bool isVar() const { return M_var; }

private:
    player_t M_player;
    bool M_our_side;
    bool M_var;
};

// "(null)", "(pvar N)" or "(pl our N)" / "(pl opp N)".
std::ostream& operator<<(std::ostream& out, const Player& player);

// The player roles of the coach language.
enum PlayerType {
    pt_GK = 0,
    pt_SW,
    pt_DC,
    pt_DL,
    pt_DR,
    pt_DMC,
    pt_DML,
    pt_DMR,
    pt_MC,
    pt_ML,
    pt_MR,
    pt_AMC,
    pt_AML,
    pt_AMR,
    pt_FC,
    pt_FL,
    pt_FR,
    pt_SC,
    pt_NONE
};

class PType {
public:
    PType() : M_playertype(pt_NONE) {}
    PType(const PlayerType& type) : M_playertype(type) {}  // NOLINT: implicit

    PlayerType getPlayerType() const { return M_playertype; }
    bool isValid() const { return M_playertype != pt_NONE; }

private:
    PlayerType M_playertype;
};

// The role's number, or "(null)".
std::ostream& operator<<(std::ostream& out, const PType& type);

// Player roles in insertion order; duplicates stay.
class PTypeSet {
public:
    using Storage = std::vector<PType>;

    void add(const PType& type) { M_entries.push_back(type); }

    Storage::const_iterator begin() const { return M_entries.begin(); }
    Storage::const_iterator end() const { return M_entries.end(); }
    Storage::iterator begin() { return M_entries.begin(); }
    Storage::iterator end() { return M_entries.end(); }

private:
    Storage M_entries;
};

// "{", the entries separated by one blank, "}".
std::ostream& operator<<(std::ostream& out, const PTypeSet& set);

}  // namespace clang
}  // namespace ruda
