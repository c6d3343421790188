// see and sense_body: scenes built on the match state, the texts they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "core/sensors.h"
#include "simtest.h"

using sim::Vec;

namespace {

// A bare World, not a running match, with noise off; the observer is players.front() at the origin
// facing 0, and add appends a copy whose client is its index.
struct SceneSensors {
    sim::World world;
    sim::Random random{11};

    SceneSensors()
    {
        world.params.noise = false;
        world.teams[0].name = "A";
        world.teams[1].name = "B";
        add(sim::Side::Left, 1, {0, 0}, 0);  // the observer
    }
    // The returned reference points into world.players and stays valid only until the next add.
    sim::Player& add(sim::Side side, int unum, Vec pos, double body)
    {
        sim::Player p;
        p.client = static_cast<int>(world.players.size());
        p.side = side;
        p.unum = unum;
        p.pos = pos;
        p.body = body;
        world.players.push_back(p);
        return world.players.back();
    }
    sim::Player& me() { return world.players.front(); }
    std::string see() { return sim::SeeText(world, me(), random); }
    bool sees(const std::string& object) { return see().find(object) != std::string::npos; }
};

}  // namespace

TEST(Quantization, RoundsTheLogarithmAndTheResult)
{
    const struct {
        double d, step, seen;
    } cases[] = {{25.3, 0.1, 24.5}, {47.2, 0.1, 49.4}, {47.2, 0.01, 47.0}, {10, 0.1, 10.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(sim::SeenDistance(c.d, c.step), c.seen, 1e-9) << c.d;
}

TEST(See, DistancesOfPlayersAndFlags)
{
    SceneSensors s;
    // The ball is moved far away so its entry cannot match the text looked for.
    s.world.ball.pos = {500, 500};
    s.add(sim::Side::Right, 2, {25.3, 0}, 180);
    EXPECT_TRUE(s.sees(" 24.5 0)")) << s.see();
    SceneSensors far;
    far.world.ball.pos = {500, 500};
    far.add(sim::Side::Right, 2, {47.2, 0}, 180);
    EXPECT_TRUE(far.sees(" 49.4 0)")) << far.see();
    SceneSensors flag;
    flag.me().pos = {-47.2, 0};
    EXPECT_TRUE(flag.sees("((f c) 47 0)")) << flag.see();
}

TEST(See, DirectionsAreRoundedIntegers)
{
    const struct {
        double deg;
        const char* text;
    } cases[] = {{12.6, "((b) 10 13 "}, {-12.4, "((b) 10 -12 "}, {0.4, "((b) 10 0 "}};
    for (const auto& c : cases) {
        SceneSensors s;
        s.world.ball.pos = Vec::Polar(10, c.deg);
        EXPECT_TRUE(s.sees(c.text)) << c.deg << " " << s.see();
    }
}

// The cone's edge moves with width: 22 in and 23 out for width 0, 44/46 for 1, 89/91 for 2; a ball
// outside the cone but only 2.5 away still appears, as (B) with distance and direction.
TEST(See, ConeEdgesByWidth)
{
    const struct {
        int width;
        double deg, dist;
        const char* expected;  // "" when the ball is not in the message
    } cases[] = {
        {1, 44, 10, "((b) 10 44 "},
        {1, 46, 10, ""},
        {1, 46, 2.5, "((B) 2.5 46)"},
        {0, 22, 10, "((b) 10 22 "},
        {0, 23, 10, ""},
        {2, 89, 10, "((b) 10 89 "},
        {2, 91, 10, ""},
        {1, -44, 10, "((b) 10 -44 "},
        {1, -46, 10, ""},
    };
    for (const auto& c : cases) {
        SceneSensors s;
        s.me().width = c.width;
        s.world.ball.pos = Vec::Polar(c.dist, c.deg);
        const std::string text = s.see();
        if (*c.expected == '\0')
            EXPECT_EQ(text.find("(b)"), std::string::npos) << c.deg << " " << text;
        else
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.deg << " " << text;
    }
}

TEST(See, HeadFacingTurnsTheCone)
{
    SceneSensors s;
    s.me().body = 30;
    s.me().neck = 40;
    s.world.ball.pos = Vec::Polar(10, 100);
    // Body 30 plus neck 40 faces 70, so a ball at 100 is seen at 30.
    EXPECT_TRUE(s.sees("((b) 10 30 ")) << s.see();
}

// With low quality, ball, players and lines carry a direction only.
TEST(See, LowQualityGivesDirectionsOnly)
{
    SceneSensors s;
    s.me().high = false;
    s.world.ball.pos = Vec::Polar(10, 20);
    s.add(sim::Side::Right, 3, Vec::Polar(5, -10), 0);
    const std::string text = s.see();
    EXPECT_NE(text.find("((b) 20)"), std::string::npos) << text;
    EXPECT_NE(text.find("((p \"B\" 3) -10)"), std::string::npos) << text;
    EXPECT_NE(text.find("((l r) 90))"), std::string::npos) << text;
}

// Over 50 seeds a player 19 away always shows its number, one 41 away never does, and one 61 away
// also loses its team and shows as (p).
TEST(See, IdentitiesByDistance)
{
    const struct {
        double dist;
        bool number_always, number_never, anonymous;
    } cases[] = {{19, true, false, false}, {41, false, true, false}, {61, false, true, true}};
    for (const auto& c : cases) {
        for (int i = 0; i < 50; ++i) {
            SceneSensors s;
            s.random = sim::Random(static_cast<std::uint64_t>(i));
            s.world.ball.pos = {500, 500};
            s.me().pos = {-30, 0};
            s.add(sim::Side::Right, 4, {-30 + c.dist, 0}, 0);
            const std::string text = s.see();
            if (c.number_always) {
                EXPECT_NE(text.find("((p \"B\" 4) "), std::string::npos) << text;
            }
            if (c.number_never) {
                EXPECT_EQ(text.find("\"B\" 4"), std::string::npos) << text;
            }
            if (c.anonymous) {
                EXPECT_NE(text.find("((p) "), std::string::npos) << text;
            }
        }
    }
}

TEST(See, NearPlayersCarryChangesAndFacings)
{
    SceneSensors s;
    s.world.ball.pos = {500, 500};
    sim::Player& o = s.add(sim::Side::Left, 5, {10, 0}, 90);
    o.neck = 30;
    o.goalie = true;
    o.vel = {0, 1};
    // Velocity (0, 1) at distance 10 along the facing gives a distance change of 0 and a direction
    // change of 1/10 rad ≈ 5.7°; the facings are body 90 and head 90 + 30 = 120.
    EXPECT_TRUE(s.sees("((p \"A\" 5 goalie) 10 0 0 5.7 90 120)")) << s.see();
}

// The line comes last, with its direction measured from the facing: body 30 turns the right line
// from 90 to 60.
TEST(See, LinesComeLastWithDistanceAndDirection)
{
    const struct {
        double body;
        const char* last;
    } cases[] = {{0, "((l r) 52.5 90))"},
                 {30, "((l r) 60.3 60))"},
                 {-90, "((l t) 34.1 90))"},
                 {180, "((l l) 52.5 90))"}};
    for (const auto& c : cases) {
        SceneSensors s;
        s.me().body = c.body;
        const std::string text = s.see();
        const std::string tail = c.last;
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    }
}

// Each case sends its commands in one cycle and checks the counters: turn_neck 120 is held to 90,
// a second turn_neck or turn in the same cycle counts once, a kick after a turn is not counted,
// and a say that is too long, a dash of nan or a dash before the kick-off counts 0.
TEST(SenseBody, CommandsAndTheFieldsTheyChange)
{
    const struct {
        std::vector<const char*> commands;
        std::vector<const char*> fields;
    } cases[] = {
        {{"(change_view narrow low)"}, {"(view_mode low narrow)", "(change_view 1)"}},
        {{"(turn_neck 30.00)"}, {"(head_angle 30)", "(turn_neck 1)"}},
        {{"(turn_neck 120)"}, {"(head_angle 90)"}},
        {{"(turn_neck 30)", "(turn_neck 30)"}, {"(head_angle 30)", "(turn_neck 1)"}},
        {{"(attentionto A 2)"}, {"(focus (target l 2) (count 1))"}},
        {{"(attentionto A 2)", "(attentionto off)"}, {"(focus (target l 2) (count 1))"}},
        {{"(attentionto off)", "(attentionto A 2)"}, {"(focus (target none) (count 1))"}},
        {{"(say hello)"}, {"(say 1)"}},
        {{"(say this_is_far_too_long)"}, {"(say 0)"}},
        {{"(turn 10)", "(turn 20)"}, {"(turn 1)"}},
        {{"(turn 90)", "(kick 50 0)"}, {"(turn 1)", "(kick 0)"}},
        {{"(pointto 10 0)"}, {"(target 10 0) (count 1))"}},
        {{"(move -10 0)"}, {"(move 1)"}},
        {{"(dash nan)"}, {"(dash 0)"}},
        {{"(dash 100)"}, {"(dash 0)"}},  // no dash before the kick-off
    };
    for (const auto& c : cases) {
        simtest::Harness h;
        const int me = h.player("A");
        h.player("A");
        for (const char* cmd : c.commands)
            h.send(me, cmd);
        h.cycle();
        const std::string sb = h.last(me, "(sense_body");
        for (const char* f : c.fields)
            EXPECT_NE(sb.find(f), std::string::npos) << c.commands.front() << " " << sb;
    }
}

// A fresh player's first sense_body, in full and in field order.
TEST(SenseBody, FullForm)
{
    simtest::Harness h;
    const int me = h.player("A");
    h.cycle();
    EXPECT_EQ(h.last(me, "(sense_body"),
              "(sense_body 0 (view_mode high normal) (stamina 4000 1) (speed 0 0) (head_angle 0) "
              "(kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) "
              "(change_view 0) (arm (movable 0) (expires 0) (target 0 0) (count 0)) "
              "(focus (target none) (count 0)) (tackle (expires 0) (count 0)))");
}
