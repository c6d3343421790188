/*
 * Writes a binary game log to out_ through GameLogWriter, one call per cycle. The header, server
 * and player params and all player types are written once; after that, a playmode record is
 * written when the mode code changes, a teams record when names or scores change, and a show
 * record when the game time changes. started_, mode_, teams_ and shown_time_ carry the last
 * written state between calls.
 */
#include "gamelog/gamelogrecorder.h"

#include <cmath>

#include "support/gamelogwriter.h"

namespace sim {

namespace {

using testsupport::GameLogWriter;
using testsupport::ToFixed;

// Angles are kept in degrees and written to the log in radians.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The show's player modes: on the pitch, and the goalie.
constexpr std::int16_t kStand = 0x0001;
constexpr std::int16_t kGoalie = 0x0008;

// The eleven values go in this fixed order, each converted by ToFixed.
testsupport::LogPlayerType TypeRecord(const PlayerType& t)
{
    testsupport::LogPlayerType r;
    r.id = static_cast<std::int16_t>(t.id);
    const double values[11] = {t.player_speed_max, t.stamina_inc_max, t.player_decay,
                               t.inertia_moment,   t.dash_power_rate, t.player_size,
                               t.kickable_margin,  t.kick_rand,       t.extra_stamina,
                               t.effort_max,       t.effort_min};
    for (int i = 0; i < 11; ++i)
        r.value[i] = ToFixed(values[i]);
    return r;
}

// Players fill slots by side and unum: left 1–11 in slots 0–10 and right in slots 11–21. Unums
// outside 1–11 are skipped, and empty slots keep their defaults.
testsupport::LogShow Show(const World& w)
{
    testsupport::LogShow s;
    s.ball[0] = ToFixed(w.ball.pos.x);
    s.ball[1] = ToFixed(w.ball.pos.y);
    s.ball[2] = ToFixed(w.ball.vel.x);
    s.ball[3] = ToFixed(w.ball.vel.y);
    for (const Player& p : w.players) {
        if (p.unum < 1 || p.unum > 11)
            continue;
        testsupport::LogPlayer& r = s.player[Index(p.side) * 11 + p.unum - 1];
        // A player no client plays gets mode 0.
        r.mode = static_cast<std::int16_t>(p.client >= 0 ? kStand | (p.goalie ? kGoalie : 0) : 0);
        r.type = static_cast<std::int16_t>(p.type);
        r.x = ToFixed(p.pos.x);
        r.y = ToFixed(p.pos.y);
        r.vx = ToFixed(p.vel.x);
        r.vy = ToFixed(p.vel.y);
        r.body = ToFixed(NormAngle(p.body) * kDegToRad);
        r.neck = ToFixed(p.neck * kDegToRad);
    }
    s.time = static_cast<std::int16_t>(w.time);
    return s;
}

}  // namespace

int GameLogRecorder::ModeCode(const PlayMode& mode)
{
    // A sided mode adds 1 for the right side, e.g. kick_in on the right gives 7.
    const int left = mode.side == Side::Left ? 0 : 1;
    switch (mode.mode) {
    case Mode::BeforeKickOff:
        return 1;
    case Mode::TimeOver:
        return 2;
    case Mode::PlayOn:
        return 3;
    case Mode::KickOff:
        return 4 + left;
    case Mode::KickIn:
        return 6 + left;
    case Mode::FreeKick:
        return 8 + left;
    case Mode::CornerKick:
        return 10 + left;
    case Mode::GoalKick:
        return 12 + left;
    case Mode::AfterGoal:
        return 14 + left;
    case Mode::DropBall:
        return 16;
    case Mode::Offside:
        return 17 + left;
    }
    return 0;
}

void GameLogRecorder::cycle(const World& w)
{
    // The log begins with the first team: the wait for the clients is no part of the match.
    if (w.teams[0].name.empty())
        return;
    // A fresh writer is used each cycle, and only its bytes are appended to out_.
    GameLogWriter log;
    if (!started_) {
        log.header().serverparams().playerparams();
        for (const PlayerType& t : w.types)
            log.playertype(TypeRecord(t));
        started_ = true;
    }
    const int mode = ModeCode(w.mode);
    if (mode != mode_) {
        log.playmode(mode);
        mode_ = mode;
    }
    // Joining names and scores into one string compares all four at once.
    const std::string teams = w.teams[0].name + "\n" + w.teams[1].name + "\n" +
                              std::to_string(w.teams[0].score) + " " +
                              std::to_string(w.teams[1].score);
    if (teams != teams_) {
        log.teams(w.teams[0].name, w.teams[1].name, static_cast<std::int16_t>(w.teams[0].score),
                  static_cast<std::int16_t>(w.teams[1].score));
        teams_ = teams;
    }
    // Cycles with a standing clock keep the same time and add no show.
    if (w.time != shown_time_) {
        log.show(Show(w));
        shown_time_ = w.time;
    }
    out_ << log.bytes();
}

}  // namespace sim
