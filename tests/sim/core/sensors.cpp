/*
 * Builds the text of the three client messages from a World: the body sense, the see message and
 * the global object list. Relative turns an object's position and velocity into distance,
 * direction and their rates of change as seen from a player's head. SeeText applies it to the
 * markers, the ball and the other players, keeps what lies in the view cone or within
 * visible_distance, and then lists the lines that the head's ray crosses. Seen distances are
 * rounded in log space by SeenDistance. The team and unum of far players are drawn from the Random
 * passed in, so the number of draws depends on the distances. GlobalObjects ignores any viewer and
 * gives exact left-frame values to four decimals.
 */
#include "core/sensors.h"

#include <cmath>

#include "core/pitch.h"
#include "core/random.h"

namespace sim {

namespace {

// Within kUnumFar a player whose team is shown also shows its unum. From kUnumTooFar on it never
// does, and in between the chance falls linearly.
constexpr double kUnumFar = 20.0;
constexpr double kUnumTooFar = 40.0;
// The same rule for the team name: always up to 40, never from 60, linear chance in between.
constexpr double kTeamFar = 40.0;
constexpr double kTeamTooFar = 60.0;
// Rates of change are only sent for objects in the cone no farther than this.
constexpr double kChangeFar = 20.0;
// Lines met farther than this along the head's ray are not reported.
constexpr double kLineReach = 100.0;

// Rounds to a multiple of 0.1 and prints one decimal, e.g. 0.26 gives "0.3".
std::string Tenth(double v)
{
    return Plain(Quantize(v, 0.1), 1);
}

// One object as seen from a player's head: dir is relative to the head, dist_chg is the radial
// speed and dir_chg is the angular speed, converted by Deg.
struct Seen {
    double dist = 0.0;
    double dir = 0.0;
    double dist_chg = 0.0;
    double dir_chg = 0.0;
};

// dist_chg projects the relative velocity on the unit vector towards the object; dir_chg is their
// cross product over the distance. Example: object at rel (10,0) with rv (0,1) gives e (1,0),
// dist_chg 0 and dir_chg Deg(0.1).
Seen Relative(const Player& me, const Vec& pos, const Vec& vel)
{
    Seen s;
    const Vec rel = pos - me.pos;
    const Vec rv = vel - me.vel;
    s.dist = rel.length();
    s.dir = NormAngle(rel.dir() - me.head());
    // An object at the player's own position leaves both rates at 0 instead of dividing by zero.
    if (s.dist > 1e-10) {
        const Vec e = rel * (1.0 / s.dist);
        s.dist_chg = rv.x * e.x + rv.y * e.y;
        s.dir_chg = Deg((-rv.x * e.y + rv.y * e.x) / s.dist);
    }
    return s;
}

// Width 0 halves the visible angle and width 2 doubles it; any other value counts as normal. With
// visible_angle 90 the half cone is 22.5, 45 or 90.
double HalfCone(const World& w, const Player& me)
{
    const double factor = me.width == 0 ? 0.5 : me.width == 2 ? 2.0 : 1.0;
    return w.params.visible_angle * factor / 2.0;
}

// The point where the head's ray meets a line segment, at its distance; negative: none.
double RayToLine(const Player& me, const Line& line)
{
    const Vec d = me.head_vec();
    const Vec a = line.from;
    const Vec b = line.to;
    const Vec e = b - a;
    // den is the cross product of the ray and the segment; near zero they are parallel and there
    // is no hit.
    const double den = d.x * e.y - d.y * e.x;
    if (std::fabs(den) < 1e-12)
        return -1.0;
    const Vec w = a - me.pos;
    // head_vec has length 1, so t is the distance along the ray. u is the fraction along the
    // segment, and the 1e-9 tolerance keeps hits exactly on an end point. A t of 0 or less means
    // the line is behind or at the player.
    const double t = (w.x * e.y - w.y * e.x) / den;
    const double u = (w.x * d.y - w.y * d.x) / den;
    if (t <= 0.0 || t > kLineReach || u < -1e-9 || u > 1.0 + 1e-9)
        return -1.0;
    return t;
}

}  // namespace

// A step of 0 or less leaves v unchanged.
double Quantize(double v, double step)
{
    if (step <= 0.0)
        return v;
    return std::round(v / step) * step;
}

// Example with step 0.1 and d 10: ln gives 2.3026, rounded to 2.3; exp gives 9.974, rounded to
// 10.0. The 1e-10 keeps log finite for d 0, which then comes back as 0.0.
double SeenDistance(double d, double step)
{
    return Quantize(std::exp(Quantize(std::log(d + 1e-10), step)), 0.1);
}

std::string SenseBodyText(const World& w, const Player& me)
{
    const double speed = me.vel.length();
    // A zero velocity has no direction, so 0 is sent instead.
    const double speed_dir = speed > 0.0 ? NormAngle(me.vel.dir() - me.head()) : 0.0;
    std::string t = "(sense_body " + std::to_string(w.time);
    t += std::string(" (view_mode ") + (me.high ? "high" : "low") + " " +
         (me.width == 0   ? "narrow"
          : me.width == 2 ? "wide"
                          : "normal") +
         ")";
    t += " (stamina " + Plain(me.stamina, 1) + " " + Plain(me.effort, 4) + ")";
    t += " (speed " + Plain(speed, 2) + " " + Int(speed_dir) + ")";
    t += " (head_angle " + Int(me.neck) + ")";
    const Player::Counts& c = me.counts;
    t += " (kick " + std::to_string(c.kick) + ") (dash " + std::to_string(c.dash) + ") (turn " +
         std::to_string(c.turn) + ") (say " + std::to_string(c.say) + ") (turn_neck " +
         std::to_string(c.turn_neck) + ") (catch " + std::to_string(c.catch_) + ") (move " +
         std::to_string(c.move) + ") (change_view " + std::to_string(c.change_view) + ")";
    // Without pointing, the target is "0 0" and expires is 0.
    std::string target = "0 0";
    if (me.pointing) {
        const Vec rel = me.point_target - me.pos;
        target = Plain(rel.length(), 1) + " " + Int(NormAngle(rel.dir() - me.head()));
    }
    t += " (arm (movable " + std::to_string(me.point_ban) + ") (expires " +
         std::to_string(me.pointing ? me.point_expires : 0) + ") (target " + target + ") (count " +
         std::to_string(c.pointto) + "))";
    t += " (focus (target ";
    // The focus target is the side letter and unum, such as "l 5", or "none".
    t += me.focus ? std::string(1, Letter(me.focus_side)) + " " + std::to_string(me.focus_unum)
                  : std::string("none");
    t += ") (count " + std::to_string(c.attentionto) + "))";
    t += " (tackle (expires " + std::to_string(me.tackle_expires) + ") (count " +
         std::to_string(c.tackle) + ")))";
    return t;
}

std::string SeeText(const World& w, const Player& me, Random& random)
{
    const Params& p = w.params;
    const double half_cone = HalfCone(w, me);
    std::string out = "(see " + std::to_string(w.time);
    // Each object is appended after a single space.
    auto add = [&out](const std::string& object) { out += " " + object; };

    // Goals and flags.
    for (const Marker& m : Markers()) {
        // Markers do not move, so their rates come only from the viewer's own velocity.
        const Seen s = Relative(me, m.pos, Vec{});
        const bool in_cone = std::fabs(s.dir) <= half_cone;
        // An object outside the cone is still reported when it is within visible_distance, but
        // only under the generic name (F), (G), (B) or (P).
        if (!in_cone && s.dist > p.visible_distance)
            continue;
        const std::string name = in_cone ? "(" + m.name + ")" : (m.goal ? "(G)" : "(F)");
        // Low quality sends the direction only.
        if (!me.high) {
            add("(" + name + " " + Int(s.dir) + ")");
            continue;
        }
        std::string o =
            "(" + name + " " + Plain(SeenDistance(s.dist, p.quantize_step_l), 1) + " " + Int(s.dir);
        if (in_cone && s.dist <= kChangeFar)
            o += " " + Tenth(s.dist_chg) + " " + Tenth(s.dir_chg);
        add(o + ")");
    }

    // The ball.
    {
        const Seen s = Relative(me, w.ball.pos, w.ball.vel);
        const bool in_cone = std::fabs(s.dir) <= half_cone;
        if (in_cone || s.dist <= p.visible_distance) {
            const std::string name = in_cone ? "(b)" : "(B)";
            if (!me.high) {
                add("(" + name + " " + Int(s.dir) + ")");
            } else {
                std::string o = "(" + name + " " + Plain(SeenDistance(s.dist, p.quantize_step), 1) +
                                " " + Int(s.dir);
                if (in_cone && s.dist <= kChangeFar)
                    o += " " + Tenth(s.dist_chg) + " " + Tenth(s.dir_chg);
                add(o + ")");
            }
        }
    }

    // The other players.
    for (const Player& o : w.players) {
        // Skips the viewer itself and players no client plays.
        if (&o == &me || o.client < 0)
            continue;
        const Seen s = Relative(me, o.pos, o.vel);
        const bool in_cone = std::fabs(s.dir) <= half_cone;
        if (!in_cone && s.dist > p.visible_distance)
            continue;
        std::string name;
        bool team_shown = false;
        if (!in_cone) {
            name = "(P)";
        } else {
            // The || and && short-circuit, so random.chance is only drawn between the near and far
            // limits. Example: at distance 50 the chance is (60-50)/20 = 0.5.
            team_shown = s.dist <= kTeamFar ||
                         (s.dist < kTeamTooFar &&
                          random.chance((kTeamTooFar - s.dist) / (kTeamTooFar - kTeamFar)));
            // The unum is only drawn for when the team is shown. At distance 30 its chance is
            // (40-30)/20 = 0.5.
            const bool unum_shown =
                team_shown && (s.dist <= kUnumFar ||
                               (s.dist < kUnumTooFar &&
                                random.chance((kUnumTooFar - s.dist) / (kUnumTooFar - kUnumFar))));
            name = "(p";
            if (team_shown)
                name += " \"" + w.team(o.side).name + "\"";
            if (unum_shown) {
                name += " " + std::to_string(o.unum);
                if (o.goalie)
                    name += " goalie";
            }
            name += ")";
        }
        if (!me.high) {
            add("(" + name + " " + Int(s.dir) + ")");
            continue;
        }
        std::string text =
            "(" + name + " " + Plain(SeenDistance(s.dist, p.quantize_step), 1) + " " + Int(s.dir);
        if (in_cone && s.dist <= kChangeFar) {
            // After the rates come the other player's body direction and head direction, both
            // relative to the viewer's head.
            text += " " + Tenth(s.dist_chg) + " " + Tenth(s.dir_chg) + " " +
                    Int(NormAngle(o.body - me.body - me.neck)) + " " +
                    Int(NormAngle(o.body + o.neck - me.body - me.neck));
        }
        // The pointing direction is only sent when the team is shown. With noise, the value passed
        // to random.normal grows as (dist/60)^4: 1.75 up close, about 12.9 at 30 and 180 at 60.
        if (team_shown && o.pointing) {
            double point_dir = (o.point_target - o.pos).dir();
            if (p.noise)
                point_dir += random.normal(std::pow(s.dist / kTeamTooFar, 4) * 178.25 + 1.75);
            text += " " + Int(NormAngle(point_dir - me.head()));
        }
        add(text + ")");
    }

    // Lines last, l r t b.
    for (const Line& line : Lines()) {
        // The distance sent is along the head's ray, not the perpendicular distance to the line.
        const double t = RayToLine(me, line);
        if (t < 0.0)
            continue;
        const std::string dir = Int(NormAngle(line.direction - me.head()));
        const std::string name = std::string("(l ") + line.letter + ")";
        if (!me.high)
            add("(" + name + " " + dir + ")");
        else
            add("(" + name + " " + Plain(SeenDistance(t, p.quantize_step_l), 1) + " " + dir + ")");
    }
    return out + ")";
}

// The goals are fixed at x ±52.5. The body is normalised but the neck is sent raw, and the
// pointing direction is relative to the player's head.
std::string GlobalObjects(const World& w)
{
    auto n = [](double v) { return Plain(v, 4); };
    std::string out = "((g l) -52.5 0) ((g r) 52.5 0)";
    out += " ((b) " + n(w.ball.pos.x) + " " + n(w.ball.pos.y) + " " + n(w.ball.vel.x) + " " +
           n(w.ball.vel.y) + ")";
    for (const Player& o : w.players) {
        if (o.client < 0)
            continue;
        out += " ((p \"" + w.team(o.side).name + "\" " + std::to_string(o.unum) +
               (o.goalie ? " goalie" : "") + ") " + n(o.pos.x) + " " + n(o.pos.y) + " " +
               n(o.vel.x) + " " + n(o.vel.y) + " " + Plain(NormAngle(o.body), 1) + " " +
               Plain(o.neck, 1);
        if (o.pointing)
            out += " " + Plain(NormAngle((o.point_target - o.pos).dir() - o.body - o.neck), 1);
        out += ")";
    }
    return out;
}

}  // namespace sim
