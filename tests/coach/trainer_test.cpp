/*
 * Tests the trainer coach: start state lines parsed into player or ball moves, whole start state
 * files read, and the training loop driven through the Trainer fixture, which feeds message
 * batches, calls DoCoaching and reads back the commands sent. Episodes, step counts and the player
 * type counter are traced across the ways an episode ends: a mode other than play on, the step
 * limit, or a player at the ball. The fixture moves into a temporary folder and changes global
 * server and coach parameters, and its destructor restores the coach mode and the folder.
 */
#include "coach/trainer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "coachtest.h"
#include "receptiontest.h"
#include "simserver/serverparam.h"
#include "support/fakeserver.h"
#include "support/casename.h"

namespace {

using Move = StartStateMove;
using receptiontest::Sight;

// An empty expected value means the line must give no move.
struct LineCase {
    std::string line;
    std::optional<Move> expected;
};

// The expected velocities in the cases are the line's velocities plus 0.1 in each component, and
// 0.1 each when the line has none.
Move PlayerMove(bool own, int unum, double x, double y, double dir, double vx, double vy)
{
    Move m;
    m.kind = Move::Player;
    m.own = own;
    m.unum = unum;
    m.x = x;
    m.y = y;
    m.direction = dir;
    m.vx = vx;
    m.vy = vy;
    return m;
}

// A ball move reuses the player builder; its own, unum and direction are placeholders that
// ExpectMove never compares for balls.
Move BallMove(double x, double y, double vx, double vy)
{
    Move m = PlayerMove(true, 0, x, y, 0, vx, vy);
    m.kind = Move::Ball;
    return m;
}

// ASSERT on presence returns before expected is dereferenced when either side is empty; own, unum
// and direction are compared only for player moves.
void ExpectMove(const std::optional<Move>& got, const std::optional<Move>& expected,
                const std::string& line)
{
    ASSERT_EQ(got.has_value(), expected.has_value()) << "'" << line << "'";
    if (!got)
        return;
    EXPECT_EQ(got->kind, expected->kind) << line;
    if (got->kind == Move::Player) {
        EXPECT_EQ(got->own, expected->own) << line;
        EXPECT_EQ(got->unum, expected->unum) << line;
        EXPECT_DOUBLE_EQ(got->direction, expected->direction) << line;
    }
    EXPECT_DOUBLE_EQ(got->x, expected->x) << line;
    EXPECT_DOUBLE_EQ(got->y, expected->y) << line;
    EXPECT_DOUBLE_EQ(got->vx, expected->vx) << line;
    EXPECT_DOUBLE_EQ(got->vy, expected->vy) << line;
}

class StartStateLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StartStateLine, GivesItsMove)
{
    ExpectMove(ParseStartStateLine(GetParam().line), GetParam().expected, GetParam().line);
}

// Side 0 is the own team, while 1 or r is the other team; tabs and a trailing carriage return
// count as blanks. A half-read velocity pair falls back to 0.1 0.1, while a non-integer or
// overflowing number, a non-finite or missing coordinate, or an unknown first word gives no move.
INSTANTIATE_TEST_SUITE_P(
    Lines, StartStateLine,
    ::testing::Values(
        LineCase{"p 0 1 -10 0", PlayerMove(true, 1, -10, 0, 0, 0.1, 0.1)},
        LineCase{"p 1 5 3 4 90 1 2", PlayerMove(false, 5, 3, 4, 90, 1.1, 2.1)},
        LineCase{"p r 11 -3.5 4.25 -45", PlayerMove(false, 11, -3.5, 4.25, -45, 0.1, 0.1)},
        // One velocity component alone counts as none.
        LineCase{"p 0 2 3 4 45 1", PlayerMove(true, 2, 3, 4, 45, 0.1, 0.1)},
        LineCase{"p 0 2 3 4 45 1 y", PlayerMove(true, 2, 3, 4, 45, 0.1, 0.1)},
        // An unreadable direction counts as 0, and the velocities that follow as 0.
        LineCase{"p 0 2 3 4 x 1 2", PlayerMove(true, 2, 3, 4, 0, 0.1, 0.1)},
        LineCase{"\tp\t0\t3\t1\t2\r", PlayerMove(true, 3, 1, 2, 0, 0.1, 0.1)},
        LineCase{"b 0 0 1.5 -1", BallMove(0, 0, 1.6, -0.9)},
        LineCase{"b 1 2", BallMove(1, 2, 0.1, 0.1)}, LineCase{"b 1 2 3", BallMove(1, 2, 0.1, 0.1)},
        LineCase{"b 1 2 3 z", BallMove(1, 2, 0.1, 0.1)},
        // A number or position that cannot be read sends nothing.
        LineCase{"p 0 x 3 4", std::nullopt}, LineCase{"p 0 1.5 3 4", std::nullopt},
        LineCase{"p 0 99999999999 3 4", std::nullopt}, LineCase{"p 0 1 3", std::nullopt},
        LineCase{"p 0 1 a 4", std::nullopt}, LineCase{"p 0 1 nan 4", std::nullopt},
        LineCase{"p 0 1 3 1e999", std::nullopt}, LineCase{"p 0", std::nullopt},
        LineCase{"b 1", std::nullopt}, LineCase{"b a 2", std::nullopt},
        LineCase{"b 3x 2", std::nullopt},
        // Other kinds and empty lines.
        LineCase{"", std::nullopt}, LineCase{"   ", std::nullopt}, LineCase{"q 1 2", std::nullopt},
        LineCase{"pb 0 1 2 3", std::nullopt}, LineCase{"# b 1 2", std::nullopt}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
        // Each case is named from its index and its line.
        return testsupport::CaseName(info.index, info.param.line);
    });

TEST(StartStateFile, EachLineIsCarriedOutInOrder)
{
    testsupport::TempDir dir;
    // The bad second line is skipped without stopping the read, and the last line is read although
    // no newline ends it.
    const std::string path =
        dir.write("startstate.dat", "p 0 1 -10 0\nbad line\np 1 4 5 6 180\nb 0 0 1.5 -1");
    std::vector<Move> moves;
    // The callback runs once per readable line, in file order, and the result stays true despite
    // the bad line.
    EXPECT_TRUE(ReadStartState(path, [&moves](const Move& m) { moves.push_back(m); }));
    ASSERT_EQ(moves.size(), 3u);
    ExpectMove(moves[0], PlayerMove(true, 1, -10, 0, 0, 0.1, 0.1), "first");
    ExpectMove(moves[1], PlayerMove(false, 4, 5, 6, 180, 0.1, 0.1), "third");
    ExpectMove(moves[2], BallMove(0, 0, 1.6, -0.9), "last, without a newline");
}

TEST(StartStateFile, MissingFileMovesNothing)
{
    testsupport::TempDir dir;
    int moves = 0;
    // A missing file gives false and never calls the callback.
    EXPECT_FALSE(ReadStartState(dir.file("startstate.dat"), [&moves](const Move&) { ++moves; }));
    EXPECT_EQ(moves, 0);
}

// The trainer in its working folder with a start state, training on and the server in
// coach mode; the command log read back.
class Trainer : public receptiontest::FixtureOf<CTrainer> {
protected:
    // The coach mode is saved before it is overridden so that the destructor can put it back.
    Trainer() : coach_mode_(ServerParam::instance().CoachMode)
    {
        // If getcwd fails, cwd_ stays empty and the destructor does not change folders back.
        char here[PATH_MAX];
        if (getcwd(here, sizeof here) != nullptr)
            cwd_ = here;
        // The start state file is written after the move, into the folder the trainer works in.
        EXPECT_EQ(chdir(dir.path().c_str()), 0);
        dir.write("startstate.dat", "p 0 1 -10 0\nb 0 0 1.5 -1\n");
        CoachParam::instance().training = true;
        ServerParam::instance().CoachMode = true;
    }
    ~Trainer() override
    {
        ServerParam::instance().CoachMode = coach_mode_;
        if (!cwd_.empty()) {
            EXPECT_EQ(chdir(cwd_.c_str()), 0);
        }
    }

    // One step: a batch of the given messages and the coach's step after it.
    void Step(const std::vector<std::string>& messages = {})
    {
        Batch(messages);
        agent.DoCoaching();
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            Step();
    }
    // The commands since the last call.
    std::vector<std::string> NewCommands()
    {
        const std::vector<std::string> all = log.Lines();
        // seen_ counts the lines already returned, so only lines logged since the last call come
        // back.
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    // The file's two lines, printed with two decimals: player 1 at (-10, 0) facing 0, and the ball
    // at (0, 0) whose 1.5 -1 gains 0.1 each to become 1.60 -0.90.
    const std::string player_move = "(t0)(move (player Coach 1) -10.00 0.00 0.00 0.10 0.10)";
    const std::string ball_move = "(t0)(move (ball) 0.00 0.00 0.00 1.60 -0.90)";
    coachtest::CommandLog log;

private:
    bool coach_mode_;
    std::string cwd_;
    std::size_t seen_ = 0;
};

TEST_F(Trainer, StartStateMovesPlayersAndBall)
{
    // SetStartState on its own sends only the two moves, with no recover or mode change.
    agent.SetStartState();
    EXPECT_EQ(NewCommands(), (std::vector<std::string>{player_move, ball_move}));
    // The other team's players go by the right team's name.
    dir.write("startstate.dat", "p 1 7 3 -4 180 -1 0.5\n");
    // Once the team names are heard, the other team's players are moved under the name Other; the
    // step's own commands are dropped by the next NewCommands call, and the velocities -1 0.5
    // become -0.90 0.60.
    Step({"(ok team_names (team l Coach) (team r Other))"});
    NewCommands();
    agent.SetStartState();
    EXPECT_EQ(NewCommands(), (std::vector<std::string>{
                                 "(t0)(move (player Other 7) 3.00 -4.00 180.00 -0.90 0.60)"}));
}

TEST_F(Trainer, MissingStartStateStillStartsTheEpisode)
{
    // With no file, the step sends no moves but still recovers, sets play on and counts episode 1.
    ASSERT_EQ(unlink(dir.file("startstate.dat").c_str()), 0);
    Step();
    EXPECT_EQ(NewCommands(),
              (std::vector<std::string>{"(t0)(recover)", "(t0)(change_mode play_on)"}));
    EXPECT_EQ(agent.Episode(), 1);
}

TEST_F(Trainer, EveryHundredEpisodesPlayerOneGetsTheNextType)
{
    // Outside play on every step ends the episode of the step before.
    Steps(100);
    // 100 steps outside play on leave episode 100 with the type counter still 0.
    EXPECT_EQ(agent.Episode(), 100);
    EXPECT_EQ(agent.TypeCounter(), 0);
    NewCommands();
    // The 101st step wraps the episode count to 1 and raises the counter to 1; the type change
    // comes between the moves and the recover.
    Step();
    EXPECT_EQ(NewCommands(), (std::vector<std::string>{
                                 player_move, ball_move, "(t0)(change_player_type Coach 1 1)",
                                 "(t0)(recover)", "(t0)(change_mode play_on)"}));
    EXPECT_EQ(agent.Episode(), 1);
    EXPECT_EQ(agent.TypeCounter(), 1);
}

TEST_F(Trainer, InPlayOnAnEpisodeEndsAfterSixHundredAndOneSteps)
{
    Step({"(hear 0 referee play_on)"});
    EXPECT_EQ(agent.Episode(), 1);
    // The episode lasts through step 601, and the following step ends it, resets the step count to
    // 0, and places the start state again for episode 2.
    Steps(601);
    EXPECT_EQ(agent.Step(), 601);
    EXPECT_EQ(agent.Episode(), 1);
    NewCommands();
    Step();
    EXPECT_EQ(agent.Episode(), 2);
    EXPECT_EQ(agent.Step(), 0);
    EXPECT_EQ(NewCommands(), (std::vector<std::string>{player_move, ball_move, "(t0)(recover)",
                                                       "(t0)(change_mode play_on)"}));
}

TEST_F(Trainer, OtherModeOrTheBallAtPlayerOneEndsTheEpisode)
{
    Step({"(hear 0 referee play_on)"});
    Steps(5);
    EXPECT_EQ(agent.Step(), 5);
    // Any referee mode other than play on ends the episode at once.
    Step({"(hear 0 referee kick_in_r)"});
    EXPECT_EQ(agent.Episode(), 2);
    Step({"(hear 0 referee play_on)"});
    // The step count starts over with the new episode.
    EXPECT_EQ(agent.Step(), 1);
    // The left team's player 1 reaches the ball.
    Step({"(ok team_names (team l Coach) (team r Other))",
          Sight(1, {receptiontest::B(5, 5), receptiontest::P("Coach", 1, 5.5f, 5)})});
    EXPECT_TRUE(agent.IsControlBall(0, 0));
    EXPECT_FALSE(agent.IsControlBall(1, 0));
    EXPECT_FALSE(agent.IsControlBall(0, 11));
    EXPECT_TRUE(agent.IsFinish());
    EXPECT_EQ(agent.Episode(), 3);
}

TEST_F(Trainer, AfterTheLastTypeEveryStepPlacesAgain)
{
    // Following the 100-episode rounds, step 701 raised the counter to 7, and step 801 raises it
    // to 8.
    Steps(800);
    EXPECT_EQ(agent.TypeCounter(), 7);
    NewCommands();
    Step();
    EXPECT_EQ(agent.TypeCounter(), 8);
    const std::vector<std::string> eighth = NewCommands();
    // The eighth round sends the same five commands as the first, with type 8 third.
    ASSERT_EQ(eighth.size(), 5u);
    EXPECT_EQ(eighth[2], "(t0)(change_player_type Coach 1 8)");
    // In play on, with nobody at the ball, the episode goes on but the start state is set
    // in every step.
    Step({"(hear 0 referee play_on)"});
    EXPECT_EQ(NewCommands(), (std::vector<std::string>{player_move, ball_move}));
    EXPECT_EQ(agent.Step(), 1);
}

TEST_F(Trainer, WithoutCoachModeOrTrainingTheOnlineCoachDecides)
{
    // Coach mode off with training on, then coach mode on with training off; a fresh CTrainer with
    // its own parse state is used each time instead of the fixture's agent.
    for (const bool coach_mode : {false, true}) {
        ServerParam::instance().CoachMode = coach_mode;
        CoachParam::instance().training = coach_mode ? false : true;
        receptiontest::ResetHistory();
        CTrainer coach;
        coach.ResetParse();
        coach.ParseUpdate("(hear 0 referee before_kick_off)");
        coach.ParseUpdate(Sight(5, {receptiontest::B(0, 0)}).c_str());
        coach.UpdateUnion();
        coach.DoCoaching();
        // Neither setting starts an episode.
        EXPECT_EQ(coach.Episode(), 0);
        // The first cycle brings the positions.
        EXPECT_EQ(coach.Freeforminf().count, 1) << coach_mode;
    }
    // Both fresh coaches write to the same log, and none of their commands may recover the
    // players.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("(recover)"), std::string::npos) << line;
}

}  // namespace
