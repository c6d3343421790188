/*
 * Advances the match history's current cycle after each batch and works out, for each newly
 * current cycle, whether the ball or any player jumped, which team is nearer the ball and whether
 * the ball counts as held. UpdateUnion moves the shared current-cycle iterator forward one stored
 * cycle at a time and calls UpdateSign on each, so the signs always describe the last cycle
 * reached. OnHearMode supplies the cycle of the last play-mode message that the possession rule
 * reads.
 */
#include "coach/analyze.h"

#include <limits>

#include "coach/log.h"

namespace {

// Distance of a team's nearest present player to the ball; infinite without one.
double NearestDistance(const MatchInf::Team& team)
{
    if (team.npresent == 0)
        return std::numeric_limits<double>::infinity();
    return team.GetP_c2b(0).dist2ball;
}

}  // namespace

void CAnalyze::OnHearMode()
{
    lastmodechange = msgcycle;
}

void CAnalyze::UpdateUnion()
{
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    // pre_inf keeps the cycle that was current before this batch.
    WorldModel::pre_inf = WorldModel::cur_inf;
    // An iterator that points into another history, or into none, is reset to this history's start
    // before the walk.
    if (WorldModel::cur_inf.Owner() != &log.history)
        WorldModel::cur_inf = log.history.begin();
    // In a running match these are the cycles stored in this batch; after the start-up
    // exchange has put the current cycle back on the null cycle, all stored so far.
    while (WorldModel::cur_inf.Index() + 1 < log.history.size()) {
        ++WorldModel::cur_inf;
        UpdateSign(WorldModel::cur_inf);
    }
    if (log.IsValidInfo(WorldModel::cur_inf)) {
        const MatchInf::CycleInf& current = *WorldModel::cur_inf;
        WorldModel::Field.playmode = GetPlayMode(current.playmode, WorldModel::iMySide == 0);
        WorldModel::Field.cycle = current.cycle;
        Log::rec.SetTime(current.cycle);
    }
}

void CAnalyze::UpdateSign(MatchInf::MatchLog::History::const_iterator it)
{
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    const MatchInf::CycleInf& c = *it;
    const MatchInf::MatchLog::History::const_iterator before = it - 1;
    const bool valid = it.Index() > 0 && log.IsValidInfo(before);

    // Without a readable previous cycle the ball counts as moved; otherwise only a jump of over 3
    // m counts, e.g. (0, 0) to (2, 3) is about 3.6 m.
    ballmoved = !valid || c.ball.pos.dist(before->ball.pos) > 3.0f;
    if (ballmoved)
        Log::rec.LogAction("BallMoved");

    if (valid) {
        playermoved = false;
        for (int i = 0; i < 11 && !playermoved; ++i) {
            for (int team = 0; team < 2 && !playermoved; ++team) {
                const MatchInf::Player& now = c.teams[team].players[i];
                const MatchInf::Player& then = before->teams[team].players[i];
                // Only a player who is normal in both cycles is compared, and both loops stop at
                // the first jump of over 2 m.
                playermoved = now.IsNormal() && then.IsNormal() && now.pos.dist(then.pos) > 2.0f;
            }
        }
    } else {
        playermoved = true;
    }
    if (playermoved)
        Log::rec.LogAction("PlayerMoved");

    samecycle = c.cycle == lastprocessed;

    const double left = NearestDistance(c.teams[0]);
    const double right = NearestDistance(c.teams[1]);
    // A tie, including two empty teams at infinite distance, gives the right team, 1.
    nearteam = left < right ? 0 : 1;
    const double nearest = nearteam == 0 ? left : right;
    // Written as a negation so that an infinite distance, or NaN, also gives no possession.
    if (!(nearest <= 1.5)) {
        possession = false;
    } else {
        switch (WorldModel::Field.playmode) {
        case 9:
        case 10:
        case 13:
        case 14:
        case 15:
            possession = true;
            break;
        default:
            // In other modes the ball counts as held only more than 5 cycles after the last mode
            // change: a change at cycle 100 gives possession from cycle 106.
            possession = c.cycle - lastmodechange > 5;
            break;
        }
    }

    lastprocessed = c.cycle;
}
