#include "worldmodel/objects.h"

#include <cmath>

#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr float kPi = 3.14159265f;

int Now()
{
    return wm::situation.CurrentTime;
}

}  // namespace

// ---- ObjectUpdate --------------------------------------------------------

void ObjectUpdate::set_polar(float dir, float dist, int t)
{
    seen_history.Setdata(TVector<float>(dist, dir), t);
    seen = true;
    if (t > latest_seen_time) {
        latest_seen_time = t;
        pending_sights.Add(t);  // a full list drops the newest: this one
        return;
    }
    if (t == latest_seen_time) {
        if (pending_sights.IsEmpty())
            pending_sights.Add(t);
        return;
    }
    // An older sight goes to its place in ascending order; a full list loses
    // its newest entry.
    const int n = pending_sights.Num_datas();
    int times[4];
    int k = 0;
    bool placed = false;
    for (int i = 0; i < n; ++i) {
        const int s = pending_sights.Data(i);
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
    --latest_seen_time;
    --estimated_until;
}

// ---- Object --------------------------------------------------------------

void Object::set_pos(float x, float y, bool negate)
{
    pos = negate ? TVector<float>(-x, -y) : TVector<float>(x, y);
}

void Object::set_global_angle(float a, bool flip)
{
    global_angle = flip ? NormalizeAngle(a + 180.0f, -180.0f) : a;
}

void Object::TimeShift()
{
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
    if (!heard_pos_pending || p.data.delta <= heard_pos.data.delta) {
        heard_pos = p;
        heard_pos_pending = true;
    }
}

void MobileUpdate::Parse_HearVel(const TimedData<NoiseVector>& v)
{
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
    pos = Pos(see);
    rel_pos = pos - wm::Self.Pos(see);
    distance = rel_pos.mod();
}

void MobileObject::update_seen(int t)
{
    if (!seen)
        return;
    const ServerParam& sp = ServerParam::instance();
    const MySelf& me = wm::Self;
    int later[3];
    int n_later = 0;
    const int n = pending_sights.Num_datas();
    int sights[3];
    for (int i = 0; i < n; ++i)
        sights[i] = pending_sights.Data(i);
    for (int i = 0; i < n; ++i) {
        const int s = sights[i];
        if (s > t) {
            later[n_later++] = s;
            continue;
        }
        const float d = seen_distance(s);
        const TVector<float> rel = Polar2Vector(d, seen_rel_angle(s));
        const float head = me.Headfacing(s);
        const TVector<float> seen_pos = me.Pos(s) + rel.Rotate(head);
        estimate(s - 1);
        pos_history.Setdata(seen_pos, s);
        const float rd = d * static_cast<float>(sp.dist_qstep) * 0.5f;
        const float ra = d * static_cast<float>(sp.dir_qstep) * 0.5f;
        active_radius_history.Setdata(std::sqrt(rd * rd + ra * ra), s);
        if (change_history.IsDataKnown(s)) {
            updated_vel = true;
            TVector<float> e = rel;
            e.Normalize();
            const float c = seen_distCh(s);
            const float w = seen_dirCh(s) * kPi / 180.0f;
            const TVector<float> rel_vel(c * e.x - d * w * e.y, c * e.y + d * w * e.x);
            vel_history.Setdata(rel_vel.Rotate(head) + me.Vel(s), s);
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
    const float far =
        (heard - wm::Self.Pos(h)).mod() * static_cast<float>(ServerParam::instance().dist_qstep);
    const float excess = std::max(0.0f, heard.delta + 0.2f - far);
    pos_conf = Exp(conf_decay, excess);
    active_radius_history.Setdata(heard.delta + 0.2f, h);
    valid = true;
}

void MobileObject::estimate(int t)
{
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
    for (int k = estimated_until; k < t; ++k) {
        estimate_vel(k + 1);
        estimate_pos(k + 1);
    }
}

void MobileObject::estimate_vel(int t)
{
    TVector<float> v = vel_history.ChkData(t - 1);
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
    const int now = Now();
    const Sensory& sensory = Perceptron::sensory;
    if (updated_pos)
        forgotten = false;
    if (sensory.SeenSinceUpdate() && !seen && inview(sensory.LastSightTime()) && distance < 40.0f)
        forget();
    pos = Pos(now);
    CacheRelative(wm::Self.pos);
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
    return Now() - pos_update_time;
}

int MobileObject::VelDelay() const
{
    return Now() - vel_update_time;
}

bool MobileObject::IsLastSeen() const
{
    return last_seen_time == wm::Self.Last_seen_time();
}

TVector<float> MobileObject::PredictPos(int n) const
{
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
    const int now = Now();
    if (!domain.IsDataKnown(now) || !domain.Data(now).IsValid())
        return own;
    return std::max(domain.Data(now).Dist(p - wm::Self.pos), own);
}

float MobileObject::Max_posx() const
{
    const float own = pos.x + active_radius;
    const int now = Now();
    if (!domain.IsDataKnown(now) || !domain.Data(now).IsValid())
        return own;
    return std::min(own, domain.Data(now).Getmax_x() + wm::Self.pos.x);
}

float MobileObject::Min_posx() const
{
    const float own = pos.x - active_radius;
    const int now = Now();
    if (!domain.IsDataKnown(now) || !domain.Data(now).IsValid())
        return own;
    return std::max(own, domain.Data(now).Getmin_x() + wm::Self.pos.x);
}

float MobileObject::GetOffsensitivity()
{
    return GetOffsensitivity(Now());
}

float MobileObject::GetOffsensitivity(int t)
{
    if (!offsensitivity.IsDataKnown(t))
        offsensitivity.Setdata(wm::FieldInfo.GetOffensiveSensitivity(Pos(t)), t);
    return offsensitivity.Data(t);
}

float MobileObject::GetDefsensitivity()
{
    return GetDefsensitivity(Now());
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
    if (rel.mod() < static_cast<float>(ServerParam::instance().visdist) * 0.5f)
        return true;
    const float a = MySelf::MyViewAngle(me.ViewWidth(t));
    if (a <= 0.0f)
        return false;
    // Seen from the point behind me where the cone's edges pass one metre
    // beside me.
    rel.x += 1.0f / Sin(a);
    return std::fabs(rel.Angle()) <= a;
}

void MobileObject::ForceInValid()
{
    valid = false;
    pos_conf = 0.0f;
    domain.Data(domain_time).ForceInValid();
}
