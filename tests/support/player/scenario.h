// The scenario builder: puts the real wm:: objects, in a few lines, into
// the state a world update leaves at the end of a cycle, writing histories
// and cached values alike, so that any world-model, skill, decision or
// coach-language test starts from a known scene. No mocks: every query a
// test makes afterwards runs the model's own code.
//
//     testsupport::Scenario sc(100, 'l', 3);          // cycle 100, left side, number 3
//     sc.Me({{-10, 5}}).Ball({{-5, 5}, {1, 0}});
//     sc.Player(14, {{0, 0}}).Sight(true, 100);
//
// Constructing a Scenario returns every global to its state after
// construction and InitializeObjs (with the server's default parameters);
// so does its destruction, which also gives back the own uniform number,
// the role number and the goalie option found at construction, so no test
// sees another's state.
//
// The side. Every position and angle given to the builder is in the own
// frame (own goal at negative x, angles from +x), which is what the world
// model keeps whichever side the team plays on: on the right it turns the
// fixed markers and the lines by 180 degrees, and the server's sights are
// relative to the viewer anyway. So a scene built on the right is the left
// side's scene turned through the centre of the pitch as the server sees it,
// and play must answer both with the same commands. A scene test runs on
// both sides through a fixture over the side:
//
//     class ShotScene : public testsupport::SideScene { ... Scenario sc; };
//     TEST_P(ShotScene, ...) { ... }
//     RC_ON_BOTH_SIDES(ShotScene);     // ShotScene.*/Left and ShotScene.*/Right
//
// A Scenario built without a side letter takes the side of the running
// test (the left one outside such a fixture).
#pragma once

#include <gtest/gtest.h>

#include <iosfwd>
#include <string>

#include "foundation/geometry.h"
#include "serverlink/sensory.h"
#include "serverlink/visualsystem.h"
#include "worldmodel/pitch.h"
#include "worldmodel/player.h"

class MobileObject;
class UnknownPlayerList;

namespace testsupport {

// A moving object as the end of an update leaves it.
struct ObjectState {
    ObjectState() = default;
    ObjectState(const TVector<float>& p, const TVector<float>& v = TVector<float>())
        : pos(p), vel(v)
    {
    }

    TVector<float> pos;
    TVector<float> vel;
    float pos_conf = 1.0f;
    float vel_conf = 1.0f;
    // Seen in the sight of the cycle written; otherwise last seen at
    // last_seen (-1: never).
    bool seen = true;
    int last_seen = -1;
    float active_radius = 0.0f;
};

struct PlayerState : ObjectState {
    using ObjectState::ObjectState;

    // Global body facing, and head angle relative to it.
    float body = 0.0f;
    float head_angle = 0.0f;
    int type = 0;
    // The role type's name; null leaves the role as it is.
    const char* role = nullptr;
    bool goalie = false;
};

// This player at the end of an update.
struct SelfState {
    SelfState() = default;
    SelfState(const TVector<float>& p, const TVector<float>& v = TVector<float>(), float b = 0.0f,
              float head = 0.0f)
        : pos(p), vel(v), body(b), head_angle(head)
    {
    }

    TVector<float> pos;
    TVector<float> vel;
    float body = 0.0f;
    float head_angle = 0.0f;
    VIEWWIDTH view = VW_Normal;
    VIEWQUALITY quality = VQ_High;
    float stamina = 8000.0f;
    float effort = 1.0f;
};

// What the server reports of an object: its distance and its direction
// relative to the head.
struct Sighting {
    float distance = 0.0f;
    float direction = 0.0f;
};

// The sighting of an object at `object` from `me` with the head facing
// `head` (the true scene): the distance quantised as the server does with
// the step q (land_qstep for markers, dist_qstep for the rest), the
// direction rounded to a whole degree.
Sighting Synthesise(const TVector<float>& me, float head, const TVector<float>& object, double q);

// The side our team plays on.
enum class Side { Left, Right };

char SideLetter(Side s);
const char* SideName(Side s);
// Left or Right, for the parameter's printed value and the tests' names.
void PrintTo(Side s, std::ostream* os);
std::string SideParamName(const ::testing::TestParamInfo<Side>& info);

// The side of the running test: its parameter in a fixture over the side,
// the left side in any other test (and in a test written with TEST_F on such
// a fixture).
Side TestSide();
// Its letter; what a Scenario built with the side letter kTestSide takes.
char TestSideLetter();
constexpr char kTestSide = 0;

// A fixture whose tests run once for each side (RC_ON_BOTH_SIDES).
class SideScene : public ::testing::TestWithParam<Side> {
protected:
    static Side side() { return TestSide(); }
    static char side_letter() { return TestSideLetter(); }
};

class Scenario {
public:
    // Every global as after construction and InitializeObjs, for the given
    // side (kTestSide: the running test's) and uniform number, at cycle t
    // with play on.
    explicit Scenario(int t = 100, char side = kTestSide, int my_number = 3, bool goalie = false);
    ~Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // Returns every global to its state after construction and
    // InitializeObjs; the server's parameters to their defaults. The role
    // number is the role map's slot of my number unless one is given.
    static void ResetWorld(char side = kTestSide, int my_number = 3, bool goalie = false,
                           int role_number = 0);

    int Now() const { return now_; }
    // The current cycle moves to t (situation, perception, logs).
    Scenario& Cycle(int t);
    Scenario& NextCycle() { return Cycle(now_ + 1); }
    // The play mode and the one before it; a change's effects (forgetting,
    // the ball made invalid) are not run.
    Scenario& PlayMode(int mode);

    // Each placement writes the histories of cycle at (the current cycle by
    // default) and, for the current cycle, the cached values too. The
    // position placed counts as observed at that cycle; the cycles of the
    // last sight are those of the state. Place me first: the others' values
    // relative to me are taken from my placement. The players' distances to
    // the ball follow each placement of a player or of the ball.
    Scenario& Me(const SelfState& s, int at = kNow);
    Scenario& Ball(const ObjectState& s, int at = kNow);
    // A team-mate (1 to 11) or an opponent (12 to 22) by player id.
    Scenario& Player(int id, const PlayerState& s, int at = kNow);
    // A player seen without a number at the cycle written, appended to the
    // list through its own EnList; returns its player id (0 when the list
    // is full).
    int Unknown(UnknownPlayerList& list, const PlayerState& s, int at = kNow);

    // The perception's sight bookkeeping: whether a see (and a second one)
    // arrived since the last update, and the last and previous see times.
    // A see also makes the cycle one with a sight received, and me seen at it.
    Scenario& Sight(bool see, int last_see, bool second_see = false, int prev_see = -1);

    // A sense_body of cycle at, as the body parser stores it.
    Scenario& SenseBody(SenseBodyInfo s, int at = kNow);

    // A sight of cycle at begins; markers and lines seen with a distance
    // follow, in the order of the message, the nearest marker kept.
    Scenario& BeginSight(int at = kNow);
    Scenario& SeeMarker(MarkerType m, float dist, float dir, int at = kNow);
    Scenario& SeeLine(SideLine l, float dist, float dir, int at = kNow);
    // A marker seen from a true pose, as the server would report it.
    Scenario& SeeMarkerFrom(MarkerType m, const TVector<float>& me, float head, int at = kNow);
    // The ball seen (with a distance) from a true pose at cycle at.
    Scenario& SeeBallFrom(const TVector<float>& ball, const TVector<float>& me, float head,
                          int at = kNow);

    // The predicted effects of own commands sent at cycle at.
    Scenario& KickEffect(const TVector<float>& k, int at = kNow);
    Scenario& DashEffect(const TVector<float>& d, int at = kNow);
    Scenario& TurnEffect(float angle, int at = kNow);
    Scenario& NeckEffect(float angle, int at = kNow);
    Scenario& UsedPower(float power, int at = kNow);

    static constexpr int kNow = -100000;

private:
    int At(int at) const { return at == kNow ? now_ : at; }
    void PlaceObject(MobileObject& o, const ObjectState& s, int at);
    void PlacePlayer(::Player& p, const PlayerState& s, int at);

    int now_ = 0;
    int saved_number_;
    int saved_role_;
    bool saved_goalie_;
};

}  // namespace testsupport

// Instantiates a fixture over the side (a testsupport::SideScene) for both
// sides, the side's name closing each test's name.
#define RC_ON_BOTH_SIDES(fixture)                                                                  \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        , fixture, ::testing::Values(::testsupport::Side::Left, ::testsupport::Side::Right),       \
        ::testsupport::SideParamName)
