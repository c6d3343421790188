// The referee's ball rules, by scenes with the ball's path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/referee.h"
#include "simtest.h"

using sim::Vec;
using simtest::Harness;

namespace {

// Three players a side, started and put in play_on by the trainer, lined up on y = -25: A at x
// -10, -15, -20 and B at 10, 15, 20.
struct Scene {
    Harness h;
    int trainer = -1;
    std::vector<int> a, b;

    Scene()
    {
        for (int i = 0; i < 3; ++i)
            a.push_back(h.player("A"));
        for (int i = 0; i < 3; ++i)
            b.push_back(h.player("B"));
        trainer = h.trainer();
        h.send(trainer, "(start)");
        h.send(trainer, "(change_mode play_on)");
        for (std::size_t i = 0; i < 3; ++i) {
            at(a[i], {-10.0 - 5.0 * static_cast<double>(i), -25});
            at(b[i], {10.0 + 5.0 * static_cast<double>(i), -25});
        }
        // Drops everything heard during setup so referee() returns only what the scene itself
        // causes.
        h.clear();
    }
    sim::Player& p(int c) { return h.body(c); }
    void at(int c, Vec pos, double body = 0)
    {
        p(c).pos = pos;
        p(c).vel = {};
        p(c).body = body;
    }
    void ball(Vec pos, Vec vel = {})
    {
        h.match.world().ball.pos = pos;
        h.match.world().ball.vel = vel;
    }
    Vec ball_pos() { return h.match.world().ball.pos; }
    void touched_by(int c)
    {
        sim::World& w = h.match.world();
        // last_touch holds an index into world.players, found by pointer difference; this needs
        // body(c) to return an element of that same vector.
        w.last_touch = static_cast<int>(&p(c) - w.players.data());
    }
    // The referee's calls are read from what a[0] heard.
    std::vector<std::string> referee() { return h.got(a[0], "(hear"); }
    std::string mode() { return h.match.world().mode.name(); }
};

// Takes the text after "referee " and drops the final closing parenthesis, adding a space after
// each; "... referee goal_l_1)" becomes "goal_l_1 ".
std::string Words(const std::vector<std::string>& heard)
{
    std::string out;
    for (const std::string& h : heard)
        out += h.substr(h.find("referee ") + 8, h.size() - h.find("referee ") - 9) + " ";
    return out;
}

}  // namespace

// A ball at x 52 moving +1 crosses the right goal line: the left side scores, the score reads 1 0
// for A and 0 1 for B, the 49 cycles after stay silent, and on the 50th the kick-off goes to the
// right side with the ball at the centre.
TEST(Referee, AGoalThenTheKickOffOfTheOtherSide)
{
    Scene s;
    s.at(s.b[0], {40, 0}, 0);  // in the other half: sent back before the kick-off
    s.ball({52, 0}, {1, 0});
    s.h.cycle();
    EXPECT_EQ(Words(s.referee()), "goal_l_1 ");
    s.h.send(s.a[0], "(score)");
    EXPECT_EQ(s.h.last(s.a[0], "(score").substr(0, 7), "(score ");
    EXPECT_NE(s.h.last(s.a[0], "(score").find(" 1 0)"), std::string::npos);
    s.h.send(s.b[0], "(score)");
    EXPECT_NE(s.h.last(s.b[0], "(score").find(" 0 1)"), std::string::npos);
    s.h.clear();
    s.h.cycle(49);
    EXPECT_TRUE(s.referee().empty());
    s.h.cycle();
    EXPECT_EQ(Words(s.referee()), "before_kick_off kick_off_r ");
    EXPECT_GT(s.p(s.b[0]).pos.x, 0);
    EXPECT_NEAR(s.ball_pos().length(), 0, 1e-9);
}

// Who touched last decides the call and where the ball is placed: kick-ins on the touch line,
// corners at (±51.5, 33), goal kicks at x 47 with y ±9.16 taking the sign of the ball's y.
TEST(Referee, OutsByWhoTouchedLast)
{
    const struct {
        Vec ball, vel;
        bool left_touched;
        const char* word;
        Vec spot;
    } cases[] = {
        {{10, 33.5}, {0.5, 1}, true, "kick_in_r ", {10.25, 34}},
        {{-20, -33.8}, {0, -1}, false, "kick_in_l ", {-20, -34}},
        {{52, 20}, {1, 0}, false, "corner_kick_l ", {51.5, 33}},
        {{52, -20}, {1, 0}, true, "goal_kick_r ", {47, -9.16}},
        {{-52, 10}, {-1, 0}, true, "corner_kick_r ", {-51.5, 33}},
        {{52, 7.2}, {1, 0}, true, "goal_kick_r ", {47, 9.16}},
    };
    for (const auto& c : cases) {
        Scene s;
        s.touched_by(c.left_touched ? s.a[0] : s.b[0]);
        s.ball(c.ball, c.vel);
        s.h.cycle();
        EXPECT_EQ(Words(s.referee()), c.word) << c.ball.x << " " << c.ball.y;
        EXPECT_NEAR(s.ball_pos().x, c.spot.x, 1e-9) << c.word;
        EXPECT_NEAR(s.ball_pos().y, c.spot.y, 1e-9) << c.word;
    }
}

// B kicks from the goal kick spot toward -x; the mode holds while the ball is inside the area and
// turns to play_on within five cycles once the ball passes x 36 (52.5 - 16.5).
TEST(Referee, AGoalKickIsInPlayOnceTheBallLeavesTheArea)
{
    Scene s;
    s.touched_by(s.a[0]);
    s.ball({52, -20}, {1, 0});
    s.h.cycle();
    ASSERT_EQ(s.mode(), "goal_kick_r");
    s.at(s.b[0], {47.5, -9.16}, 180);
    s.h.clear();
    s.h.send(s.b[0], "(kick 100 0)");
    s.h.cycle();
    EXPECT_EQ(s.mode(), "goal_kick_r");
    EXPECT_LT(s.ball_pos().x, 47);
    s.h.cycle(5);
    EXPECT_EQ(Words(s.referee()), "play_on ");
    EXPECT_LT(s.ball_pos().x, 52.5 - 16.5);
}

// a[1] at x 40 is beyond the second-last defender at 30, so the pass marks it; when it then kicks,
// offside_l is called, and 30 cycles later free_kick_r follows with a[1] at least 9.15 from the
// ball.
TEST(Referee, OffsideOfAMarkedAttackerWhoKicks)
{
    Scene s;
    s.at(s.a[0], {0, 0}, 0);     // the passer, with the ball
    s.at(s.a[1], {40, 0}, 0);    // beyond the second-last defender
    s.at(s.a[2], {-5, 10}, 0);   // in the own half: never offside
    s.at(s.b[0], {30, 5}, 180);  // second-last defender
    s.at(s.b[1], {50, 0}, 180);  // last
    s.at(s.b[2], {20, 20}, 180);
    s.ball({0.4, 0});
    s.h.send(s.a[0], "(kick 10 90)");
    s.h.cycle();
    EXPECT_TRUE(s.p(s.a[1]).offside_mark);
    EXPECT_FALSE(s.p(s.a[2]).offside_mark);
    s.ball({40.5, 0});
    s.h.send(s.a[1], "(kick 50 0)");
    s.h.cycle();
    EXPECT_EQ(Words(s.referee()), "offside_l ");
    s.h.clear();
    s.h.cycle(30);
    EXPECT_EQ(Words(s.referee()), "free_kick_r ");
    EXPECT_GE((s.p(s.a[1]).pos - s.ball_pos()).length(), 9.15 - 1e-9);
}

// On the free kick the other side is pushed to exactly 9.15 from the ball while the taking side
// stays put; 200 cycles without a kick bring a drop ball, and none is called by cycle 198.
TEST(Referee, SetPlayClearanceAndDropBall)
{
    Scene s;
    s.ball({0, 10});
    s.at(s.b[0], {2, 10}, 0);
    s.at(s.a[0], {1, 11}, 0);  // the taking side may stay
    s.h.send(s.trainer, "(change_mode free_kick_l)");
    s.h.cycle();
    EXPECT_NEAR((s.p(s.b[0]).pos - s.ball_pos()).length(), 9.15, 1e-9);
    EXPECT_LT((s.p(s.a[0]).pos - s.ball_pos()).length(), 2);
    s.h.clear();
    s.h.cycle(198);
    EXPECT_TRUE(s.referee().empty());
    s.h.cycle(2);
    EXPECT_EQ(Words(s.referee()), "drop_ball play_on ");
}

// The ball stays on its spot for a cycle of kick_in_l; the first kick by the taking side ends the
// set play with play_on.
TEST(Referee, AKickTakesTheSetPlay)
{
    Scene s;
    s.h.send(s.trainer, "(change_mode kick_in_l)");
    s.ball({5, -25});
    s.at(s.a[0], {4.6, -25}, 0);
    s.h.clear();
    s.h.cycle();
    EXPECT_NEAR(s.ball_pos().x, 5, 1e-9);  // at its spot until kicked
    s.h.send(s.a[0], "(kick 50 0)");
    s.h.cycle();
    EXPECT_EQ(Words(s.referee()), "play_on ");
    EXPECT_GT(s.ball_pos().x, 5.5);
}
