#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coach/analyze.h"
#include "coach/log.h"
#include "receptiontest.h"

using receptiontest::B;
using receptiontest::P;
using receptiontest::Sight;

namespace {

struct Signs {
    int cycle;
    bool ballmoved;
    bool playermoved;
    bool samecycle;
    int nearteam;
    bool possession;
    int playmode;

    bool operator==(const Signs& o) const
    {
        return cycle == o.cycle && ballmoved == o.ballmoved && playermoved == o.playermoved &&
               samecycle == o.samecycle && nearteam == o.nearteam && possession == o.possession &&
               playmode == o.playmode;
    }
};

std::ostream& operator<<(std::ostream& out, const Signs& s)
{
    return out << "cycle " << s.cycle << " ball " << s.ballmoved << " player " << s.playermoved
               << " same " << s.samecycle << " near " << s.nearteam << " possession "
               << s.possession << " mode " << s.playmode;
}

class Analyze : public receptiontest::Fixture {
protected:
    // The signs after every batch that stored a cycle.
    std::vector<Signs> Run(const std::vector<std::string>& lines)
    {
        std::vector<Signs> signs;
        Replay(lines, [&] {
            if (agent.ParsedCycles() == 0)
                return;
            signs.push_back({WorldModel::Field.cycle, agent.IsBallMoved(), agent.IsPlayerMoved(),
                             agent.IsSameCycle(), agent.NearTeam(), agent.IsPossession(),
                             WorldModel::Field.playmode});
        });
        return signs;
    }
};

TEST_F(Analyze, JumpsOfBallAndPlayersAndTheSameCycle)
{
    EXPECT_TRUE(agent.IsSameCycle());  // at construction
    const std::vector<Signs> signs = Run({
        "(ok team_names (team l A) (team r B))",
        Sight(1, {B(0, 0), P("A", 1, 10, 0), P("B", 1, -10, 0)}),
        Sight(2, {B(2.9f, 0), P("A", 1, 11.9f, 0), P("B", 1, -10, 0)}),    // rolling, running
        Sight(2, {B(6.0f, 0), P("A", 1, 11.9f, 0), P("B", 1, -7.9f, 0)}),  // both jump
        Sight(3, {B(6.0f, 0), P("A", 1, 11.9f, 0), P("A", 2, 30, 0)}),  // right 1 gone, left 2 new
    });
    const std::vector<Signs> expected = {
        // The first cycle has no valid predecessor: everything counts as moved.
        // No referee call yet: the mode is not one the coach knows.
        {1, true, true, false, 1, false, 24},
        {2, false, false, false, 0, false, 24},
        {2, true, true, true, 0, false, 24},
        {3, false, false, false, 0, false, 24},
    };
    EXPECT_EQ(signs, expected);
}

TEST_F(Analyze, NearerTeamAndPossession)
{
    const std::vector<Signs> signs = Run({
        "(ok team_names (team l A) (team r B))",
        "(hear 10 referee kick_off_l)",
        Sight(10, {B(0, 0)}),                                     // nobody present
        Sight(12, {B(0, 0), P("A", 9, 1, 0), P("B", 9, -1, 0)}),  // a tie goes to the right
        Sight(13, {B(0, 0), P("A", 9, 1, 0), P("B", 9, -1.2f, 0)}),
        Sight(16, {B(0, 0), P("A", 9, 1, 0), P("B", 9, -1.2f, 0)}),     // more than 5 cycles on
        Sight(17, {B(0, 0), P("A", 9, 1.6f, 0), P("B", 9, -1.7f, 0)}),  // nobody within 1.5
        "(hear 20 referee free_kick_l)",
        Sight(21, {B(0, 0), P("A", 9, 1, 0)}),  // the mode of the previous batch counts
        Sight(22, {B(0, 0), P("A", 9, 1, 0)}),  // own free kick: held at once
        "(hear 23 referee play_on)",
        Sight(23, {B(0, 0), P("B", 9, 1, 0)}),
        Sight(24, {B(0, 0), P("B", 9, 1, 0)}),
    });
    ASSERT_EQ(signs.size(), 9u);
    EXPECT_EQ(signs[0].nearteam, 1);
    EXPECT_FALSE(signs[0].possession);
    EXPECT_EQ(signs[0].playmode, 1);  // own kick-off
    EXPECT_EQ(signs[1].nearteam, 1);
    EXPECT_FALSE(signs[1].possession);
    EXPECT_EQ(signs[2].nearteam, 0);
    EXPECT_FALSE(signs[2].possession);  // only 3 cycles after the kick-off
    EXPECT_TRUE(signs[3].possession);
    EXPECT_FALSE(signs[4].possession);
    EXPECT_EQ(agent.LastModeChange(), 23);
    EXPECT_FALSE(signs[5].possession);
    EXPECT_EQ(signs[5].playmode, 9);
    EXPECT_TRUE(signs[6].possession);
    EXPECT_TRUE(signs[7].possession);  // the free kick of the previous batch still counts
    EXPECT_EQ(signs[7].playmode, 16);
    EXPECT_EQ(signs[8].nearteam, 1);
    EXPECT_FALSE(signs[8].possession);  // play on counts the cycles again
}

TEST_F(Analyze, BatchMovesTheCurrentCycleOverItsNewCycles)
{
    Batch({Sight(1, {B(0, 0)})});
    Batch({Sight(2, {B(0, 0)}), Sight(3, {B(5, 0)}), "(hear 3 referee corner_kick_r)"});
    EXPECT_EQ(WorldModel::pre_inf.Index(), 1u);
    EXPECT_EQ(WorldModel::cur_inf.Index(), 3u);
    EXPECT_EQ(agent.LastProcessedCycle(), 3);
    EXPECT_TRUE(agent.IsBallMoved());
    // The mode of the newest cycle, stored before the corner kick and any other call.
    EXPECT_EQ(WorldModel::Field.playmode, 24);
    EXPECT_EQ(WorldModel::Field.cycle, 3);
    EXPECT_EQ(Log::rec.GetTime(), 3);

    // A batch without a cycle leaves the current cycle where it was.
    Batch({"(hear 4 referee play_on)"});
    EXPECT_EQ(WorldModel::pre_inf.Index(), 3u);
    EXPECT_EQ(WorldModel::cur_inf.Index(), 3u);
    Batch({Sight(4, {B(5, 0)})});
    EXPECT_EQ(WorldModel::Field.playmode, 16);
}

TEST_F(Analyze, JumpsAreWrittenToTheCommandLog)
{
    const std::string path = dir.file("coach.act");
    Log::rec.AssociateFile(path.c_str());
    Log::rec.SetLogOn(0);
    Run({Sight(1, {B(0, 0), P("A", 1, 0, 0)}), Sight(2, {B(0.5f, 0), P("A", 1, 0.5f, 0)}),
         Sight(3, {B(9, 0), P("A", 1, 0.5f, 0)})});
    Log::rec.Flush();
    const std::string text = dir.read("coach.act");
    EXPECT_NE(text.find("BallMoved"), std::string::npos);
    EXPECT_NE(text.find("PlayerMoved"), std::string::npos);
    // Cycle 1 moved both, cycle 3 the ball only.
    std::size_t balls = 0;
    std::size_t players = 0;
    for (std::size_t at = 0; (at = text.find("BallMoved", at)) != std::string::npos; ++at)
        ++balls;
    for (std::size_t at = 0; (at = text.find("PlayerMoved", at)) != std::string::npos; ++at)
        ++players;
    EXPECT_EQ(balls, 2u);
    EXPECT_EQ(players, 1u);
}

}  // namespace
