// The per-cycle summary of the field around the ball and the player: the
// listed team-mates and opponents in tables sorted by distance to the ball,
// to the player and by depth, the opponents' offside line, counts of players
// in circles and cones, blocking, the zones barred during the opponents'
// restarts, and the sensitivity of field points. Its base keeps how
// dangerous and how recently seen each of 48 directions around the player is.
#pragma once

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "worldmodel/worldnet.h"

class Player;

class DirectionDanger {
public:
    static constexpr int kSectors = 48;
    // Opponents that may stand unseen near the player.
    static constexpr int kUnseen = 11;

    // Every danger 0.
    void Initialize();
    // Every confidence 0.
    void ResetConfidence();

    // The sector of a global direction, 0 to 47.
    static int Sector(float angle);
    float DirConf(float angle) const { return dir_conf[Sector(angle)]; }
    // The highest danger of the sectors from angle - halfwidth to angle +
    // halfwidth, wrapping past 360; a half width of 180 or more covers all.
    float DirDanger(float angle, float halfwidth) const;

    // The confidence direction becomes the start of the first least
    // confident sector (sector 0 when none lies below the maximum).
    void Update_dirconf();
    // The danger from the opponents not seen but possibly near at time.
    void Update_dirdanger(int time);

    float dir_danger[kSectors] = {};
    Index<Player*, kUnseen> unseen_opponents;
    float dir_conf[kSectors] = {};
    float conf_direction = 0.0f;

private:
    // Calls f(k) for every sector from angle - halfwidth to angle + halfwidth.
    template <class F>
    static void ForSectors(float angle, float halfwidth, F f);
};

class Field : public DirectionDanger {
public:
    // Listed players of one side.
    static constexpr int kSide = 16;

    Field();

    // Dangers, the shootable area and the goalie numbers.
    void Initialize();
    void TimeShift();
    // Rebuilds the tables; once per cycle before the situation is judged.
    void SetArounds();

    // The restored sensitivity nets; false when the file is not of the
    // net's shape or cannot be read.
    bool RestoreOffensiveNet(const char* path) { return off_sensitivity_net.Restore(path); }
    bool RestoreDefensiveNet(const char* path) { return df_sensitivity_net.Restore(path); }

    // The tables by position from 0; a position at or beyond the count
    // gives NULLPLAYER.
    Player& MyPlayer_Close2Ball(int i) const;
    Player& TheirPlayer_Close2Ball(int i) const;
    Player& GetPlayer_Close2Ball(int i) const;
    Player& MyPlayer_Close2Me(int i) const;
    Player& TheirPlayer_Close2Me(int i) const;
    Player& TheirPlayer_InFront(int i) const;
    Player& TheirPlayer_InBehind(int i) const;
    int Num_MyVisiblePlayers() const { return num_my; }
    int Num_TheirVisiblePlayers() const { return num_their; }
    int Num_VisiblePlayers() const { return num_all; }
    // The i-th most promising controller of each side, from the
    // interception's ordered lists, and its id (-1 past the list).
    Player& MyPlayer_CtrlOfBall(int i) const;
    Player& TheirPlayer_CtrlOfBall(int i) const;
    int MyPlayerNum_CtrlOfBall(int i) const;
    int TheirPlayerNum_CtrlOfBall(int i) const;

    bool IsValidmygoalie() const { return IsTeamNumber(my_goalie); }
    bool IsValidtheirgoalie() const { return IsTeamNumber(their_goalie); }
    bool WithInShootableArea(const TVector<float>& p) const { return shootable_area.IsWithin(p); }

    // The opponents' offside line, once per cycle.
    float GetOffsideLine();
    bool IsOffside();
    bool Maybeoffside();
    // An opponent id that may stand behind the player, or -1.
    int GuessOffside();
    // The last defender of the cycle's offside line, or -1.
    int LastDefender();

    // Where the player may not stand during the opponents' restarts.
    bool IsInvalidZone(const TVector<float>& p) const;

    float GetOffensiveSensitivity(const TVector<float>& p);
    float GetDefensiveSensitivity(const TVector<float>& p);
    float CalcThreat(int id);

    bool IsBlocked(int id);
    bool IsBlocked(char side, int number);

    int NumOpponentsWithin(float r) const;
    int NumOpponentsInCone(float dir, float dist, float width) const;
    int NumOpponentsWithin(float r, const TVector<float>& p) const;
    int NumTeammatesWithin(float r, const TVector<float>& p) const;
    int NumOpponentsInCone(const TVector<float>& p, float dir, float dist, float width) const;
    int NumTeammatesInCone(const TVector<float>& p, float dir, float dist, float width) const;
    int NumNoneGoalieTeammatesInCone(const TVector<float>& p, float dir, float dist,
                                     float width) const;

    static bool IsTeamNumber(int n) { return n >= 1 && n <= 11; }

    // The nets' input and output.
    double net_input[2] = {0.0, 0.0};
    double net_output[1] = {0.0};
    Rect shootable_area;
    WeightNet df_sensitivity_net;
    WeightNet off_sensitivity_net;
    // Uniform numbers, -1 unknown.
    int their_goalie = -1;
    int my_goalie = -1;
    TimedDataArray<float, 5> offside_line;
    TimedDataArray<int, 5> last_defender;
    TimedDataArray<int, 5> guessed_offside;

    int num_my = 0;
    int num_their = 0;
    int num_all = 0;
    // Player ids; -1 past the counts.
    int my_list[kSide];
    int their_list[kSide];
    int my_close2ball[kSide];
    int their_close2ball[kSide];
    int close2ball[2 * kSide];
    int my_close2me[kSide];
    int their_close2me[kSide];
    int their_infront[kSide];
    int their_inbehind[kSide];
    int their_threat[kSide];

private:
    void ClearTables();
    void ListPlayers();
    void SortTables();
    void SetBallInf();
    // The opponents' goalie number, or 1 while it is unknown.
    int TheirGoalieOrFirst() const { return IsValidtheirgoalie() ? their_goalie : 1; }
    // Players at p of the id skip are not counted.
    int CountInCone(bool mates, bool skip_goalie, const TVector<float>& p, float dir, float dist,
                    float width, int skip = 0) const;
    int CountWithin(bool mates, float r, const TVector<float>& p) const;
};
