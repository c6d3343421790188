/*
 * Writes the world model's globals directly into the state that an update leaves at the end of a
 * cycle. ResetWorld calls ResetPlay, then rebuilds the objects that depend on the data files and
 * the perception's goal markers. The constructor resets, sets the cycle and the play mode, and
 * places me at the origin; the destructor resets again and restores the saved numbers and the
 * goalie option. Placements write histories at cycle `at` and, only for the current cycle, the
 * cached fields as well, taking relative values from wm::Self, so Me must come first.
 */
#include "support/player/scenario.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <ostream>

#include "clang/context.h"
#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "serverlink/parsevisual.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "support/player/resetplay.h"
#include "worldmodel/particlefilter.h"
#include "worldmodel/worldmodel.h"

namespace testsupport {

namespace {

float Norm(float a)
{
    return NormalizeAngle(a, -180.0f);
}

// The player's offset, distance and direction to the ball as the end of an
// update leaves them.
void CacheBallOffset(::Player& p)
{
    // The offset points from the ball to the player, while the direction points from the player to
    // the ball.
    p.ball_offset = p.pos - wm::ball.pos;
    p.ball_distance = p.ball_offset.mod();
    p.ball_direction = (wm::ball.pos - p.pos).Angle();
}

// Where the object at p appears to me at cycle t: distance and direction
// relative to my head.
TVector<float> SeenFromMe(const TVector<float>& p, int t)
{
    const MySelf& me = wm::Self;
    const TVector<float> rel = (p - me.Pos(t)).Rotate(-me.Headfacing(t));
    // Packs distance and direction into x and y; the result is not a position.
    return TVector<float>(rel.mod(), rel.Angle());
}

}  // namespace

char SideLetter(Side s)
{
    return s == Side::Right ? 'r' : 'l';
}

const char* SideName(Side s)
{
    return s == Side::Right ? "Right" : "Left";
}

void PrintTo(Side s, std::ostream* os)
{
    *os << SideName(s);
}

std::string SideParamName(const ::testing::TestParamInfo<Side>& info)
{
    return SideName(info.param);
}

Side TestSide()
{
    // The parameter as the test's printed value: a test of a side fixture
    // written with TEST_F has none and plays on the left.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // value_param is null in a test that has no parameter, which then plays on the left. A
    // parameterised test holds the text PrintTo printed, so only "Right" selects the right side.
    const char* param = info != nullptr ? info->value_param() : nullptr;
    return param != nullptr && std::strcmp(param, SideName(Side::Right)) == 0 ? Side::Right
                                                                              : Side::Left;
}

char TestSideLetter()
{
    return SideLetter(TestSide());
}

Sighting Synthesise(const TVector<float>& me, float head, const TVector<float>& object, double q)
{
    const TVector<float> rel = object - me;
    Sighting s;
    s.distance = static_cast<float>(calcQuantDist(rel.mod(), q));
    // The angle is normalised before it is rounded, so the direction stays within the range Norm
    // gives.
    s.direction = std::round(Norm(rel.Angle() - head));
    return s;
}

// The saved values are read in the initialiser list, before ResetWorld changes those globals, so
// the destructor can restore them.
Scenario::Scenario(int t, char side, int my_number, bool goalie)
    : saved_number_(Agent::MyNumber), saved_role_(ClientParam::Number),
      saved_goalie_(ClientParam::goalie)
{
    ResetWorld(side, my_number, goalie);
    Cycle(t);
    // Play mode 17, play on as the header puts it. Through PlayMode, the previous mode becomes
    // whatever the reset left.
    PlayMode(17);
    // Places me with the default SelfState: at the origin, standing still, facing 0, with normal
    // view and high quality. It must follow Cycle so that the histories are written at now_.
    Me(SelfState{});
}

Scenario::~Scenario()
{
    // Uses the default arguments, not the constructor's.
    ResetWorld();
    // The numbers and the goalie option as the test program had them.
    Agent::MyNumber = saved_number_;
    ClientParam::Number = saved_role_;
    ClientParam::goalie = saved_goalie_;
}

void Scenario::ResetWorld(char side, int my_number, bool goalie, int role_number)
{
    // kTestSide (0) is replaced by the running test's side.
    if (side == kTestSide)
        side = TestSideLetter();
    ServerParam::instance().setDefaults();
    for (PlayerType& type : wm::playertypes)
        type = PlayerType();
    wm::rolemap = TRoleMap();
    Agent::MyNumber = my_number;
    ClientParam::goalie = goalie;
    // The role map is rebuilt just above, so the role number comes from its default slot for my
    // number unless one is passed.
    ClientParam::Number = role_number != 0 ? role_number : wm::rolemap.Getinside(my_number);

    ResetPlay(side);
    // formationset needs the role map as a constructor argument, which Reconstruct cannot pass, so
    // it is destroyed and rebuilt by hand.
    wm::formationset.~tFormation();
    ::new (static_cast<void*>(&wm::formationset)) tFormation(wm::rolemap);
    wm::playertypelib.Reset();
    Reconstruct(wm::tacticmanager);
    Reconstruct(Skill::kick);
    Reconstruct(Skill::interception);
    Reconstruct(Agent::ballhandle);

    // Initialize runs after ResetPlay has rebuilt sensory. The goal marker indices 0 and 1 swap
    // places on the right.
    Perceptron::sensory.Initialize();
    // The goals' markers as the init reply sets them for the side.
    Perceptron::sensory.MyGoalMarker = side == 'r' ? 1 : 0;
    Perceptron::sensory.TheirGoalMarker = side == 'r' ? 0 : 1;
    // Runs last, once every object it may read has been reset.
    wm::InitializeObjs();
}

Scenario& Scenario::Cycle(int t)
{
    now_ = t;
    wm::situation.CurrentTime = t;
    Perceptron::sensory.SetCurrentCycle(t);
    Log::rec.SetTime(t);
    Log::recmsg.SetTime(t);
    return *this;
}

Scenario& Scenario::PlayMode(int mode)
{
    // The mode as the world update leaves it, without the effects of a change.
    wm::situation.PrevPlayMode = wm::situation.PlayMode;
    wm::situation.PlayMode = mode;
    return *this;
}

Scenario& Scenario::Me(const SelfState& s, int at)
{
    at = At(at);
    MySelf& me = wm::Self;
    // For example, a body of 170 with a head angle of 30 gives a head facing of -160.
    const float head = Norm(s.body + s.head_angle);
    me.pos_history.Setdata(s.pos, at);
    me.vel_history.Setdata(s.vel, at);
    me.body_history.Setdata(s.body, at);
    me.head_angle_history.Setdata(s.head_angle, at);
    me.head_history.Setdata(head, at);
    me.view_width_history.Setdata(s.view, at);
    me.view_quality_history.Setdata(s.quality, at);
    me.stamina_history.Setdata(s.stamina, at);
    me.effort_history.Setdata(s.effort, at);
    // max keeps a later cycle's mark when an earlier cycle is placed afterwards.
    me.estimated_until = std::max(me.estimated_until, at);
    me.vel_estimated_until = std::max(me.vel_estimated_until, at);
    // Only the current cycle writes the cached fields and the perception's view. My own relative
    // position and distance are always zero.
    if (at == now_) {
        me.pos = s.pos;
        me.vel = s.vel;
        me.speed = s.vel.mod();
        me.vel_angle = s.vel.Angle();
        me.rel_pos = TVector<float>(0, 0);
        me.distance = 0.0f;
        me.bodyfacing = s.body;
        me.headangle = s.head_angle;
        me.headfacing = head;
        me.stamina = s.stamina;
        me.effort = s.effort;
        Perceptron::sensory.ViewWidth = s.view;
        Perceptron::sensory.ViewQuality = s.quality;
    }
    return *this;
}

void Scenario::PlaceObject(MobileObject& o, const ObjectState& s, int at)
{
    o.pos_history.Setdata(s.pos, at);
    o.vel_history.Setdata(s.vel, at);
    o.active_radius_history.Setdata(s.active_radius, at);
    o.active_radius_time = std::max(o.active_radius_time, at);
    o.estimated_until = std::max(o.estimated_until, at);
    o.vel_estimated_until = std::max(o.vel_estimated_until, at);
    o.last_observed_pos_time = std::max(o.last_observed_pos_time, at);
    // Seen means cycle at; otherwise last_seen applies. For seen false and last_seen 95, the three
    // update times become 95; with -1 they are left untouched.
    const int seen_at = s.seen ? at : s.last_seen;
    if (seen_at >= 0) {
        o.last_seen_time = seen_at;
        o.pos_update_time = seen_at;
        o.vel_update_time = seen_at;
    }
    if (s.seen) {
        // Stored as distance and direction relative to my head at cycle at.
        o.seen_history.Setdata(SeenFromMe(s.pos, at), at);
        o.latest_seen_time = std::max(o.latest_seen_time, at);
    }
    // An object with pos_conf 0 that has never been seen stays invalid, and PlacePlayer then
    // writes no domain for it.
    o.valid = s.pos_conf > 0.0f || seen_at >= 0;
    o.forgotten = false;
    if (at == now_) {
        const TVector<float>& me = wm::Self.pos;
        o.pos = s.pos;
        o.vel = s.vel;
        o.speed = s.vel.mod();
        o.vel_angle = s.vel.Angle();
        // Relative to my current cached position, so Me must be placed before any other object.
        o.rel_pos = s.pos - me;
        o.global_angle = o.rel_pos.Angle();
        o.distance = o.rel_pos.mod();
        o.pos_conf = s.pos_conf;
        o.vel_conf = s.vel_conf;
        o.active_radius = s.active_radius;
        o.updated_seen = s.seen;
        o.updated_pos = s.seen;
        o.updated_vel = s.seen;
    }
}

void Scenario::PlacePlayer(::Player& p, const PlayerState& s, int at)
{
    // Type 0 and a null role leave the player's type and role unchanged.
    if (s.type != 0)
        p.ChangeType(s.type);
    if (s.role != nullptr)
        p.SetRole(p.role_number, s.role);
    p.is_goalie = s.goalie;
    PlaceObject(p, s, at);
    const float head = Norm(s.body + s.head_angle);
    p.body_history.Setdata(s.body, at);
    p.head_angle_history.Setdata(s.head_angle, at);
    p.head_history.Setdata(head, at);
    if (at == now_) {
        p.bodyfacing = s.body;
        p.headangle = s.head_angle;
        p.headfacing = head;
        CacheBallOffset(p);
    }
    if (p.valid) {
        // The region a sight at the placed position leaves, grown by the
        // active radius.
        const ServerParam& sp = ServerParam::instance();
        // The offset from my position at cycle at, in polar form. The distance width grows with
        // that distance: if dist_qstep were 0.1, then at 20 metres with no active radius it is 0.1
        // × 0.5 × 20 = 1.0. The angle term is half of dir_qstep, converted with Rad2Deg.
        const TVector<float> polar = (s.pos - wm::Self.Pos(at)).Rect2Polar();
        RingSector region;
        region.Set(polar.x, static_cast<float>(sp.dist_qstep) * 0.5f * polar.x + s.active_radius,
                   polar.y, Rad2Deg(static_cast<float>(sp.dir_qstep) * 0.5f));
        p.domain.Setdata(region, at);
        p.domain_time = std::max(p.domain_time, at);
    }
}

Scenario& Scenario::Ball(const ObjectState& s, int at)
{
    PlaceObject(wm::ball, s, At(at));
    // Moving the ball at the current cycle refreshes the cached ball values of me and of every
    // player slot, placed or not.
    if (At(at) == now_) {
        CacheBallOffset(wm::Self);
        for (::Player& p : wm::MyTeam)
            CacheBallOffset(p);
        for (::Player& p : wm::TheirTeam)
            CacheBallOffset(p);
    }
    return *this;
}

Scenario& Scenario::Player(int id, const PlayerState& s, int at)
{
    ::Player& p = wm::GetPlayer(id);
    // Ids that GetPlayer maps to NULLPLAYER or to me are ignored without notice.
    if (&p != &wm::NULLPLAYER && &p != &wm::Self)
        PlacePlayer(p, s, At(at));
    return *this;
}

int Scenario::Unknown(UnknownPlayerList& list, const PlayerState& s, int at)
{
    at = At(at);
    // The new entry lands at index before. An unchanged count after EnList makes the method return
    // 0 and place nothing.
    const int before = list.NumUnknownPlayers();
    const TVector<float> polar = SeenFromMe(s.pos, at);
    VisualUnkPlayer u;
    u.set_polar(polar.x, polar.y, at);
    u.update();
    list.EnList(u);
    if (list.NumUnknownPlayers() == before)
        return 0;
    PlacePlayer(list.GetPlayer(before), s, at);
    // The ids are base plus slot: 23 for the own side's list, 45 for the opponents', 67 for any
    // other list. The second unknown opponent (before 1) gets 46.
    const int base = list.IsMyside() ? 23 : (list.IsOppside() ? 45 : 67);
    return base + before;
}

Scenario& Scenario::Sight(bool see, int last_see, bool second_see, int prev_see)
{
    // The argument order differs from this method's: last, previous, see, second.
    Perceptron::sensory.SetSightState(last_see, prev_see, see, second_see);
    wm::situation.LastSightTime = last_see;
    if (see) {
        Perceptron::sensory.sight_received.Setdata(true, last_see);
        wm::Self.last_seen_time = last_see;
    }
    return *this;
}

Scenario& Scenario::SenseBody(SenseBodyInfo s, int at)
{
    at = At(at);
    Sensory& sensory = Perceptron::sensory;
    sensory.SetMySensedInfo(s.view_width, s.view_quality, s.stamina, s.effort, s.speed, s.speed_dir,
                            s.head_angle, s.kick_count, s.dash_count, s.turn_count, s.say_count,
                            s.turn_neck_count, at);
    // After SetMySensedInfo, the stored record is overwritten by the whole given struct with its
    // cycle set to at, so fields that were not passed above are kept too.
    SenseBodyInfo& r = sensory.GetSenseBodyInfo(at);
    s.cycle = at;
    r = s;
    return *this;
}

Scenario& Scenario::BeginSight(int at)
{
    Perceptron::sensory.BeginSight(At(at));
    return *this;
}

Scenario& Scenario::SeeMarker(MarkerType m, float dist, float dir, int at)
{
    at = At(at);
    Sensory& sensory = Perceptron::sensory;
    sensory.SeeMarker(m, dist, dir, at);
    const MarkerType nearest = sensory.GetClosestMarker(at);
    // The nearest marker changes only for a real marker that lies nearer than the current one, or
    // when no marker is kept yet. Lines never change it.
    if (Pitch::IsMarker(m) &&
        (!Pitch::IsMarker(nearest) || wm::PitchInfo.markers[nearest].seen_distance(at) > dist))
        sensory.closest_marker.Setdata(m, at);
    return *this;
}

Scenario& Scenario::SeeLine(SideLine l, float dist, float dir, int at)
{
    Perceptron::sensory.SeeLine(l, dist, dir, At(at));
    return *this;
}

Scenario& Scenario::SeeMarkerFrom(MarkerType m, const TVector<float>& me, float head, int at)
{
    // A type that is not a marker is ignored and the builder returned unchanged.
    if (!Pitch::IsMarker(m))
        return *this;
    const Sighting s =
        Synthesise(me, head, wm::PitchInfo.markers[m].pos, ServerParam::instance().land_qstep);
    return SeeMarker(m, s.distance, s.direction, at);
}

Scenario& Scenario::SeeBallFrom(const TVector<float>& ball, const TVector<float>& me, float head,
                                int at)
{
    const Sighting s = Synthesise(me, head, ball, ServerParam::instance().dist_qstep);
    wm::ball.set_polar(s.direction, s.distance, At(at));
    return *this;
}

Scenario& Scenario::KickEffect(const TVector<float>& k, int at)
{
    // Each effect is stored in its history at cycle at; placing the same cycle again replaces it.
    Skill::action.kick_effect.Setdata(k, At(at));
    return *this;
}

Scenario& Scenario::DashEffect(const TVector<float>& d, int at)
{
    Skill::action.dash_effect.Setdata(d, At(at));
    return *this;
}

Scenario& Scenario::TurnEffect(float angle, int at)
{
    Skill::action.turn_effect.Setdata(angle, At(at));
    return *this;
}

Scenario& Scenario::NeckEffect(float angle, int at)
{
    Skill::action.neck_effect.Setdata(angle, At(at));
    return *this;
}

Scenario& Scenario::UsedPower(float power, int at)
{
    Skill::action.used_power.Setdata(power, At(at));
    return *this;
}

}  // namespace testsupport
