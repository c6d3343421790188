/*
 * Runs the play mode and the ball's rules. judge takes the players physics found touching the ball
 * and applies offside and touch bookkeeping. It then handles the waits after goals and offsides,
 * goals and outs, and the end of set plays. clock handles the kick-offs, half time and the end.
 * Every mode change goes through change_mode except goal, and since_ counts each mode's age in
 * steps.
 */
#include "core/referee.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "core/pitch.h"

namespace sim {

namespace {

// The restarts taken by one side; a drop ball is not among them.
bool SetPlay(Mode m)
{
    return m == Mode::KickOff || m == Mode::KickIn || m == Mode::FreeKick ||
           m == Mode::CornerKick || m == Mode::GoalKick;
}

double Sign(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

}  // namespace

Referee::Referee(World& world, Announce announce) : world_(world), announce_(std::move(announce)) {}

void Referee::change_mode(const PlayMode& mode)
{
    world_.mode = mode;
    // since_ and goal_kick_taken_ restart with every mode; over_at_ keeps only the first TimeOver,
    // which finished measures from.
    since_ = world_.steps;
    goal_kick_taken_ = false;
    if (mode.mode == Mode::TimeOver && over_at_ < 0)
        over_at_ = world_.steps;
    if (mode.mode != Mode::FreeKick)
        for (Player& o : world_.players)
            o.holding = false;  // only the goalie's own free kick keeps the ball held
    if (mode.mode == Mode::BeforeKickOff)
        send_back();
    if (mode.mode == Mode::KickOff) {
        world_.ball.pos = world_.ball.vel = world_.ball.acc = {};
        clear_opponents(mode.side, kClearance);
    }
    announce_(mode.name());
}

void Referee::say(const std::string& word)
{
    announce_(word);
}

void Referee::kick_off()
{
    if (world_.mode.mode != Mode::BeforeKickOff)
        return;
    change_mode({Mode::KickOff, world_.half == 1 ? Side::Left : Side::Right});
}

void Referee::touched(Player& p, bool kicked)
{
    World& w = world_;
    if (on_touch)
        on_touch(p, kicked);
    // The index comes from the pointer, so p must be an element of w.players.
    w.last_touch = static_cast<int>(&p - w.players.data());
    w.kicked = w.kicked || kicked;
    // A touch clears the marks of the whole other team and of the toucher; teammates keep theirs
    // until a kick recomputes them.
    for (Player& o : w.players)
        if (o.side != p.side || &o == &p)
            o.offside_mark = false;
    const Mode m = w.mode.mode;
    if (kicked && w.params.use_offside && (m == Mode::PlayOn || m == Mode::FreeKick))
        mark_offside(p);
}

void Referee::mark_offside(const Player& kicker)
{
    World& w = world_;
    // s turns the kicker's attack into +x, and only opponents with a client count. Sorted furthest
    // forward first, index 1 is the second-last defender, or the halfway line with fewer than two.
    // Left kicker, ball at x 10, defenders at 50, 20 and 5: a teammate at 25 is marked, one at 15
    // not.
    const double s = kicker.side == Side::Left ? 1.0 : -1.0;
    std::vector<double> defenders;
    for (const Player& o : w.players)
        if (o.side != kicker.side && o.client >= 0)
            defenders.push_back(s * o.pos.x);
    std::sort(defenders.begin(), defenders.end(), std::greater<double>());
    const double second_last = defenders.size() >= 2 ? defenders[1] : 0.0;
    const double ball = s * w.ball.pos.x;
    for (Player& q : w.players) {
        const double x = s * q.pos.x;
        if (q.side == kicker.side && &q != &kicker)
            q.offside_mark = x > 0.0 && x > ball && x > second_last;
    }
}

bool Referee::offside_at_touch(Player& p)
{
    World& w = world_;
    // Only a marked player within offside_active_area_size of the ball is called; the ball then
    // stops at that player, and the mode carries the offender's side.
    if (!p.offside_mark || !w.params.use_offside ||
        (w.ball.pos - p.pos).length() > w.params.offside_active_area_size)
        return false;
    for (Player& o : w.players)
        o.offside_mark = false;
    w.ball.pos = p.pos;
    w.ball.vel = w.ball.acc = {};
    change_mode({Mode::Offside, p.side});
    return true;
}

void Referee::caught(Player& goalie)
{
    // kicked is false, so a catch never marks offside; FreeKick is the one mode in which
    // change_mode keeps the goalie holding.
    touched(goalie, false);
    for (Player& o : world_.players)
        o.offside_mark = false;
    say(std::string("goalie_catch_ball_") + Letter(goalie.side));
    change_mode({Mode::FreeKick, goalie.side});
}

bool Referee::ball_free() const
{
    switch (world_.mode.mode) {
    case Mode::PlayOn:
    case Mode::DropBall:
        return true;
    case Mode::GoalKick:
        return goal_kick_taken_ || world_.kicked;
    case Mode::KickOff:
    case Mode::KickIn:
    case Mode::FreeKick:
    case Mode::CornerKick:
        return world_.kicked;
    default:
        return false;
    }
}

void Referee::set_play(Mode mode, Side side, const Vec& spot)
{
    for (Player& o : world_.players)
        o.offside_mark = false;
    world_.ball.pos = spot;
    world_.ball.vel = world_.ball.acc = {};
    change_mode({mode, side});
    // Runs after the ball is placed, so opponents are pushed kClearance from the new spot.
    clear_opponents(side, kClearance);
}

void Referee::goal(Side scorer)
{
    World& w = world_;
    Team& team = w.team(scorer);
    ++team.score;
    w.ball.vel = w.ball.acc = {};
    for (Player& o : w.players)
        o.offside_mark = o.holding = false;
    say(std::string("goal_") + Letter(scorer) + "_" + std::to_string(team.score));
    // Set without change_mode, so only the goal message is announced and since_ is set here.
    w.mode = {Mode::AfterGoal, scorer};
    since_ = w.steps;
}

bool Referee::in_penalty_area(const Vec& s) const
{
    const double bs = world_.params.ball_size;
    // At either end, widened by the ball size: |x| from 36 − bs to 52.5 + bs, |y| up to 20.16 +
    // bs.
    return std::fabs(s.y) <= kPenaltyHalfWidth + bs &&
           std::fabs(s.x) >= kPitchHalfLength - kPenaltyDepth - bs &&
           std::fabs(s.x) <= kPitchHalfLength + bs;
}

void Referee::judge(const std::vector<int>& touchers)
{
    World& w = world_;
    for (int i : touchers) {
        Player& p = w.players[static_cast<std::size_t>(i)];
        // Players who ran into the ball count as touchers that did not kick, unless they are
        // called offside.
        if (!offside_at_touch(p))
            touched(p, false);
    }
    const Mode m = w.mode.mode;
    const Params& prm = w.params;
    if (m == Mode::BeforeKickOff || m == Mode::TimeOver)
        return;
    if (m == Mode::AfterGoal) {
        if (w.steps - since_ >= kGoalWait) {
            // After kGoalWait steps, BeforeKickOff sends players back to their halves, then the
            // conceding side kicks off.
            const Side next = Other(w.mode.side);
            change_mode({Mode::BeforeKickOff, Side::Left});
            change_mode({Mode::KickOff, next});
        }
        return;
    }
    if (m == Mode::Offside) {
        // The mode's side is the offender. Until kOffsideWait passes, its players are kept
        // offside_kick_margin from the ball, then the other side gets a free kick there.
        if (w.steps - since_ >= kOffsideWait)
            set_play(Mode::FreeKick, Other(w.mode.side), w.ball.pos);
        else
            clear_opponents(Other(w.mode.side), prm.offside_kick_margin);
        return;
    }
    const Ball& b = w.ball;
    const double bs = prm.ball_size;
    const Side toucher =
        w.last_touch >= 0 ? w.players[static_cast<std::size_t>(w.last_touch)].side : Side::Left;
    if (std::fabs(b.pos.x) > kPitchHalfLength + bs) {
        // x > 0 is the right goal, scored by the left. Outside the mouth, a last touch by that
        // end's defenders gives a corner; otherwise a goal kick follows at x ±47, y
        // ±kGoalAreaHalfWidth. Ball at (53, −20), last touched by the right: the left's corner is
        // at (51.5, −33).
        if (std::fabs(b.pos.y) < prm.goal_width / 2.0)
            return goal(b.pos.x > 0 ? Side::Left : Side::Right);
        const double sx = Sign(b.pos.x);
        const double sy = Sign(b.pos.y);
        const Side defenders = sx > 0 ? Side::Right : Side::Left;
        if (toucher == defenders)
            return set_play(Mode::CornerKick, Other(defenders),
                            {sx * (kPitchHalfLength - prm.ckick_margin),
                             sy * (kPitchHalfWidth - prm.ckick_margin)});
        return set_play(Mode::GoalKick, defenders, {sx * 47.0, sy * kGoalAreaHalfWidth});
    }
    if (std::fabs(b.pos.y) > kPitchHalfWidth + bs) {
        const double line = Sign(b.pos.y) * kPitchHalfWidth;
        const Vec d = b.pos - b.prev;
        double x = b.pos.x;
        // The kick-in spot is where the path from prev crossed the line: prev (10, 33) and pos
        // (12, 35) give x 11.
        if (std::fabs(d.y) > 1e-12)
            x = b.prev.x + d.x * (line - b.prev.y) / d.y;
        x = std::clamp(x, -kPitchHalfLength, kPitchHalfLength);
        return set_play(Mode::KickIn, Other(toucher), {x, line});
    }
    if (m == Mode::DropBall) {
        change_mode({Mode::PlayOn, Side::Left});
    } else if (SetPlay(m)) {
        // Once taken, a goal kick turns into play on only when the ball is outside the penalty
        // area.
        if (m == Mode::GoalKick && (goal_kick_taken_ || w.kicked)) {
            goal_kick_taken_ = true;
            if (!in_penalty_area(b.pos))
                change_mode({Mode::PlayOn, Side::Left});
        } else if (w.kicked) {
            change_mode({Mode::PlayOn, Side::Left});
        } else if (w.steps - since_ >= prm.drop_ball_time) {
            change_mode({Mode::DropBall, Side::Left});
            change_mode({Mode::PlayOn, Side::Left});
        } else {
            clear_opponents(w.mode.side, kClearance);
        }
    }
}

void Referee::clear_opponents(Side taker, double radius)
{
    const Vec ball = world_.ball.pos;
    for (Player& o : world_.players) {
        if (o.side == taker || o.client < 0)
            continue;
        const Vec d = o.pos - ball;
        const double len = d.length();
        if (len >= radius)
            continue;
        // A player on the ball spot is moved toward its own goal: −x for the left side.
        const Vec dir = len > 1e-9 ? d * (1.0 / len) : Vec{o.side == Side::Left ? -1.0 : 1.0, 0.0};
        o.pos = ball + dir * radius;
    }
}

void Referee::send_back()
{
    for (Player& p : world_.players) {
        const bool other_half = p.side == Side::Left ? p.pos.x > 0 : p.pos.x < 0;
        if (other_half)
            p.pos.x = -p.pos.x;
    }
}

void Referee::clock()
{
    World& w = world_;
    const Params& p = w.params;
    const int half = p.half_cycles();
    const int end = end_time > 0 ? end_time : 2 * half;
    if (w.mode.mode == Mode::BeforeKickOff) {
        if (w.half == 1 && auto_mode) {
            const auto complete = [&](const Team& t) {
                return t.players >= team_size && (!wait_coaches || t.coach >= 0);
            };
            const bool full = complete(w.teams[0]) && complete(w.teams[1]);
            const bool waited =
                w.steps >= p.connect_wait && (w.teams[0].players > 0 || w.teams[1].players > 0);
            // ready_since_ latches at the first step both teams are complete, or after
            // connect_wait steps with any player. The kick-off follows kick_off_wait steps later:
            // by default, one player by step 300 gives a kick-off at step 400.
            if (ready_since_ < 0 && (full || waited))
                ready_since_ = w.steps;
            if (ready_since_ >= 0 && w.steps - ready_since_ >= p.kick_off_wait)
                kick_off();
        } else if (w.half == 2 && half_time_at_ >= 0 &&
                   w.steps - half_time_at_ >= p.kick_off_wait) {
            kick_off();
        }
        return;
    }
    if (w.mode.mode == Mode::TimeOver)
        return;
    if (w.time >= end) {
        const bool both = w.teams[0].players > 0 && w.teams[1].players > 0;
        say(both ? "time_up" : "time_up_without_a_team");
        change_mode({Mode::TimeOver, Side::Left});
    } else if (w.half == 1 && w.time >= half) {
        say("half_time");
        w.half = 2;
        half_time_at_ = w.steps;
        change_mode({Mode::BeforeKickOff, Side::Left});
    }
}

bool Referee::finished() const
{
    return world_.mode.mode == Mode::TimeOver && over_at_ >= 0 &&
           world_.steps - over_at_ >= world_.params.game_over_wait;
}

}  // namespace sim
