/*
 * Tracks each field object across cycles: sights queued by set_polar, heard positions and
 * velocities, and estimates that carry position and velocity forward from the last observation.
 * Each cycle runs Prior_update, then the set and Parse calls, then update (queued sights, then
 * heard data, then estimates up to t), then update_end, which caches derived values and clears the
 * cycle's flags. Histories are indexed by cycle, and the TimeShift methods decrement every stored
 * cycle stamp together with them. The ball also keeps position and velocity error gaps, checks
 * each sight against its prediction to detect kicks and collisions, and may rebuild its velocity
 * from positions.
 */
#include "worldmodel/objects.h"

#include <algorithm>
#include <cmath>

#include "foundation/clientparam.h"
#include "foundation/cycle.h"
#include "foundation/log.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

// ---- ObjectUpdate --------------------------------------------------------

void ObjectUpdate::set_polar(float dir, float dist, int t)
{
    // The sight is stored as (distance, direction) at t.
    seen_history.Setdata(TVector<float>(dist, dir), t);
    seen = true;
    if (t > latest_seen_time) {
        latest_seen_time = t;
        pending_sights.Add(t);  // a full list drops the newest: this one
        return;
    }
    // A sight of the latest time is already queued unless the queue was emptied.
    if (t == latest_seen_time) {
        if (pending_sights.IsEmpty())
            pending_sights.Add(t);
        return;
    }
    // An older sight goes to its place in ascending order; a full list loses
    // its newest entry.
    const int n = pending_sights.Num_datas();
    // Example: a queue of {5, 8} with t = 6 is rebuilt as {5, 6, 8}.
    int times[4];
    int k = 0;
    bool placed = false;
    for (int i = 0; i < n; ++i) {
        const int s = pending_sights.Data(i);
        // A time that is already queued is not added twice.
        if (s == t)
            return;
        if (!placed && t < s) {
            times[k++] = t;
            placed = true;
        }
        times[k++] = s;
    }
    if (!placed)
        times[k++] = t;
    pending_sights.Reset();
    for (int i = 0; i < k; ++i)
        pending_sights.Add(times[i]);
}

void ObjectUpdate::set_polar(float dir, int t)
{
    // A direction-only sight reuses the distance of the latest sight. It is not queued, so
    // update_seen never applies it as a position.
    const float dist = seen_history.Data(latest_seen_time).x;
    seen_history.Setdata(TVector<float>(dist, dir), t);
    seen = true;
    if (t > latest_seen_time)
        latest_seen_time = t;
}

void ObjectUpdate::set_conf_param(float max, float decay, float min_valid)
{
    conf_max = max;
    conf_decay = decay;
    min_valid_conf = min_valid;
}

void ObjectUpdate::ShiftSights()
{
    seen_history.TimeShift();
    pending_sights.TimeShift();
    // The stamps move down with the shifted histories, so they keep naming the same stored
    // entries.
    --latest_seen_time;
    --estimated_until;
}

// ---- Object --------------------------------------------------------------

void Object::set_pos(float x, float y, bool negate)
{
    // negate mirrors the point through the origin, flipping both coordinates.
    pos = negate ? TVector<float>(-x, -y) : TVector<float>(x, y);
}

void Object::set_global_angle(float a, bool flip)
{
    // flip turns the angle half round, normalised into the range starting at -180.
    global_angle = flip ? NormalizeAngle(a + 180.0f, -180.0f) : a;
}

void Object::TimeShift()
{
    // Sight stamps shift here only while the clock is stopped.
    if (wm::situation.ClockStopped)
        ShiftSights();
}

// ---- MobileUpdate --------------------------------------------------------

void MobileUpdate::set_chinfo(float distCh, float dirCh, int t)
{
    change_history.Setdata(TVector<float>(distCh, dirCh), t);
}

void MobileUpdate::Parse_HearPos(const TimedData<NoiseVector>& p)
{
    // The pending heard position is replaced only by one whose delta is no larger. Within a cycle
    // the most precise message wins, and on a tie the later one wins.
    if (!heard_pos_pending || p.data.delta <= heard_pos.data.delta) {
        heard_pos = p;
        heard_pos_pending = true;
    }
}

void MobileUpdate::Parse_HearVel(const TimedData<NoiseVector>& v)
{
    // Heard velocity: the latest message always wins.
    heard_vel = v;
    heard_vel_pending = true;
}

void MobileUpdate::set_speed_param(float max, float dec)
{
    speed_max = max;
    decay = dec;
}

void MobileUpdate::estimate_pos_delta(int t)
{
    if (!valid || t <= active_radius_time)
        return;
    // The history holds three cycles: only the last three need writing, each
    // the radius of the active radius time grown at speed max.
    const int from = active_radius_time;
    const float base = active_radius_history.Data(from);
    // Example: a radius of 0.5 at cycle 10, speed_max 1.2 and t = 15 write cycles 13, 14 and 15 as
    // 4.1, 5.3 and 6.5.
    for (int k = std::max(from + 1, t - 2); k <= t; ++k)
        active_radius_history.Setdata(base + static_cast<float>(k - from) * speed_max, k);
    active_radius_time = t;
}

void MobileUpdate::ShiftMobileUpdate()
{
    pos_history.TimeShift();
    vel_history.TimeShift();
    active_radius_history.TimeShift();
    change_history.TimeShift();
    domain.TimeShift();
    --last_seen_time;
    --last_observed_pos_time;
    --active_radius_time;
    --domain_time;
    --heard_pos.time;
    --heard_vel.time;
    --vel_estimated_until;
}

// ---- MobileObject --------------------------------------------------------

void MobileObject::LimitLength(TVector<float>& v, float max)
{
    // Scales v down to max and keeps its direction. A zero vector is left as it is.
    const float m = v.mod();
    if (m > max && m > 0.0f)
        v *= max / m;
}

void MobileObject::Prior_update()
{
    updated_seen = false;
    updated_pos = false;
    updated_vel = false;
}

void MobileObject::update(int t)
{
    update_seen(t);
    update_heard(t);
    estimate(t);
    const int see = Perceptron::sensory.LastSightTime();
    // The cached position and distance are those at the last sight time, relative to my own
    // position at that time.
    pos = Pos(see);
    rel_pos = pos - wm::Self.Pos(see);
    distance = rel_pos.mod();
}

TVector<float> MobileObject::SeenPos(int s) const
{
    const MySelf& me = wm::Self;
    // The polar sight is relative to my head, so it is rotated by my head facing and added to my
    // position at s.
    return me.Pos(s) + Polar2Vector(seen_distance(s), seen_rel_angle(s)).Rotate(me.Headfacing(s));
}

TVector<float> MobileObject::SeenVel(int s) const
{
    const MySelf& me = wm::Self;
    const float d = seen_distance(s);
    TVector<float> e = Polar2Vector(d, seen_rel_angle(s));
    e.Normalize();
    const float c = seen_distCh(s);
    const float w = seen_dirCh(s) * kPi / 180.0f;
    // The radial change c runs along the unit sight direction e. The direction change, in radians
    // per cycle, gives a sideways speed of d * w. The sum is turned global and my own velocity is
    // added.
    const TVector<float> rel_vel(c * e.x - d * w * e.y, c * e.y + d * w * e.x);
    return rel_vel.Rotate(me.Headfacing(s)) + me.Vel(s);
}

void MobileObject::update_seen(int t)
{
    if (!seen)
        return;
    const ServerParam& sp = ServerParam::instance();
    int later[3];
    int n_later = 0;
    const int n = pending_sights.Num_datas();
    int sights[3];
    // The queue is copied first because it is rebuilt at the end from the sights later than t.
    for (int i = 0; i < n; ++i)
        sights[i] = pending_sights.Data(i);
    for (int i = 0; i < n; ++i) {
        const int s = sights[i];
        if (s > t) {
            later[n_later++] = s;
            continue;
        }
        const float d = seen_distance(s);
        // Estimation up to s - 1 fills the history before the sight overwrites cycle s.
        estimate(s - 1);
        pos_history.Setdata(SeenPos(s), s);
        // The radius comes from half the quantisation steps at this distance. Example: d = 10 with
        // both steps 0.1 gives rd = ra = 0.5 and a radius of about 0.71.
        const float rd = d * static_cast<float>(sp.dist_qstep) * 0.5f;
        const float ra = d * static_cast<float>(sp.dir_qstep) * 0.5f;
        active_radius_history.Setdata(std::sqrt(rd * rd + ra * ra), s);
        // Velocity is taken only when the sight carried distance and direction changes.
        if (change_history.IsDataKnown(s)) {
            updated_vel = true;
            vel_history.Setdata(SeenVel(s), s);
            vel_estimated_until = s;
            vel_update_time = s;
            vel_conf = conf_max;
        }
        updated_seen = true;
        updated_pos = true;
        last_seen_time = s;
        estimated_until = s;
        last_observed_pos_time = s;
        pos_update_time = s;
        active_radius_time = s;
        pos_conf = conf_max;
        valid = true;
        forgotten = false;
    }
    pending_sights.Reset();
    for (int i = 0; i < n_later; ++i)
        pending_sights.Add(later[i]);
}

bool MobileObject::Isupdate_heard()
{
    return heard_pos_pending;
}

void MobileObject::update_heard(int /*t*/)
{
    heard_used = Isupdate_heard();
    if (!heard_used)
        return;
    const int h = heard_pos.time;
    const NoiseVector& heard = heard_pos.data;
    updated_pos = true;
    pos_history.Setdata(heard, h);
    estimated_until = h;
    last_observed_pos_time = h;
    pos_update_time = h;
    active_radius_time = h;
    // far is the error that a sight from my position would carry. The confidence is conf_decay
    // raised to the amount by which the heard uncertainty (delta + 0.2) exceeds far. Example: 20 m
    // away with dist_qstep 0.1 gives far = 2, so a delta of 1 gives full confidence.
    const float far =
        (heard - wm::Self.Pos(h)).mod() * static_cast<float>(ServerParam::instance().dist_qstep);
    const float excess = std::max(0.0f, heard.delta + 0.2f - far);
    pos_conf = Exp(conf_decay, excess);
    active_radius_history.Setdata(heard.delta + 0.2f, h);
    valid = true;
}

void MobileObject::estimate(int t)
{
    // A velocity lagging more than 5 cycles behind the position restarts from zero, with no
    // confidence, at estimated_until.
    if (vel_estimated_until < estimated_until - 5) {
        vel_history.Setdata(TVector<float>(0, 0), estimated_until);
        vel_conf = 0.0f;
        vel_estimated_until = estimated_until;
    }
    for (int k = vel_estimated_until + 1; k <= estimated_until; ++k)
        estimate_vel(k);
    const int observed = last_observed_pos_time;
    if (observed > 0 && observed < Perceptron::sensory.LastSightTime() &&
        pos_history.IsDataKnown(observed)) {
        // My coordinates may have moved since: the positions are carried
        // forward again, their confidence as it stands.
        const float conf = pos_conf;
        const int until = estimated_until;
        for (int k = observed + 1; k <= until; ++k)
            estimate_pos(k);
        pos_conf = conf;
    }
    // Both are extended up to t, but never by more than kMaxCarriedCycles. Example:
    // estimated_until 100 and t = 103 write cycles 101 to 103.
    for (int k = std::max(estimated_until, t - kMaxCarriedCycles); k < t; ++k) {
        estimate_vel(k + 1);
        estimate_pos(k + 1);
    }
}

void MobileObject::estimate_vel(int t)
{
    TVector<float> v = vel_history.ChkData(t - 1);
    // For the ball, my own kick of the previous cycle is added before the speed limit and the
    // decay.
    if (objtype == OBJ_Ball)
        v += Skill::action.KickEffect(t - 1);
    LimitLength(v, speed_max);
    v *= decay;
    vel_history.Setdata(v, t);
    vel_conf *= conf_decay;
    vel_estimated_until = t;
}

TVector<float> MobileObject::Undecayed(const TVector<float>& v) const
{
    // A decay of 0 stops everything: nothing moved in that cycle.
    return decay != 0.0f ? v / decay : TVector<float>(0, 0);
}

void MobileObject::estimate_pos(int t)
{
    // The velocity stored at t is already decayed, so the move from t - 1 is that velocity
    // undecayed. My coordinate shift for t is added, and such a cycle becomes the new start for
    // later re-estimation.
    TVector<float> p = Pos(t - 1) + Undecayed(Vel(t));
    const bool moved = wm::Self.CoordMoveKnown(t);
    if (moved)
        p += wm::Self.CoordMove(t);
    pos_history.Setdata(p, t);
    pos_conf *= conf_decay;
    estimated_until = t;
    if (moved)
        last_observed_pos_time = t;
}

void MobileObject::CacheRelative(const TVector<float>& me)
{
    rel_pos = pos - me;
    global_angle = rel_pos.Angle();
    distance = rel_pos.mod();
}

void MobileObject::update_end()
{
    const int now = wm::Now();
    const Sensory& sensory = Perceptron::sensory;
    if (updated_pos)
        forgotten = false;
    // An object is forgotten when a sight arrived, it was not in it, it should have been in view
    // and it lay within 40 m.
    if (Forgettable() && sensory.SeenSinceUpdate() && !seen && inview(sensory.LastSightTime()) &&
        distance < 40.0f)
        forget();
    pos = Pos(now);
    CacheRelative(wm::Self.pos);
    // A player that falls outside its known region while within 36 m is pulled back. Its distance
    // is clamped into the region's radius interval, and its direction is clamped to within delta
    // of the first angle interval. The position is then rebuilt from my own position.
    if (objtype == OBJ_Player && domain.IsDataKnown(now) && domain.Data(now).IsValid()) {
        const RingSector& region = domain.Data(now);
        if (!region.IsWithin(global_angle, distance) && rel_pos.mod() < 35.999999046325684f) {
            float d = distance;
            pose_limitation(d, region.radius.inf(), region.radius.sup());
            float a = global_angle;
            if (!region.IsWithin(a) && !region.angles.IsEmpty()) {
                const NoiseData& first = region.angles.Data(0);
                const float off = NormalizeAngle(a - first.value, -180.0f);
                if (off > first.delta)
                    a = NormalizeAngle(first.value + first.delta, -180.0f);
                else if (off < -first.delta)
                    a = NormalizeAngle(first.value - first.delta, -180.0f);
            }
            pos = wm::Self.pos + Polar2Vector(d, a);
            CacheRelative(wm::Self.pos);
        }
    }
    vel = Vel(now);
    speed = vel.mod();
    vel_angle = vel.Angle();
    active_radius = active_radius_history.Data(now);
    // The cycle's sight and heard flags and any queued sights are cleared, ready for the next
    // cycle.
    seen = false;
    heard_used = false;
    heard_pos_pending = false;
    heard_vel_pending = false;
    pending_sights.Reset();
}

void MobileObject::TimeShift()
{
    ShiftSights();
    ShiftMobileUpdate();
    offsensitivity.TimeShift();
    defsensitivity.TimeShift();
    --pos_update_time;
    --vel_update_time;
}

void MobileObject::FullSee(const TVector<float>& p, const TVector<float>& v, int t)
{
    fs_pos.Setdata(p, t);
    fs_vel.Setdata(v, t);
    seen = true;
}

int MobileObject::PosDelay() const
{
    return wm::Now() - pos_update_time;
}

int MobileObject::VelDelay() const
{
    return wm::Now() - vel_update_time;
}

bool MobileObject::IsLastSeen() const
{
    return last_seen_time == wm::Self.Last_seen_time();
}

TVector<float> MobileObject::PredictPos(int n) const
{
    // Example: n = 2 with vel (1, 0) and decay 0.94 gives pos + (1.94, 0).
    TVector<float> p = pos;
    TVector<float> v = vel;
    for (int i = 0; i < n; ++i) {
        p += v;
        v *= decay;
    }
    return p;
}

void MobileObject::PredictPos(TVector<float>* out, int n) const
{
    // out[i] holds the position after i + 1 cycles. An n of 0 or less writes nothing.
    if (n <= 0)
        return;
    TVector<float> v = vel;
    out[0] = pos + v;
    for (int i = 1; i < n; ++i) {
        v *= decay;
        out[i] = out[i - 1] + v;
    }
}

float MobileObject::MinDist(const TVector<float>& p) const
{
    const float own = (pos - p).mod() - active_radius;
    // Only a known region of now bounds the distance; an unknown one says
    // nothing (its distance of 1000 would be no lower bound).
    const int now = wm::Now();
    if (!domain.IsDataKnown(now) || !domain.Data(now).IsValid())
        return own;
    // The region is stored relative to me, so p is made relative before its distance is taken. The
    // larger of the two bounds is returned.
    return std::max(domain.Data(now).Dist(p - wm::Self.pos), own);
}

float MobileObject::Max_posx() const
{
    const float own = pos.x + active_radius;
    const int now = wm::Now();
    if (!domain.IsDataKnown(now) || !domain.Data(now).IsValid())
        return own;
    // Either bound alone could be too loose, so the tighter of the own radius bound and the
    // region's bound is kept.
    return std::min(own, domain.Data(now).Getmax_x() + wm::Self.pos.x);
}

float MobileObject::Min_posx() const
{
    const float own = pos.x - active_radius;
    const int now = wm::Now();
    if (!domain.IsDataKnown(now) || !domain.Data(now).IsValid())
        return own;
    return std::max(own, domain.Data(now).Getmin_x() + wm::Self.pos.x);
}

float MobileObject::GetOffsensitivity()
{
    return GetOffsensitivity(wm::Now());
}

float MobileObject::GetOffsensitivity(int t)
{
    // Computed once per cycle from the field's net and cached by t; Pos(t) must be known.
    if (!offsensitivity.IsDataKnown(t))
        offsensitivity.Setdata(wm::FieldInfo.GetOffensiveSensitivity(Pos(t)), t);
    return offsensitivity.Data(t);
}

float MobileObject::GetDefsensitivity()
{
    return GetDefsensitivity(wm::Now());
}

float MobileObject::GetDefsensitivity(int t)
{
    if (!defsensitivity.IsDataKnown(t))
        defsensitivity.Setdata(wm::FieldInfo.GetDefensiveSensitivity(Pos(t)), t);
    return defsensitivity.Data(t);
}

bool MobileObject::inview(int t)
{
    if (!valid)
        return false;
    if (estimated_until < t)
        estimate(t);
    const MySelf& me = wm::Self;
    TVector<float> rel = (Pos(t) - me.Pos(t)).Rotate(-me.Headfacing(t));
    // Anything within half the visible distance counts as in view, whatever its direction.
    if (rel.mod() < static_cast<float>(ServerParam::instance().visdist) * 0.5f)
        return true;
    const float a = MySelf::MyViewAngle(me.ViewWidth(t));
    if (a <= 0.0f)
        return false;
    // Seen from the point behind me where the cone's edges pass one metre
    // beside me.
    rel.x += 1.0f / Sin(a);
    // The shift moves the apex 1 / sin(a) behind me, where a is compared as a half angle. At a =
    // 45 the apex lies about 1.41 m back.
    return std::fabs(rel.Angle()) <= a;
}

void MobileObject::ForceInValid()
{
    valid = false;
    pos_conf = 0.0f;
    // Only the region of domain_time is invalidated.
    domain.Data(domain_time).ForceInValid();
}

// ---- Ball ------------------------------------------------------------------

namespace {

const ServerParam& ObjectsParam()
{
    return ServerParam::instance();
}

float ObjectsFloat(double v)
{
    return static_cast<float>(v);
}

// Whether the coach announced every position at cycle h.
bool CoachAnnouncedAll(int h)
{
    return Perceptron::auditorysystem.IsCoachAnnouceAll(h);
}

// Bounded walks over cycle spans: at most a match's length.
constexpr int kLongestSpan = 6000;

}  // namespace

void Ball::Prior_update()
{
    // This cycle's news only: the three flags of the last sight go down too.
    MobileObject::Prior_update();
    kick_found = false;
    heard = false;
}

void Ball::Setball_CPlayer(int id, const TVector<float>& p, int t)
{
    // A non-uniform id is stamped one cycle earlier, at t - 1.
    closest_player.Setdata(id, Player::IsUniformNo(id) ? t : t - 1);
    // The offset is stored relative to the ball's position at t.
    closest_offset.Setdata(p - Pos(t), t);
}

bool Ball::OtherKick(int t) const
{
    if (!IscrposKnown(t))
        return false;
    const int id = closestplayer(t);
    // The player's own kickable area is used when known, otherwise the server default; 0.05 is
    // added as a margin.
    const float area = Player::IsUniformNo(id) ? wm::GetPlayer(id).kickable_area
                                               : ObjectsFloat(ObjectsParam().kickable_area);
    return closestrpos(t).mod() < area + 0.05f;
}

bool Ball::OtherKick(int a, int b) const
{
    // Only the last twelve cycles up to b are scanned, however early a is.
    for (int t = std::max(a, b - 11); t <= b; ++t) {
        if (OtherKick(t))
            return true;
    }
    return false;
}

bool Ball::IsOtherKick() const
{
    return IsOtherKick(wm::Now()) || IsOtherKick(wm::Now() - 1);
}

bool Ball::catchable() const
{
    return pos_conf > 0.8f && distance < ObjectsFloat(ObjectsParam().catch_area_l) &&
           wm::PitchInfo.rects[Pitch::R_MyPenaltyArea].IsWithin(pos) &&
           Skill::action.cancatch(wm::Now());
}

bool Ball::shootable() const
{
    return wm::FieldInfo.WithInShootableArea(pos) && kickable_flag;
}

bool Ball::IsposError(const TVector<float>& gap, const TVector<float>& diff, float& err)
{
    const float dx = std::fabs(diff.x);
    const float dy = std::fabs(diff.y);
    // Example: a gap of (0.3, 0.4) and a diff of (0.6, 0.4) give ex = 0.09, ey = 0 and err =
    // sqrt(0.09 / 0.5), about 0.42.
    if (dx <= gap.x && dy <= gap.y) {
        err = 0.0f;
        return false;
    }
    const float ex = dx > gap.x ? (dx - gap.x) * (dx - gap.x) : 0.0f;
    const float ey = dy > gap.y ? (dy - gap.y) * (dy - gap.y) : 0.0f;
    const float g = gap.mod();
    // A gap of zero length: the error is the excess itself.
    err = g > 0.0f ? std::sqrt((ex + ey) / g) : std::sqrt(ex + ey);
    return true;
}

void Ball::update_seengap(int t)
{
    if (!seen_history.IsDataKnown(t))
        return;
    const MySelf& me = wm::Self;
    const float dq = ObjectsFloat(ObjectsParam().dist_qstep);
    const float d = seen_distance(t);
    const float a = NormalizeAngle(seen_rel_angle(t) + me.Headfacing(t), -180.0f);
    const float cx = std::fabs(Cos(a));
    const float sy = std::fabs(Sin(a));
    // theta is a 2-degree angular error in radians. e is the distance error at d. Both are
    // projected onto x and y through the ball's global direction a.
    const float theta = Deg2Rad(1.5f + 0.5f);
    const float e = d * 0.513f * dq / 0.9f + 0.05f;
    pos_gap.Setdata(TVector<float>((d + e) * theta * sy + e * cx, (d + e) * theta * cx + e * sy),
                    t);
    pos_gap_time = t;
    if (!change_history.IsDataKnown(t))
        return;
    // A ball seen at distance 0: the distance change's share is taken at a
    // small distance instead of dividing by zero.
    const float d_floor = std::max(d, 0.1f);
    // Velocity gap: a radial term from the distance change and an angular term from the direction
    // step and change. It is rotated global, widened across axes by theta, and my own speed's
    // share is added.
    TVector<float> g(0.5f * 0.02f * (d + e) + (e / d_floor) * std::fabs(seen_distCh(t)),
                     Deg2Rad(ObjectsFloat(ObjectsParam().dir_qstep) * 0.5f) * (d + e) +
                         Deg2Rad(seen_dirCh(t)) * e);
    g = g.Rotate(a);
    const float gx = std::fabs(g.x);
    const float gy = std::fabs(g.y);
    g = TVector<float>(gx + gy * theta, gy + gx * theta);
    const float b = NormalizeAngle(me.SpeedAngle(t) + me.Headfacing(t), -180.0f);
    const float s = 0.005f + me.Speed(t);
    g += TVector<float>(s * theta * std::fabs(Sin(b)), s * theta * std::fabs(Cos(b)));
    vel_gap.Setdata(g, t);
    vel_gap_time = t;
}

void Ball::estimategap(int t)
{
    const MySelf& me = wm::Self;
    const float brand = ObjectsFloat(ObjectsParam().brand);
    const float prand = ObjectsFloat(ObjectsParam().prand);
    const float pdecay = ObjectsFloat(ObjectsParam().pdecay);
    const float kick_rand = me.kick_rand;
    if (vel_gap_time < t) {
        // Walks at most kLongestSpan cycles. The velocity gap grows by brand times the gap plus
        // the ball's undecayed move, decays, adds my kick noise, and is capped at speed_max per
        // axis.
        const int from = std::max(vel_gap_time, t - kLongestSpan);
        TVector<float> g = vel_gap.ChkData(from);
        for (int k = from; k < t; ++k) {
            const float r = g.mod() + Undecayed(Vel(k + 1)).mod();
            const float kick = Skill::action.KickEffect(k).mod() * kick_rand;
            g = (g + TVector<float>(brand * r, brand * r)) * decay + TVector<float>(kick, kick);
            g.x = std::min(g.x, speed_max);
            g.y = std::min(g.y, speed_max);
            vel_gap.Setdata(g, k + 1);
        }
        vel_gap_time = t;
    }
    if (pos_gap_time < t) {
        const int from = std::max(pos_gap_time, t - kLongestSpan);
        TVector<float> g = pos_gap.ChkData(from);
        for (int k = from; k < t; ++k) {
            // The position gap sums the undecayed velocity gaps plus my own movement noise. A
            // pdecay of 0 drops my share.
            const float mine = pdecay != 0.0f ? prand * me.Vel(k + 1).mod() / pdecay : 0.0f;
            g += Undecayed(vel_gap.ChkData(k + 1)) + TVector<float>(mine, mine);
            pos_gap.Setdata(g, k + 1);
        }
        pos_gap_time = t;
    }
}

void Ball::estimate(int t)
{
    MobileObject::estimate(t);
    estimategap(t);
}

TVector<float> Ball::posbased_vel_estimate(int a, int b, bool& ok) const
{
    const MySelf& me = wm::Self;
    const TVector<float> D = Pos(b) - Pos(a) - me.SummarizePosGap(a, b);
    const TVector<float> K = Skill::action.SummarizeKickeffectPos(a, b, decay);
    const int n = std::max(b - a, 1);
    // (1 - decay) / (1 - decay^n), which is 1 / n for a decay of 1.
    const float sum = 1.0f - Exp(decay, static_cast<float>(n));
    // Example: decay 0.94 over n = 2 gives 0.06 / 0.1164, about 0.52 of the displacement as the
    // starting velocity.
    const float share =
        decay == 1.0f || sum == 0.0f ? 1.0f / static_cast<float>(n) : (1.0f - decay) / sum;
    TVector<float> v = (D - K) * share;
    LimitLength(v, speed_max);
    // ok is always set, so the caller's failure branch is never taken.
    ok = true;
    const TVector<float> pa = Pos(a);
    const TVector<float> pb = Pos(b);
    Log::rec.LogAction(7, "prev pos (%.2f %.2f) last pos (%.2f %.2f) gap (%.2f %.2f)", pa.x, pa.y,
                       pb.x, pb.y, D.x, D.y);
    return Skill::action.SummarizeKickeffectVel(v, a, b, decay, speed_max);
}

void Ball::ApplyPosbased_vel(int a, int b, float conf)
{
    bool ok = false;
    const TVector<float> v = posbased_vel_estimate(a, b, ok);
    if (!ok) {
        Log::rec.LogAction(7, "Why posbased_vel Invalid (%.2f %.2f)", v.x, v.y);
        return;
    }
    vel_history.Setdata(v, b);
    vel_estimated_until = b;
    vel_conf = conf;
    Log::rec.LogAction(7, "t%d, Posbased vel applied", b);
    // The velocity gap restarts as the sum of the two position gaps, because the velocity was
    // derived from those two positions.
    const TVector<float> g = pos_gap.ChkData(a) + pos_gap.ChkData(b);
    vel_gap.Setdata(g, b);
    vel_gap_time = b;
    Log::rec.LogAction(7, "reset velgap (%.2f, %.2f)", g.x, g.y);
}

void Ball::Collisionvel(int t, float conf)
{
    const int from = vel_estimated_until;
    // The velocity carried from the last estimate to t is reversed and cut to a tenth, as in a
    // collision.
    const TVector<float> v =
        Skill::action.SummarizeKickeffectVel(Vel(from), from, t, decay, speed_max) * -0.1f;
    vel_history.Setdata(v, t);
    vel_estimated_until = t;
    vel_conf = conf;
    Log::rec.LogAction(7, "coll handle t%.0f,v(%.2f,%.2f)", static_cast<float>(t), v.x, v.y);
}

void Ball::update_seen(int t)
{
    if (!seen)
        return;
    const MySelf& me = wm::Self;
    Actions& action = Skill::action;
    // c2 is the confidence left after two decays from the maximum.
    const float c2 = conf_max * conf_decay * conf_decay;
    const float touch = ObjectsFloat(ObjectsParam().bsize) + me.player_size;
    const float visdist = ObjectsFloat(ObjectsParam().visdist);
    // Checks only the cycles after the last sight, and at most t - 1 and t: with a last sight at
    // 50 and t = 55, cycles 54 and 55.
    const int first = std::max(last_seen_time, t - 2) + 1;
    for (int s = first; s <= t; ++s) {
        if (!seen_history.IsDataKnown(s))
            continue;
        // The prediction before the sight.
        estimate(s);
        const TVector<float> R = Pos(s) - me.Pos(s);
        Log::rec.LogAction(7, "estimate relpos %.2f, %.2f", R.x, R.y);
        const TVector<float> V = Vel(s);
        const TVector<float> PG = pos_gap.ChkData(s);
        const TVector<float> VG = vel_gap.ChkData(s);
        const int P = pos_update_time;
        // P and Q are the position and velocity update times from before this sight is applied.
        const int Q = vel_update_time;

        MobileObject::update_seen(s);
        update_seengap(s);

        const float d = seen_distance(s);
        if (d > 30.0f)
            continue;
        // A ball beyond my kickable area at s cannot have taken my kick, so that kick effect is
        // dropped.
        if (d > me.kickable_area + 0.04f)
            action.ResetKickEffect(s);
        const int T = s - P;
        if (T < 1) {
            Log::rec.LogAction(7, "why postime_gap = 0? %d", T);
            continue;
        }
        const TVector<float> CG = PG + pos_gap.ChkData(s);
        const TVector<float> surprise = (Pos(s) - me.Pos(s)) - R;
        Log::rec.LogAction(7, "T gap%d, V gap%d, Predictpos Gap(%.2f,%.2f)", T, s - Q, surprise.x,
                           surprise.y);
        const bool self = me.SelfColl(P + 1, s);
        float E = 0.0f;
        const bool pos_err = IsposError(CG, surprise, E);

        // With a change reading, both errors are summed and a kick is assumed on any error, or on
        // a velocity change above 0.3. The later checks run only for sights without one.
        if (change_history.IsDataKnown(s)) {
            const TVector<float> CV = VG + vel_gap.ChkData(s);
            const TVector<float> dV = Vel(s) - V;
            Log::rec.LogAction(7, "predictvel Gap(%.2f,%.2f)", dV.x, dV.y);
            float E2 = 0.0f;
            const bool vel_err = IsposError(CV, dV, E2);
            if (!pos_err && !vel_err) {
                if (dV.mod2() > 0.09f)
                    kick_found = true;
            } else {
                E += E2;
                Log::rec.LogAction(7, "Error Index %.3f", E);
                kick_found = true;
            }
            error_index.Setdata(E, s);
            continue;
        }
        if (me.IsMoved(P, s))
            continue;
        error_index.Setdata(E, s);
        if (R.mod() < touch)
            Log::rec.LogAction(7, "predict coll, unhandled yet");
        if (me.SelfColl(s, s) && std::fabs(d - touch) < 0.5f)
            Collisionvel(s, c2);

        if (!pos_err) {
            if (T == 1 && !OtherKick(P, s) && vel_gap.IsDataKnown(s) &&
                pos_gap.ChkData(s).mod() + pos_gap.ChkData(s - 1).mod() > vel_gap.Data(s).mod()) {
                vel_conf = conf_max;
                Log::rec.LogAction(7, "estimate maybe more accurate, reset velconf");
            } else if (!self || T > 2) {
                if (!pos_history.IsDataKnown(P)) {
                    Log::rec.LogAction(7, "last pos is lost, have to estimate");
                } else {
                    // Confidence falls with the age T: full below 4 with a valid speed, c2 below
                    // 6, c2 squared beyond that.
                    const float conf = T < 4 && speed_valid() ? conf_max : (T < 6 ? c2 : c2 * c2);
                    ApplyPosbased_vel(P, s, conf);
                }
            }
            if (self && T <= 2)
                Log::rec.LogAction(7, "self coll, pos still correct fortunately");
            // A close ball seen one cycle after the last update marks the velocity as reliable
            // from s - 1.
            if (!self && T == 1 && d < 2.0f) {
                vel_update_time = s - 1;
                Log::rec.LogAction(7, "Reliable predict vel at %d", s - 1);
            }
            continue;
        }

        kick_found = true;
        Log::rec.LogAction(7, "why ball is here, Error Index %.3f at %d", E, s);
        // Without the old position the excess is the surprise beyond the gap.
        const float M = pos_history.IsDataKnown(P)
                            ? (Pos(s) - (Pos(P) + me.SummarizePosGap(P, s))).mod() - CG.mod()
                            : surprise.mod() - CG.mod();
        // An excess beyond what speed_max allows in T cycles means the ball was moved, not kicked,
        // so it is set at rest.
        if (M > static_cast<float>(T) * speed_max) {
            Log::rec.LogAction(7, "ball is moved");
            vel_history.Setdata(TVector<float>(0, 0), s);
            vel_estimated_until = s;
            if (T == 1)
                vel_conf = conf_max;
            else if (T == 2)
                vel_conf = c2;
        } else if (T == 1) {
            // Causes are tried in order: another player's kick, my collision, a stale velocity,
            // contact, and finally any other cause.
            if (OtherKick(P)) {
                ApplyPosbased_vel(P, s, c2);
                Log::rec.LogAction(7, "Predict other kick at %.0f", static_cast<float>(P));
            } else if (self) {
                Log::rec.LogAction(7, "Error because Self coll");
            } else if (Q < P - 1) {
                ApplyPosbased_vel(P, s, c2);
                Log::rec.LogAction(7, "Error maybe too old vel");
            } else if (d < touch + 0.05f) {
                Collisionvel(s, c2);
                Log::rec.LogAction(7, "It must be coll");
            } else {
                ApplyPosbased_vel(P, s, c2);
                Log::rec.LogAction(7, "Unknown reason");
            }
        } else if (T == 2) {
            const float c = c2 * conf_decay;
            if (OtherKick(P)) {
                ApplyPosbased_vel(P, s, c);
                Log::rec.LogAction(7, "Predict other kick2 at%d", P);
            } else if (OtherKick(P + 1)) {
                ApplyPosbased_vel(P + 1, s, c);
                Log::rec.LogAction(7, "Predict other kick3 at%d", P + 1);
            } else if (self) {
                Log::rec.LogAction(7, "Error because Self coll");
            } else if (Q < P - 1) {
                ApplyPosbased_vel(P, s, c);
                Log::rec.LogAction(7, "Error maybe too old vel");
            } else if (d > visdist) {
                Log::rec.LogAction(7, "too far ,see wrong");
            } else {
                const float d0 = (me.Pos(s - 1) - Pos(s - 1)).mod();
                const float d1 = (me.Pos(s) - Pos(s)).mod();
                Log::rec.LogAction(7, "t%d dis%.2f, t%d dis%.2f", s - 1, d0, s, d1);
                // Whichever cycle brought the ball closer and into touch range is taken as the
                // collision.
                if (d1 < d0 && d1 < touch + 0.05f) {
                    Collisionvel(s, c);
                    Log::rec.LogAction(7, "find coll at t%d", s);
                } else if (d0 < d1 && d0 < touch + 0.05f) {
                    Collisionvel(s - 1, c);
                    Log::rec.LogAction(7, "find coll at t%d", s - 1);
                } else {
                    const TVector<float> k = action.KickEffect(P);
                    // A recorded kick while the ball lay more than 1 m from me cannot have
                    // happened.
                    if ((k.x != 0.0f || k.y != 0.0f) && (me.Pos(P) - Pos(P)).mod2() > 1.0f) {
                        action.ResetKickEffect(P + 1);
                        Log::rec.LogAction(7, "maybe kick%d invalid", P + 1);
                    } else {
                        Log::rec.LogAction(7, "maybe unfound kick %d", P);
                    }
                    ApplyPosbased_vel(P, s, c);
                }
            }
        } else if (pos_history.IsDataKnown(P)) {
            ApplyPosbased_vel(P, s,
                              T < 6 ? c2 * conf_decay : ClientParam::min_valid_conf * conf_decay);
        }
    }
}

void Ball::update_heard(int t)
{
    MobileObject::update_heard(t);
    if (!heard_used)
        return;
    const int h = heard_pos.time;
    for (int i = 0; i < 11; ++i) {
        wm::MyTeam[i].Set_Iscontrolball_Fromheard(h);
        wm::TheirTeam[i].Set_Iscontrolball_Fromheard(h);
    }
    wm::UnknownTheirPlayerList.Set_IsControlball_FromHeard(h);
    wm::UnknownMyPlayerList.Set_IsControlball_FromHeard(h);
    wm::TeamlessPlayerList.Set_IsControlball_FromHeard(h);
    heard = true;
    // The heard velocity replaces the own one only if that is at least as old as the heard one's
    // delay, delta. Its confidence decays over that delay, and its update time is dated back by
    // it.
    if (heard_vel_pending && static_cast<float>(VelDelay()) >= heard_vel.data.delta) {
        const int k = static_cast<int>(heard_vel.data.delta);
        const int hv = heard_vel.time;
        vel_history.Setdata(heard_vel.data, hv);
        vel_estimated_until = hv;
        vel_conf = Exp(conf_decay, static_cast<float>(k));
        vel_update_time = hv - k;
        updated_vel = true;
        Log::rec.LogAction(13, "ball vel %d, (%.1f,%.1f)", hv, heard_vel.data.x, heard_vel.data.y);
    }
}

bool Ball::Isupdate_heard()
{
    if (!heard_pos_pending)
        return false;
    const MySelf& me = wm::Self;
    const int h = heard_pos.time;
    const NoiseVector& hp = heard_pos.data;
    const float b = hp.delta;
    Log::rec.LogAction(13, "ball heard pos(%.1f, %.1f, delta%.1f), delay%d old_delta%.1f", hp.x,
                       hp.y, b, wm::Now() - h, active_radius);
    if (valid && (pos - hp).mod() > 2.7f + b + active_radius) {
        Log::rec.LogAction(13,
                           "Hearbug %d known pos(%.1f, %.1f), delta%.1f while hearing pos(%.1f, "
                           "%.1f), delta%.1f",
                           h, pos.x, pos.y, active_radius, hp.x, hp.y, b);
    }
    const bool passing = heard_passing.time == h;
    if (passing)
        Log::rec.LogAction(13, "heard passing");
    // Without a usable own estimate the heard position is always taken, and a kick is assumed.
    if (!pos_valid() || !valid || forgotten) {
        kick_found = true;
        return true;
    }
    // Heard data older than the last sight is taken only for a pass whose last sight carried no
    // velocity.
    if (h < last_seen_time) {
        if (passing && !change_history.IsDataKnown(last_seen_time)) {
            kick_found = true;
            return true;
        }
        return false;
    }
    if (CoachAnnouncedAll(h))
        return true;
    if (passing && last_seen_time <= h) {
        kick_found = true;
        return true;
    }
    const int hv = heard_vel.time;
    // A confident or close ball rejects the heard position unless the heard velocity of the same
    // cycle differs by more than 0.6.
    if (pos_conf > 0.9f || distance < 2.0f) {
        if (hv != h || (heard_vel.data - vel).mod2() < 0.36f)
            return false;
    }
    const int L = last_seen_time;
    if (IsLastSeen() && !OtherKick(L))
        return false;
    // If the ball was last seen before the heard velocity began and a player was within kicking
    // range, the heard data is taken. A kick is flagged if the two velocities differ by more than
    // 0.6.
    if (!IsLastSeen() && static_cast<float>(L) < static_cast<float>(hv) - heard_vel.data.delta &&
        IscplayerKnown(L) && IscrposKnown(L)) {
        const float apart = closestrpos(L).mod() - (Pos(L) - me.Pos(L)).mod() *
                                                       ObjectsFloat(ObjectsParam().dist_qstep) *
                                                       0.6f;
        if (apart < ObjectsFloat(ObjectsParam().kickable_area)) {
            if (!kick_found) {
                estimate(hv);
                if ((heard_vel.data - Vel(hv)).mod2() > 0.36f)
                    kick_found = true;
            }
            return true;
        }
    }
    estimategap(h);
    // Otherwise the heard position is taken only when the own position gap is wider than the heard
    // uncertainty.
    if (pos_gap.ChkData(h).mod2() > (b + 0.2f) * (b + 0.2f)) {
        kick_found = true;
        return true;
    }
    return false;
}

void Ball::update_end()
{
    MobileObject::update_end();
    const MySelf& me = wm::Self;
    const float visdist = ObjectsFloat(ObjectsParam().visdist);
    const int L = me.Last_seen_time();
    const float reach = (me.Pos(L) - Pos(L)).mod() + pos_gap.ChkData(L).mod();
    const bool in_sight = IsLastSeen();
    // A ball missing from the last sight is forgotten when it and its whole gap lay within visible
    // range.
    if (!in_sight && distance < visdist && reach < visdist)
        forget();
    active_radius = pos_gap.ChkData(wm::Now()).mod();
    const float lim = me.kickable_area - 0.05f;
    const bool radius_ok = active_radius <= 2.0f;
    // A ball beyond visible range may stay kickable unseen if its gap is at most 2 m; otherwise it
    // must have been in the last sight.
    kickable_flag =
        distance <= lim && pos_valid() && valid && (in_sight || (radius_ok && reach > visdist));
    if (distance < lim && !kickable_flag) {
        if (!pos_valid() || !valid)
            Log::rec.LogAction(7, "kick disable for pos invalid");
        else if (!in_sight && !radius_ok)
            Log::rec.LogAction(7, "kick disable for Rs invalid");
        else
            Log::rec.LogAction(7, "kick disable for ball( %d) is unseen at %d", last_seen_time, L);
    }
    their_goal_angle = (wm::PitchInfo.goals[Pitch::G_TheirGoal] - pos).Angle();
    my_goal_angle = (wm::PitchInfo.goals[Pitch::G_MyGoal] - pos).Angle();
    Log::rec.LogAction(7, "ball pos(%.2f, %.2f) dist(%.2f), vel(%.2f, %.2f)", pos.x, pos.y,
                       distance, vel.x, vel.y);
}

void Ball::TimeShift()
{
    MobileObject::TimeShift();
    --pos_gap_time;
    --vel_gap_time;
    --heard_passing.time;
    closest_offset.TimeShift();
    closest_player.TimeShift();
    error_index.TimeShift();
    pos_gap.TimeShift();
    vel_gap.TimeShift();
}
