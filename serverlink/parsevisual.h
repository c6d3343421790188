// The sight parser's layers. VisualInfoProcess holds the per-sight tables
// that the rest of the player reads (which markers and lines a sight showed,
// its nearest marker, the players it showed without a number or a team) and
// the operations that record one object; ParseVisualV7 and ParseVisualV8 read
// the see and fullstate texts into them.
#pragma once

#include <atomic>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "serverlink/viewmode.h"
#include "worldmodel/pitch.h"

// One sighting of a player without a number or without a team.
class VisualUnkPlayer {
public:
    // Distance, direction and cycle of the sighting; it is not recognised.
    void set_polar(float dist, float dir, int t);
    void set_other_info(float pointing_dir, bool is_tackling);
    // The global position from my position and head facing at the cycle.
    void update();
    float seen_distance() const { return distance; }
    float seen_rel_angle() const { return direction; }
    void Recognize() { recognised = true; }

    float distance = 0.0f;
    float direction = 0.0f;
    int cycle = 0;
    bool recognised = false;
    // False for players seen without a team.
    bool arm_tackle_known = true;
    bool tackling = false;
    float pointing = -500.0f;  // -500: not pointing
    TVector<float> pos;
};

using VisualUnkPlayers = Index<VisualUnkPlayer, 11>;

class VisualInfoProcess {
public:
    static constexpr int kSights = 8;

    virtual ~VisualInfoProcess() = default;

    // The interval between sights in milliseconds for a view mode: send_step,
    // halved for narrow, doubled for wide, and halved again for low quality.
    static int SightInterval(VIEWWIDTH width, VIEWQUALITY quality);

    // The nearest marker seen with a distance at cycle t; 55 when that
    // sight is not held.
    MarkerType GetClosestMarker(int t) const;
    // The markers and lines seen at t in the order of the message: their
    // number (0 when the sight is not held) and the i-th (55 or 4 past the
    // number).
    int NumMarkersSeen(int t) const;
    MarkerType MarkerSeen(int i, int t) const;
    int NumLinesSeen(int t) const;
    SideLine LineSeen(int i, int t) const;
    bool SightReceived(int t) const
    {
        return sight_received.IsDataKnown(t) && sight_received.Data(t);
    }

    // A sight of cycle t begins: it is one with a sight, so far without
    // markers or lines and without a nearest marker.
    void BeginSight(int t);
    // A marker or line seen with a distance: its seen record, and its place
    // in the sight's list (at most 56 markers and 5 lines; more are dropped,
    // and so is a number off the table).
    void SeeMarker(MarkerType m, float dist, float dir, int t);
    void SeeLine(SideLine l, float dist, float dir, int t);
    // A line seen by its direction only.
    void SeeLine(SideLine l, float dir, int t);
    void SeeBall(float dir, int t);
    void SeeBall(float dist, float dir, int t);
    void SeeBall(float dist, float dir, float dist_change, float dir_change, int t);
    // A player seen without a team: by direction only nothing; with a
    // distance a sighting on the sight's teamless list.
    void SeePlayer(float /*dir*/, int /*t*/) {}
    void SeePlayer(float dist, float dir, int t);

    // The marker meant by a goal or a flag seen without its name: the goal
    // of the half I stand in (x 0 counts as theirs); the previous sight's
    // nearest marker when I stand at most 1.0 from it, else none.
    MarkerType ClosestGoal() const;
    MarkerType ClosestFlag() const;
    // A numbered player seen with or without the goalie word: its flag
    // follows the word, and the word makes its number the goalie's.
    static void IdentifyMyGoalie(int number, bool goalie);
    static void IdentifyTheirGoalie(int number, bool goalie);

    // Every per-sight table moves back one cycle.
    void TimeShift();
    // The global positions of the sightings without a number of cycle c.
    void UpdateUnkPlayers(int c);

    TimedDataArray<MarkerType, kSights> closest_marker;
    TimedDataArray<VisualUnkPlayers, 3> unk_mates;
    TimedDataArray<VisualUnkPlayers, 3> unk_opps;
    TimedDataArray<VisualUnkPlayers, 3> unk_teamless;
    // Markers of the own and the opponents' goal: 0 and 1 on the left side.
    int MyGoalMarker = 0;
    int TheirGoalMarker = 1;
    // Last sight cycle whose unidentified players were processed.
    int LastUnkProcessedCycle = -1;
    TimedDataArray<bool, 3> sight_received;
    // The sight cycles folded into the world by the current update.
    IndexTime<3> folded_sights;

    VIEWQUALITY ViewQuality = VQ_High;
    VIEWWIDTH ViewWidth = VW_Normal;
    VIEWWIDTH PrevViewWidth = VW_Normal;
    // The width of the last view change the server took, as the fold and the
    // control thread's own view changes believe it.
    std::atomic<VIEWWIDTH> LastRequestedWidth{VW_Normal};

    Timed2D_Array<MarkerType, Pitch::kMarkers, kSights> markers_seen;
    TimedDataArray<int, kSights> num_markers_seen;
    Timed2D_Array<SideLine, Pitch::kLines, kSights> lines_seen;
    TimedDataArray<int, kSights> num_lines_seen;
    // Nearest marker of the previous sight; 55 is none.
    MarkerType PrevClosestMarker = Pitch::kNoMarker;
};

// The see parser. The read position never passes the text's terminating
// zero, nor an object's closing parenthesis while its values are read.
class ParseVisualV7 : public VisualInfoProcess {
public:
    // text: just behind the cycle number of the see message.
    virtual void Parse_Sight(int cycle, const char* text);

protected:
    // The cycle of the sight before this one (the perception keeps it).
    virtual int PreviousSightCycle() const { return -1; }

    // The object's name; false when the name fits no table (its values are
    // still read, nothing is recorded).
    virtual bool ParseName();
    // The object's values; false when it carried none.
    virtual bool ParseData() = 0;
    virtual void ParsePlayerName();
    virtual bool ParseFlagName();
    virtual void OBJisLine();
    virtual void OBJisBall();
    virtual void OBJisMarker();
    virtual void OBJisPlayer() = 0;

    // A number at the read position (blanks skipped), none at the object's
    // end or at anything else.
    bool ReadNumber(float& v);
    void TakeTeamName();

    const char* rp = "";
    int sight_cycle = 0;
    float obj_distance = 0.0f;
    float obj_direction = 0.0f;
    float obj_dir_change = -500.0f;
    float obj_dist_change = 0.0f;
    int obj_kind = 0;  // 0 line, 1 ball, 2 named marker, 3 unnamed marker, 4 player
    char obj_side = 0;
    bool obj_goalie = false;
    int obj_number = 0;
    bool obj_numbered = false;  // a number was given (in range or not)
    // The opponents' name as the player's name gave it (into the text), taken
    // once the player is recorded.
    const char* obj_team = nullptr;
    int obj_team_length = 0;
    float obj_body = -500.0f;
    float obj_head = -500.0f;
    MarkerType obj_marker = Pitch::kNoMarker;
    SideLine obj_line = Pitch::kNoLine;
    int direction_only = 0;
    MarkerType sight_nearest = Pitch::kNoMarker;
    float sight_nearest_distance = 0.0f;
};

class ParseVisualV8 : public ParseVisualV7 {
public:
    // The whole fullstate message.
    void Parse_Fullstate(int cycle, const char* text);

protected:
    bool ParseData() override;
    void OBJisPlayer() override;

    // A player seen with a team but without a number.
    void SeePlayer(char side, float dist, float dir, float pointing, bool tackle, int t);
    // A numbered player: by direction, with a distance, and with the changes
    // and facings.
    void SeePlayer(char side, int number, float dir, float pointing, bool tackle, int t,
                   bool goalie);
    void SeePlayer(char side, int number, float dist, float dir, float pointing, bool tackle, int t,
                   bool goalie);
    void SeePlayer(char side, int number, float dist, float dir, float dist_change,
                   float dir_change, float body, float head, float pointing, bool tackle, int t,
                   bool goalie);
    using VisualInfoProcess::SeePlayer;

    float obj_pointing = -500.0f;
    bool obj_tackle = false;
};
