// The sight parser's layers. VisualInfoProcess holds the per-sight tables
// that the rest of the player reads (which markers and lines a sight showed,
// its nearest marker, the players it showed without a number or a team);
// until the sight parsing is built the parsing operations read nothing.
#pragma once

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "serverlink/visualsystem.h"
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

    // The interval between sights in milliseconds for the view mode in force,
    // or for a given one: send_step, halved for narrow, doubled for wide, and
    // halved again for low quality.
    int MySightInterval() const;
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

    // Every per-sight table moves back one cycle.
    void TimeShift();
    void UpdateUnkPlayers(int /*cycle*/) {}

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
    // The width last asked for with a view change.
    VIEWWIDTH LastRequestedWidth = VW_Normal;

    Timed2D_Array<MarkerType, Pitch::kMarkers, kSights> markers_seen;
    TimedDataArray<int, kSights> num_markers_seen;
    Timed2D_Array<SideLine, Pitch::kLines, kSights> lines_seen;
    TimedDataArray<int, kSights> num_lines_seen;
    // Nearest marker of the previous sight; 55 is none.
    MarkerType PrevClosestMarker = Pitch::kNoMarker;
};

class ParseVisualV7 : public VisualInfoProcess {
public:
    virtual void Parse_Sight(int /*cycle*/, const char* /*text*/) {}
};

class ParseVisualV8 : public ParseVisualV7 {
public:
    void Parse_Fullstate(int /*cycle*/, const char* /*text*/) {}
};
