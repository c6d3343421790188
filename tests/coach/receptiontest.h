// Helpers of the tests of the coach's reception, match history and per-batch signs:
// a coach object that records its hooks, a replay of a recorded message file through
// the message-file source, and builders of the server's messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coach/analyze.h"
#include "coach/client.h"
#include "coach/filesource.h"
#include "coach/logfilesource.h"
#include "coach/matchlog.h"
#include "coach/ocparam.h"
#include "coachtest.h"
#include "simserver/playerparam.h"
#include "support/fakeserver.h"

namespace receptiontest {

// The history layer with its hooks recorded.
class Agent : public CAnalyze {
public:
    void OnInitOk() override { ++init_ok; }
    void OnHearPlayerTypeChanged(int unum) override { changed.push_back(unum); }

    int init_ok = 0;
    std::vector<int> changed;
};

// Puts the match history and everything the reception writes back to the start.
inline void ResetHistory()
{
    MatchInf::matchlog = MatchInf::MatchLog();
    WorldModel::cur_inf = MatchInf::matchlog.history.begin();
    WorldModel::pre_inf = MatchInf::matchlog.history.begin();
    MatchInf::playertypes.clear();
    MatchInf::m_pTeamNameL.clear();
    MatchInf::m_pTeamNameR.clear();
    WorldModel::SetSide(true);
    WorldModel::Field = WorldModel::FieldInf();
}

// A player object of a see_global: team, number, position, velocity, body and neck
// direction, and what follows them (" goalie" goes after the number, tail at the end).
inline std::string P(const std::string& team, int unum, float x, float y, float vx = 0,
                     float vy = 0, float body = 0, float neck = 0, const std::string& tail = "",
                     bool goalie = false)
{
    std::ostringstream s;
    s << "((p \"" << team << "\" " << unum << (goalie ? " goalie" : "") << ") " << x << " " << y
      << " " << vx << " " << vy << " " << body << " " << neck << tail << ")";
    return s.str();
}

inline std::string B(float x, float y, float vx = 0, float vy = 0)
{
    std::ostringstream s;
    s << "((b) " << x << " " << y << " " << vx << " " << vy << ")";
    return s.str();
}

inline std::string Sight(int cycle, const std::vector<std::string>& objects)
{
    std::string text = "(see_global " + std::to_string(cycle) + " ((g l) -52.5 0) ((g r) 52.5 0)";
    for (const std::string& o : objects)
        text += " " + o;
    return text + ")";
}

inline std::string PlayerType(int id, double decay, double kickable_margin = 0.7,
                              double speed_max = 1.2)
{
    std::ostringstream s;
    s << "(player_type (id " << id << ")(player_speed_max " << speed_max
      << ")(stamina_inc_max 45)(player_decay " << decay
      << ")(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin "
      << kickable_margin << ")(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))";
    return s.str();
}

// The start-up exchange of an online coach on the given side with three player types
// (decays 0.4, 0.5, 0.6) and the team names A (left) and B (right).
inline std::vector<std::string> StartUp(char side = 'l')
{
    return {std::string("(init ") + side + " ok)",
            "(player_param (player_types 3)(pt_max 3))",
            PlayerType(0, 0.4),
            PlayerType(1, 0.5),
            PlayerType(2, 0.6, 0.9),
            "(ok team_names (team l A) (team r B))"};
}

// A fixture with fresh history state, the coach's keys kept, a temporary folder and
// the console captured, around a coach object of the given layer.
template <typename AgentType>
class FixtureOf : public ::testing::Test {
protected:
    FixtureOf() : console_(std::tmpfile())
    {
        ResetHistory();
        Console::SetOutput(console_);
        Console::Clear();
    }
    ~FixtureOf() override
    {
        Console::SetOutput(nullptr);
        Console::Clear();
        if (console_ != nullptr)
            std::fclose(console_);
        PlayerParam::instance().ParseOptions("(player_types 7)(pt_max 3)");
        ResetHistory();
    }

    // Replays the lines as a message file through the message-file source, one control
    // thread batch per line as the coach's control loop runs them. Gives the number of
    // cycles parsed in each batch. after, when given, runs after every batch.
    std::vector<int> Replay(const std::vector<std::string>& lines,
                            const std::function<void()>& after = {})
    {
        std::string content;
        for (const std::string& l : lines)
            content += l + "\n";
        CoachParam::instance().mat_file_name =
            dir.write("match" + std::to_string(++files_) + ".mat", content);
        FileSource source;
        return Drain(source, after);
    }

    // The same with a game log through the game-log source.
    std::vector<int> ReplayLog(const std::string& bytes, const std::function<void()>& after = {})
    {
        CoachParam::instance().log_file_name =
            dir.write("game" + std::to_string(++files_) + ".rcg", bytes);
        LogFileSource source;
        return Drain(source, after);
    }

    // One batch a request until the source is finished.
    std::vector<int> Drain(MatchSource& source, const std::function<void()>& after)
    {
        EXPECT_TRUE(source.Initialize());
        std::thread input([&source] { source.LoopGetData(); });
        std::vector<int> counts;
        for (;;) {
            agent.ResetParse();
            if (!source.WaitForData())
                break;
            agent.ParseQueued(source);
            agent.UpdateUnion();
            counts.push_back(agent.ParsedCycles());
            if (after)
                after();
        }
        input.join();
        source.Uninitialize();
        return counts;
    }

    // One batch of messages handed over at once, as the network source may queue them.
    void Batch(const std::vector<std::string>& lines)
    {
        agent.ResetParse();
        for (const std::string& l : lines)
            agent.ParseUpdate(l.c_str());
        agent.UpdateUnion();
    }

    static const MatchInf::CycleInf& At(std::size_t i) { return MatchInf::matchlog.history[i]; }
    static const MatchInf::CycleInf& Newest() { return MatchInf::matchlog.history.back(); }
    static std::size_t Stored() { return MatchInf::matchlog.history.size() - 1; }

    coachtest::KeepCoachParam keep;
    testsupport::TempDir dir;
    AgentType agent;

private:
    std::FILE* console_;
    int files_ = 0;
};

using Fixture = FixtureOf<Agent>;

}  // namespace receptiontest
