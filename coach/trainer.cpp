/*
 * Reads the start-state file that places players and ball, and drives the trainer's episode loop.
 * Each batch runs the base coaching, then either one training step, when training is on and the
 * server is in coach mode, or the online coach's decision. An episode starts by placing everything
 * from the file and setting play on. It ends on possession by the left team's player 1, on stopped
 * play or at the step limit. The episode, type and step counters live in the trainer and carry
 * over between batches.
 */
#include "coach/trainer.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "coach/matchlog.h"
#include "coach/ocparam.h"
#include "simserver/serverparam.h"

namespace {

// The server's number of play on.
constexpr int TrainerServerPlayOn = 3;

// The whole item as a finite number.
bool ReadNumber(const std::string& item, double& value)
{
    if (item.empty())
        return false;
    char* end = nullptr;
    // Cleared so that an ERANGE afterwards belongs to this call.
    errno = 0;
    const double v = std::strtod(item.c_str(), &end);
    // The whole item must be consumed, so "1.5x" stops at x and is refused; infinities and NaN,
    // which strtod accepts as text, are refused too.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ReadInt(const std::string& item, int& value)
{
    if (item.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(item.c_str(), &end, 10);
    // Where long is wider than int, this range check keeps the cast below lossless.
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// The next item of the line as a number; false when it is missing or unreadable.
bool Next(std::istringstream& items, double& value)
{
    std::string item;
    return static_cast<bool>(items >> item) && ReadNumber(item, value);
}

// The optional velocity pair, each component plus 0.1.
void ReadVelocity(std::istringstream& items, StartStateMove& move)
{
    double vx = 0.0;
    double vy = 0.0;
    // A lone vx without vy, as in "b 1 2 3", is reset, so both go out as 0.1.
    if (!(Next(items, vx) && Next(items, vy))) {
        vx = 0.0;
        vy = 0.0;
    }
    move.vx = vx + 0.1;
    move.vy = vy + 0.1;
}

}  // namespace

std::optional<StartStateMove> ParseStartStateLine(const std::string& line)
{
    std::istringstream items(line);
    std::string kind;
    // Only a one-letter kind goes on, so "pl" or an empty line yields nothing.
    if (!(items >> kind) || kind.size() != 1)
        return std::nullopt;

    StartStateMove move;
    if (kind == "p") {
        move.kind = StartStateMove::Player;
        std::string side;
        std::string unum;
        if (!(items >> side >> unum) || !ReadInt(unum, move.unum))
            return std::nullopt;
        // Any side other than "0" means the right team.
        move.own = side == "0";
        if (!Next(items, move.x) || !Next(items, move.y))
            return std::nullopt;
        // Velocities are read only after a readable direction; without one, vx and vy keep their
        // defaults of 0.1.
        if (Next(items, move.direction)) {
            ReadVelocity(items, move);
        } else {
            move.direction = 0.0;
        }
        return move;
    }
    if (kind == "b") {
        move.kind = StartStateMove::Ball;
        if (!Next(items, move.x) || !Next(items, move.y))
            return std::nullopt;
        ReadVelocity(items, move);
        return move;
    }
    return std::nullopt;
}

bool ReadStartState(const std::string& path, const std::function<void(const StartStateMove&)>& move)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line)) {
        // Unreadable lines are skipped without notice, and moves go out in file order.
        if (const std::optional<StartStateMove> m = ParseStartStateLine(line))
            move(*m);
    }
    return true;
}

void CTrainer::DoCoaching()
{
    // The base coaching runs every batch, so event recognition and type tracking go on during
    // training.
    TCoachAgent::DoCoaching();
    if (CoachParam::instance().training && ServerParam::instance().CoachMode) {
        DoTraining();
    } else if (ParsedCycles() > 0) {
        DoNewCircleDecision();
    }
}

void CTrainer::DoTraining()
{
    const CoachParam& param = CoachParam::instance();
    WorldModel::SetSide(param.team_name == MatchInf::m_pTeamNameL);
    // Once the type counter has passed LastType, the start state is sent again every step, even
    // inside an episode.
    if (typecounter > LastType)
        SetStartState();
    // The episode is 0 only before the first step, so the first call starts episode 1. After
    // episode 100 of a type, the next start makes 101, which moves to the next type and goes back
    // to episode 1.
    if (episode == 0 || IsFinish() || step > EpisodeSteps) {
        ++episode;
        SetStartState();
        if (episode > EpisodesPerType) {
            ++typecounter;
            ChangePlayerType(param.team_name.c_str(), 1, typecounter);
            episode = 1;
        }
        Recover();
        ChangeMode(TrainerServerPlayOn);
        // Counting from 0, the check above sees 601 only after 601 more calls, and only then does
        // it start a new episode.
        step = 0;
    } else {
        ++step;
    }
}

void CTrainer::SetStartState()
{
    const CoachParam& param = CoachParam::instance();
    ReadStartState("startstate.dat", [this, &param](const StartStateMove& m) {
        if (m.kind == StartStateMove::Player) {
            const std::string& team = m.own ? param.team_name : MatchInf::m_pTeamNameR;
            MovePlayer(team.c_str(), m.unum, m.x, m.y, m.direction, m.vx, m.vy);
        } else {
            MoveBall(m.x, m.y, m.vx, m.vy);
        }
    });
}

bool CTrainer::IsFinish() const
{
    // Only the left team's index 0 counts, and any play mode other than play on also ends the
    // episode.
    return IsControlBall(0, 0) || PlayMode() != TrainerServerPlayOn;
}

bool CTrainer::IsControlBall(int team, int index) const
{
    // A team or index out of range answers false rather than indexing the arrays.
    if (team < 0 || team > 1 || index < 0 || index > 10)
        return false;
    // Without a valid current cycle the answer is also false.
    if (!MatchInf::matchlog.IsValidInfo(WorldModel::cur_inf))
        return false;
    const MatchInf::CycleInf& cycle = *WorldModel::cur_inf;
    return cycle.IsControlBall(cycle.teams[team].players[index]);
}
