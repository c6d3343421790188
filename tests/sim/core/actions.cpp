/*
 * Applies each player's queued commands for one simulation cycle. carry_out takes the body and
 * neck commands, dispatches a body command to dash, kick, catch_ball, move or tackle, then clears
 * both command slots and the per-cycle flags. The actions change the shared World's players and
 * ball through their acc, pos and vel. The Referee is consulted for offside at a touch and told of
 * touches and catches, and the Random supplies noise and chances. Refused commands are mostly
 * reported through note_; too many goalie moves go through error_. end_cycle and refresh are
 * separate per-player stamina steps.
 */
#include "core/actions.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/pitch.h"
#include "core/random.h"
#include "core/referee.h"

namespace sim {

namespace {

}  // namespace

Actions::Actions(World& world, Random& random, Referee& referee, Note note, Error error)
    : world_(world), random_(random), referee_(referee), note_(std::move(note)),
      error_(std::move(error))
{
}

double Actions::with_noise(double argument)
{
    const Params& p = world_.params;
    if (!p.noise)
        return argument;
    // Scales the argument by a factor drawn between 1 - player_rand and 1 + player_rand. For
    // example, with player_rand 0.1, an argument of 50 becomes a value between 45 and 55.
    return argument * (1.0 + random_.uniform(-p.player_rand, p.player_rand));
}

void Actions::carry_out(Player& p)
{
    const Params& prm = world_.params;
    if (p.point_ban > 0)
        --p.point_ban;
    // Thanks to short-circuiting, point_expires is only decremented while pointing, and pointing
    // ends once it reaches zero.
    if (p.pointing && --p.point_expires <= 0)
        p.pointing = false;
    // While a tackle freezes the player, tackle_expires counts down, and any body command is only
    // reported.
    const bool frozen = Frozen(p);
    if (frozen)
        --p.tackle_expires;
    if (p.body_cmd && frozen) {
        note_(p, p.body_cmd->text + ": tackling");
    } else if (p.body_cmd) {
        const BodyCommand& b = *p.body_cmd;
        const bool before = world_.mode.mode == Mode::BeforeKickOff;
        switch (b.kind) {
        case BodyCommand::Turn: {
            const double speed = p.vel.length();
            // Faster players turn less. With inertia_moment 5 and speed 0.4, a 60 degree turn
            // becomes 60 / 3 = 20 degrees.
            const double turn = with_noise(b.a) / (1.0 + world_.type_of(p).inertia_moment * speed);
            p.body = NormAngle(p.body + turn);
            ++p.counts.turn;
            break;
        }
        // Dash, kick and tackle are refused before the kick-off. Catch and move check the mode
        // themselves.
        case BodyCommand::Dash:
            if (before)
                note_(p, b.text + ": no dash before the kick-off");
            else
                dash(p, b.a);
            break;
        case BodyCommand::Kick:
            if (before)
                note_(p, b.text + ": the ball does not move before the kick-off");
            else
                kick(p, b.a, b.b);
            break;
        case BodyCommand::Catch:
            catch_ball(p, b.a);
            break;
        case BodyCommand::Move:
            move(p, b.a, b.b);
            break;
        case BodyCommand::Tackle:
            if (before)
                note_(p, b.text + ": no tackle before the kick-off");
            else
                tackle(p, b.a);
            break;
        }
    }
    if (p.neck_cmd) {
        // The neck turn is applied even while frozen, and is clipped to the neck limits.
        p.neck = Clip(p.neck + *p.neck_cmd, prm.minneckang, prm.maxneckang);
        ++p.counts.turn_neck;
    }
    // In a cycle whose body command is a catch, catch_ball handles the ban itself, so no second
    // step is taken off here.
    if (p.catch_ban > 0 && !(p.body_cmd && p.body_cmd->kind == BodyCommand::Catch))
        --p.catch_ban;
    // Resetting the commands means each one is carried out at most once.
    p.body_cmd.reset();
    p.neck_cmd.reset();
    p.view_changed = p.said = p.pointed = p.attended = false;
}

void Actions::dash(Player& p, double power)
{
    const PlayerType& t = world_.type_of(p);
    power = with_noise(power);
    // A backward dash costs twice its power, so power -50 needs 100.
    const double need = power >= 0.0 ? power : -2.0 * power;
    const double available = std::max(0.0, p.stamina) + std::max(0.0, p.extra_left);
    // Power is scaled to what stamina plus extra_left can pay. For example, power 100 with stamina
    // 30 and extra 20 becomes 50.
    if (need > available && need > 0.0)
        power *= available / need;
    double cost = power >= 0.0 ? power : -2.0 * power;
    // The cost is taken from stamina first, and only the rest from extra_left, which is kept at
    // zero or above.
    const double from_stamina = std::min(cost, std::max(0.0, p.stamina));
    p.stamina -= from_stamina;
    cost -= from_stamina;
    p.extra_left = std::max(0.0, p.extra_left - cost);
    p.acc += Vec::Polar(p.effort * t.dash_power_rate * power, p.body);
    ++p.counts.dash;
}

bool Actions::kickable(const Player& p) const
{
    const PlayerType& t = world_.type_of(p);
    // This is the gap between the surfaces of the player and the ball.
    const double dist =
        (world_.ball.pos - p.pos).length() - t.player_size - world_.params.ball_size;
    return dist <= t.kickable_margin;
}

double Actions::KickPower(const Params& prm, const PlayerType& t, double power, double dir_diff,
                          double dist)
{
    // Off-angle and distance each take up to a quarter of the power. For example, dir_diff 90 at
    // half the margin gives a factor of 0.75.
    return power * prm.kick_power_rate *
           (1.0 - 0.25 * dir_diff / 180.0 - 0.25 * dist / t.kickable_margin);
}

void Actions::kick(Player& p, double power, double dir)
{
    const Params& prm = world_.params;
    const PlayerType& t = world_.type_of(p);
    // The count rises even when the ball is out of reach or offside blocks the kick.
    ++p.counts.kick;
    if (!kickable(p))
        return;
    if (referee_.offside_at_touch(p))
        return;
    const Vec rel = world_.ball.pos - p.pos;
    // The distance is clamped at zero when the player and ball overlap.
    const double dist = std::max(0.0, rel.length() - t.player_size - prm.ball_size);
    const double dir_diff = std::fabs(NormAngle(rel.dir() - p.body));
    const double eff = KickPower(prm, t, power, dir_diff, dist);
    Vec a = Vec::Polar(eff, p.body + dir);
    if (prm.noise && t.kick_rand > 0.0) {
        // The noise bound grows with the kick's share of maxpower.
        const double kmax = t.kick_rand * power / prm.maxpower;
        a = a + Vec{random_.uniform(-kmax, kmax), random_.uniform(-kmax, kmax)};
    }
    world_.ball.acc += a;
    p.holding = false;
    referee_.touched(p, true);
}

bool Actions::in_own_penalty_area(const Player& p, const Vec& s) const
{
    const double bs = world_.params.ball_size;
    // Mirroring x for the left side puts the own goal line at +kPitchHalfLength for both teams.
    // The area is widened by ball_size.
    const double x = p.side == Side::Left ? -s.x : s.x;
    return std::fabs(s.y) <= kPenaltyHalfWidth + bs && x >= kPitchHalfLength - kPenaltyDepth - bs &&
           x <= kPitchHalfLength + bs;
}

void Actions::catch_ball(Player& p, double dir)
{
    const Params& prm = world_.params;
    const std::string text = p.body_cmd->text;
    if (!p.goalie)
        return note_(p, text + ": only a goalie catches");
    if (world_.mode.mode != Mode::PlayOn)
        return note_(p, text + ": no catch in " + world_.mode.name());
    // Each refused attempt during a ban shortens the ban by one cycle.
    if (p.catch_ban > 0) {
        --p.catch_ban;
        return note_(p, text + ": a failed catch bans catches for a while");
    }
    if (!in_own_penalty_area(p, p.pos))
        return note_(p, text + ": outside the own penalty area");
    ++p.counts.catch_;
    // The ball is rotated into the catch direction's frame, so the catchable rectangle lies ahead
    // with its width centred.
    const Vec rel = (world_.ball.pos - p.pos).rotated(-(p.body + dir));
    const bool inside = rel.x >= 0.0 && rel.x <= prm.catchable_area_l &&
                        std::fabs(rel.y) <= prm.catchable_area_w / 2.0;
    // A miss or an unlucky draw starts a full ban.
    if (!inside || !random_.chance(prm.catch_probability)) {
        p.catch_ban = prm.catch_ban_cycle;
        return;
    }
    p.holding = true;
    p.goalie_moves = 0;
    world_.ball.vel = world_.ball.acc = {};
    // The ball is placed touching the goalie, straight ahead of its body.
    world_.ball.pos = p.pos + Vec::Polar(world_.type_of(p).player_size + prm.ball_size, p.body);
    referee_.caught(p);
}

void Actions::move(Player& p, double x, double y)
{
    const std::string text = p.body_cmd->text;
    // Command coordinates are in the player's own frame. A right-side spot is clipped and then
    // negated.
    Vec spot{Clip(x, -54, 54), Clip(y, -32, 32)};
    if (p.side == Side::Right)
        spot = spot * -1.0;
    const Mode m = world_.mode.mode;
    // Before the kick-off or after a goal, a spot in the other half is replaced by a random spot
    // in the player's own half.
    if (m == Mode::BeforeKickOff || m == Mode::AfterGoal) {
        const bool other_half = p.side == Side::Left ? spot.x > 0 : spot.x < 0;
        if (other_half) {
            const double rx = random_.uniform(1.0, kPitchHalfLength - 1.0);
            spot = {p.side == Side::Left ? -rx : rx, random_.uniform(-32, 32)};
        }
    } else if (p.holding && m == Mode::FreeKick && world_.mode.side == p.side) {
        if (p.goalie_moves >= world_.params.goalie_max_moves)
            return error_(p, "(error too_many_moves)", text);
        if (!in_own_penalty_area(p, spot))
            return note_(p, text + ": the goalie moves with the ball only in its area");
        ++p.goalie_moves;
    } else {
        return note_(p, text + ": no move in " + world_.mode.name());
    }
    p.pos = spot;
    p.vel = {};
    ++p.counts.move;
}

double Actions::TackleProbability(const Params& prm, const Vec& rel)
{
    // For example, with rel (1, 0), tackle_dist 2 and exponent 6, fail = 0.5^6, giving a
    // probability of about 0.984.
    const double reach = rel.x >= 0.0 ? prm.tackle_dist : prm.tackle_back_dist;
    const double fail = std::pow(std::fabs(rel.x) / reach, prm.tackle_exponent) +
                        std::pow(std::fabs(rel.y) / prm.tackle_width, prm.tackle_exponent);
    return fail >= 1.0 ? 0.0 : 1.0 - fail;
}

void Actions::tackle(Player& p, double power)
{
    const Params& prm = world_.params;
    ++p.counts.tackle;
    // The freeze starts even if the tackle then fails.
    p.tackle_expires = prm.tackle_cycles;
    const Vec rel = (world_.ball.pos - p.pos).rotated(-p.body);
    if (!random_.chance(TackleProbability(prm, rel)))
        return;
    if (referee_.offside_at_touch(p))
        return;
    // A successful tackle releases every player's hold on the ball.
    for (Player& o : world_.players)
        o.holding = false;
    world_.ball.acc += Vec::Polar(power * prm.tackle_power_rate, p.body);
    referee_.touched(p, true);
}

void Actions::end_cycle(Player& p) const
{
    const Params& prm = world_.params;
    const PlayerType& t = world_.type_of(p);
    // Below the threshold fractions of stamina_max, recovery and effort decay. Above
    // effort_inc_thr, effort recovers. Stamina then regains recovery times stamina_inc_max, capped
    // at stamina_max.
    if (p.stamina <= prm.recover_dec_thr * prm.stamina_max && p.recovery > prm.recover_min)
        p.recovery = std::max(prm.recover_min, p.recovery - prm.recover_dec);
    if (p.stamina <= prm.effort_dec_thr * prm.stamina_max && p.effort > t.effort_min)
        p.effort = std::max(p.effort - prm.effort_dec, t.effort_min);
    if (p.stamina >= prm.effort_inc_thr * prm.stamina_max && p.effort < t.effort_max)
        p.effort = std::min(p.effort + prm.effort_inc, t.effort_max);
    p.stamina = std::min(p.stamina + p.recovery * t.stamina_inc_max, prm.stamina_max);
}

void Actions::refresh(Player& p) const
{
    const PlayerType& t = world_.type_of(p);
    p.stamina = world_.params.stamina_max;
    p.recovery = 1.0;
    p.effort = t.effort_max;
    p.extra_left = t.extra_stamina;
}

}  // namespace sim
