/*
 * Tests Role parsing and relations, Player estimates built from sightings, tackle tracking, ball
 * control, matching of unnumbered sightings, never-seen fallbacks, and MySelf queries over its
 * histories. Scenario places me and players for a cycle. Each test then stores observations with
 * set_* calls and folds them with update or update_end before checking the results. The scenario's
 * player 14 is read back as TheirTeam[2].
 */
#include "worldmodel/player.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/clientparam.h"
#include "serverlink/parsevisual.h"
#include "simserver/serverparam.h"
#include "support/decisionlog.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::PlayerState;
using testsupport::Scenario;

TEST(Role, LettersOfTheRoleName)
{
    struct Case {
        const char* name;
        bool known, mid, forward, back, midfielder, side_forward;
    } cases[] = {
        {"SC", true, true, true, false, false, false},
        {"C", true, true, false, false, false, false},
        {"WG", true, false, false, true, true, false},
        {" ", false, false, false, false, false, false},
        {"LF", true, false, true, false, false, true},
        {"CDM", true, true, true, true, true, false},
        {"RD", true, false, false, true, false, false},
    };
    // One name can set several flags: "CDM" sets every flag but the side-forward one, while " "
    // sets none and counts as unknown.
    for (const Case& c : cases) {
        Role r;
        r.SetRole(1, c.name);
        EXPECT_EQ(r.IsRoleKnown(), c.known) << c.name;
        EXPECT_EQ(r.IsMid(), c.mid) << c.name;
        EXPECT_EQ(r.IsForward(), c.forward) << c.name;
        EXPECT_EQ(r.IsBack(), c.back) << c.name;
        EXPECT_EQ(r.IsMidFielder(), c.midfielder) << c.name;
        EXPECT_EQ(r.IsSideForward(), c.side_forward) << c.name;
    }
}

TEST(Role, SameSideAndNeighbours)
{
    struct Case {
        const char* a;
        const char* b;
        bool same_side, neighbour;
    } cases[] = {
        {"LD", "LM", true, true},    // a midfielder, both left
        {"LD", "RD", false, false},  // both backs, different sides
        {"LF", "LD", true, false},   // same side, neither kind shared
        {"CD", "RD", false, true},   // both backs, one central
        {"LF", "CF", false, true},   // both forwards, one central
        {"RM", "LM", false, false},  // midfielders on different wings
    };
    for (const Case& c : cases) {
        Role a;
        Role b;
        a.SetRole(1, c.a);
        b.SetRole(2, c.b);
        EXPECT_EQ(a.SameSide(b), c.same_side) << c.a << " " << c.b;
        EXPECT_EQ(a.IsNeighbour(b), c.neighbour) << c.a << " " << c.b;
    }
}

TEST(Role, MissingOrOverlongNameIsNoRole)
{
    Scenario sc;
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    Role r;
    // A null name leaves " " with length 1 but still stores the number and logs "no role". 255
    // characters are accepted, while 256 fall back to " " with no role flags.
    r.SetRole(4, nullptr);
    EXPECT_EQ(r.role_name, " ");
    EXPECT_EQ(r.name_length, 1);
    EXPECT_EQ(r.role_number, 4);
    EXPECT_TRUE(log.Contains("no role"));
    r.SetRole(5, std::string(255, 'F').c_str());
    EXPECT_EQ(r.name_length, 255);
    r.SetRole(5, std::string(256, 'F').c_str());
    EXPECT_EQ(r.role_name, " ");
    EXPECT_FALSE(r.IsForward());
}

TEST(Player, DisplacementGivesVelocityAndFacing)
{
    Scenario sc(100);
    PlayerState s;
    s.pos = TVector<float>(1, 0);
    sc.Player(14, s, 99);
    s.pos = TVector<float>(3, 0);
    sc.Player(14, s);
    Player& p = wm::TheirTeam[2];
    // The 2 m step from (1, 0) to (3, 0) exceeds speed_max 1. The expected velocity 0.4 equals
    // speed_max times decay, and the facing follows the move, 0 degrees.
    p.speed_max = 1.0f;
    p.decay = 0.4f;
    p.update_end();
    EXPECT_NEAR(p.Vel(100).x, 0.4f, 1e-6);
    EXPECT_NEAR(p.Vel(100).y, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(p.vel_conf, 1.0f);
    EXPECT_EQ(p.vel_update_time, 100);
    EXPECT_NEAR(p.Bodyfacing(100), 0.0f, 1e-4);
    EXPECT_FALSE(p.facing_unsure);
    EXPECT_TRUE(p.IsValidObject());
}

TEST(Player, SeenFacingRelativeToMyHead)
{
    Scenario sc(100);
    // My body faces 30 and my head 10 more, 40 in all. The seen body direction 20 therefore
    // becomes 60 and the head direction 50 becomes 90.
    sc.Me({{0, 0}, {}, 30, 10});
    sc.Player(14, {{5, 5}});
    Player& p = wm::TheirTeam[2];
    p.set_fcinfo(20.0f, 50.0f, 100);
    p.update_end();
    EXPECT_NEAR(p.Bodyfacing(100), 60.0f, 1e-4);
    EXPECT_NEAR(p.Headfacing(100), 90.0f, 1e-4);
    EXPECT_NEAR(p.bodyfacing, 60.0f, 1e-4);
}

TEST(Player, TackleObservations)
{
    Scenario sc(46);
    Player& p = wm::TheirTeam[2];
    ASSERT_EQ(ServerParam::instance().tackleCycles(), 10);
    // Never seen tackling: nothing known, nothing disabled.
    EXPECT_EQ(p.GetMinDisableCycles(), -1);

    // A first tackle seen long after the last observation.
    sc.Cycle(50).Player(14, {{5, 0}});
    p.set_arm_tackle(-500.0f, true, 50);
    p.update_end();
    // The first tackle counts as cycle 1 of the 10-cycle tackle, with 10 cycles left and a
    // deviation of 10 - 1 = 9.
    EXPECT_EQ(p.tackle_cycles_history.Data(50), 1);
    EXPECT_EQ(p.tackle_deviation, 9);
    EXPECT_TRUE(p.tackling);
    EXPECT_EQ(p.tackle_cycles_left, 10);

    // Seen again two cycles later: two cycles further into the tackle.
    sc.Cycle(52).Player(14, {{5, 0}});
    p.set_arm_tackle(-500.0f, true, 52);
    p.update_end();
    // Two cycles later the count is 3 and 8 cycles remain. GetMinDisableCycles gives cycles left
    // minus deviation, 8 - 9 = -1.
    EXPECT_EQ(p.tackle_cycles_history.Data(52), 3);
    EXPECT_EQ(p.tackle_cycles_left, 8);
    EXPECT_EQ(p.GetMinDisableCycles(), 8 - 9);
}

TEST(Player, FirstTackleAfterANonTackleSight)
{
    Scenario sc(46);
    Player& p = wm::TheirTeam[2];
    sc.Player(14, {{5, 0}});
    p.set_arm_tackle(-500.0f, false, 46);
    p.update_end();
    // A sight without a tackle records -1 in the history and leaves tackling false.
    EXPECT_EQ(p.tackle_cycles_history.Data(46), -1);
    EXPECT_FALSE(p.tackling);
    sc.Cycle(50).Player(14, {{5, 0}});
    p.set_arm_tackle(-500.0f, true, 50);
    p.update_end();
    EXPECT_EQ(p.tackle_cycles_history.Data(50), 1);
    EXPECT_EQ(p.tackle_deviation, 3);  // min(gap 4, 10) - 1
}

namespace {

// A seen ball 0.5 or 2 m from a valid player.
bool ControlsSeenBall(float distance)
{
    Scenario sc(100);
    sc.Ball({{10, 0}});
    // The ball is seen at (10, 0) and the player stands distance metres further along x. At 0.5 m
    // the player controls the ball; at 2 m it does not.
    sc.Player(14, {{10 + distance, 0}});
    wm::ball.set_polar(0.0f, 10.0f, 100);
    Player& p = wm::TheirTeam[2];
    p.update(100);
    return p.controls_ball;
}

}  // namespace

TEST(Player, ControlOfASeenBall)
{
    EXPECT_TRUE(ControlsSeenBall(0.5f));
    EXPECT_FALSE(ControlsSeenBall(2.0f));
}

TEST(Player, ControlOfAnUnseenBallAtTheEdgeOfMyView)
{
    struct Case {
        float distance;
        float direction;
        bool with_change;
        bool kept;
        const char* line;
    } cases[] = {
        // Far, at the edge of a normal view: the kickable circle reaches past it.
        {20.0f, 44.0f, false, true, "controlball bug see player 14"},
        {20.0f, 30.0f, false, false, "controlball fix, 14"},
        // Nearer than the kickable area less 0.5: the whole circle, 90 degrees.
        {0.5f, 44.0f, true, true, "controlball bug see player 14"},
        {0.5f, 44.0f, false, false, "controlball fix, 14"},
    };
    // The player starts in control of the ball and is seen at the given direction and distance.
    // Each case fixes whether control survives the update and which line is logged; the cases
    // compare 44 against 30 degrees at 20 m and run 0.5 m with and without set_chinfo.
    for (const Case& c : cases) {
        Scenario sc(100);
        testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
        Player& p = wm::TheirTeam[2];
        sc.Player(14, {{Polar2Vector(c.distance, c.direction)}});
        p.controls_ball = true;
        p.set_polar(c.direction, c.distance, 100);
        if (c.with_change)
            p.set_chinfo(0.0f, 0.0f, 100);
        p.update(100);
        EXPECT_EQ(p.controls_ball, c.kept) << c.distance << " " << c.direction;
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
    }
}

TEST(Player, SameAsAnUnnumberedSighting)
{
    Scenario sc(100);
    PlayerState s;
    s.pos = TVector<float>(10, 0);
    s.active_radius = 0.5f;
    sc.Player(14, s);
    const Player& p = wm::TheirTeam[2];
    // allowed is the gap that the first two cases straddle by 0.01 for a sighting at cycle 102. It
    // is twice speed_max, plus 10 times 0.1, plus the active radius 0.5.
    const float allowed = 2 * p.speed_max + 10.0f * 0.1f + 0.5f;
    struct Case {
        float gap;
        int cycle;
        bool same;
    } cases[] = {
        {allowed - 0.01f, 102, true},
        {allowed + 0.01f, 102, false},
        // Beyond too_different_distance nothing is the same player.
        {ClientParam::too_different_distance + 0.1f, 120, false},
        {ClientParam::too_different_distance - 0.1f, 120, true},
    };
    for (const Case& c : cases) {
        VisualUnkPlayer u;
        u.set_polar(10.0f, 0.0f, c.cycle);
        u.pos = TVector<float>(10 + c.gap, 0);
        EXPECT_EQ(p.IsSamePlayer(u), c.same) << c.gap;
    }
}

TEST(Player, NeverSeenFallsBackToCurrentValues)
{
    Scenario sc;
    const Player& p = wm::TheirTeam[8];
    // A never-seen player reports body facing 0 and no tackle knowledge. CopyType(7) on a fresh
    // PlayerType leaves player_speed_max unchanged.
    EXPECT_FLOAT_EQ(p.Bodyfacing(50), 0.0f);
    EXPECT_EQ(p.GetMinDisableCycles(), -1);
    EXPECT_FALSE(p.IsSureDisabled());
    PlayerType t;
    const float speed = t.player_speed_max;
    t.CopyType(7);
    EXPECT_FLOAT_EQ(t.player_speed_max, speed);
}

TEST(MySelf, QueriesOverItsHistories)
{
    Scenario sc(100);
    MySelf& me = wm::Self;
    me.coord_move.Setdata(TVector<float>(1, 0), 98);
    me.coord_move.Setdata(TVector<float>(0, 2), 100);
    me.collision.Setdata(true, 99);
    me.moved.Setdata(true, 97);
    // The gap sums coord_move over the cycles after the start up to the end. From 97, both (1, 0)
    // and (0, 2) count; from 98, the x move of cycle 98 does not.
    EXPECT_FLOAT_EQ(me.SummarizePosGap(97, 100).x, 1.0f);
    EXPECT_FLOAT_EQ(me.SummarizePosGap(97, 100).y, 2.0f);
    EXPECT_FLOAT_EQ(me.SummarizePosGap(98, 100).x, 0.0f);
    // A collision at 99 is found for the range 99 to 99, but not when the first argument, 100, is
    // past the second.
    EXPECT_TRUE(me.SelfColl(99, 99));
    EXPECT_FALSE(me.SelfColl(100, 99));
    EXPECT_FALSE(me.SelfColl(100, 100));
    // IsMoved includes its start cycle: the move at 97 counts from 97 but not from 98.
    EXPECT_TRUE(me.IsMoved(97, 100));
    EXPECT_FALSE(me.IsMoved(98, 100));
    EXPECT_FLOAT_EQ(me.HeadfacingErr(100), 1.0f);
    EXPECT_FLOAT_EQ(me.Stamina(50), me.stamina);
    // Narrow, normal and wide views are 45, 90 and 180 degrees wide. The normal view angle, 45, is
    // half its width, and an undefined value gives 0.
    EXPECT_FLOAT_EQ(MySelf::MyViewWidth(VW_Narrow), 45.0f);
    EXPECT_FLOAT_EQ(MySelf::MyViewWidth(VW_Normal), 90.0f);
    EXPECT_FLOAT_EQ(MySelf::MyViewWidth(VW_Wide), 180.0f);
    EXPECT_FLOAT_EQ(MySelf::MyViewAngle(VW_Normal), 45.0f);
    EXPECT_FLOAT_EQ(MySelf::MyViewWidth(static_cast<VIEWWIDTH>(7)), 0.0f);
    // Sight information for 100 appears only after the scenario registers a sight at 100.
    EXPECT_FALSE(me.Is_Rec_Sight_Info(100));
    sc.Sight(true, 100);
    EXPECT_TRUE(me.Is_Rec_Sight_Info(100));
}
