#include "coach/tcoachagent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "coach/global.h"
#include "coach/matchlog.h"
#include "coach/trainer.h"
#include "coachtest.h"
#include "receptiontest.h"
#include "simserver/serverparam.h"
#include "support/casename.h"

namespace {

using receptiontest::B;
using receptiontest::P;
using receptiontest::Sight;
using receptiontest::StartUp;

// A say of the command log: the cycle of its line and the message said.
struct Said {
    int cycle;
    std::string message;
};

// The online coach run over recorded message files, the command log read back.
class OnlineCoach : public receptiontest::FixtureOf<CTrainer> {
protected:
    // One batch per line, each followed by the coach's step, as the control thread runs it.
    void Run(const std::vector<std::string>& lines, const std::function<void()>& after = {})
    {
        Replay(lines, [this, &after] {
            agent.DoCoaching();
            if (after)
                after();
        });
    }
    // One batch of all the lines and the coach's step.
    void RunBatch(const std::vector<std::string>& lines)
    {
        Batch(lines);
        agent.DoCoaching();
    }

    std::vector<std::string> Commands() { return log.Lines(); }

    std::vector<Said> Says()
    {
        std::vector<Said> says;
        for (const std::string& line : log.Lines()) {
            const std::size_t close = line.find(')');
            if (line.rfind("(t", 0) != 0 || close == std::string::npos)
                continue;
            const std::string text = line.substr(close + 1);
            if (text.rfind("(say ", 0) == 0)
                says.push_back({std::atoi(line.c_str() + 2), text.substr(5, text.size() - 6)});
        }
        return says;
    }

    static std::vector<int> Cycles(const std::vector<Said>& says)
    {
        std::vector<int> cycles;
        for (const Said& s : says)
            cycles.push_back(s.cycle);
        return cycles;
    }

    static bool IsPositions(const Said& s) { return s.message.rfind("(freeform \"a", 0) == 0; }
    static bool IsTypes(const Said& s)
    {
        return s.message.rfind("(define (definea \"O\"", 0) == 0 ||
               s.message.rfind("(define (definea \"I\"", 0) == 0;
    }
    static bool IsFormation(const Said& s)
    {
        return s.message.rfind("(define (definea \"Formation-0\"", 0) == 0;
    }

    // The start-up, then the referee's call at cycle 0.
    static std::vector<std::string> Opening(const std::string& mode)
    {
        std::vector<std::string> lines = StartUp('l');
        lines.push_back("(hear 0 referee " + mode + ")");
        return lines;
    }

    coachtest::CommandLog log;
};

TEST_F(OnlineCoach, StandingClockGivesNoPositions)
{
    std::vector<std::string> lines = Opening("before_kick_off");
    // Every see of the standing clock carries cycle 0, however far the ball is placed.
    lines.push_back(Sight(0, {B(0, 0)}));
    lines.push_back(Sight(0, {B(10, 0)}));
    lines.push_back(Sight(0, {B(-20, 5), P("A", 1, -50, 0)}));
    Run(lines);
    EXPECT_TRUE(Says().empty());
    EXPECT_TRUE(agent.IsSameCycle());
}

TEST_F(OnlineCoach, RefereeBallJumpGivesPositionsAndRollingBallNone)
{
    std::vector<std::string> lines = Opening("before_kick_off");
    lines.push_back("(hear 10 referee kick_in_l)");
    lines.push_back(Sight(20, {B(0, 0)}));  // first cycle: no cycle before it to compare
    lines.push_back(Sight(21, {B(0.5f, 0, 0.45f, 0)}));
    lines.push_back(Sight(22, {B(10, 5)}));  // placed by the referee
    lines.push_back(Sight(23, {B(10.4f, 5, 0.36f, 0)}));
    Run(lines);
    const std::vector<Said> says = Says();
    EXPECT_EQ(Cycles(says), (std::vector<int>{20, 22}));
    for (const Said& s : says)
        EXPECT_TRUE(IsPositions(s)) << s.message;
}

struct PeriodCase {
    int half_time;
    std::vector<int> cycles;
};

class Period : public OnlineCoach, public ::testing::WithParamInterface<PeriodCase> {
protected:
    Period() : half_time_(ServerParam::instance().half_time) {}
    ~Period() override { ServerParam::instance().half_time = half_time_; }

private:
    int half_time_;
};

TEST_P(Period, EveryTenHalvesThePositionsGoOut)
{
    ServerParam::instance().half_time = GetParam().half_time;
    std::vector<std::string> lines = Opening("before_kick_off");
    for (const int cycle : {0, 1, 2, 3000, 3001, 3002, 6000, 6001, 6002})
        lines.push_back(Sight(cycle, {B(0, 0)}));
    // The command log ends at cycle 6000, so the count of freeform messages tells.
    std::vector<int> cycles;
    int count = 0;
    Run(lines, [this, &cycles, &count] {
        if (agent.Freeforminf().count > count) {
            count = agent.Freeforminf().count;
            cycles.push_back(agent.Freeforminf().cycle);
        }
    });
    EXPECT_EQ(cycles, GetParam().cycles);
}

INSTANTIATE_TEST_SUITE_P(HalfTime, Period,
                         ::testing::Values(PeriodCase{300, {1, 3001, 6001}}, PeriodCase{0, {}},
                                           PeriodCase{-300, {}}),
                         [](const ::testing::TestParamInfo<PeriodCase>& info) {
                             const int h = info.param.half_time;
                             return testsupport::CaseName(info.index,
                                                          (h < 0 ? "minus " : "") +
                                                              std::to_string(h < 0 ? -h : h));
                         });

TEST_F(OnlineCoach, ModeChangeGivesPositionsOnlyWhenTheLastAreOlderThanTwoCycles)
{
    std::vector<std::string> lines = Opening("before_kick_off");
    lines.push_back(Sight(10, {B(0, 0)}));  // the first cycle
    lines.push_back(Sight(11, {B(0, 0)}));
    lines.push_back(Sight(12, {B(0, 0)}));
    lines.push_back("(hear 12 referee kick_in_r)");
    lines.push_back(Sight(13, {B(0, 0)}));  // 10 < 13 - 2
    lines.push_back(Sight(14, {B(0, 0)}));
    lines.push_back("(hear 14 referee corner_kick_l)");
    lines.push_back(Sight(15, {B(0, 0)}));  // 13 is not older than 15 - 2
    lines.push_back(Sight(16, {B(0, 0)}));
    Run(lines);
    EXPECT_EQ(Cycles(Says()), (std::vector<int>{10, 13}));
}

TEST_F(OnlineCoach, OneMessageABatch)
{
    Run(Opening("before_kick_off"));
    // Three placed balls in one batch: one decision, one message.
    RunBatch({Sight(20, {B(0, 0)}), Sight(21, {B(10, 0)}), Sight(22, {B(20, 0)})});
    EXPECT_EQ(Cycles(Says()), (std::vector<int>{22}));
    RunBatch({Sight(23, {B(30, 0)}), Sight(24, {B(-30, 0)})});
    EXPECT_EQ(Cycles(Says()), (std::vector<int>{22, 24}));
    // A batch without a cycle decides nothing.
    RunBatch({"(hear 24 referee kick_in_l)"});
    EXPECT_EQ(Says().size(), 2u);
}

// Opponents 2 to 11 of team B (on the right) go to and fro by one metre a cycle with the
// speed that the given decay leaves; their goalie stands, and so does the own player 4.
// The ball lies still.
std::vector<std::string> Match(int first, int last, float decay)
{
    std::vector<std::string> lines;
    for (int t = first; t <= last; ++t) {
        std::vector<std::string> objects = {B(0, 0), P("B", 1, 50, 0, 0, 0, 0, 0, "", true),
                                            P("A", 4, -10, 0)};
        const float x = t % 2 == 0 ? 10.0f : 11.0f;
        const float v = t % 2 == 0 ? -decay : decay;
        for (int unum = 2; unum <= 11; ++unum)
            objects.push_back(P("B", unum, x + unum, 3.0f * unum - 20, v, 0));
        lines.push_back(Sight(t, objects));
    }
    return lines;
}

TEST_F(OnlineCoach, RecognisedOpponentTypesAreAnnouncedOnce)
{
    std::vector<std::string> lines = Opening("play_on");
    const std::vector<std::string> match = Match(1, 30, 0.5f);
    lines.insert(lines.end(), match.begin(), match.end());
    Run(lines);
    // Evidence from cycle 2 on: the sixth, in cycle 7, lifts every confidence above 0.9.
    const std::vector<Said> says = Says();
    ASSERT_EQ(says.size(), 1u);
    EXPECT_EQ(says[0].cycle, 7);
    std::string expected = "(define";
    for (int k = 1; k <= 10; ++k)
        expected += " (definea \"O\" (htype " + std::to_string((11 + k) * 8 + 1) + "))";
    EXPECT_EQ(says[0].message, expected + ")");
    EXPECT_TRUE(agent.OppTypeChanges().empty());
    EXPECT_EQ(agent.Htypesayinf().count, 1);
}

TEST_F(OnlineCoach, OpponentsOfTypeZeroGiveNoChange)
{
    std::vector<std::string> lines = Opening("play_on");
    const std::vector<std::string> match = Match(1, 30, 0.4f);
    lines.insert(lines.end(), match.begin(), match.end());
    Run(lines);
    EXPECT_TRUE(agent.Is_htypeallfound());
    EXPECT_TRUE(agent.OppTypeChanges().empty());
    EXPECT_TRUE(Says().empty());
}

TEST_F(OnlineCoach, ClangWindowHoldsTypesAndFormationInPlayOn)
{
    std::vector<std::string> lines = Opening("play_on");
    const std::vector<std::string> match = Match(1, 330, 0.5f);
    lines.insert(lines.end(), match.begin(), match.end());
    lines.push_back("(hear 330 referee kick_in_l)");
    const std::vector<std::string> after = Match(331, 335, 0.5f);
    lines.insert(lines.end(), after.begin(), after.end());
    bool prepared = false;
    Run(lines, [this, &prepared] {
        const int now = WorldModel::Field.cycle;
        // A formation message is ready from cycle 8 on, and a second one from 320 on.
        if ((now == 8 && !prepared) || now == 320) {
            agent.FormationLearner().PrepareMsg();
            prepared = true;
        }
    });
    const std::vector<Said> says = Says();
    // The types at 7 close the window until 307 < 308: the first formation message then
    // goes in play on, the second waits for another mode; the mode change brings the
    // positions first.
    ASSERT_EQ(Cycles(says), (std::vector<int>{7, 308, 331, 332}));
    EXPECT_TRUE(IsTypes(says[0]));
    EXPECT_TRUE(IsFormation(says[1]));
    EXPECT_TRUE(IsPositions(says[2]));
    EXPECT_TRUE(IsFormation(says[3]));
}

TEST_F(OnlineCoach, TypesWaitForTheWindowWhenAChangeComesLater)
{
    std::vector<std::string> lines = Opening("play_on");
    std::vector<std::string> match = Match(1, 320, 0.5f);
    lines.insert(lines.end(), match.begin(), match.end());
    Run(lines, [this] {
        // The own player 4 is acknowledged a new type in cycle 100.
        if (WorldModel::Field.cycle == 100)
            agent.ParseUpdate("(ok change_player_type 4 2)");
    });
    const std::vector<Said> says = Says();
    ASSERT_EQ(Cycles(says), (std::vector<int>{7, 308}));
    EXPECT_EQ(says[1].message, "(define (definea \"I\" (htype 26)))");
}

TEST_F(OnlineCoach, TypeChangeNoticeRestartsThatOpponentOnly)
{
    Run(StartUp('l'));
    MatchInf::PT_Discriminator& types = MatchInf::matchlog.ptdiscriminator;
    for (int i = 0; i < 3; ++i) {
        for (const int k : {2, 3, 4}) {
            MatchInf::PT_Evidence e;
            e.id = 11 + k;
            e.value = 0.5f;
            types.AddEvidence(e);
        }
    }
    ASSERT_FLOAT_EQ(types.GetTypeInf(3).Getconfidence(), 0.55f);
    agent.ParseUpdate("(change_player_type 4)");
    EXPECT_EQ(types.GetTypeInf(3).Getconfidence(), 0.0f);
    EXPECT_EQ(types.GetTypeInf(3).Belief().size(), 3u);
    EXPECT_FLOAT_EQ(types.GetTypeInf(2).Getconfidence(), 0.55f);
    EXPECT_FLOAT_EQ(types.GetTypeInf(4).Getconfidence(), 0.55f);
    for (const int unum : {0, 12, -3}) {
        agent.OnHearPlayerTypeChanged(unum);
        EXPECT_FLOAT_EQ(types.GetTypeInf(2).Getconfidence(), 0.55f) << unum;
        EXPECT_FLOAT_EQ(types.GetTypeInf(4).Getconfidence(), 0.55f) << unum;
    }
}

TEST_F(OnlineCoach, StartUpRunsOnceAndResetsTheRecognition)
{
    CoachParam::instance().training = true;
    CoachParam::instance().init_team_graphic = true;
    std::vector<std::string> lines = StartUp('l');
    // The last type once more.
    lines.insert(lines.begin() + 5, lines[4]);
    lines.push_back(Sight(1, {B(0, 0)}));
    Run(lines);
    const std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 3u + 256u);
    EXPECT_EQ(commands[0], "(t0)(team_names)");
    EXPECT_EQ(commands[1], "(t0)(ear on)");
    EXPECT_EQ(commands[2], "(t0)(eye on)");
    EXPECT_EQ(commands[3].rfind("(t0)(team_graphic (0 0 \"8 8 32 1\" ", 0), 0u);
    EXPECT_EQ(commands[3 + 255].rfind("(t0)(team_graphic (31 7 ", 0), 0u);
    int team_names = 0;
    for (const std::string& c : commands)
        team_names += c == "(t0)(team_names)";
    EXPECT_EQ(team_names, 1);
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(MatchInf::matchlog.ptdiscriminator.GetTypeInf(k).Belief().size(), 3u) << k;
    // The start of the history readies the coach object's event manager.
    EXPECT_EQ(WorldModel::agent.EventManager().GetLogDir(), "logfiles");
    // The stored cycle is current again after the start-up batch.
    EXPECT_EQ(WorldModel::cur_inf->cycle, 1);
}

}  // namespace
