// The models with noise off: movement, turns, kicks, catches, tackles,
// stamina, collisions and posts, moves, and faults in their arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/actions.h"
#include "core/physics.h"
#include "simtest.h"

using sim::Vec;
using simtest::Harness;

namespace {

// A match in play_on with the given players of A (left) and B (right).
struct Play {
    // Drives the match; every client id below comes from it.
    Harness h;
    // Stays -1 until the constructor registers the trainer.
    int trainer = -1;
    // Client ids of side A (left) and side B (right), in the order they joined.
    std::vector<int> a, b;

    // With goalie set, only the first player of A joins as goalie.
    explicit Play(int left = 1, int right = 1, bool goalie = false)
    {
        for (int i = 0; i < left; ++i)
            a.push_back(h.player("A", goalie && i == 0));
        for (int i = 0; i < right; ++i)
            b.push_back(h.player("B"));
        // The trainer joins after all players, so its commands start the match and put it in
        // play_on before any test acts.
        trainer = h.trainer();
        h.send(trainer, "(start)");
        h.send(trainer, "(change_mode play_on)");
        // Sends the ball well away from both teams.
        h.send(trainer, "(move (ball) 0 30)");
        // Players are spread by client id, e.g. client 2 of A goes to (-26, -20), so none overlap
        // each other or the ball.
        for (int c : a)
            h.body(c).pos = {-20.0 - 3 * c, -20};
        for (int c : b)
            h.body(c).pos = {20.0 + 3 * c, 20};
        // Clearing after setup means the later got() checks see only messages caused by the test
        // itself.
        h.clear();
    }
    sim::Player& p(int client) { return h.body(client); }
    sim::Ball& ball() { return h.match.world().ball; }
    // Velocity is zeroed so that no earlier motion carries into the case being checked.
    void place(int client, Vec pos, double body)
    {
        p(client).pos = pos;
        p(client).body = body;
        p(client).vel = {};
    }
    // One player's commands carried out at once, without moving anything.
    void carry_out(int client, const std::string& command)
    {
        h.send(client, command);
        // The ball's acc can be read before the physics step consumes it.
        h.match.actions().carry_out(p(client));
    }
};

}  // namespace

TEST(Movement, TheBallDecaysAndTravelsAtMost45)
{
    Vec pos, vel, acc{2.7, 0};
    // From the next test, the first three fields are the acceleration limit, the speed limit and
    // the decay; 0.94 is the ball's decay.
    sim::Motion ball{2.7, 2.7, 0.94, 0.0, 0.085};
    sim::Physics::Move(pos, vel, acc, ball, nullptr);
    EXPECT_NEAR(pos.x, 2.7, 1e-9);
    sim::Physics::Move(pos, vel, acc, ball, nullptr);
    // The second step adds 2.7 × 0.94 = 2.538. That means Move consumed the acceleration after the
    // first step; had it stayed, the speed would clip to 2.7 and the step would be 2.7 again.
    EXPECT_NEAR(pos.x, 2.7 + 2.538, 1e-9);
    for (int i = 0; i < 3000; ++i)
        sim::Physics::Move(pos, vel, acc, ball, nullptr);
    // The travel is the geometric sum 2.7 / (1 − 0.94) = 45, reached only from below.
    EXPECT_LE(pos.x, 45.0);
    EXPECT_GT(pos.x, 44.99);
}

TEST(Movement, ClipsOfAccelerationAndSpeedPerType)
{
    Vec pos, vel, acc{3, 0};
    sim::Physics::Move(pos, vel, acc, sim::Motion{1.0, 10.0, 0.4, 0.0, 0.3}, nullptr);
    // The acceleration of 3 is above the first field's limit of 1.0, so only 1.0 is applied.
    EXPECT_NEAR(pos.x, 1.0, 1e-12);  // the acceleration is cut to 1.0
    Vec p2, v2{1.5, 0}, a2;
    // No acceleration here; the starting speed of 1.5 is above the second field's limit of 1.2.
    sim::Physics::Move(p2, v2, a2, sim::Motion{1.0, 1.2, 0.6, 0.0, 0.3}, nullptr);
    EXPECT_NEAR(p2.x, 1.2, 1e-12);   // the type's own speed limit
    // The clipped 1.2 is then decayed by the third field: 1.2 × 0.6 = 0.72.
    EXPECT_NEAR(v2.x, 0.72, 1e-12);  // and its own decay
}

TEST(Movement, ADashFromRest)
{
    Play g;
    const int me = g.a[0];
    g.place(me, {0, 0}, 0);
    g.h.send(me, "(dash 100)");
    g.h.cycle();
    // A full dash gives 0.6 of acceleration; after the move the speed decays to 0.6 × 0.4 = 0.24.
    EXPECT_NEAR(g.p(me).pos.x, 0.6, 1e-9);
    EXPECT_NEAR(g.p(me).vel.x, 0.24, 1e-9);
    g.h.send(me, "(dash 100)");
    g.h.cycle();
    // The speed becomes 0.24 + 0.6 = 0.84 and the position 0.6 + 0.84 = 1.44; then 0.84 × 0.4 =
    // 0.336.
    EXPECT_NEAR(g.p(me).pos.x, 1.44, 1e-9);
    EXPECT_NEAR(g.p(me).vel.x, 0.336, 1e-9);
    // Repeated dashes approach the fixed point v = 0.4v + 0.6, which is 1.0 per cycle.
    for (int i = 0; i < 30; ++i) {
        const double before = g.p(me).pos.x;
        g.h.send(me, "(dash 100)");
        g.h.cycle();
        EXPECT_LE(g.p(me).pos.x - before, 1.0 + 1e-9);
    }
}

TEST(Turn, InertiaAndTheNeck)
{
    const struct {
        double speed, moment, turned;
    } cases[] = {{0, 180, 180}, {1.0, 180, 30}, {0.4, 180, 60}, {0.4, -90, -30}};
    for (const auto& c : cases) {
        Play g;
        const int me = g.a[0];
        g.place(me, {0, 0}, 0);
        g.p(me).vel = {c.speed, 0};
        g.carry_out(me, "(turn " + std::to_string(c.moment) + ")");
        // Absolute values are compared so that a body at 180 and one at −180 count as the same
        // result.
        EXPECT_NEAR(std::fabs(sim::NormAngle(g.p(me).body)), std::fabs(c.turned), 1e-9) << c.speed;
    }
    Play g;
    const int me = g.a[0];
    g.carry_out(me, "(turn_neck 80)");
    // The neck angle adds up, 80 + 30, and is clipped to 90; −200 from there is clipped to −90.
    g.carry_out(me, "(turn_neck 30)");
    EXPECT_EQ(g.p(me).neck, 90);
    g.carry_out(me, "(turn_neck -200)");
    EXPECT_EQ(g.p(me).neck, -90);
}

TEST(Kick, EffectivePowerAndTheKickableArea)
{
    const sim::Params prm;
    const sim::PlayerType t0 = prm.default_type();
    EXPECT_NEAR(sim::Actions::KickPower(prm, t0, 100, 0, 0), 2.7, 1e-12);
    // A kick at 180 with the ball 0.7 away gets half of the 2.7 for a straight kick at touching
    // distance.
    EXPECT_NEAR(sim::Actions::KickPower(prm, t0, 100, 180, 0.7), 1.35, 1e-12);
    const struct {
        Vec ball;
        const char* kick;
        double accel;
    } cases[] = {
        {{0.385, 0}, "(kick 100 0)", 2.7},
        {{-1.085, 0}, "(kick 100 180)", 1.35},
        {{1.0851, 0}, "(kick 100 0)", 0.0},
        {{0.385, 0}, "(kick -50 0)", 0.0},
    };
    for (const auto& c : cases) {
        Play g;
        const int me = g.a[0];
        g.place(me, {0, 0}, 0);
        g.ball().pos = c.ball;
        g.carry_out(me, c.kick);
        EXPECT_NEAR(g.ball().acc.length(), c.accel, 1e-9) << c.kick;
        // The kick is counted even when it moves nothing.
        EXPECT_EQ(g.p(me).counts.kick, 1);
    }
}

TEST(Kick, NoiseWithinTheTypesKickRand)
{
    Play g;
    g.h.match.world().params.noise = true;
    g.h.match.world().types[1].kick_rand = 0.1;
    const int me = g.a[0];
    g.p(me).type = 1;
    double widest = 0;
    for (int i = 0; i < 300; ++i) {
        g.place(me, {0, 0}, 0);
        // Touching distance for type 1 matches KickPower's distance argument of 0, so base is the
        // kick without noise.
        g.ball().pos = {g.h.match.world().types[1].player_size + 0.085, 0};
        g.ball().acc = {};
        g.carry_out(me, "(kick 100 0)");
        const Vec a = g.ball().acc;
        const double base = sim::Actions::KickPower(g.h.match.world().params,
                                                    g.h.match.world().types[1], 100, 0, 0);
        widest = std::max({widest, std::fabs(a.x - base), std::fabs(a.y)});
    }
    // Each axis stays within the type's kick_rand of 0.1, and 300 tries must spread past half of
    // it.
    EXPECT_LE(widest, 0.1);
    EXPECT_GT(widest, 0.05);
}

TEST(Catch, TheRectangleAndTheArea)
{
    const struct {
        Vec goalie;
        Vec ball;  // relative to the goalie
        double dir;
        bool caught;
    } cases[] = {
        {{-50, 0}, {1.0, 0}, 0, true},   {{-50, 0}, {1.9, 0.45}, 0, true},
        {{-50, 0}, {2.1, 0}, 0, false},  {{-50, 0}, {1.0, 0.6}, 0, false},
        {{-50, 0}, {-0.5, 0}, 0, false}, {{-50, 0}, {0, 1.5}, 90, true},
        {{-30, 0}, {1.0, 0}, 0, false},  // outside the penalty area
    };
    for (const auto& c : cases) {
        Play g(1, 1, true);
        const int goalie = g.a[0];
        g.place(goalie, c.goalie, 0);
        g.ball().pos = c.goalie + c.ball;
        g.h.send(goalie, "(catch " + std::to_string(c.dir) + ")");
        g.h.cycle();
        EXPECT_EQ(g.p(goalie).holding, c.caught) << c.ball.x << " " << c.ball.y;
        if (c.caught) {
            const auto heard = g.h.got(goalie, "(hear");
            // A catch is announced by the referee, followed by the free kick for the left side.
            EXPECT_EQ(heard, (std::vector<std::string>{"(hear 0 referee goalie_catch_ball_l)",
                                                       "(hear 0 referee free_kick_l)"}));
        }
    }
}

TEST(Catch, NotInPlayOnOrByAFieldPlayerAndBannedAfterAFailure)
{
    Play g(2, 1, true);
    const int goalie = g.a[0];
    g.place(goalie, {-50, 0}, 0);
    g.place(g.a[1], {-40, 0}, 0);
    g.ball().pos = {-39, 0};
    g.h.send(g.a[1], "(catch 0)");
    g.h.cycle();
    // A field player's catch is not even counted.
    EXPECT_EQ(g.p(g.a[1]).counts.catch_, 0);
    g.ball().pos = {-47, 0};  // out of reach: the catch fails
    g.h.send(goalie, "(catch 0)");
    g.h.cycle();
    // The failed catch is still counted, and it starts the ban checked next.
    EXPECT_EQ(g.p(goalie).counts.catch_, 1);
    // For five cycles, catches fail even with the ball within reach.
    for (int i = 0; i < 5; ++i) {
        g.ball().pos = {-49, 0};
        g.ball().vel = {};
        g.h.send(goalie, "(catch 0)");
        g.h.cycle();
        EXPECT_FALSE(g.p(goalie).holding) << i;
    }
    g.ball().pos = {-49, 0};
    g.h.send(goalie, "(catch 0)");
    g.h.cycle();
    EXPECT_TRUE(g.p(goalie).holding);
    g.h.send(g.trainer, "(change_mode kick_off_l)");
    // Holding is reset by hand so that only the mode change is tested.
    g.p(goalie).holding = false;
    g.ball().pos = {-49, 0};
    g.h.send(goalie, "(catch 0)");
    g.h.cycle();
    EXPECT_FALSE(g.p(goalie).holding);
}

TEST(Catch, TheGoaliesMovesWithTheBall)
{
    Play g(1, 1, true);
    const int goalie = g.a[0];
    g.place(goalie, {-50, 0}, 0);
    g.ball().pos = {-49, 0};
    g.h.send(goalie, "(catch 0)");
    g.h.cycle();
    ASSERT_TRUE(g.p(goalie).holding);
    g.h.clear();
    // Two moves while holding are allowed, and the ball follows the goalie, here to y = 5.
    for (const char* spot : {"(move -45 0)", "(move -46 5)"}) {
        g.h.send(goalie, spot);
        g.h.cycle();
    }
    EXPECT_NEAR(g.p(goalie).pos.x, -46, 1e-9);
    EXPECT_NEAR(g.ball().pos.y, 5, 1e-9);
    EXPECT_TRUE(g.h.got(goalie, "(error").empty());
    g.h.send(goalie, "(move -47 0)");
    g.h.cycle();
    // A third move is refused.
    EXPECT_EQ(g.h.got(goalie, "(error"), std::vector<std::string>{"(error too_many_moves)"});
}

TEST(Tackle, ProbabilityFreezeAndRate)
{
    const sim::Params prm;
    const struct {
        Vec rel;
        double p;
    } cases[] = {{{1.25, 0}, 1 - std::pow(0.5, 6)},
                 {{2.5, 0}, 0.0},
                 {{-0.25, 0}, 1 - std::pow(0.5, 6)},
                 {{-0.5, 0}, 0.0},
                 {{0, 1.25}, 0.0},
                 {{0, 0}, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(sim::Actions::TackleProbability(prm, c.rel), c.p, 1e-12) << c.rel.x;
    EXPECT_NEAR(sim::Actions::TackleProbability(prm, {1.25, 0}), 0.984375, 1e-12);

    Play g;
    const int me = g.a[0];
    int won = 0;
    const int tries = 4000;
    for (int i = 0; i < tries; ++i) {
        g.place(me, {0, 0}, 0);
        // The freeze from the previous try is cleared so that every try can tackle.
        g.p(me).tackle_expires = 0;
        g.ball().pos = {1.25, 0};
        g.ball().acc = {};
        g.carry_out(me, "(tackle 100)");
        won += g.ball().acc.length() > 0 ? 1 : 0;
    }
    // The binomial spread for 4000 tries is about 0.002, so 0.01 is a wide margin.
    EXPECT_NEAR(static_cast<double>(won) / tries, 0.984375, 0.01);

    Play f;
    const int t = f.a[0];
    f.place(t, {0, 0}, 0);
    f.ball().pos = {1.0, 0};
    f.h.send(t, "(tackle 50)");
    f.h.cycle();
    EXPECT_NE(f.h.last(t, "(sense_body").find("(tackle (expires 10) (count 1))"),
              std::string::npos);
    // For the ten frozen cycles the turn is ignored and not counted, while expires counts down to
    // 0.
    for (int left = 9; left >= 0; --left) {
        f.h.send(t, "(turn 30)");
        f.h.cycle();
        const std::string sb = f.h.last(t, "(sense_body");
        EXPECT_NE(sb.find("(tackle (expires " + std::to_string(left) + ")"), std::string::npos)
            << sb;
        EXPECT_NE(sb.find("(turn 0)"), std::string::npos) << sb;
    }
    f.h.send(t, "(turn 30)");
    f.h.cycle();
    // The first cycle after the freeze counts the turn again.
    EXPECT_NE(f.h.last(t, "(sense_body").find("(turn 1)"), std::string::npos);
}

TEST(Stamina, DashCostEffortRecoveryAndTheNewHalf)
{
    Play g;
    const int me = g.a[0];
    sim::Player& p = g.p(me);
    for (int i = 1; i <= 10; ++i) {
        g.h.send(me, "(dash 100)");
        g.h.cycle();
        // Each forward dash 100 costs 100 and the cycle recovers 45, a net of 55 per cycle.
        EXPECT_NEAR(p.stamina, 4000 - 55.0 * i, 1e-9);
    }
    p.stamina = 4000;
    g.h.send(me, "(dash -100)");
    g.h.cycle();
    // A backward dash costs double, 200, with the same recovery of 45.
    EXPECT_NEAR(p.stamina, 4000 - 200 + 45, 1e-9);
    sim::Actions& actions = g.h.match.actions();
    p.stamina = 1200;
    p.effort = 1.0;
    p.recovery = 1.0;
    double effort = 1.0;
    for (int i = 0; i < 200; ++i) {
        // Stamina is reset every cycle so that it stays low, and effort falls by 0.005 each cycle
        // to a floor of 0.6.
        p.stamina = 1000;
        actions.end_cycle(p);
        effort = std::max(0.6, effort - 0.005);
        EXPECT_NEAR(p.effort, effort, 1e-9) << i;
    }
    EXPECT_NEAR(p.effort, 0.6, 1e-9);
    // Recovery also falls, but not below 0.5.
    EXPECT_LT(p.recovery, 1.0);
    EXPECT_GE(p.recovery, 0.5);
    p.stamina = 1300;
    const double recovery = p.recovery;
    actions.end_cycle(p);
    EXPECT_EQ(p.recovery, recovery);  // above 0.3 × stamina_max it stays
}

TEST(Stamina, ANewHalfRestores)
{
    auto o = simtest::Options();
    o.params = sim::Params::ForStep(100, 20);
    o.params.noise = false;
    o.params.kick_off_wait = 1;
    Harness h(o);
    const int me = h.player("A");
    h.player("B");
    h.send(h.trainer(), "(start)");
    h.cycle(5);
    sim::Player& p = h.body(me);
    p.stamina = 100;
    p.recovery = 0.6;
    p.effort = 0.7;
    // With these params, 25 cycles after the start the match is in half 2. Stamina, recovery and
    // effort all return to full there.
    h.cycle(20);
    EXPECT_EQ(h.match.world().half, 2);
    EXPECT_EQ(p.stamina, 4000);
    EXPECT_EQ(p.recovery, 1.0);
    EXPECT_EQ(p.effort, 1.0);
}

TEST(Collisions, PlayersEndApartAndBounce)
{
    Play g(2, 0);
    const int x = g.a[0], y = g.a[1];
    g.place(x, {0, 0}, 0);
    g.place(y, {0.5, 0}, 0);
    g.p(x).vel = {0.1, 0};
    g.p(y).vel = {-0.1, 0};
    g.h.cycle();
    // Overlapping players are pushed apart to at least 0.6.
    EXPECT_GE((g.p(y).pos - g.p(x).pos).length(), 0.6 - 1e-9);
    // Each speed is decayed by 0.4 and then reversed and scaled by 0.1.
    EXPECT_NEAR(g.p(x).vel.x, 0.1 * 0.4 * -0.1, 1e-12);
    EXPECT_NEAR(g.p(y).vel.x, -0.1 * 0.4 * -0.1, 1e-12);
}

TEST(Collisions, ABallRollingAtAPostBouncesOff)
{
    Play g;
    g.ball().pos = {50, 7.07};
    g.ball().vel = {2, 0};
    // Rolling at 2 per cycle, the ball meets the post within three cycles and must come back short
    // of x = 52.5.
    g.h.cycle(3);
    EXPECT_LT(g.ball().vel.x, 0);
    EXPECT_LT(g.ball().pos.x, 52.5);
}

TEST(Move, FramesHalvesAndModes)
{
    Harness h;
    const int a = h.player("A");
    const int b = h.player("B");
    h.send(b, "(move -10 0)");
    h.send(a, "(move 20 5)");
    h.cycle();
    // The right side's move is mirrored, so −10 lands at 10.
    EXPECT_NEAR(h.body(b).pos.x, 10, 1e-9);
    EXPECT_NEAR(h.body(b).pos.y, 0, 1e-9);
    // A's move into the opponents' half is not honoured.
    EXPECT_LT(h.body(a).pos.x, 0);  // the own half
    const int t = h.trainer();
    h.send(t, "(start)");
    h.send(t, "(change_mode play_on)");
    const Vec before = h.body(b).pos;
    h.send(b, "(move -30 0)");
    h.cycle();
    // In play_on a move leaves the player where it was, but the move is still counted.
    EXPECT_NEAR((h.body(b).pos - before).length(), 0, 1e-9);
    EXPECT_EQ(h.body(b).counts.move, 1);
}

TEST(Faults, NonFiniteAndHugeArgumentsAreRefusedOrClipped)
{
    // 1e400 and −1e999 overflow to infinities when read as doubles.
    const char* values[] = {"nan", "inf", "-inf", "1e400", "-1e999", "NaN"};
    const char* commands[] = {"(dash %)",    "(turn %)",      "(turn_neck %)", "(kick % 0)",
                              "(kick 50 %)", "(catch %)",     "(move % 0)",    "(move 0 %)",
                              "(tackle %)",  "(pointto % 0)", "(pointto 5 %)"};
    for (const char* v : values) {
        for (const char* c : commands) {
            Play g(1, 1, true);
            const int me = g.a[0];
            // The goalie stands next to the ball so that kick, catch and tackle would reach it if
            // accepted.
            g.place(me, {-50, 0}, 0);
            g.ball().pos = {-49.5, 0};
            std::string text = c;
            text.replace(text.find('%'), 1, v);
            g.h.send(me, text);
            // The refusal is the only message sent, since Play cleared everything before.
            EXPECT_EQ(g.h.got(me), std::vector<std::string>{"(error illegal_command_form)"})
                << text;
            g.h.cycle(2);
            EXPECT_TRUE(g.p(me).pos.finite() && g.ball().pos.finite()) << text;
        }
    }
    for (const char* c : commands) {
        Play g;
        const int me = g.a[0];
        std::string text = c;
        // 1e308 is finite, so it is accepted and clipped without error. The state must still stay
        // finite over three cycles.
        text.replace(text.find('%'), 1, "1e308");
        g.h.send(me, text);
        EXPECT_TRUE(g.h.got(me, "(error").empty()) << text;
        g.h.cycle(3);
        EXPECT_TRUE(g.p(me).pos.finite() && std::isfinite(g.p(me).body) &&
                    std::isfinite(g.p(me).stamina) && g.ball().pos.finite())
            << text;
    }
    Play g;
    for (const char* v : values) {
        g.h.clear();
        // The trainer's ball move refuses the same values.
        g.h.send(g.trainer, std::string("(move (ball) ") + v + " 0)");
        EXPECT_EQ(g.h.got(g.trainer), std::vector<std::string>{"(error illegal_command_form)"});
    }
}
