/*
 * Two state machines each read a cycle together with the one before it: who kicked the ball in the
 * earlier cycle, who can kick it now, and whether the tracked player controls it. The dribble
 * recogniser starts on a sole kicker and opens its span once he no longer stands on the ball. It
 * stretches the span over the cycles he controls the ball, and submits it, if confirmed, as soon
 * as another player has or kicks the ball. The pass recogniser starts on a sole kicker, waits for
 * the ball to leave him, and submits on the first cycle a team-mate can kick it.
 */
#include "coach/seqeventlib.h"

#include <utility>

namespace rcc::recg {

namespace {

bool IsPlayerId(int id)
{
    return id >= 0 && id < 22;
}

bool Controls(const MatchInf::CycleInf& cycle, int id)
{
    return cycle.IsControlBall(cycle.GetP(id));
}

// The ball was kicked in the cycle, and not by the player alone.
bool KickedByAnother(const MatchInf::CycleInf& cycle, int id)
{
    return cycle.ballkicked && !cycle.IsSoleKicker(id);
}

// The player is present and his team's player nearest the ball.
bool IsNearestOfTeam(const MatchInf::CycleInf& cycle, int id)
{
    const MatchInf::Team& team = cycle.teams[MatchInf::GetTeam(id)];
    // This is the index within the team: id 14 is index 3.
    const int index = id % 11;
    return team.npresent > 0 && team.order[0] == index && team.players[index].IsNormal();
}

void PrintSpan(std::ostream& out, const _BE_event& event)
{
    out << event.start.Index() << " " << event.end.Index();
}

}  // namespace

void BE_rec_dribble::_BE_dribble::Print(std::ostream& out) const
{
    out << "(dribble " << player << " ";
    PrintSpan(out, *this);
    out << ")";
}

void BE_rec_dribble::_BE_faildribble::Print(std::ostream& out) const
{
    out << "(faildribble " << player << " " << opponent << " ";
    PrintSpan(out, *this);
    out << ")";
}

void BE_rec_dribble::Process(CycleIt now)
{
    if (!IsReal(now))
        return;
    const MatchInf::CycleInf& current = *now;
    const MatchInf::CycleInf& before = *(now - 1);

    // A new segment closes an open dribble. The switch then sees the recogniser as idle, so a sole
    // kick in the previous cycle starts a new dribble in this same cycle.
    if (current.newsegment && state != 0) {
        if (confirmed) {
            Submit(std::move(pending));
        } else {
            Reset();
        }
    }

    switch (state) {
    case 0:
        if (before.kickers.size() == 1) {
            state = 1;
            confirmed = false;
            pending = std::make_unique<_BE_dribble>();
            pending->player = before.kickers.front();
        }
        break;
    case 1: {
        // The first kick is made.
        const int p = pending->player;
        const bool controls = Controls(current, p);
        if (!controls && !current.kickable.empty()) {
            Reset();
            break;
        }
        if (KickedByAnother(before, p)) {
            Reset();
            break;
        }
        const MatchInf::Player& dribbler = current.GetP(p);
        // Standing on the ball.
        if (controls && dribbler.vel.mod() <= 0.3 * dribbler.GetType().player_decay)
            break;
        pending->start = TwoBefore(now);
        pending->end = now;
        state = 2;
        confirmed = controls;
        break;
    }
    case 2: {
        const int p = pending->player;
        const bool controls = Controls(current, p);
        bool ends = false;
        int other = -1;
        if (!controls && !current.kickable.empty()) {
            ends = true;
            other = current.kickable.front();
        } else if (KickedByAnother(before, p)) {
            ends = true;
            // other is -1 when no kicker is listed, and IsPlayerId then rules out a failed
            // dribble.
            other = before.kickers.empty() ? -1 : before.kickers.front();
        }
        if (!ends) {
            if (controls) {
                // The end moves only on cycles with control, so the dribble ends on the last of
                // them.
                pending->end = now;
                confirmed = true;
            }
            break;
        }
        if (!confirmed) {
            Reset();
            break;
        }
        // The end is kept before Submit moves the pending event away, because the failed dribble
        // starts there.
        const CycleIt dribble_end = pending->end;
        Submit(std::move(pending));
        if (IsPlayerId(other) && !MatchInf::IsTeammate(other, p) && IsNearestOfTeam(current, p)) {
            auto failed = std::make_unique<_BE_faildribble>();
            failed->start = dribble_end;
            failed->end = now;
            failed->player = p;
            failed->opponent = other;
            Submit(std::move(failed));
        }
        break;
    }
    default:
        Reset();
        break;
    }
}

void BE_rec_pass::StartPass(int passer)
{
    Reset();
    state = 1;
    pending = std::make_unique<_BE_pass>();
    pending->player = passer;
}

void BE_rec_pass::Process(CycleIt now)
{
    if (!IsReal(now))
        return;
    const MatchInf::CycleInf& current = *now;
    const MatchInf::CycleInf& before = *(now - 1);

    // Several kickers or a new segment end any pass, and no pass starts in this cycle.
    if (current.newsegment || before.kickers.size() > 1) {
        Reset();
        return;
    }
    // A kick starts a new pass; the cycle goes on below, so that a team-mate who
    // has the ball in this very cycle receives it.
    if (before.kickers.size() == 1) {
        StartPass(before.kickers.front());
        // The ball left him in the kick cycle itself: the flight starts there, and case 2 runs at
        // once.
        if (!Controls(current, pending->player)) {
            pending->start = now - 1;
            state = 2;
        }
    }

    switch (state) {
    case 0:
        break;
    case 1: {
        const int passer = pending->player;
        if (KickedByAnother(before, passer)) {
            Reset();
        } else if (!Controls(current, passer)) {
            pending->start = now - 1;
            state = 2;
        }
        break;
    }
    case 2: {
        // The ball is travelling.
        if (current.kickable.empty())
            break;
        const int passer = pending->player;
        if (!Controls(current, passer)) {
            // The first team-mate in the kickable list receives the pass.
            for (const int id : current.kickable) {
                if (!MatchInf::IsTeammate(id, passer))
                    continue;
                static_cast<_BE_pass&>(*pending).receiver = id;
                pending->end = now;
                Submit(std::move(pending));
                return;
            }
        }
        // An opponent has it, or the passer again.
        Reset();
        break;
    }
    default:
        Reset();
        break;
    }
}

}  // namespace rcc::recg
