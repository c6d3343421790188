/*
 * Holds the per-player parts of the world model: player types copied from server parameters, with
 * a derived kickable area and speed cap, and roles read from letters in their names. For other
 * players, each cycle a ring-sector domain of possible positions is built from sights, narrowed by
 * heard positions and carried forward by estimate_domain with diffusion. Facing, tackle state and
 * ball control are also judged from what was seen. MySelf updates my own state in a fixed order:
 * sensed or estimated body data, then facing, velocity, the particle-filter position from sights
 * and dead reckoning. TimeShift moves every history back one cycle.
 */
#include "worldmodel/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/cycle.h"
#include "foundation/log.h"
#include "serverlink/parsevisual.h"
#include "serverlink/perceptron.h"
#include "skills/skill.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

// ---- PlayerType ----------------------------------------------------------

void PlayerType::SetDefaultType()
{
    const ServerParam& sp = ServerParam::instance();
    player_speed_max = static_cast<float>(sp.pspeed_max);
    stamina_inc_max = static_cast<float>(sp.stamina_inc);
    player_decay = static_cast<float>(sp.pdecay);
    inertia_moment = static_cast<float>(sp.inertia_moment);
    dash_power_rate = static_cast<float>(sp.dprate);
    player_size = static_cast<float>(sp.psize);
    kickable_margin = static_cast<float>(sp.kmargin);
    kick_rand = static_cast<float>(sp.prand);
    // The default type has no extra stamina and a full effort ceiling.
    extra_stamina = 0;
    effort_max = 1.0f;
    effort_min = static_cast<float>(sp.effort_min);
    Derive();
}

void PlayerType::CopyType(int type)
{
    // An index outside the announced types leaves every value as it was, including the derived
    // ones.
    if (type < 0 || type >= wm::PlayerTypeCount()) {
        Log::rec.LogAction("player type %d outside the %d announced: kept", type,
                           wm::PlayerTypeCount());
        return;
    }
    const PlayerType& from = wm::playertypes[type];
    // Skips self-assignment when this object is the table entry itself; the derived values are
    // still recomputed.
    if (&from != this) {
        *this = from;
    }
    Derive();
}

void PlayerType::Derive()
{
    const ServerParam& sp = ServerParam::instance();
    // For example, a player size of 0.3, a margin of 0.7 and a ball size of 0.085 give 1.085.
    kickable_area = player_size + kickable_margin + static_cast<float>(sp.bsize);
    player_speed_max = LimitedSpeed(player_speed_max, dash_power_rate, effort_max, player_decay);
}

float PlayerType::LimitedSpeed(float speed_max, float dash_rate, float effort, float decay)
{
    // Each number in its range, tiny speeds, rates and efforts still make a top
    // speed too slow to step by, or a product too small for a float.
    if (decay == 1.0f)
        return std::max(speed_max, kSlowestSpeedMax);
    // Repeated full dashes settle where v = v × decay + push, so v = push / (1 − decay). For
    // example, maxp 100, rate 0.006, effort 1 and decay 0.4 give 0.6 / 0.6 = 1.0. A decay of 1
    // would divide by zero, which is why that case returns early.
    const float limit =
        static_cast<float>(ServerParam::instance().maxp) * dash_rate * effort / (1.0f - decay);
    // The top speed is the smaller of the given top speed and the dash limit, but never below
    // kSlowestSpeedMax.
    return std::max(std::min(speed_max, limit), kSlowestSpeedMax);
}

// ---- Role ----------------------------------------------------------------

Role::Role(int n)
{
    SetRole(n, " ");
}

void Role::SetRole(int n, const char* name)
{
    role_number = n;
    // A null name or one longer than kMaxNameLength stores the one-space name instead, so
    // name_length is then 1.
    if (name == nullptr) {
        Log::rec.LogAction("no role");
        role_name = " ";
    } else if (std::strlen(name) > static_cast<std::size_t>(kMaxNameLength)) {
        Log::rec.LogAction("role name of %d characters, more than %d: no role",
                           static_cast<int>(std::strlen(name)), kMaxNameLength);
        role_name = " ";
    } else {
        role_name = name;
    }
    name_length = static_cast<int>(role_name.size());
}

void Role::SetOldRole(float attack, float left, float aggressive, float creative)
{
    attackness = attack;
    leftness = left;
    aggressiveness = aggressive;
    creativeness = creative;
}

bool Role::IsForward() const
{
    // A forward either has an F or has an S or C with at least one more character after the first
    // of them. So "SC" counts, while a lone "C" does not.
    if (Has('F'))
        return true;
    const std::size_t first = role_name.find_first_of("SC");
    return first != std::string::npos && first + 1 < role_name.size();
}

bool Role::SameSide(const Role& other) const
{
    return (IsLeft() && other.IsLeft()) || (IsRight() && other.IsRight()) ||
           (IsMid() && other.IsMid());
}

bool Role::IsNeighbour(const Role& other) const
{
    // Neighbours need both a matching kind (either is a midfielder, or both are forwards, or both
    // are backs) and a matching place (either is in the middle, or both are on the same wing).
    const bool kind = IsMidFielder() || other.IsMidFielder() ||
                      (IsForward() && other.IsForward()) || (IsBack() && other.IsBack());
    const bool place =
        IsMid() || other.IsMid() || (IsLeft() && other.IsLeft()) || (IsRight() && other.IsRight());
    return kind && place;
}

// ---- FullStatePlayer -----------------------------------------------------

void FullStatePlayer::FullSeePlayer(float body, float neck, int n, float a, float b, int t)
{
    fs_stamina.Setdata(n, t);
    fs_body.Setdata(body, t);
    fs_neck.Setdata(neck, t);
    fs_effort.Setdata(a, t);
    fs_recovery.Setdata(b, t);
}

// ---- Player --------------------------------------------------------------

Player::Player()
{
    // The explicit Player:: call pins the type-0 setup to this class.
    set_conf_param(ClientParam::conf_max, ClientParam::conf_decay, ClientParam::min_valid_conf);
    objtype = OBJ_Player;
    seen_facing.time = kUnknownTime;
    heard_control.time = kUnknownTime;
    Player::ChangeType(0);
}

void Player::ChangeType(int type)
{
    CopyType(type);
    // Movement estimates then use the speed cap and decay of the newly copied type.
    set_speed_param(player_speed_max, player_decay);
}

bool Player::IsMe() const
{
    // Requiring id ≥ 1 keeps unnumbered players from matching my number.
    return id >= 1 && id == Agent::MyNumber;
}

void Player::update(int t)
{
    if (IsMe())
        return;
    MobileObject::update(t);
    JudgeBallControl();
}

void Player::JudgeBallControl()
{
    const Ball& ball = wm::ball;
    // A heard ball leaves the judgement as it stands.
    if (ball.heard)
        return;
    if (ball.IsSeen() && valid) {
        const int bt = ball.seen_time();
        // With both objects seen, control means the ball lay inside the kickable circle at the
        // ball's seen time. Squared lengths are compared to avoid a root.
        controls_ball = (ball.Pos(bt) - Pos(bt)).mod2() < kickable_area * kickable_area;
        return;
    }
    // What follows only revisits a player seen while the ball was not, who is still believed to
    // control it.
    if (ball.IsSeen() || !seen || !controls_ball)
        return;
    const int s = latest_seen_time;
    const float d = seen_distance(s);
    // margin is how many degrees the player sits inside my view cone. For example, a normal 90
    // degree width with a relative angle of 40 gives 45 − 40 = 5.
    const float margin =
        MySelf::MyViewWidth(wm::Self.ViewWidth(s)) / 2.0f - std::fabs(seen_rel_angle(s));
    // A player nearer than the kickable area less 0.5 is all kickable
    // circle: the ratio is held at 1, 90 degrees.
    float ratio = kickable_area / (d + 0.5f);
    pose_limitation(ratio, -1.0f, 1.0f);
    const float a = ASin(ratio);
    // Here a, in the same degrees as margin, is the half angle the kickable circle spans. With d =
    // 3 and a kickable area of 1.085, the ratio is 0.31 and a is about 18. At 43 degrees off
    // centre the margin is 2 and a − margin is 16, so the ball could lie outside the cone. If that
    // player is also beyond visdist or has a change record at s, control is kept; otherwise it is
    // cleared.
    const bool at_edge = margin <= 2.9f && a - margin >= 0.5f;
    if (at_edge && (d > static_cast<float>(ServerParam::instance().visdist) ||
                    change_history.IsDataKnown(s))) {
        Log::rec.LogAction(
            "controlball bug see player %d withou ball(%.1f, %.1f, %.1f), how can he control ball?",
            id, margin, a, margin - a);
        return;
    }
    controls_ball = false;
    Log::rec.LogAction("controlball fix, %d (%.1f, %.1f, %.1f)", id, margin, a, margin - a);
}

void Player::SetDomainFromSight(int c)
{
    const ServerParam& sp = ServerParam::instance();
    const float d = seen_distance(c);
    RingSector region;
    // The radius half width is half a distance step of the seen distance; for example, d = 20 with
    // a step of 0.1 gives ±1.0. The direction is global, my head facing plus the relative angle,
    // with a half width of half the direction step in degrees.
    region.Set(d, static_cast<float>(sp.dist_qstep) * 0.5f * d,
               wm::Self.Headfacing(c) + seen_rel_angle(c),
               Rad2Deg(static_cast<float>(sp.dir_qstep) * 0.5f));
    domain.Setdata(region, c);
    domain_time = c;
}

void Player::CutViewFromDomain(int c)
{
    const MySelf& me = wm::Self;
    RingSector& region = domain.Data(c);
    // Removes from the region what my view at c covered, since the player was not seen there.
    region.MinusAngle(NoiseData(me.Headfacing(c), MySelf::MyViewAngle(me.ViewWidth(c))));
    region.MinusRadius(static_cast<float>(ServerParam::instance().visdist), 100.0f);
}

void Player::update_seen(int t)
{
    // Each fresh sight resets the domain from that sight and discards the carried estimate.
    MobileObject::update_seen(t);
    if (seen && last_seen_time >= 0)
        SetDomainFromSight(last_seen_time);
}

void Player::update_heard(int t)
{
    MobileObject::update_heard(t);
    if (!heard_used)
        return;
    const int h = heard_pos.time;
    const NoiseVector& heard = heard_pos.data;
    const float b = heard.delta;
    // The domain is first carried to the hearing cycle so the intersection compares regions of the
    // same time.
    estimate_domain(h);
    const TVector<float> r = heard - wm::Self.Pos(h);
    const float len = r.mod();
    const float half = b < len ? ASin(b / len) : 180.0f;
    if (domain.IsDataKnown(h) && domain.Data(h).IsValid()) {
        domain.Data(h).Intersect(NoiseData(len, b), NoiseData(r.Angle(), half));
    } else {
        RingSector region;
        region.Set(len, b, r.Angle(), half);
        domain.Setdata(region, h);
    }
    domain_time = h;
    Log::rec.LogAction(13, "heard%d at %d(%.1f,%.1f) delta %.1f", id, h, heard.x, heard.y, b);
}

bool Player::Isupdate_heard()
{
    if (!heard_pos_pending)
        return false;
    const int now = wm::Now();
    const int h = heard_pos.time;
    const NoiseVector& heard = heard_pos.data;
    if (valid && (pos - heard).mod() > heard.delta + active_radius + 1.0f) {
        Log::rec.LogAction(13,
                           "Hearbug %d known pos(%.1f, %.1f), delta%.1f while hearing pos(%.1f, "
                           "%.1f), delta%.1f",
                           h, pos.x, pos.y, active_radius, heard.x, heard.y, heard.delta);
    }
    Log::rec.LogAction(13, "%d (%.1f, %.1f, delta%.1f), delay%d, old_delta%.1f", id, heard.x,
                       heard.y, heard.delta, now - h,
                       active_radius_history.Data(active_radius_time));
    // Without a usable position of its own, the player always takes the heard one.
    if (!pos_valid() || !valid || forgotten)
        return true;
    estimate_pos_delta(now);
    // The heard position wins only when our uncertainty is wider than the heard error plus the
    // distance the player could have run since. For example, a hearing 2 cycles old with speed_max
    // 1 and delta 1 allows 3.2, so a radius of 4 accepts it.
    return active_radius_history.Data(active_radius_time) >
           static_cast<float>(now - h) * speed_max + heard.delta + 0.2f;
}

void Player::ObserveFacing(int now)
{
    if (!updated_pos) {
        facing_unsure = true;
        return;
    }
    facing_unsure = false;
    const MySelf& me = wm::Self;
    if (seen_facing.time == now) {
        // Seen body and head directions are relative to my head, so my head facing turns them
        // global.
        body_history.Setdata(NormalizeAngle180(me.headfacing + seen_facing.data.x), now);
        head_history.Setdata(NormalizeAngle180(me.headfacing + seen_facing.data.y), now);
    } else if (IsSeenMoving(now)) {
        const TVector<float> v = Vel(now);
        body_history.Setdata(v.Angle(), now);
        if (v.mod() < 0.1f)
            facing_unsure = true;
    } else if (IsSeen(now - 1) && distance < 5.0f) {
        // The displacement since last cycle has my own coordinate corrections removed. Below 0.15
        // + 0.05 × distance (0.35 at 4) it is too small to trust as a body direction.
        TVector<float> d = Pos(now) - Pos(now - 1) - me.SummarizePosGap(now - 1, now);
        body_history.Setdata(d.Angle(), now);
        LimitLength(d, speed_max);
        if (d.mod() < 0.15f + 0.05f * distance)
            facing_unsure = true;
        // The capped displacement, decayed once, becomes the velocity with full confidence.
        vel_history.Setdata(d * decay, now);
        vel_estimated_until = now;
        vel_update_time = now;
        vel_conf = conf_max;
    } else {
        facing_unsure = true;
        if (pos_history.IsDataKnown(now - 1))
            body_history.Setdata((Pos(now) - Pos(now - 1)).Angle(), now);
    }
}

void Player::ObserveTackle()
{
    const int s = last_seen_time;
    if (!tackle_flag_history.IsDataKnown(s))
        return;
    const int cycles = ServerParam::instance().tackleCycles();
    const int last = last_tackle_observation;
    if (!tackle_flag_history.Data(s)) {
        // A sight without the tackle flag marks no tackle with −1.
        tackle_cycles_history.Setdata(-1, s);
    } else if (s - last < cycles && tackle_flag_history.IsDataKnown(last) &&
               tackle_flag_history.Data(last)) {
        // A tackle flagged at the previous observation and within tackleCycles continues its
        // count. For example, a count of 2 at 95 and a sight at 98 gives 5, capped at
        // tackleCycles.
        tackle_cycles_history.Setdata(std::min(tackle_cycles_history.Data(last) + s - last, cycles),
                                      s);
    } else {
        tackle_cycles_history.Setdata(1, s);
        // A new tackle starts at 1, and the deviation counts the unseen cycles in which it may
        // already have begun.
        tackle_deviation = std::min(s - last, cycles) - 1;
    }
    last_tackle_observation = s;
}

void Player::UpdateTackleState(int now)
{
    const int last = last_tackle_observation;
    if (tackle_cycles_history.IsDataKnown(last) && tackle_cycles_history.Data(last) >= 0) {
        const int n = tackle_cycles_history.Data(last);
        // For example, with 10 tackle cycles, a count of 5 at 98 and now at 100, 10 − 7 + 1 = 4
        // cycles are left.
        tackle_cycles_left = ServerParam::instance().tackleCycles() - (n + now - last) + 1;
        tackling = tackle_cycles_left >= 1;
    } else {
        tackling = false;
        tackle_cycles_left = -1;
    }
    if (tackling)
        Log::rec.LogAction("%d is tackling, cycles %d(deviation %d)", id, tackle_cycles_left,
                           tackle_deviation);
}

void Player::update_end()
{
    const int now = wm::Now();
    if (IsMe()) {
        valid = true;
        // My own position carries no uncertainty radius.
        active_radius_history.Setdata(0.0f, now);
    } else {
        ObserveFacing(now);
        estimate_domain(now);
        // Another player counts as valid only while its domain at now is a valid region.
        valid = domain.IsDataKnown(now) && domain.Data(now).IsValid();
        estimate_pos_delta(now);
        ObserveTackle();
    }
    UpdateTackleState(now);
    MobileObject::update_end();
    const Ball& ball = wm::ball;
    // ball_offset points from the ball to the player, while ball_direction is the angle from the
    // player to the ball.
    ball_offset = pos - ball.pos;
    ball_distance = ball_offset.mod();
    ball_direction = (ball.pos - pos).Angle();
    if (valid && body_history.IsDataKnown(now))
        bodyfacing = body_history.Data(now);
}

void Player::estimate_domain(int t)
{
    int c = domain_time;
    if (c >= t || !domain.IsDataKnown(c) || !domain.Data(c).IsValid())
        return;
    const Sensory& sensory = Perceptron::sensory;
    // When the last sight, taken at c, missed this player, the view is cut at c. That happens if c
    // is not the cycle it was last seen, or while the clock is stopped.
    if (sensory.SeenSinceUpdate() && !seen && c == sensory.LastSightTime() &&
        (c != last_seen_time || wm::situation.ClockStopped))
        CutViewFromDomain(c);
    // A longer silence is carried as one of kMaxCarriedCycles cycles.
    if (t - c > kMaxCarriedCycles) {
        const RingSector kept = domain.Data(c);
        // The last region is copied to t − kMaxCarriedCycles so that the loop below runs at most
        // that many steps.
        c = t - kMaxCarriedCycles;
        domain.Setdata(kept, c);
    }
    const MySelf& me = wm::Self;
    while (c < t) {
        ++c;
        const RingSector before = domain.Data(c - 1);
        domain.Setdata(before, c);
        RingSector& region = domain.Data(c);
        // Regions already wide (radius error 20, or 8 for a goalie) stop diffusing, so they do not
        // keep growing.
        if (region.IsValid() && region.radius.delta < 20.0f &&
            (!is_goalie || region.radius.delta < 8.0f))
            region.Diffuse(1.0f, speed_max);
        // The region also shifts by my own position change between the cycles.
        region.ShiftCenter(me.Pos(c) - me.Pos(c - 1));
        if (me.Is_Rec_Sight_Info(c)) {
            if (seen_history.IsDataKnown(c))
                SetDomainFromSight(c);
            else
                CutViewFromDomain(c);
        }
    }
    domain_time = t;
}

void Player::TimeShift()
{
    MobileObject::TimeShift();
    body_history.TimeShift();
    head_history.TimeShift();
    head_angle_history.TimeShift();
    arm_history.TimeShift();
    tackle_flag_history.TimeShift();
    tackle_cycles_history.TimeShift();
    --seen_facing.time;
    --last_tackle_observation;
    --heard_control.time;
}

void Player::set_fcinfo(float body, float head, int t)
{
    seen_facing.Setdata(TVector<float>(body, head), t);
}

void Player::set_arm_tackle(float arm, bool tackle, int t)
{
    arm_history.Setdata(arm, t);
    tackle_flag_history.Setdata(tackle, t);
}

void Player::Set_Iscontrolball_Fromheard(int t)
{
    if (heard_control.time == t)
        controls_ball = heard_control.data;
}

float Player::Bodyfacing(int t) const
{
    return body_history.IsDataKnown(t) ? body_history.Data(t) : bodyfacing;
}

float Player::Headfacing(int t) const
{
    return head_history.IsDataKnown(t) ? head_history.Data(t) : headfacing;
}

float Player::Headangle(int t) const
{
    return head_angle_history.IsDataKnown(t) ? head_angle_history.Data(t) : headangle;
}

bool Player::IsStrained() const
{
    return stamina < 0.5f * static_cast<float>(ServerParam::instance().stamina_max);
}

bool Player::IsSamePlayer(const VisualUnkPlayer& u) const
{
    const int p = pos_update_time;
    float gap;
    float base;
    int cycles;
    if (pos_history.IsDataKnown(p)) {
        gap = (pos_history.Data(p) - u.pos).mod();
        base = ActiveRadius(p);
        cycles = std::abs(u.cycle - p);
    } else {
        gap = (pos - u.pos).mod();
        // With no history at the update time, the base error scales with the gap itself and eight
        // cycles of running are allowed.
        base = static_cast<float>(ServerParam::instance().dist_qstep) * gap * 0.5f;
        cycles = 8;
    }
    if (gap > ClientParam::too_different_distance)
        return false;
    const MySelf& me = wm::Self;
    // The allowance adds the running distance, the seen-distance quantisation, the base error and
    // my own coordinate corrections. For example, 3 cycles at speed 1, seen at 20 with step 0.1,
    // give 3 + 2 + base. A collision of mine adds one more metre.
    float allowed = static_cast<float>(cycles) * speed_max +
                    u.seen_distance() * static_cast<float>(ServerParam::instance().dist_qstep) +
                    base + me.SummarizePosGap(p, u.cycle).mod();
    if (me.SelfColl(p, u.cycle))
        allowed += 1.0f;
    return gap < allowed;
}

namespace {

int PlayerBlock(int no)
{
    // Numbers are split into blocks of eleven: 1 to 11 is block 0 and 12 to 22 is block 1. For
    // example, 25 is block 2, slot 2.
    return (no - 1) / 11;
}

int PlayerSlot(int no)
{
    return (no - 1) % 11;
}

}  // namespace

bool Player::IsMyPlayer(int no)
{
    if (no < 1)
        return false;
    // Block 0 is always mine. Blocks 2 and 3 are mine only if the unknown-teammate list holds that
    // slot.
    switch (PlayerBlock(no)) {
    case 0:
        return true;
    case 2:
    case 3:
        return wm::UnknownMyPlayerList.IsIdxValid(PlayerSlot(no));
    default:
        return false;
    }
}

bool Player::IsTheirPlayer(int no)
{
    if (no < 1)
        return false;
    switch (PlayerBlock(no)) {
    case 1:
        return true;
    case 4:
    case 5:
        return wm::UnknownTheirPlayerList.IsIdxValid(PlayerSlot(no));
    case 6:
        return wm::TeamlessPlayerList.IsIdxValid(PlayerSlot(no));
    default:
        return false;
    }
}

// ---- MySelf --------------------------------------------------------------

MySelf::MySelf()
{
    active_radius = 0.0f;
    pos_conf = 1.0f;
    facing_unsure = false;
    valid = true;
    moved.time = kUnknownTime;
    // My position filter keeps 100 candidates.
    pos_filter.SetPopulation(100);
}

void MySelf::ChangeType(int type)
{
    Player::ChangeType(type);
    const float ball = static_cast<float>(ServerParam::instance().bsize);
    // With sizes 0.3 and 0.085 and a margin of 0.7, the desired area is 0.7, the reliable area
    // 1.0, the turn radius 0.805 and its threshold 0.4.
    ClientParam::desired_kickarea = player_size + ball + 0.45f * kickable_margin;
    ClientParam::reliable_kickarea = kickable_area - 0.085f;
    ClientParam::turnball_radius = player_size + ball + 0.6f * kickable_margin;
    ClientParam::turnball_radius_threshold = player_size + ball + 0.015f;
}

void MySelf::TimeShift()
{
    Player::TimeShift();
    stamina_history.TimeShift();
    effort_history.TimeShift();
    sensed_speed.TimeShift();
    sensed_speed_dir.TimeShift();
    collision.TimeShift();
    attention_history.TimeShift();
    headfacing_err.TimeShift();
    bodyfacing_err.TimeShift();
    coord_move.TimeShift();
    view_width_history.TimeShift();
    view_quality_history.TimeShift();
    --moved.time;
    --latest_facing_from_sight;
    pos_filter.TimeShift();
    --last_processed_sight;
    --NextSightCycle;
}

float MySelf::Stamina(int t) const
{
    return stamina_history.IsDataKnown(t) ? stamina_history.Data(t) : stamina;
}

float MySelf::Effort(int t) const
{
    return effort_history.IsDataKnown(t) ? effort_history.Data(t) : effort;
}

float MySelf::Speed(int t) const
{
    return sensed_speed.IsDataKnown(t) ? sensed_speed.Data(t) : speed;
}

float MySelf::SpeedAngle(int t) const
{
    return sensed_speed_dir.IsDataKnown(t) ? sensed_speed_dir.Data(t)
                                           : NormalizeAngle180(vel_angle - headfacing);
}

float MySelf::HeadfacingErr(int t) const
{
    return headfacing_err.IsDataKnown(t) ? headfacing_err.Data(t) : 1.0f;
}

float MySelf::BodyfacingErr(int t) const
{
    return bodyfacing_err.IsDataKnown(t) ? bodyfacing_err.Data(t) : 1.0f;
}

bool MySelf::IsMoved(int from, int to) const
{
    // Only the latest relocation record is held; it counts when its cycle lies in [from, to].
    return moved.data && moved.time >= from && moved.time <= to;
}

TVector<float> MySelf::SummarizePosGap(int from, int to) const
{
    TVector<float> sum;
    // Only the cycles the history can still hold add anything.
    for (int k = std::max(from + 1, to - 11); k <= to; ++k)
        sum += coord_move.ChkData(k);
    return sum;
}

bool MySelf::SelfColl(int from, int to) const
{
    // Unlike SummarizePosGap, the from cycle itself counts here.
    for (int k = std::max(from, to - 11); k <= to; ++k) {
        if (collision.IsDataKnown(k) && collision.Data(k))
            return true;
    }
    return false;
}

TVector<float> MySelf::SummarizeVelPos(int from, int to) const
{
    TVector<float> sum;
    // Only the cycles the velocity history can still hold add anything.
    for (int k = std::max(from, to - 12); k < to; ++k)
        sum += Undecayed(Vel(k + 1));
    return sum;
}

bool MySelf::Is_Rec_Sight_Info(int t) const
{
    return Perceptron::sensory.SightReceived(t);
}

VIEWWIDTH MySelf::ViewWidth(int t) const
{
    return view_width_history.IsDataKnown(t) ? view_width_history.Data(t)
                                             : Perceptron::sensory.ViewWidth;
}

float MySelf::MyViewWidth(VIEWWIDTH width)
{
    switch (width) {
    case VW_Narrow:
        return 45.0f;
    case VW_Normal:
        return 90.0f;
    case VW_Wide:
        return 180.0f;
    default:
        // An unknown width gives a zero-degree cone.
        return 0.0f;
    }
}

float MySelf::MyViewWidth(int /*VWTime*/)
{
    // The cycle argument is ignored; the current view width is used.
    return MyViewWidth(Perceptron::sensory.ViewWidth);
}

// ---- MySelf: the update ---------------------------------------------------

void MySelf::update(int t)
{
    Sensory& sensory = Perceptron::sensory;
    // Without a sense-body message, head angle, stamina and effort are estimated from last cycle's
    // actions. The effort estimate reads the new stamina, so stamina must come first.
    if (!sensory.SensedInfKnown(t)) {
        estimate_headangle(t);
        estimate_stamina(t);
        estimate_effort(t);
    } else {
        update_from_senseinfo(sensory.GetSenseBodyInfo(t));
    }
    // The order matters: update_vel reads Headfacing(t), and update_seen_pos and estimate_pos read
    // the velocities it sets.
    update_seen_facing(t);
    estimate_facing(t);
    update_vel(t);
    update_seen_pos(t);
    estimate_pos(t);
    pos = Pos(t);
    vel = Vel(t);
    speed = vel.mod();
    vel_angle = vel.Angle();
    bodyfacing = Bodyfacing(t);
    headfacing = Headfacing(t);
    headangle = Headangle(t);
    stamina = Stamina(t);
    effort = Effort(t);
    estimated_until = t;
    vel_estimated_until = t;
    attention_target = attention_history.ChkData(t);
}

void MySelf::update_from_senseinfo(const SenseBodyInfo& s)
{
    const int c = s.cycle;
    view_width_history.Setdata(s.view_width, c);
    view_quality_history.Setdata(s.view_quality, c);
    stamina_history.Setdata(s.stamina, c);
    // The sensed speed is capped at the fastest speed left after one decay.
    sensed_speed.Setdata(std::min(s.speed, speed_max * decay), c);
    sensed_speed_dir.Setdata(s.speed_dir, c);
    head_angle_history.Setdata(s.head_angle, c);
    effort_history.Setdata(s.effort, c);
    attention_history.Setdata(s.focus_target, c);
    tackle_cycles_history.Setdata(s.tackle_expires, c);
}

void MySelf::estimate_headangle(int t)
{
    const int l = wm::situation.LastCycle();
    // Without a valid turn_neck the history stays empty and Headangle falls back to the last
    // value.
    if (Skill::action.Valid(CMD_turn_neck))
        head_angle_history.Setdata(Headangle(l) + Skill::action.TurnNeckEffect(l), t);
}

void MySelf::estimate_stamina(int t)
{
    const int l = wm::situation.LastCycle();
    // Stamina is last cycle's value less the power used then.
    stamina_history.Setdata(Stamina(l) - Skill::action.UsedPower(l), t);
}

void MySelf::estimate_effort(int t)
{
    const ServerParam& sp = ServerParam::instance();
    const int l = wm::situation.LastCycle();
    // The stamina the cycle starts with decides, as in the server.
    const float s = Stamina(t);
    float e = Effort(l);
    const float max = static_cast<float>(sp.stamina_max);
    // For example, stamina under effort_dthr × stamina_max lowers effort by effort_dec, and
    // stamina above effort_ithr × max raises it. The result is clamped to the type's range.
    if (s < static_cast<float>(sp.effort_dthr) * max)
        e -= static_cast<float>(sp.effort_dec);
    if (s > static_cast<float>(sp.effort_ithr) * max)
        e += static_cast<float>(sp.effort_inc);
    pose_limitation(e, effort_min, effort_max);
    effort_history.Setdata(e, t);
}

void MySelf::update_seen_facing(int t)
{
    const Sensory& sensory = Perceptron::sensory;
    if (!sensory.SeenSinceUpdate())
        return;
    Pitch& pitch = wm::PitchInfo;
    // Only sights after the last position update, and no older than t − 2, are revisited.
    for (int c = std::max(last_seen_time, t - 2) + 1; c <= sensory.LastSightTime(); ++c) {
        const MarkerType m1 = sensory.MarkerSeen(0, c);
        const MarkerType m2 = sensory.MarkerSeen(1, c);
        if (sensory.NumMarkersSeen(c) < 2 || !Pitch::IsMarker(m1) || !Pitch::IsMarker(m2)) {
            estimate_facing(c);
        } else {
            Object& a = pitch.markers[m1];
            Object& b = pitch.markers[m2];
            a.rel_pos = Polar2Vector(a.seen_distance(c), a.seen_rel_angle(c));
            b.rel_pos = Polar2Vector(b.seen_distance(c), b.seen_rel_angle(c));
            // The head facing is the global direction between the two markers less their direction
            // relative to me. For example, 0 globally and −30 relative gives a head facing of 30.
            const float head =
                NormalizeAngle180((a.pos - b.pos).Angle() - (a.rel_pos - b.rel_pos).Angle());
            head_history.Setdata(head, c);
            headfacing_err.Setdata(2.0f, c);
            body_history.Setdata(NormalizeAngle180(head - Headangle(c)), c);
            bodyfacing_err.Setdata(3.0f, c);
            latest_facing_from_sight = c;
        }
        const SideLine l = sensory.LineSeen(0, c);
        if (sensory.NumLinesSeen(c) < 1 || !Pitch::IsLine(l))
            continue;
        const Object& line = pitch.lines[l];
        float r = line.seen_rel_angle(c);
        // Line angles map into [0, 180), since a line looks the same from either end.
        if (r < 0.0f)
            r += 180.0f;
        // Outside the inner pitch a line can be seen from its far side. A reading more than 60
        // degrees from the known head facing is turned around.
        if (head_history.IsDataKnown(c) &&
            std::fabs(NormalizeAngle180(head_history.Data(c) - line.global_angle + r)) > 60.0f &&
            !pitch.rects[Pitch::R_InnerPitch].IsWithin(Pos(c))) {
            Log::rec.LogAction(7, "Inverse Line %d %f", l, r);
            r += 180.0f;
        }
        // A line reading overrides the marker reading with a smaller error, 0.5 against 2.
        const float head = NormalizeAngle180(line.global_angle - r);
        head_history.Setdata(head, c);
        headfacing_err.Setdata(0.5f, c);
        body_history.Setdata(NormalizeAngle180(head - Headangle(c)), c);
        bodyfacing_err.Setdata(1.5f, c);
        latest_facing_from_sight = c;
    }
}

void MySelf::estimate_facing(int t)
{
    if (body_history.IsDataKnown(t))
        return;
    const Actions& action = Skill::action;
    const int l = wm::situation.LastCycle();
    const int p = estimated_until;
    // Cycles not yet estimated are filled by summing the turns since estimated_until.
    if (!body_history.IsDataKnown(l))
        body_history.Setdata(NormalizeAngle180(Bodyfacing(p) + action.SummarizeTurneffect(p, l)),
                             l);
    if (!head_angle_history.IsDataKnown(l))
        head_angle_history.Setdata(
            NormalizeAngle180(Headangle(p) + action.SummarizeTurnneckeffect(p, l)), l);
    head_history.Setdata(NormalizeAngle180(Bodyfacing(l) + Headangle(l)), l);
    // The body facing at t adds last cycle's turn effect to the body facing at l.
    body_history.Setdata(NormalizeAngle180(Bodyfacing(l) + action.TurnEffect(l)), t);
    head_history.Setdata(NormalizeAngle180(Bodyfacing(t) + Headangle(t)), t);
    estimate_hdfcerr(t);
}

void MySelf::estimate_hdfcerr(int t)
{
    int k = latest_facing_from_sight;
    // A facing read from sight more than 10 cycles back gets no error update.
    if (k < -10)
        return;
    float e = bodyfacing_err.ChkData(k);
    // Turns older than the effect records add nothing.
    for (int c = std::max(k + 1, t - Actions::kEffectCycles); c <= t; ++c) {
        // The error grows with the size of the turn, whichever way it went.
        e += 0.1f * std::fabs(Skill::action.TurnEffect(c - 1));
        bodyfacing_err.Setdata(e, c);
        headfacing_err.Setdata(e + 1.0f, c);
        k = c;
    }
    latest_facing_from_sight = std::max(k, latest_facing_from_sight);
}

void MySelf::update_vel(int t)
{
    const Sensory& sensory = Perceptron::sensory;
    const int from = vel_estimated_until;
    const TVector<float> predicted =
        Skill::action.SummarizeDasheffectVel(Vel(from), from, t, decay, speed_max);
    if (sensory.SensedInfKnown(t)) {
        const TVector<float> v = Polar2Vector(Speed(t), Headfacing(t) + SpeedAngle(t));
        vel_history.Setdata(v, t);
        const float gap = std::fabs(v.mod() - predicted.mod());
        // A collision is assumed when the sensed speed is near zero, at most 0.11 of the top
        // decayed speed, yet differs from the dash prediction by more than selfvel_mingap.
        const bool coll =
            gap > ClientParam::selfvel_mingap && Speed(t) <= 0.11f * speed_max * decay;
        collision.Setdata(coll, t);
        if (coll) {
            const TVector<float> d = v - predicted;
            Log::rec.LogAction(10, "self coll Velgap%.2f,Vector Gap(%.2f,%.2f)", gap, d.x, d.y);
        }
    } else {
        vel_history.Setdata(predicted, t);
    }
    vel_estimated_until = t;
}

void MySelf::update_seen_pos(int t)
{
    const Sensory& sensory = Perceptron::sensory;
    if (!sensory.SeenSinceUpdate())
        return;
    int last = std::max(last_seen_time, t - 2);
    for (int c = last + 1; c <= sensory.LastSightTime(); ++c) {
        // Only sights with a valid nearest marker can feed the filter.
        if (sensory.NumMarkersSeen(c) < 1 || !Pitch::IsMarker(sensory.GetClosestMarker(c)))
            continue;
        const bool coll = SelfColl(last + 1, c);
        // After a collision the candidates no longer follow my motion, so the filter starts over.
        if (coll)
            pos_filter.Reset();
        pos_filter.Update(c);
        // A filter that holds nothing for c gives no position.
        if (pos_filter.Count() == 0 || pos_filter.filter_time != c)
            continue;
        const TVector<float> p = pos_filter.GetMeanPoint();
        pos_history.Setdata(p, c);
        Log::rec.LogAction(7, "Self Pos Updated (%.2f %.2f) at %d", p.x, p.y, c);
        // Pos(c − 1) must be an estimate before the gap is measured.
        if (estimated_until < c - 1)
            estimate_pos(c - 1);
        // move is the gap between the filter mean and dead reckoning. Over 4 it is taken as a
        // relocation, and during a collision it is dropped, so neither enters coord_move.
        TVector<float> move = p - (Pos(c - 1) + Undecayed(Vel(c)));
        if (move.mod() > 4.0f) {
            Log::rec.LogAction("I'm moved");
            moved.Setdata(true, c);
            move = TVector<float>(0, 0);
        } else if (coll) {
            move = TVector<float>(0, 0);
        }
        coord_move.Setdata(move, c);
        Log::rec.LogAction(7, "Cordinate Move (%.2f %.2f)", move.x, move.y);
        estimated_until = c;
        last_seen_time = c;
        last = c;
        updated_pos = true;
    }
}

void MySelf::estimate_pos(int t)
{
    const int p = estimated_until;
    if (p >= t)
        return;
    // Dead reckoning from the last estimated cycle adds the summed movements.
    pos_history.Setdata(Pos(p) + SummarizeVelPos(p, t), t);
    estimated_until = t;
}

void MySelf::update_end()
{
    Player::update_end();
    tackle_cycles_left = tackle_cycles_history.ChkData(wm::situation.CurrentTime);
    // The sensed expiry is exact, so no deviation is kept.
    tackling = tackle_cycles_left > 0;
    tackle_deviation = 0;
}

namespace {

float LimitActivity(float v)
{
    // A missing activity reads 0 and so becomes 0.05.
    return std::clamp(v, 0.05f, 1.0f);
}

}  // namespace

float MySelf::attackness() const
{
    const tActivity* a = wm::formationset.GetActivity(Agent::MyNumber);
    return LimitActivity(a != nullptr ? a->attackness : 0.0f);
}

float MySelf::defendness() const
{
    const tActivity* a = wm::formationset.GetActivity(Agent::MyNumber);
    return LimitActivity(a != nullptr ? a->defendness : 0.0f);
}

namespace {

// n dashing cycles from p and v: each adds the dash to the velocity, limits
// it to max, moves and decays.
TVector<float> Dash(TVector<float> p, TVector<float> v, float direction, float power, int n,
                    float max, float decay)
{
    // The push is the dash power times the dash rate, pointed along the given direction.
    const TVector<float> push = Polar2Vector(power * Skill::action.Dashrate(), direction);
    for (int i = 0; i < n; ++i) {
        v += push;
        MobileObject::LimitLength(v, max);
        p += v;
        v *= decay;
    }
    return p;
}

}  // namespace

TVector<float> MySelf::PredictPos(float power, int n) const
{
    return Dash(pos, vel, bodyfacing, power, n, speed_max, decay);
}

TVector<float> MySelf::PredictPos(float direction, float power, int n) const
{
    // This direction overload caps speed at the server's pspeed_max, not the type's.
    return Dash(pos, vel, direction, power, n,
                static_cast<float>(ServerParam::instance().pspeed_max), decay);
}

TVector<float> MySelf::PredictPosWithWait(float power, int n) const
{
    return Dash(pos + vel, vel * decay, bodyfacing, power, n - 1, speed_max, decay);
}

TVector<float> MySelf::PredictPosWithWait(float direction, float power, int dashes, int waits) const
{
    TVector<float> p = pos;
    TVector<float> v = vel;
    // For example, 2 waits and 3 dashes give two drifts and then 2 dash cycles.
    for (int i = 0; i < waits; ++i) {
        p += v;
        v *= decay;
    }
    // The dashes start from the velocity decayed once, as the skills expect.
    return Dash(p, vel * decay, direction, power, dashes - 1, speed_max, decay);
}
