#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coach/ptdiscriminator.h"
#include "foundation/geometry.h"

// The coach's history of the match: one record per see, see_global or look reply, in
// arrival order. Positions are the server's field coordinates (x toward the right goal),
// velocities metres per cycle, directions degrees.
namespace MatchInf {

// One heterogeneous player type as the server announced it.
struct player_type {
    double player_speed_max = 0.0;
    double stamina_inc_max = 0.0;
    double player_decay = 0.0;
    double inertia_moment = 0.0;
    double dash_power_rate = 0.0;
    double player_size = 0.0;
    double kickable_margin = 0.0;
    double kick_rand = 0.0;
    double extra_stamina = 0.0;
    double effort_max = 0.0;
    double effort_min = 0.0;
};

struct Raw_Player {
    TVector<float> pos;
    TVector<float> vel;
};

// One player in one cycle.
struct Player : Raw_Player {
    static constexpr std::int16_t Ghost = 0;
    static constexpr std::int16_t Normal = 1;

    double bodydir = 0.0;
    double neckdir = 0.0;
    double pointdir = 0.0;
    bool tackle = false;
    // Ghost: not seen in this cycle.
    std::int16_t state = Ghost;
    // Index into playertypes.
    std::int16_t type = 0;
    // The velocity change the player gave itself in this cycle, known from the next one.
    TVector<float> acc;
    // Set for present players.
    double dist2ball = 0.0;
    // The same player in the previous cycle.
    Player* pre = nullptr;

    bool IsNormal() const { return state == Normal; }
    bool IsGhost() const { return state == Ghost; }
    void SetNormal() { state = Normal; }
    // The player's entry of playertypes; a type that has no entry stands for the
    // server's default player.
    player_type GetType() const;
    float Getkickarea() const;
};

// One team in one cycle.
struct Team {
    Team();

    // By uniform number less one.
    Player players[11];
    int npresent = 0;
    // Player indices, present ones first by increasing distance to the ball, then the
    // absent ones by index.
    int order[11];
    // -1 while unknown.
    int goalie = -1;

    void SortPlayer2Ball();
    const Player& GetP_c2b(int i) const;
};

// Orders a team's player indices: present before absent, present ones by distance to
// the ball, absent ones by index.
struct Cmp_dist_2_ball {
    const Team& team;
    bool operator()(int a, int b) const;
};

struct Raw_Ball {
    TVector<float> pos;
    TVector<float> vel;
};

struct Ball : Raw_Ball {
    // The velocity change given to the ball in this cycle, known from the next one.
    TVector<float> acc;
    Ball* pre = nullptr;
};

// One cycle of the match.
struct CycleInf {
    CycleInf();

    // The server's play mode, as current when the cycle was stored.
    int playmode = 0;
    // 0 the left team, 1 the right team.
    Team teams[2];
    Ball ball;
    int cycle = 0;
    int npresent = 0;
    // Player numbers (0 to 10 left, 11 to 21 right) by distance to the ball: the present
    // players first, then the absent ones.
    int order[22];
    // The cycle follows a play-mode change and is not compared with its predecessor.
    bool newsegment = false;
    bool ballkicked = false;
    // Player numbers of the kickers of this cycle.
    std::vector<int> kickers;
    // Player numbers of the players within kick distance.
    std::vector<int> kickable;
    CycleInf* pre = nullptr;

    // Completes a cycle whose players and ball have been filled in.
    void Update();
    // Player number n: 0 to 10 left, 11 to 21 right; any other number gives a ghost.
    Player& GetP(int n);
    const Player& GetP(int n) const;
    // The i-th nearest present player to the ball.
    const Player& GetP_c2b(int i) const;
    bool IsControlBall(const Player& player) const;
    bool IsSoleKicker(int n) const;

private:
    void MergeOrder();
    // False when the ball did not move as the server moves a free ball.
    bool CompareBall();
    void ComparePlayers();
    void DetectKick();
};

// The stored cycles. Storage grows in fixed chunks and never moves a stored cycle, so
// references, links between cycles and iterators stay valid however long the match. The
// table of chunks has a fixed size, so that a thread reading stored cycles never meets it
// moving while the control thread appends.
class History {
public:
    static constexpr std::size_t ChunkSize = 1024;
    // About 29 hours of cycles at ten a second.
    static constexpr std::size_t MaxChunks = 1024;
    static constexpr std::size_t Capacity = ChunkSize * MaxChunks;

    class const_iterator {
    public:
        constexpr const_iterator() = default;
        constexpr const_iterator(const History* owner, std::size_t index)
            : owner_(owner), index_(index)
        {
        }

        const CycleInf& operator*() const { return (*owner_)[index_]; }
        const CycleInf* operator->() const { return &(*owner_)[index_]; }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++index_;
            return old;
        }
        const_iterator& operator--()
        {
            --index_;
            return *this;
        }
        const_iterator operator+(std::ptrdiff_t n) const
        {
            return const_iterator(owner_, index_ + static_cast<std::size_t>(n));
        }
        const_iterator operator-(std::ptrdiff_t n) const
        {
            return const_iterator(owner_, index_ - static_cast<std::size_t>(n));
        }
        std::ptrdiff_t operator-(const const_iterator& other) const
        {
            return static_cast<std::ptrdiff_t>(index_) - static_cast<std::ptrdiff_t>(other.index_);
        }
        bool operator==(const const_iterator& other) const
        {
            return owner_ == other.owner_ && index_ == other.index_;
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

        std::size_t Index() const { return index_; }
        const History* Owner() const { return owner_; }

    private:
        const History* owner_ = nullptr;
        std::size_t index_ = 0;
    };

    History() = default;
    History(const History&) = delete;
    History& operator=(const History&) = delete;
    History(History&&) = default;
    History& operator=(History&&) = default;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    CycleInf& operator[](std::size_t i) { return chunks[i / ChunkSize][i % ChunkSize]; }
    const CycleInf& operator[](std::size_t i) const { return chunks[i / ChunkSize][i % ChunkSize]; }
    CycleInf& back() { return (*this)[count - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count); }

    // Makes room for n cycles without storing any.
    void reserve(std::size_t n);
    // Stores a copy at the end and gives the stored cycle. A full history stores nothing
    // more: the copy goes to a spare cycle outside it.
    CycleInf& push_back(const CycleInf& cycle);

private:
    std::array<std::vector<CycleInf>, MaxChunks> chunks;
    std::size_t allocated = 0;
    std::size_t count = 0;
    CycleInf spare;
};

// The whole match: position 0 holds an empty null cycle, real cycles follow.
class MatchLog {
public:
    static constexpr std::size_t ReservedCycles = 10000;
    using History = MatchInf::History;

    MatchLog();

    // Appends a cycle linked to the newest real one and gives it to be filled in.
    CycleInf& AddCycleInf(int cycle);
    // True for a real cycle of this history: after the null cycle and before the end.
    bool IsValidInfo(History::const_iterator it) const;
    // The cycle at it, or the null cycle when it names no stored cycle of this history.
    const CycleInf& CycleOrNull(History::const_iterator it) const;
    void Initialization() {}

    History history;
    PT_Discriminator ptdiscriminator;
};

extern MatchLog matchlog;
// The heterogeneous types by type id; empty until the server's player parameters arrive.
extern std::vector<player_type> playertypes;
// The team names, empty until known.
extern std::string m_pTeamNameL;
extern std::string m_pTeamNameR;

// Helpers over a player type (maxpower from the server's parameters).
float Getkickarea(const player_type& type);
float Getmaxspeed(const player_type& type);
// The top speed in double precision: the type's own, or the one a full-power dash
// reaches, whichever is lower.
double TopSpeed(const player_type& type);
// The dash power that keeps the top speed.
float GetFullSpeedPower(const player_type& type);
// The distance run in n full-power dashes from standstill.
float Getspurtdis(const player_type& type, int n);
// 0 left, 1 right, for a player number 0 to 21.
inline int GetTeam(int n)
{
    return n / 11;
}
inline bool IsTeammate(int a, int b)
{
    return GetTeam(a) == GetTeam(b);
}

}  // namespace MatchInf

namespace WorldModel {

struct FieldInf {
    bool goal = false;
    bool outoffield = false;
    // Team-relative play mode (GetPlayMode).
    int playmode = 0;
    int cycle = 0;
};

// The current (newest processed) cycle, and the one that was current before the last batch.
extern MatchInf::MatchLog::History::const_iterator cur_inf;
extern MatchInf::MatchLog::History::const_iterator pre_inf;
// Own side: 0 left, 1 right.
extern int iMySide;
// 1 on the left, -1 on the right: turns field x into the own frame.
extern float Sidepos;
extern FieldInf Field;

void SetSide(bool ownSideIsLeft);
// The current cycle, or the null cycle while cur_inf names no stored cycle.
const MatchInf::CycleInf& CurrentCycle();
// At the end of the start-up exchange: the current cycle goes back to the null cycle.
void Initialize();

}  // namespace WorldModel

// The coach's team-relative play mode of a server play mode.
int GetPlayMode(int mode, bool ownSideIsLeft);
