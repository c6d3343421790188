// The match summary from the simulator's log: a small log written for the
// test with every figure worked out by hand, the shot rule, the still ball,
// and a short match on the simulator whose own log lines the summary reads;
// and the players' reports of data files not read, from their output files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "machinecounters.h"
#include "simtest.h"
#include "summary/datafiles.h"
#include "summary/matchsummary.h"
#include "support/fakeserver.h"

using sim::MatchSummary;

namespace {

const std::vector<std::string> kRoles = {"", "goalie", "DL", "MC", "SC"};

// Steps, game time, event. Cycles 2 to 18 are played; 12 of them end in play_on, 9 open in it
// (their first line other than the referee's finds play_on). A tackle freezes l 3 in two of
// those and in one of a set play.
const char* const kLog = R"(0 0 start seed 1 step 100 half 3000
0 0 connect l 1 "A" goalie version 9.2
0 0 connect l 2 "A" version 9.2
0 0 connect l 3 "A" version 9.2
0 0 connect r 1 "B" goalie version 9.2
0 0 connect r 2 "B" version 9.2
1 0 recv l 2 (move -1 0)
2 0 referee kick_off_l
2 0 recv l 2 (kick 50 0)
2 0 kick l 2 0 0 1 0
2 0 referee play_on
2 0 pos b 1 0; l 1 -50 0 0
3 1 touch l 3 10 0
3 1 recv l 2 (dash 50)
3 1 pos b 10 0
4 2 recv l 2 (turn_neck 10)
4 2 kick l 3 10 0 0.5 0
4 2 pos b 10.5 -11
5 3 recv l 2 (dash 50)
5 3 recv l 2 (turn 30)
5 3 not_carried_out l 2 (turn 30): a second body command in the cycle
5 3 refused l 2 change_player_type 2 3: not allowed
5 3 error l 2 (error illegal_command_form) for (dash x): not a number
5 3 kick l 3 12 0 2.5 0.1
5 3 pos b 14.5 12
6 4 touch r 1 50 1
6 4 referee goalie_catch_ball_r
6 4 referee free_kick_r
6 4 pos b 50 1
7 5 kick r 1 49 1 -1.5 0
7 5 frozen l 3
7 5 referee play_on
7 5 pos b 47.5 -3
8 6 touch r 2 30 1
8 6 pos b 30 -4
9 7 kick r 2 30 1 -2 0
9 7 frozen l 3
9 7 pos b 28 -15
10 8 touch l 2 20 1
10 8 frozen l 3
10 8 pos b 20 5
11 9 kick l 2 25 0 2.7 0
11 9 pos b 27.7 0
12 10 referee goal_l_1
12 10 pos b 52.6 0
13 11 referee kick_off_r
13 11 kick r 2 0 0 -1 0
13 11 referee play_on
13 11 pos b -1 2
14 12 touch r 1 51 0
14 12 referee goal_l_2
15 13 referee kick_off_r
15 13 kick r 2 0 0 -1 0
15 13 referee play_on
15 13 pos b -1 0
16 14 referee goal_kick_l
17 15 kick l 1 -47 0 2 0
17 15 referee play_on
17 15 pos b -45 -20
18 16 referee offside_r
18 16 pos b -40 0
19 17 referee time_up
19 17 referee time_over
19 17 score A 2 B 0
)";

sim::MatchFigures Summarise(const std::string& log, const std::vector<std::string>& roles)
{
    MatchSummary summary(roles);
    std::istringstream in(log);
    summary.read(in);
    return summary.figures();
}

TEST(MatchSummary, FiguresOfAWrittenLog)
{
    const sim::MatchFigures f = Summarise(kLog, kRoles);
    const sim::TeamFigures& a = f.teams[0];
    const sim::TeamFigures& b = f.teams[1];
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(b.name, "B");

    // Two goals for A: one by its number 2, one off B's goalie; the goal kick is none.
    EXPECT_EQ(a.goals, 2);
    EXPECT_EQ(b.goals, 0);
    ASSERT_EQ(f.goals.size(), 2u);
    EXPECT_EQ(f.goals[0].time, 10);
    EXPECT_EQ(f.goals[0].side, 0);
    EXPECT_EQ(f.goals[0].scorer_side, 0);
    EXPECT_EQ(f.goals[0].scorer, 2);
    EXPECT_EQ(f.goals[1].side, 0);
    EXPECT_EQ(f.goals[1].scorer_side, 1);
    EXPECT_EQ(f.goals[1].scorer, 1);

    // Passes: a kick that a team-mate touches next, also from a set play, not across a
    // stoppage nor to the kicker himself.
    EXPECT_EQ(a.passes, 1);
    EXPECT_EQ(a.passes_to, (std::map<std::string, int>{{"MC", 1}}));
    EXPECT_DOUBLE_EQ(a.pass_length, 10.0);
    EXPECT_EQ(b.passes, 2);
    EXPECT_EQ(b.passes_to, (std::map<std::string, int>{{"DL", 1}, {"goalie", 1}}));
    EXPECT_DOUBLE_EQ(b.pass_length, 19.0 + 51.0);

    // Shots: kicks that reach the goal mouth, banded by the distance from the goal.
    EXPECT_EQ(a.shots, 2);
    EXPECT_EQ(a.shots_by_distance, (std::array<int, 4>{0, 0, 1, 1}));
    EXPECT_EQ(b.shots, 0);

    // Possession: play-on cycles by the side that touched the ball last.
    EXPECT_EQ(f.playon_cycles, 12);
    EXPECT_EQ(a.possession, 7);
    EXPECT_EQ(b.possession, 5);
    EXPECT_EQ(f.positions, 12);

    // The ball across the width in play-on, by the side on the ball.
    EXPECT_EQ(a.ball_abs_y, (std::vector<double>{0, 0, 11, 12, 5, 0, 20}));
    EXPECT_DOUBLE_EQ(MatchSummary::Median(a.ball_abs_y), 5.0);
    EXPECT_EQ(b.ball_abs_y, (std::vector<double>{3, 4, 15, 2, 0}));
    EXPECT_DOUBLE_EQ(MatchSummary::Median(b.ball_abs_y), 3.0);

    // Set plays awarded; the free kick after the catch counts as the catch.
    EXPECT_EQ(a.modes, (std::map<std::string, int>{{"goal_kick", 1}, {"kick_off", 1}}));
    EXPECT_EQ(b.modes, (std::map<std::string, int>{{"kick_off", 2}, {"offside", 1}}));
    EXPECT_EQ(a.catches, 0);
    EXPECT_EQ(b.catches, 1);

    // Per player over the 9 cycles that open in play on: l 2 sent a body command in two
    // (the kick-off's cycle opened in the kick-off); the second one counts over the 17
    // cycles of play.
    const sim::PlayerFigures& l2 = f.players.at({0, 2});
    EXPECT_EQ(l2.playon, 9);
    EXPECT_EQ(l2.without_body, 7);
    EXPECT_EQ(l2.frozen, 0);
    EXPECT_EQ(l2.second_body, 1);
    EXPECT_EQ(l2.refused, (std::map<std::string, int>{{"a second body command in the cycle", 1},
                                                      {"not allowed", 1}}));
    EXPECT_EQ(l2.errors, (std::map<std::string, int>{{"(error illegal_command_form)", 1}}));
    for (const auto& who : {std::pair{0, 1}, std::pair{1, 1}, std::pair{1, 2}}) {
        EXPECT_EQ(f.players.at(who).playon, 9) << who.first << " " << who.second;
        EXPECT_EQ(f.players.at(who).without_body, 9) << who.first << " " << who.second;
        EXPECT_EQ(f.players.at(who).second_body, 0);
    }
    // Frozen in two play-on cycles: neither is his nor one without a body command.
    const sim::PlayerFigures& l3 = f.players.at({0, 3});
    EXPECT_EQ(l3.frozen, 2);
    EXPECT_EQ(l3.playon, 7);
    EXPECT_EQ(l3.without_body, 7);
    EXPECT_EQ(a.playon_acted, 2);
    EXPECT_EQ(b.playon_acted, 0);
    EXPECT_EQ(MatchSummary::TeamBodyShare(f, 0), (std::pair<int, int>{25, 2}));
    EXPECT_EQ(f.time, 17);
    EXPECT_EQ(f.players.size(), 5u);
    // The ball never lay in one spot for a play-on cycle.
    EXPECT_EQ(f.longest_still.cycles, 0);
}

TEST(MatchSummary, PrintedFigures)
{
    MatchSummary summary(kRoles);
    std::istringstream in(kLog);
    summary.read(in);
    std::ostringstream out;
    summary.print(out);
    const std::string text = out.str();
    for (const char* part :
         {"== score\nA 2 : 0 B\n", "time 10: A, scored by A 2 (DL)\n",
          "time 12: A, own goal by B 1 (goalie)\n",
          "shots 2 (under 10 m 0, 10-20 m 0, 20-30 m 1, 30 m and more 1)\n",
          "passes completed 1, mean length 10.0 m\n  by receiver: MC 1\n",
          "possession 58% of 12 play-on cycles\n",
          "A on the ball: median |y| 5.0 m, 43% of 7 cycles beyond 10 m\n",
          "B on the ball: median |y| 3.0 m, 20% of 5 cycles beyond 10 m\n",
          "play modes: kick-offs 2, kick-ins 0, free kicks 0, corners 0, goal kicks 0, "
          "offsides against 1\ngoalie catches 1\n",
          "== ball\nlongest still in play-on: never still\n",
          "play-on player-cycles with a body command: 8% of 25, the lowest 1 with 0% of 9; "
          "play-on cycles with one of its body commands 2\n",
          "A 2: play on 9, without 7, frozen 0, second 1, refused 2, errors 1\n",
          "A 3: play on 7, without 7, frozen 2, second 0, refused 0, errors 0\n"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
}

// The ball across the width of a team never on the ball in play on: said so
// where the log gave the ball's position, and told apart from a log without
// positions in play on, there for both teams.
TEST(MatchSummary, TheWidthOfATeamNeverOnTheBall)
{
    const std::string start = "0 0 connect l 1 \"A\" goalie version 9.2\n"
                              "0 0 connect r 1 \"B\" goalie version 9.2\n"
                              "1 0 referee kick_off_l\n"
                              "1 0 kick l 1 0 0 1 0\n"
                              "1 0 referee play_on\n";
    const char* const none = "ball across the width: no positions logged in play-on\n";
    const struct {
        const char* name;
        const char* lines;
        const char* a;
        const char* b;
    } cases[] = {
        {"positions, only A on the ball", "2 1 pos b 1 0\n3 2 pos b 2 12\n4 3 pos b 3 14\n",
         "ball across the width in play-on, A on the ball: median |y| 12.0 m, 67% of 3 cycles "
         "beyond 10 m\n",
         "ball across the width in play-on, B on the ball: never, in 3 cycles with the ball's "
         "position logged\n"},
        {"no positions", "2 1 touch l 1 1 0\n3 2 touch l 1 2 0\n", none, none},
    };
    for (const auto& c : cases) {
        MatchSummary summary;
        std::istringstream in(start + c.lines + "5 4 referee time_up\n");
        summary.read(in);
        std::ostringstream out;
        summary.print(out);
        const std::string text = out.str();
        const std::size_t b = text.find("== team B");
        ASSERT_NE(b, std::string::npos) << text;
        EXPECT_NE(text.substr(0, b).find(c.a), std::string::npos) << c.name << "\n---\n" << text;
        EXPECT_NE(text.find(c.b, b), std::string::npos) << c.name << "\n---\n" << text;
    }
}

TEST(MatchSummary, DamagedLinesAreSkipped)
{
    const std::string log = std::string(kLog) + "x y referee goal_l_9\n"
                                                "20 18 kick l 2 1\n"
                                                "20 18 touch q 2 1 1\n"
                                                "20 18 recv l 99 (dash 1)\n"
                                                "20 18 referee goal_x_1\n"
                                                "20 18 pos b nan\n"
                                                "-5 0 referee goal_l_3\n";
    const sim::MatchFigures f = Summarise(log, {});
    EXPECT_EQ(f.teams[0].goals, 2);
    EXPECT_EQ(f.teams[0].passes_to, (std::map<std::string, int>{{"number 3", 1}}));
    EXPECT_EQ(f.players.size(), 5u);
}

// The longest the ball lay within a few centimetres of one spot in play on:
// a set play in between ends the stretch, and the ball still during a set play
// does not count.
TEST(MatchSummary, LongestStillBallInPlayOn)
{
    const std::string start = "0 0 connect l 1 \"A\" goalie version 9.2\n"
                              "1 0 referee kick_off_l\n"
                              "1 0 referee play_on\n";
    const struct {
        const char* name;
        const char* lines;
        int cycles, time;
        double x, y;
    } cases[] = {
        {"rolling", "2 1 pos b 1 0\n3 2 pos b 2 0\n4 3 pos b 3 0\n", 0, 0, 0, 0},
        {"still for two cycles",
         "2 1 pos b 1 0\n3 2 pos b 5 5\n4 3 pos b 5.03 5\n5 4 pos b 5 4.97\n", 2, 2, 5, 5},
        // It creeps: the distance counts from where it came to the spot.
        {"creeping", "2 1 pos b 1 0\n3 2 pos b 1.03 0\n4 3 pos b 1.06 0\n5 4 pos b 1.09 0\n", 1, 1,
         1, 0},
        {"the longer of two",
         "2 1 pos b 1 0\n3 2 pos b 1 0\n4 3 pos b 2 0\n5 4 pos b 2 0\n6 5 pos b 2 0\n"
         "7 6 pos b 1 0\n8 7 pos b 1 0\n",
         2, 3, 2, 0},
        {"a set play ends it",
         "2 1 pos b 1 0\n3 2 pos b 1 0\n4 3 referee kick_in_r\n4 3 pos b 1 0\n"
         "5 4 pos b 1 0\n6 5 referee play_on\n6 5 pos b 1 0\n7 6 pos b 1 0\n",
         1, 1, 1, 0},
        // Positions logged every other cycle count the cycles between them.
        {"positions every other cycle", "3 2 pos b -42.95 -0.61\n5 4 pos b -42.95 -0.61\n", 2, 2,
         -42.95, -0.61},
    };
    for (const auto& c : cases) {
        const sim::StillBall s = Summarise(start + c.lines, {}).longest_still;
        EXPECT_EQ(s.cycles, c.cycles) << c.name;
        if (c.cycles == 0)
            continue;
        EXPECT_EQ(s.time, c.time) << c.name;
        EXPECT_DOUBLE_EQ(s.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(s.y, c.y) << c.name;
    }
    MatchSummary summary;
    std::istringstream in(start + "2 1 pos b 42.95 -0.61\n2620 2619 pos b 42.95 -0.61\n");
    summary.read(in);
    std::ostringstream out;
    summary.print(out);
    EXPECT_NE(
        out.str().find("longest still in play-on: 2618 cycles from time 1 at (42.95, -0.61)\n"),
        std::string::npos)
        << out.str();
}

TEST(MatchSummary, ShotsReachTheGoalMouth)
{
    const struct {
        const char* name;
        int side;
        double x, y, vx, vy;
        bool shot;
    } cases[] = {
        {"straight at the goal", 0, 40, 0, 2, 0, true},
        {"wide of the post", 0, 40, 0, 2, 2, false},
        {"away from the goal", 0, 40, 0, -2, 0, false},
        {"too weak to get there", 0, 40, 0, 0.5, 0, false},
        {"right side at its goal", 1, -40, 3, -2, 0, true},
        {"right side toward its own goal", 1, 40, 0, 2, 0, false},
        {"from behind the goal line", 0, 53, 0, 2, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchSummary::IsShot(c.side, c.x, c.y, c.vx, c.vy), c.shot) << c.name;
    EXPECT_EQ(MatchSummary::ShotBand(9.9), 0);
    EXPECT_EQ(MatchSummary::ShotBand(10.0), 1);
    EXPECT_EQ(MatchSummary::ShotBand(29.9), 2);
    EXPECT_EQ(MatchSummary::ShotBand(75.0), 3);
}

TEST(MatchSummary, RolesFromAFormationFile)
{
    std::istringstream formation("442\n1.0 header\nslot 2: left back\nDL\n-26 base x\n"
                                 "slot 10: left striker\nSC\nslot 12: none\nXX\n");
    const std::vector<std::string> roles = MatchSummary::RolesFromFormation(formation);
    ASSERT_EQ(roles.size(), 12u);
    EXPECT_EQ(roles[1], "goalie");
    EXPECT_EQ(roles[2], "DL");
    EXPECT_EQ(roles[10], "SC");
    EXPECT_EQ(roles[3], "");
}

// A pass, a shot and the goal played on the simulator: the summary reads the
// simulator's own lines for them.
TEST(MatchSummary, FiguresOfAMatchOnTheSimulator)
{
    std::ostringstream log;
    auto o = simtest::Options();
    o.log = &log;
    o.log_positions = 1;
    simtest::Harness h(o);
    const int a1 = h.player("A", true);
    const int a2 = h.player("A");
    const int b1 = h.player("B", true);
    const int t = h.trainer();
    h.send(t, "(start)");
    h.send(t, "(change_mode play_on)");
    auto place = [&](int c, sim::Vec pos, double body) {
        h.body(c).pos = pos;
        h.body(c).vel = {};
        h.body(c).body = body;
    };
    const sim::Vec goal{52.5, 0};
    place(a1, {30, 10}, -90);  // facing down the pitch toward a2
    place(a2, {30, -10}, (goal - sim::Vec{30, -10}).dir());
    place(b1, {52, 30}, 0);
    h.match.world().ball.pos = {30, 9.3};
    h.match.world().ball.vel = {};
    h.cycle();
    // A pass that rolls out at a2's feet (about 20 m at this power).
    h.send(a1, "(kick 52 0)");
    h.cycle();
    // a2 shoots at the goal's centre once the ball has come to him.
    bool shot = false;
    for (int i = 0; i < 80 && h.match.world().teams[0].score == 0; ++i) {
        const sim::Vec ball = h.match.world().ball.pos;
        const bool slow = h.match.world().ball.vel.length() < 0.3;
        if (!shot && slow && (ball - h.body(a2).pos).length() < 1.0) {
            const double aim = (goal - ball).dir() - h.body(a2).body;
            h.send(a2, "(kick 100 " + std::to_string(aim) + ")");
            shot = true;
        }
        h.cycle();
    }
    ASSERT_TRUE(shot) << log.str();
    MatchSummary summary(kRoles);
    std::istringstream in(log.str());
    summary.read(in);
    const sim::MatchFigures& f = summary.figures();
    EXPECT_EQ(f.teams[0].passes, 1) << log.str();
    EXPECT_EQ(f.teams[0].passes_to, (std::map<std::string, int>{{"DL", 1}}));
    EXPECT_NEAR(f.teams[0].pass_length, 19.3, 1.0);
    EXPECT_EQ(f.teams[0].shots, 1) << log.str();
    EXPECT_EQ(f.teams[0].shots_by_distance, (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_EQ(f.teams[0].goals, h.match.world().teams[0].score);
    EXPECT_EQ(f.teams[0].goals, 1);
    ASSERT_EQ(f.goals.size(), 1u);
    EXPECT_EQ(f.goals[0].scorer, 2);
    EXPECT_GT(f.playon_cycles, 10);
    EXPECT_GE(f.teams[0].possession, f.playon_cycles - 1);
    EXPECT_EQ(f.teams[1].possession, 0);
    EXPECT_EQ(f.positions, f.playon_cycles);
}

// The checks of a match: strictly each player's share of play-on cycles with a
// body command and play on in a long match; always that no team stopped; and,
// when asked, each team's body commands in enough play-on cycles.
TEST(MatchSummary, ChecksNameThePlayerOrTheTeam)
{
    // Two players a side; the figures each case gives, the rest 100 of 100.
    struct Player {
        int side, unum, playon, without;
    };
    const struct {
        const char* name;
        sim::MatchCheck check;
        std::vector<Player> players;
        int time, playon_cycles, min_acted;
        std::vector<std::string> failed;
        std::vector<std::string> not_judged;  // the shares not judged, for too few play-on cycles
    } cases[] = {
        {"every player keeps up", sim::MatchCheck::strict, {{0, 2, 100, 10}}, 1000, 100, 0, {}, {}},
        {"one player under 90%",
         sim::MatchCheck::strict,
         {{1, 2, 1000, 101}},
         1000,
         1000,
         0,
         {"player B 2: a body command in 89.9% of his 1000 play-on cycles, under 90%"},
         {}},
        {"a share judged over 20 play-on cycles",
         sim::MatchCheck::strict,
         {{0, 2, 20, 3}},
         1000,
         100,
         0,
         {"player A 2: a body command in 85.0% of his 20 play-on cycles, under 90%"},
         {}},
        {"a share over 19 play-on cycles not judged",
         sim::MatchCheck::strict,
         {{0, 2, 19, 2}, {1, 1, 3, 0}, {1, 2, 0, 0}},
         1000,
         100,
         0,
         {},
         {"the body-command share of A's players 2 (19 play-on cycles), each under 20",
          "the body-command share of B's players 1 (3 play-on cycles), 2 (0), each under 20"}},
        {"only a stopped team fails a lenient check",
         sim::MatchCheck::stops,
         {{1, 2, 100, 60}},
         1000,
         100,
         0,
         {},
         {}},
        {"a lenient check judges no player's share, over few cycles either",
         sim::MatchCheck::stops,
         {{0, 2, 5, 5}, {1, 2, 0, 0}},
         1000,
         100,
         0,
         {},
         {}},
        {"a stopped team",
         sim::MatchCheck::stops,
         {{0, 1, 100, 100}, {0, 2, 100, 1}},
         1000,
         100,
         0,
         {"team A stopped: a body command in 49.5% of its 200 play-on player-cycles, under half"},
         {}},
        {"a stopped team strictly",
         sim::MatchCheck::strict,
         {{0, 1, 100, 100}, {0, 2, 100, 1}},
         1000,
         100,
         0,
         {"player A 1: a body command in 0.0% of his 100 play-on cycles, under 90%",
          "team A stopped: a body command in 49.5% of its 200 play-on player-cycles, under half"},
         {}},
        {"no play on in 300 cycles",
         sim::MatchCheck::strict,
         {{0, 1, 0, 0}, {0, 2, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}},
         300,
         0,
         0,
         {"no play on in 300 cycles"},
         {"the body-command share of A's players 1 (0 play-on cycles), 2 (0), each under 20",
          "the body-command share of B's players 1 (0 play-on cycles), 2 (0), each under 20"}},
        {"a shorter match need not reach play on",
         sim::MatchCheck::strict,
         {{0, 1, 0, 0}, {0, 2, 0, 0}, {1, 1, 0, 0}, {1, 2, 0, 0}},
         299,
         0,
         0,
         {},
         {"the body-command share of A's players 1 (0 play-on cycles), 2 (0), each under 20",
          "the body-command share of B's players 1 (0 play-on cycles), 2 (0), each under 20"}},
        {"too few play-on cycles acted in",
         sim::MatchCheck::stops,
         {},
         1000,
         100,
         101,
         {"team A: body commands in 100 play-on cycles, under 101",
          "team B: body commands in 100 play-on cycles, under 101"},
         {}},
        {"enough play-on cycles acted in", sim::MatchCheck::stops, {}, 1000, 100, 100, {}, {}},
    };
    for (const auto& c : cases) {
        sim::MatchFigures f;
        f.teams[0].name = "A";
        f.teams[1].name = "B";
        for (int side = 0; side < 2; ++side) {
            f.teams[static_cast<std::size_t>(side)].playon_acted = 100;
            for (int unum = 1; unum <= 2; ++unum)
                f.players[{side, unum}].playon = 100;
        }
        for (const Player& p : c.players) {
            f.players[{p.side, p.unum}].playon = p.playon;
            f.players[{p.side, p.unum}].without_body = p.without;
        }
        f.time = c.time;
        f.playon_cycles = c.playon_cycles;
        EXPECT_EQ(MatchSummary::Failures(f, c.check, c.min_acted), c.failed) << c.name;
        EXPECT_EQ(MatchSummary::NotJudged(f, c.check), c.not_judged) << c.name;
    }
}

// A reading as the simulator writes it: /proc/stat as the kernel writes it (the
// whole machine's line, then one per processor: user nice system idle iowait
// irq softirq steal guest guest_nice), the monotonic clock it was read at in
// microseconds, then the match's own processor time.
std::string Stat(const std::vector<std::vector<long long>>& processors, long long stamp_us,
                 long long own = 0)
{
    std::string text = "cpu  1 2 3 4 5 6 7 8 0 0\n";
    for (std::size_t k = 0; k < processors.size(); ++k) {
        text += "cpu" + std::to_string(k);
        for (long long v : processors[k])
            text += " " + std::to_string(v);
        text += " 0 0\n";
    }
    return text + "intr 12345 0 0\nctxt 999\nprocs_running 3\nmonotonic_us " +
           std::to_string(stamp_us) + "\nown_ticks " + std::to_string(own) + "\n";
}

sim::ProcessorsBusy Busy(const std::string& list, const std::string& start, const std::string& end)
{
    sim::ProcessorsBusy busy;
    std::istringstream a(start), b(end);
    busy.read(list, a, b, 100);
    return busy;
}

// A failed body-command share, a player's under 90% or a team stopped, names
// the busy share of the match's own processors over it, from their counters
// at its start and its end (steal counted as busy, and named), and the
// processor time of its own programs: processors full of the match itself,
// full of other work, or idle while the team failed, are told apart. The
// processors are said once, on a line before the first failed share; the
// other failures, which no load explains, do not name them; unknown, nothing
// is named.
TEST(MatchSummary, AFailedBodyCommandShareNamesTheMatchsProcessors)
{
    sim::MatchFigures f;
    f.teams[0].name = "A";
    f.teams[1].name = "B";
    f.time = 1000;
    f.playon_cycles = 100;
    f.players[{0, 1}].playon = 100;
    f.players[{0, 1}].without_body = 100;
    f.players[{0, 2}].playon = 100;
    f.players[{0, 2}].without_body = 1;
    f.players[{1, 2}].playon = 1000;
    f.players[{1, 2}].without_body = 101;
    f.players[{1, 2}].refused["no dash before the kick-off"] = 4;
    // Processors 1 and 3 of four, 2 s over the match: 8 and 4 of their 200 ticks idle,
    // 20 of processor 1's steal; processors 0 and 2, not the match's, idle.
    const std::string start = Stat({{0, 0, 0, 500, 0, 0, 0, 0},
                                    {100, 0, 50, 800, 10, 0, 0, 0},
                                    {0, 0, 0, 900, 0, 0, 0, 0},
                                    {300, 5, 20, 70, 0, 1, 1, 0}},
                                   7000000, 1000);
    const std::string end = Stat({{0, 0, 0, 700, 0, 0, 0, 0},
                                  {220, 0, 100, 806, 12, 0, 2, 20},
                                  {0, 0, 0, 1100, 0, 0, 0, 0},
                                  {450, 10, 59, 74, 0, 2, 2, 0}},
                                 9000000, 1120);
    const sim::ProcessorsBusy full = Busy("1,3", start, end);
    ASSERT_TRUE(full.known());
    const std::string load = "the match's processors 1,3 near full: 97% busy over the match (1 "
                             "96%, 3 98%), steal 5%; the match's own programs 1.2 s of the "
                             "processors' 4.0 s";
    EXPECT_EQ(full.text(), load);
    EXPECT_EQ(MatchSummary::Failures(f, sim::MatchCheck::strict, 200, full),
              (std::vector<std::string>{
                  "the 3 body-command shares below failed on " + load,
                  "player A 1: a body command in 0.0% of his 100 play-on cycles, under 90%",
                  "player B 2: a body command in 89.9% of his 1000 play-on cycles, under 90%",
                  "player B 2: 4 commands refused for the play mode, over 3",
                  "team A stopped: a body command in 49.5% of its 200 play-on player-cycles, "
                  "under half",
                  "team A: body commands in 0 play-on cycles, under 200",
                  "team B: body commands in 0 play-on cycles, under 200"}));
    EXPECT_EQ(MatchSummary::Failures(f, sim::MatchCheck::stops, 0, {}),
              (std::vector<std::string>{
                  "player B 2: 4 commands refused for the play mode, over 3",
                  "team A stopped: a body command in 49.5% of its 200 play-on player-cycles, "
                  "under half"}));
    EXPECT_EQ(sim::ProcessorsBusy().text(), "");

    // The same readings for the idle processors 0 and 2: not full, whatever the machine's
    // load; and the affinity list written as a range. A single failed share comes after
    // the processors' line, the other failures before it stay before it.
    const sim::ProcessorsBusy idle = Busy("0,2", start, end);
    EXPECT_EQ(idle.text(), "the match's processors 0,2 not full: 0% busy over the match (0 0%, "
                           "2 0%), steal 0%; the match's own programs 1.2 s of the processors' "
                           "4.0 s");
    EXPECT_EQ(Busy("0-1", start, end).text().substr(0, 50),
              "the match's processors 0-1 not full: 48% busy over");
    EXPECT_EQ(MatchSummary::Failures(f, sim::MatchCheck::stops, 0, idle),
              (std::vector<std::string>{
                  "player B 2: 4 commands refused for the play mode, over 3",
                  "the body-command share below failed on " + idle.text(),
                  "team A stopped: a body command in 49.5% of its 200 play-on player-cycles, "
                  "under half"}));
    // Processors known and no share failed: nothing names them.
    f.players[{0, 1}].without_body = 0;
    f.players[{1, 2}].without_body = 0;
    EXPECT_EQ(
        MatchSummary::Failures(f, sim::MatchCheck::strict, 0, full),
        (std::vector<std::string>{"player B 2: 4 commands refused for the play mode, over 3"}));
}

// The busy share is the time between the readings less each processor's idle
// time, not the busy columns' ticks: the kernel charges a tick whole to what
// runs as it comes, and work in bursts shorter than a tick mostly falls
// between them, while a tickless kernel measures idle time as it goes. Here
// the ticks' sum gives under 70%, the match's own programs took 10% of the
// processors' time, and elapsed time less idle is 95%: near full.
TEST(MatchSummary, TheBusyShareIsElapsedTimeLessIdleNotTheSampledTicks)
{
    // Processors 0 and 1, 10 s between the readings (1000 ticks each): 70 and 30 idle,
    // their busy columns 98 and 80 ticks; the match's own programs 200 ticks.
    const std::string start =
        Stat({{1000, 10, 300, 5000, 40, 2, 3, 0}, {2000, 0, 100, 6000, 0, 0, 0, 0}}, 4000000, 50);
    const std::string end =
        Stat({{1070, 10, 325, 5060, 50, 3, 5, 0}, {2060, 0, 120, 6030, 0, 0, 0, 0}}, 14000000, 250);
    const sim::ProcessorsBusy busy = Busy("0-1", start, end);
    ASSERT_TRUE(busy.known());
    EXPECT_LT(busy.sampled_percent(), 70.0);
    EXPECT_DOUBLE_EQ(busy.busy_percent(), 95.0);
    EXPECT_EQ(busy.text(), "the match's processors 0-1 near full: 95% busy over the match (0 93%, "
                           "1 97%), steal 0%; the match's own programs 2.0 s of the processors' "
                           "20.0 s");

    // The stamps are what the time is: the same counters a second apart leave the
    // processors half busy, and a processor idle for longer than the time between the
    // readings (a tick's rounding at each) is idle, not less than that.
    const sim::ProcessorsBusy second = Busy(
        "0-1", start,
        Stat({{1070, 10, 325, 5060, 50, 3, 5, 0}, {2060, 0, 120, 6030, 0, 0, 0, 0}}, 5000000, 250));
    EXPECT_EQ(second.text(), "the match's processors 0-1 not full: 50% busy over the match (0 "
                             "30%, 1 70%), steal 0%; the match's own programs 2.0 s of the "
                             "processors' 2.0 s");
    const sim::ProcessorsBusy over = Busy("0", Stat({{0, 0, 0, 0, 0, 0, 0, 0}}, 1000000),
                                          Stat({{0, 0, 0, 101, 0, 0, 0, 0}}, 2000000));
    ASSERT_TRUE(over.known());
    EXPECT_EQ(over.busy_percent(), 0.0);

    // Processors busy throughout, 1.000005 s apart: each one's busy time is the
    // elapsed time, whose sum rounds a hair past their product; the share is 100%.
    const sim::ProcessorsBusy full =
        Busy("0-1", Stat({{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}, 1000000),
             Stat({{100, 0, 0, 0, 0, 0, 0, 0}, {100, 0, 0, 0, 0, 0, 0, 0}}, 2000005));
    ASSERT_TRUE(full.known());
    EXPECT_LE(full.busy_percent(), 100.0);
    EXPECT_DOUBLE_EQ(full.busy_percent(), 100.0);
}

// The simulator's own writer of the readings and this reader agree: two
// readings of this machine, taken by the thread that takes the kick-off's,
// read back for the processors this test may run on.
TEST(MatchSummary, TheSimulatorsReadingsOfThisMachineAreRead)
{
    testsupport::TempDir dir;
    for (const char* name : {"counters.start", "counters.end"}) {
        sim::CountersThread reader;
        reader.ask(dir.file(name));
        reader.ask(dir.file("second ask"));
        ASSERT_TRUE(reader.written()) << name;
    }
    EXPECT_EQ(dir.read("second ask"), "");
    EXPECT_FALSE(sim::CountersThread().written());
    std::ifstream status("/proc/self/status");
    std::string line, list;
    while (std::getline(status, line))
        if (line.rfind("Cpus_allowed_list:", 0) == 0)
            list = line.substr(line.find_first_not_of(" \t", 18));
    std::ifstream start(dir.file("counters.start")), end(dir.file("counters.end"));
    sim::ProcessorsBusy busy;
    ASSERT_TRUE(busy.read(list, start, end, sysconf(_SC_CLK_TCK))) << list << "\n"
                                                                   << dir.read("counters.end");
    EXPECT_GE(busy.busy_percent(), 0.0);
    EXPECT_LE(busy.busy_percent(), 100.0);
    EXPECT_EQ(busy.text().rfind("the match's processors " + list + " ", 0), 0u) << busy.text();
}

// The readings are the match script's, but read as outside input: a processor
// missing from the counters, a damaged list, counter or stamp, a stamp or own
// time missing or given twice, an end not after the start, leave the
// processors unknown; a counter that went back counts nothing.
TEST(MatchSummary, ProcessorReadingsThatCannotBeReadLeaveThemUnknown)
{
    const std::string stat = Stat({{1, 0, 0, 9, 0, 0, 0, 0}, {1, 0, 0, 9, 0, 0, 0, 0}}, 1000);
    const std::string ok = Stat({{1, 0, 0, 9, 0, 0, 0, 0}, {1, 0, 0, 9, 0, 0, 0, 0}}, 2000);
    ASSERT_TRUE(Busy("0", stat, ok).known());
    const std::string stamp = "monotonic_us 2000\n";
    const struct {
        const char* list;
        std::string end;
    } cases[] = {
        {"", ok},
        {"2", ok},  // not in the counters
        {"0,", ok},
        {",0", ok},
        {"1-0", ok},
        {"0,0", ok},
        {"0 1", ok},
        {"-1", ok},
        {"99999", ok},
        {"0", "cpu0 1 2 3\n" + stamp + "own_ticks 0\n"},            // too few counters
        {"0", "cpu0 1 2 x 4 5 6 7 8\n" + stamp + "own_ticks 0\n"},  // not a number
        {"0", "cpu0 1 2 3 4 5 6 7 -8\n" + stamp + "own_ticks 0\n"},
        {"0", "cpu0 1 2 3 4 5 6 7 123456789012345678\n" + stamp +
                  "own_ticks 0\n"},  // beyond what adds up
        {"0", "cpu0x 1 2 3 4 5 6 7 8\n" + stamp + "own_ticks 0\n"},
        {"0", "cpu0 1 2 3 4 5 6 7 8\n" + stamp},  // no own time
        {"0", "cpu0 1 2 3 4 5 6 7 8\n" + stamp + "own_ticks -5\n"},
        {"0", "cpu0 1 2 3 4 5 6 7 8\n" + stamp + "own_ticks 1\nown_ticks 2\n"},  // twice
        {"0", "cpu0 1 2 3 4 5 6 7 8\nown_ticks 1\n"},                            // no stamp
        {"0", "cpu0 1 2 3 4 5 6 7 8\n" + stamp + stamp + "own_ticks 1\n"},       // twice
        {"0", "cpu0 1 2 3 4 5 6 7 8\nmonotonic_us 2e3\nown_ticks 1\n"},
        {"0", "cpu0 1 2 3 4 5 6 7 8\nmonotonic_us -2000\nown_ticks 1\n"},
        {"0", "cpu0 1 2 3 4 5 6 7 8\nmonotonic_us 123456789012345678\nown_ticks 1\n"},
        {"0", "cpu0 1 2 3 4 5 6 7 8\nmonotonic_us 1000\nown_ticks 1\n"},  // the start's stamp
        {"0", "cpu0 1 2 3 4 5 6 7 8\nmonotonic_us 999\nown_ticks 1\n"},   // before it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.end);
        EXPECT_FALSE(Busy(c.list, stat, c.end).known());
    }
    // iowait going back, as it may: the processor's share stays within its time; the own
    // time going back counts nothing.
    const sim::ProcessorsBusy back = Busy("0", Stat({{0, 0, 0, 0, 50, 0, 0, 0}}, 3000000, 9),
                                          Stat({{100, 0, 0, 0, 0, 0, 0, 0}}, 4000000, 5));
    ASSERT_TRUE(back.known());
    EXPECT_EQ(back.busy_percent(), 100.0);
    EXPECT_NE(back.text().find("the match's own programs 0.0 s of the processors' 1.0 s"),
              std::string::npos)
        << back.text();
}

// The simulator's priority as it ran, from the "priority" lines of its log:
// raised at the start, or not and why; each lowering by the guard with its
// cycle, each raise again. The lines count no cycle of the match.
TEST(MatchSummary, TheSimulatorsPriorityFromItsLog)
{
    const struct {
        const char* lines;
        const char* text;
    } cases[] = {
        {"", "not said"},
        {"0 0 priority round-robin 99\n", "round-robin 99 throughout"},
        {"0 0 priority ordinary real-time scheduling refused (Operation not permitted)\n",
         "the ordinary priority: real-time scheduling refused (Operation not permitted)"},
        {"0 0 priority ordinary --realtime off\n", "the ordinary priority: --realtime off"},
        {"0 0 priority round-robin 99\n130 100 priority lowered\n131 101 priority raised\n",
         "round-robin 99, lowered 1 time from cycle 130, raised again after it"},
        {"0 0 priority round-robin 99\n130 100 priority lowered\n131 101 priority raised\n"
         "400 370 priority lowered\n401 371 priority raised\n",
         "round-robin 99, lowered 2 times from cycle 130, raised again after each"},
        {"0 0 priority round-robin 99\n130 100 priority lowered\n131 101 priority raised\n"
         "140 110 priority lowered\n141 111 priority held the limit on real-time processor "
         "time at its hard limit\n",
         "round-robin 99, lowered 2 times from cycle 130, at the ordinary priority at the end: "
         "the limit on real-time processor time at its hard limit"},
        {"0 0 priority nonsense\n", "not said"},
        {"0 0 priority round-robin 99999999999999999999\n", "round-robin 0 throughout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        MatchSummary summary;
        std::istringstream in(std::string("0 0 start seed 1 step 100 half 3000\n") + c.lines +
                              "500 400 referee time_over\n");
        summary.read(in);
        EXPECT_EQ(summary.figures().priority.text(), c.text);
        EXPECT_EQ(summary.figures().time, 400);
        EXPECT_EQ(summary.figures().playon_cycles, 0);
    }
}

// The commands the simulator refuses for the play mode, by its own texts: a
// dash, kick or tackle before the kick-off, a move in play on, a catch outside
// play on. They count per player, and over three fail the match under either
// check, naming him; the goalie's move out of his area and one move too many,
// which the mode allows, do not count, nor does a second command.
TEST(MatchSummary, CommandsRefusedForThePlayModeNameThePlayer)
{
    std::ostringstream log;
    auto o = simtest::Options();
    o.log = &log;
    simtest::Harness h(o);
    const int a1 = h.player("A", true);
    const int a2 = h.player("A");
    const int b1 = h.player("B");
    const int t = h.trainer();
    for (const char* c : {"(dash 50)", "(kick 50 0)", "(tackle 50)"}) {
        h.send(a2, c);
        h.send(b1, "(dash 50)");
        h.cycle();
    }
    h.send(a1, "(catch 0)");
    h.cycle();
    h.send(t, "(change_mode play_on)");
    h.cycle();
    h.send(a2, "(move -10 0)");
    h.send(b1, "(turn 10)");
    h.send(b1, "(turn 20)");
    h.cycle();
    const std::string written = "90 80 not_carried_out l 1 (move -50 0): the goalie moves with the "
                                "ball only in its area\n"
                                "91 81 error l 1 (error too_many_moves) for (move -45 0): refused "
                                "at the step\n";
    MatchSummary summary;
    std::istringstream in(log.str() + written);
    summary.read(in);
    const sim::MatchFigures& f = summary.figures();
    EXPECT_EQ(f.players.at({0, 2}).refused_for_mode(), 4) << log.str();
    EXPECT_EQ(f.players.at({1, 1}).refused_for_mode(), 3) << log.str();
    EXPECT_EQ(f.players.at({0, 1}).refused_for_mode(), 1) << log.str();
    const std::string a2_failed = "player A 2: 4 commands refused for the play mode, over 3";
    for (const sim::MatchCheck check : {sim::MatchCheck::strict, sim::MatchCheck::stops}) {
        std::vector<std::string> for_mode;
        for (const std::string& line : MatchSummary::Failures(f, check))
            if (line.find("refused for the play mode") != std::string::npos)
                for_mode.push_back(line);
        EXPECT_EQ(for_mode, std::vector<std::string>{a2_failed});
    }
}

// The simulator logs each cycle a tackle freezes a player in; the summary
// counts those apart from his play-on cycles, so that the player who rightly
// sends nothing while frozen has none without a body command.
TEST(MatchSummary, CyclesFrozenByATackleOnTheSimulator)
{
    std::ostringstream log;
    auto o = simtest::Options();
    o.log = &log;
    simtest::Harness h(o);
    const int a1 = h.player("A");
    const int t = h.trainer();
    h.send(t, "(start)");
    h.send(t, "(change_mode play_on)");
    h.cycle();
    h.send(a1, "(tackle 50)");
    h.cycle();
    // Frozen for tackle_cycles (10), then he plays on.
    const int frozen = h.match.world().params.tackle_cycles;
    for (int i = 0; i < frozen; ++i)
        h.cycle();
    // One cycle without a body command, then five with one.
    h.cycle();
    for (int i = 0; i < 5; ++i) {
        h.send(a1, "(dash 10)");
        h.cycle();
    }
    std::istringstream lines(log.str());
    std::string line;
    int logged = 0;
    while (std::getline(lines, line))
        logged += line.find(" frozen l 1") != std::string::npos;
    EXPECT_EQ(logged, frozen) << log.str();
    MatchSummary summary;
    std::istringstream in(log.str());
    summary.read(in);
    const sim::PlayerFigures& p = summary.figures().players.at({0, 1});
    EXPECT_EQ(p.frozen, frozen) << log.str();
    // The cycle of the tackle, the one without and the five dashes.
    EXPECT_EQ(p.playon, 7) << log.str();
    EXPECT_EQ(p.without_body, 1) << log.str();
}

}  // namespace

// The players' reports of a data file not read, as their own diagnostic
// lines word them, and the lines that are none.
TEST(DataFileReports, TheLinesThatReportAFileNotRead)
{
    struct Case {
        const char* line;
        bool reported;
        const char* path;
        const char* option;
    };
    const Case cases[] = {
        {"A (player 3, time 0): data file data/kick_oa_a (kick_oa_weightfile_a) cannot be read: "
         "its kick planner tries the grid's cells unweighted, in order",
         true, "data/kick_oa_a", "kick_oa_weightfile_a"},
        {"A (player 3, time 0): data file data/roletypes (player_type_file) cannot be used, it is "
         "not in its reader's form: every role plays without a type",
         true, "data/roletypes", "player_type_file"},
        {"B (player 2, time 0): load weight file data/FMDefenseweight failed: the defensive "
         "formation net answers 0",
         true, "data/FMDefenseweight", ""},
        {"B (player 2, time 0): load weightfile data/OffSenweight failed: the offensive "
         "sensitivity net answers 0",
         true, "data/OffSenweight", ""},
        {"A (player 0, time 0): option file data/player.conf cannot be read: its options keep "
         "their defaults",
         true, "data/player.conf", "-file"},
        // As the player writes it: he reads the option file before he has a team or number.
        {"option file data/player.conf cannot be read: its options keep their defaults", true,
         "data/player.conf", "-file"},
        {"option file  cannot be read: its options keep their defaults", false, "", ""},
        {"an option file data/player.conf cannot be read", false, "", ""},
        {"A (player 2, time 30): Should know dirChng when know number", false, "", ""},
        {"A (player 2, time 31): Miss 1 dashes", false, "", ""},
        {"A (player 2, time 600): wait 312, fail 20", false, "", ""},
        // Not a player's diagnostic line, or no file in it.
        {"data file data/kick_oa_a (kick_oa_weightfile_a) cannot be read: ...", false, "", ""},
        {"A (player 3, time 0): data file  (kick_oa_weightfile_a) cannot be read: ...", false, "",
         ""},
        {"A (player 3, time 0): data file data/kick_oa_a (kick_oa_weightfile_a", false, "", ""},
        {"A (player 3, time 0): load weight file data/CBweight", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sim::UnreadFile file;
        EXPECT_EQ(sim::DataFileReports::FromLine(c.line, &file), c.reported);
        if (c.reported) {
            EXPECT_EQ(file.path, c.path);
            EXPECT_EQ(file.option, c.option);
        }
    }
}

// A match's output folder: each player and file not read is named once, in
// the section and as a failure; the coach's files and others are not a
// player's; a team whose players read everything says so.
TEST(DataFileReports, AFolderOfOutputsNamesEachPlayerAndFile)
{
    testsupport::TempDir dir;
    const std::string noise = "A (player 1, time 5): Should know dirChng when know number\n";
    dir.write("A-1.out", noise + "A (player 1, time 600): wait 300, fail 2\n");
    dir.write("A-1.err", "");
    // Started again after giving up: the same report twice, once named.
    const std::string kick =
        "A (player 2, time 0): data file data/kick_oa_a (kick_oa_weightfile_a) cannot be read: "
        "its kick planner tries the grid's cells unweighted, in order\n";
    dir.write("A-2.out", kick + noise + kick +
                             "A (player 2, time 0): load weight file data/FMOffenseweight failed: "
                             "the offensive formation net answers 0\n");
    dir.write("A-2.err", "");
    dir.write("A-coach.out", "data file data/x (y) cannot be read\n");
    // The option file's line as the player writes it, first in his output.
    dir.write("B-1.out", "option file data/player.conf cannot be read: its options keep their "
                         "defaults\n" +
                             noise);
    dir.write("B-1.err", "");
    dir.write("B-2.out", "");
    dir.write("sim.log", kick);

    sim::DataFileReports reports;
    ASSERT_TRUE(reports.read_folder(dir.path()));
    EXPECT_EQ(reports.started(), (std::map<std::string, int>{{"A", 2}, {"B", 2}}));
    EXPECT_EQ(reports.failures(),
              (std::vector<std::string>{
                  "data/player.conf (-file) not read by player B 1: it then looked for its data "
                  "files at their defaults in the folder it was started in",
                  "data file data/FMOffenseweight not read by player A 2",
                  "data file data/kick_oa_a (kick_oa_weightfile_a) not read by player A 2"}));
    std::ostringstream printed;
    reports.print(printed);
    EXPECT_EQ(printed.str(),
              "== data files\n"
              "A: 2 players started with -file data/player.conf, 2 data files not read\n"
              "  data/FMOffenseweight: player 2\n"
              "  data/kick_oa_a (kick_oa_weightfile_a): player 2\n"
              "B: 2 players started with -file data/player.conf, 1 data file not read\n"
              "  data/player.conf (-file): player 1\n");

    sim::DataFileReports clean;
    testsupport::TempDir other;
    other.write("A-1.out", noise);
    ASSERT_TRUE(clean.read_folder(other.path()));
    EXPECT_TRUE(clean.failures().empty());
    std::ostringstream line;
    clean.print(line);
    EXPECT_EQ(
        line.str(),
        "== data files\nA: 1 player started with -file data/player.conf, every data file read\n");
    EXPECT_FALSE(sim::DataFileReports().read_folder(dir.file("missing")));
}

// No option file read: every player then looks for his data files at their defaults,
// bare names in the folder he was started in. The cause is said first, once, with the
// players; each default file missed once, by the path tried; nothing three times over.
TEST(DataFileReports, AnOptionFileNotReadIsSaidOnceFirstWithTheDefaultsAsTried)
{
    testsupport::TempDir dir;
    const std::string missed =
        "option file data/player.conf cannot be read: its options keep their defaults\n";
    for (const char* team : {"A", "B"})
        for (int n = 1; n <= 3; ++n) {
            const std::string head =
                std::string(team) + " (player " + std::to_string(n) + ", time 0): ";
            dir.write(std::string(team) + "-" + std::to_string(n) + ".out",
                      missed + head + "load weight file DF_Senweight failed: x\n" + head +
                          "load weightfile OffSenweight failed: y\n");
        }
    // One more in team B who read his options and missed a file they name.
    dir.write("B-4.out", "B (player 4, time 0): data file data/kick_oa_a (kick_oa_weightfile_a) "
                         "cannot be read: z\n");
    sim::DataFileReports reports;
    reports.set_players_folder("/home/team/");
    ASSERT_TRUE(reports.read_folder(dir.path()));
    EXPECT_EQ(reports.failures(),
              (std::vector<std::string>{
                  "data/player.conf (-file) not read by players A 1 2 3, B 1 2 3: each then "
                  "looked for its data files at their defaults in /home/team/",
                  "data file /home/team/DF_Senweight not read by players A 1 2 3, B 1 2 3",
                  "data file /home/team/OffSenweight not read by players A 1 2 3, B 1 2 3",
                  "data file data/kick_oa_a (kick_oa_weightfile_a) not read by player B 4"}));
    std::ostringstream printed;
    reports.print(printed);
    EXPECT_EQ(printed.str(),
              "== data files\n"
              "A: 3 players started with -file data/player.conf, 3 data files not read\n"
              "  data/player.conf (-file): all 3 players\n"
              "  /home/team/DF_Senweight: all 3 players\n"
              "  /home/team/OffSenweight: all 3 players\n"
              "B: 4 players started with -file data/player.conf, 4 data files not read\n"
              "  data/player.conf (-file): players 1 2 3\n"
              "  /home/team/DF_Senweight: players 1 2 3\n"
              "  /home/team/OffSenweight: players 1 2 3\n"
              "  data/kick_oa_a (kick_oa_weightfile_a): player 4\n");

    // Every player of the match: "all", the folder named without a slash of its own.
    testsupport::TempDir whole;
    whole.write("A-1.out", missed);
    whole.write("B-1.out", missed);
    sim::DataFileReports everyone;
    everyone.set_players_folder("/home/team");
    ASSERT_TRUE(everyone.read_folder(whole.path()));
    EXPECT_EQ(everyone.failures(),
              (std::vector<std::string>{"data/player.conf (-file) not read by all 2 players: each "
                                        "then looked for its data files at their defaults in "
                                        "/home/team"}));
}
