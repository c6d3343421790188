#include "core/referee.h"

#include <utility>

namespace sim {

Referee::Referee(World& world, Announce announce) : world_(world), announce_(std::move(announce)) {}

void Referee::change_mode(const PlayMode& mode)
{
    world_.mode = mode;
    if (mode.mode == Mode::TimeOver && over_at_ < 0)
        over_at_ = world_.steps;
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

void Referee::clock()
{
    World& w = world_;
    const Params& p = w.params;
    const int half = p.half_cycles();
    if (w.mode.mode == Mode::BeforeKickOff) {
        if (w.half == 1 && auto_mode) {
            const bool full = w.teams[0].players == 11 && w.teams[1].players == 11;
            const bool waited =
                w.steps >= p.connect_wait && (w.teams[0].players > 0 || w.teams[1].players > 0);
            if (ready_since_ < 0 && (full || waited))
                ready_since_ = w.steps;
            if (ready_since_ >= 0 && w.steps - ready_since_ >= p.kick_off_wait)
                kick_off();
        } else if (w.half == 2 && half_time_at_ >= 0 &&
                   w.steps - half_time_at_ >= p.kick_off_wait && w.time == half) {
            kick_off();
        }
        return;
    }
    if (w.mode.mode == Mode::TimeOver)
        return;
    if (w.half == 1 && w.time >= half) {
        say("half_time");
        w.half = 2;
        half_time_at_ = w.steps;
        change_mode({Mode::BeforeKickOff, Side::Left});
    } else if (w.half == 2 && w.time >= 2 * half) {
        const bool both = w.teams[0].players > 0 && w.teams[1].players > 0;
        say(both ? "time_up" : "time_up_without_a_team");
        over_at_ = w.steps;
        change_mode({Mode::TimeOver, Side::Left});
    }
}

bool Referee::finished() const
{
    return world_.mode.mode == Mode::TimeOver && over_at_ >= 0 &&
           world_.steps - over_at_ >= world_.params.game_over_wait;
}

}  // namespace sim
