// The team's trained nets under data/ as the player loads them from the
// repository's root with data/player.conf: they load in the shapes their
// callers use, and what they give is sane on the whole pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "decision/bhmodule.h"
#include "decision/df_positioning.h"
#include "skills/interception.h"
#include "skills/skill.h"
#include "worldmodel/worldnet.h"
#include "foundation/bpn.h"
#include "foundation/clientparam.h"
#include "support/diagnostics.h"
#include "support/fakeserver.h"
#include "shippedoptions.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

std::string ReadFileNets(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ball positions checked: the lattice of the role-type grids on the
// pitch, and the pitch's edges and corners.
std::vector<V> Balls()
{
    std::vector<V> balls;
    for (const float x :
         {-52.5f, -44.0f, -36.0f, -24.0f, -12.0f, 0.0f, 12.0f, 24.0f, 36.0f, 44.0f, 52.5f}) {
        for (const float y : {-34.0f, -30.0f, -20.0f, -9.0f, 0.0f, 9.0f, 20.0f, 30.0f, 34.0f})
            balls.emplace_back(x, y);
    }
    return balls;
}

// The options of data/player.conf and everything they load, as the player
// started by scripts/run has them: read from the repository's root, then
// the world set up by InitializeObjs.
class ShippedNets : public ::testing::Test {
protected:
    void SetUp() override
    {
        options_ = std::make_unique<testsupport::ShippedOptions>();
        ASSERT_TRUE(options_->Loaded());
        diagnostics_ = testsupport::Diagnostics(
            [this] { scenario_ = std::make_unique<testsupport::Scenario>(100, Side(), 3); });
        // One opponent on the far goal line keeps the offside line out of the way.
        scenario_->Me({{-20, 0}});
        scenario_->Player(13, {{52.5f, 0}});
    }

    void TearDown() override
    {
        options_.reset();
        // The world set up afresh with the options given back.
        scenario_.reset();
    }

    // The side the scene is played on.
    virtual char Side() const { return 'l'; }
    testsupport::Scenario& Scene() { return *scenario_; }

    static const Player& Mate(int n) { return wm::MyTeam[n - 1]; }

    // The formation point of team-mate n: kind 0 offensive, 1 defensive.
    static V Point(int kind, const V& ball, int n)
    {
        return kind == 0 ? wm::formation.GetOffensivePoint(ball, n)
                         : wm::formation.GetDefensivePoint(ball, n);
    }

    std::string diagnostics_;

private:
    std::unique_ptr<testsupport::ShippedOptions> options_;
    std::unique_ptr<testsupport::Scenario> scenario_;
};

// Every net file the option file names, in the net that reads it: the file
// is one the weight-file reader takes whole (at most 2,011 characters), it
// restores in that net's shape, and the net's outputs are finite over the
// whole range of the inputs its caller gives it (11 points a side).
struct NetRow {
    const char* option;  // the file, as the option file names it
    const char* file;
    WeightNet* net;  // where the player keeps it
    int inputs;
    int outputs;
    double low[4];
    double high[4];
};

TEST_F(ShippedNets, EveryNetRestoresInItsCallersShapeWithFiniteOutputs)
{
    DF_PriorityNets& assignment = Agent::positioning.nets;
    const NetRow rows[] = {
        // ball x / 52.5, ball y / 34, attackness, side value
        {ClientParam::FM_offense_weightfile,
         "data/FMOffenseweight",
         &wm::formation.offense_net,
         4,
         2,
         {-1, -1, 0, 0},
         {1, 1, 1, 1}},
        {ClientParam::FM_defense_weightfile,
         "data/FMDefenseweight",
         &wm::formation.defense_net,
         4,
         2,
         {-1, -1, 0, 0},
         {1, 1, 1, 1}},
        // x / 52.5 (x at most 47), |y| / 35 and |y| / 34
        {ClientParam::Off_sen_weightfile,
         "data/OffSenweight",
         &wm::FieldInfo.off_sensitivity_net,
         2,
         1,
         {-1, 0},
         {0.9, 1}},
        {ClientParam::DF_Sensitivity_weightfile,
         "data/DF_Senweight",
         &wm::FieldInfo.df_sensitivity_net,
         2,
         1,
         {-1, 0},
         {1, 1}},
        // the lead and the faster side's cycles, each / 10
        {ClientParam::CB_weightfile,
         "data/CBweight",
         &Skill::interception.CB,
         2,
         1,
         {0, 0},
         {5, 5}},
        // threat, deviation and distance over the deviation limit
        {ClientParam::Mark_priority_weightfile,
         "data/Mark_weight",
         &assignment.mark,
         3,
         1,
         {0, 0, 0},
         {1, 1, 1}},
        {ClientParam::Block_priority_weightfile,
         "data/Block_weight",
         &assignment.block,
         3,
         1,
         {0, 0, 0},
         {1, 1, 1}},
        // the defensive sensitivity
        {ClientParam::DF_formation_priority_file,
         "data/fmpriority",
         &assignment.formation,
         1,
         1,
         {0},
         {1}},
    };
    for (const NetRow& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_STREQ(row.option, row.file);
        EXPECT_LE(ReadFileNets(row.file).size(), 2011u);
        ASSERT_TRUE(row.net->Restore(row.file));
        // Its weights fit this shape only.
        BPN other;
        BPN::NetShape wider;
        wider.inputs = row.inputs + 1;
        wider.outputs = row.outputs;
        EXPECT_FALSE(other.RestoreNet(row.file, wider));

        int points = 0;
        for (int k = 0; k < 14641; ++k) {
            double in[4] = {0, 0, 0, 0};
            int index = k;
            bool inside = true;
            for (int i = 0; i < 4; ++i) {
                const int step = index % 11;
                index /= 11;
                if (i >= row.inputs) {
                    inside = inside && step == 0;
                    continue;
                }
                in[i] = row.low[i] + (row.high[i] - row.low[i]) * step / 10.0;
            }
            if (!inside)
                continue;
            double out[2] = {-1.0, -1.0};
            row.net->Run(in, out);
            ++points;
            for (int o = 0; o < row.outputs; ++o) {
                ASSERT_TRUE(std::isfinite(out[o]))
                    << "input " << in[0] << " " << in[1] << " " << in[2] << " " << in[3];
            }
        }
        int expected = 1;
        for (int i = 0; i < row.inputs; ++i)
            expected *= 11;
        EXPECT_EQ(points, expected);
    }
    // The pressing priority is read but never run, and no file is shipped for
    // it; nor for the deviation weights, which nothing reads.
    EXPECT_FALSE(assignment.press.Restore(ClientParam::DF_press_priority_file));
    EXPECT_FALSE(std::ifstream(ClientParam::DF_press_priority_file).good());
    EXPECT_FALSE(std::ifstream(ClientParam::deviation_weightfile).good());
}

TEST_F(ShippedNets, TheFormationNetsLoadSilentlyAndControlFavoursTheFasterSide)
{
    EXPECT_EQ(diagnostics_, "");
    EXPECT_TRUE(wm::formation.defense_net.IsLoaded());
    EXPECT_TRUE(wm::formation.offense_net.IsLoaded());

    BPN control;
    BPN::NetShape shape;
    shape.inputs = 2;
    shape.outputs = 1;
    ASSERT_TRUE(control.RestoreNet(ClientParam::CB_weightfile, shape));
    // The chance of the faster side: even without a lead, near certain with a
    // long one, and falling as the race gets longer for the same lead.
    double previous_lead = 0.0;
    for (int lead = 0; lead <= 30; lead += 3) {
        double previous_race = 2.0;
        for (int fastest = 0; fastest <= 30; fastest += 3) {
            const double in[2] = {lead / 10.0, fastest / 10.0};
            double out = -1.0;
            ASSERT_TRUE(control.SimulateNet(in, &out));
            SCOPED_TRACE("lead " + std::to_string(lead) + " fastest " + std::to_string(fastest));
            ASSERT_TRUE(std::isfinite(out));
            EXPECT_GE(out, lead == 0 ? 0.35 : 0.5);
            EXPECT_LE(out, 1.0);
            if (lead >= 6) {
                EXPECT_LT(out, previous_race + 0.02);
            }
            previous_race = out;
            if (fastest == 12) {
                EXPECT_GT(out, previous_lead - 0.02);
                previous_lead = out;
            }
        }
    }
    const double long_lead[2] = {3.0, 0.5};
    double sure = 0.0;
    control.SimulateNet(long_lead, &sure);
    EXPECT_GT(sure, 0.85);
}

// Every back's net point before the sideways step lies within 1.5 m of its
// role-type grid point, for both nets.
TEST_F(ShippedNets, BackNetPointsFollowTheirGridPoints)
{
    int backs = 0;
    for (int n = 2; n <= 11; ++n) {
        if (!Mate(n).IsBack())
            continue;
        ++backs;
        for (const V& b : Balls()) {
            SCOPED_TRACE("back " + std::to_string(n) + " ball " + std::to_string(b.x) + "," +
                         std::to_string(b.y));
            const V grid_d = wm::formationset.GetStrategicPosition(SBP_DEFENSIVE, b, n);
            const V grid_o = wm::formationset.GetStrategicPosition(SBP_OFFENSIVE, b, n);
            EXPECT_LT(wm::formation.GetdposWithoutOffside(b, n).dist(grid_d), 1.5f);
            EXPECT_LT(wm::formation.GetoposWithoutOffside(b, n).dist(grid_o), 1.5f);
        }
    }
    EXPECT_EQ(backs, 4);
}

// Every back stands at his role type's grid point, the 1 m his run offset
// keeps from the ball aside: his slot's base position in the formation file
// is the role type's reference, so that the spread of (base - reference),
// which the formation adds to the grid point, is nothing. A reference moved
// in the role types without the slot's base moved with it leaves the back
// metres off (defensively up to twice the move, the other way), which the
// comparison of the nets with the grid points cannot see: both follow the
// same files.
TEST_F(ShippedNets, BackPointsStandAtTheirRoleTypesGridPoints)
{
    int backs = 0;
    for (int n = 2; n <= 11; ++n) {
        if (!Mate(n).IsBack())
            continue;
        ++backs;
        const tPlayerType* type = wm::formationset.GetPlayerType(n);
        ASSERT_NE(type, nullptr) << n;
        const float run_offset = wm::formationset.GetActivity(n)->run_offset != 0 ? 1.0f : 0.0f;
        for (const V& b : Balls()) {
            for (const SBP_TYPE kind : {SBP_DEFENSIVE, SBP_OFFENSIVE}) {
                SCOPED_TRACE("back " + std::to_string(n) + " ball " + std::to_string(b.x) + "," +
                             std::to_string(b.y) +
                             (kind == SBP_DEFENSIVE ? " defensive" : " offensive"));
                // With the reference as base the spread is nothing: the grid point.
                const V grid = type->GetStrategicPosition(b, type->reference, kind);
                const V point = wm::formationset.GetStrategicPosition(kind, b, n);
                EXPECT_LE(point.dist(grid), run_offset + 0.01f)
                    << "at " << point.x << "," << point.y << ", the grid point " << grid.x << ","
                    << grid.y << ": is the slot's base in data/formation_442 the reference of "
                    << type->name << " in data/make_roletypes.py?";
            }
        }
    }
    EXPECT_EQ(backs, 4);
}

TEST_F(ShippedNets, FormationPointsStandSensiblyOverThePitch)
{
    for (const int kind : {0, 1}) {
        for (const V& b : Balls()) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " ball " + std::to_string(b.x) + "," +
                         std::to_string(b.y));
            V p[12];
            for (int n = 1; n <= 11; ++n) {
                p[n] = Point(kind, b, n);
                ASSERT_TRUE(std::isfinite(p[n].x) && std::isfinite(p[n].y)) << n;
                EXPECT_LT(std::fabs(p[n].x), 52.5f) << n;
                EXPECT_LT(std::fabs(p[n].y), 34.0f) << n;
                // Nobody but the goalie stands in the depth of a goal area.
                if (n > 1 && std::fabs(p[n].y) < 20.16f) {
                    EXPECT_LE(std::fabs(p[n].x), 47.0f) << n << ": " << p[n].x << "," << p[n].y;
                }
            }
            for (int n = 1; n <= 11; ++n) {
                for (int m = n + 1; m <= 11; ++m) {
                    EXPECT_GE(p[n].dist(p[m]), 2.0f) << n << " and " << m;
                    if (Mate(n).IsLeft() && Mate(m).IsRight()) {
                        EXPECT_LT(p[n].y, p[m].y) << n << " left of " << m;
                    }
                    if (Mate(n).IsRight() && Mate(m).IsLeft()) {
                        EXPECT_GT(p[n].y, p[m].y) << m << " left of " << n;
                    }
                    // With the ball in midfield the backs stand behind the forwards.
                    if (std::fabs(b.x) <= 12.0f && Mate(n).IsBack() && Mate(m).IsForward()) {
                        EXPECT_LT(p[n].x, p[m].x) << n << " behind " << m;
                    }
                }
            }
        }
    }
}

// The kick-off spots of the shipped formation: all on the pitch in the own
// half, apart from each other, and outside the centre circle's square when
// the opponents kick off.
TEST_F(ShippedNets, KickOffSpotsInBothModes)
{
    BeforeKickOff& kickoff = Agent::setplay.beforekickoff;
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "we kick off" : "they kick off");
        wm::situation.SetKickOffMode(mode);
        kickoff.set_roles();
        ASSERT_EQ(kickoff.count, 11);
        for (int n = 1; n <= 11; ++n) {
            const V p = kickoff.GetSetPlayPos(n);
            EXPECT_TRUE(wm::PitchInfo.WithInField(p)) << n;
            EXPECT_LE(p.x, 0.0f) << n;
            EXPECT_GT(p.x, -52.5f) << n;
            if (mode == 1) {
                EXPECT_TRUE(p.x <= -9.15f || std::fabs(p.y) >= 9.15f)
                    << n << ": " << p.x << "," << p.y;
            }
            for (int m = n + 1; m <= 11; ++m)
                EXPECT_GE(p.dist(kickoff.GetSetPlayPos(m)), 2.0f) << n << " and " << m;
        }
    }
}

// Both sensitivities lie in [0, 1] on the whole pitch and rise toward the
// goal they concern: the own goal for the defensive one, the opponents' for
// the offensive one.
TEST_F(ShippedNets, SensitivitiesRiseTowardTheirGoal)
{
    for (float x = -52.5f; x <= 52.5f; x += 3.5f) {
        for (float y = -34.0f; y <= 34.0f; y += 3.4f) {
            const float off = wm::FieldInfo.GetOffensiveSensitivity(V(x, y));
            const float def = wm::FieldInfo.GetDefensiveSensitivity(V(x, y));
            EXPECT_TRUE(off >= 0.0f && off <= 1.0f) << x << "," << y << ": " << off;
            EXPECT_TRUE(def >= 0.0f && def <= 1.0f) << x << "," << y << ": " << def;
        }
    }
    // Along lines toward each goal's centre, in steps of 5 m.
    for (const float y : {0.0f, 10.0f, -20.0f, 30.0f}) {
        float previous_def = -1.0f;
        for (float x = 45.0f; x >= -50.0f; x -= 5.0f) {
            const float def = wm::FieldInfo.GetDefensiveSensitivity(V(x, y * (x + 52.5f) / 97.5f));
            EXPECT_GT(def, previous_def) << x << "," << y;
            previous_def = def;
        }
        float previous_off = -1.0f;
        for (float x = -50.0f; x <= 45.0f; x += 5.0f) {
            const float off = wm::FieldInfo.GetOffensiveSensitivity(V(x, y * (52.5f - x) / 102.5f));
            EXPECT_GT(off, previous_off) << x << "," << y;
            previous_off = off;
        }
    }
    EXPECT_GT(wm::FieldInfo.GetDefensiveSensitivity(V(-47, 0)), 0.8f);
    EXPECT_LT(wm::FieldInfo.GetDefensiveSensitivity(V(47, 30)), 0.2f);
    EXPECT_GT(wm::FieldInfo.GetOffensiveSensitivity(V(45, 0)), 0.8f);
    EXPECT_LT(wm::FieldInfo.GetOffensiveSensitivity(V(-47, -30)), 0.2f);
}

// The offensive value as the dribble module follows it, on either side:
// with nobody near, a player out wide in midfield runs on down the wing
// (the one of the module's twelve directions nearest straight ahead), not
// toward the goal's centre; near the goal, and in the middle, he runs at it.
class ShippedNetsDribble : public ShippedNets, public ::testing::WithParamInterface<char> {
protected:
    char Side() const override { return GetParam(); }

    // The direction the dribble module chooses for me at pos with the ball
    // at my feet, in a cycle of its own (my values are kept for the cycle),
    // and the direction from the ball to their goal's centre.
    float Chosen(const V& pos, float& goal)
    {
        Scene().NextCycle();
        Scene().Me({pos}).Sight(true, Scene().Now());
        const V ball = pos + V(0.4f, 0.0f);
        Scene().Ball(testsupport::ObjectState(ball));
        wm::ball.kickable_flag = true;
        wm::FieldInfo.SetArounds();
        Agent::bhcharacter.SetCenter(wm::Self.pos, wm::Self.GetOffsensitivity(),
                                     wm::Self.GetDefsensitivity());
        goal = (wm::PitchInfo.goals[Pitch::G_TheirGoal] - ball).Angle();
        BHdribble dribble;
        dribble.ResetAround();
        dribble.Run_Default();
        EXPECT_TRUE(dribble.IsValidDribble());
        return dribble.direction;
    }
};

TEST_P(ShippedNetsDribble, OutWideInMidfieldTheRunGoesDownTheWingNearTheGoalAtIt)
{
    struct Case {
        const char* name;
        V me;
        bool at_goal;  // the goal's direction, else the one nearest straight ahead
    };
    const Case cases[] = {
        {"left wing at the halfway line", {0.0f, -25.0f}, false},
        {"right wing at the halfway line", {0.0f, 25.0f}, false},
        {"right wing in the own half", {-20.0f, 22.0f}, false},
        {"left wing 40 m out", {12.0f, -28.0f}, false},
        {"middle of the pitch", {0.0f, 3.0f}, true},
        {"wide at the edge of their penalty area", {38.0f, -18.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float goal = 0.0f;
        const float a = Chosen(c.me, goal);
        if (c.at_goal) {
            EXPECT_LT(AngleDif(a, goal), 1.0f) << a << " goal " << goal;
            continue;
        }
        // Of the twelve directions, goal + 30 k, the one nearest 0.
        const float straight = NormalizeAngle(goal + 30.0f * std::round(-goal / 30.0f), -180.0f);
        EXPECT_LT(AngleDif(a, straight), 1.0f) << a << " goal " << goal;
        EXPECT_LT(std::fabs(a), std::fabs(goal)) << a;
    }
}

std::string SideName(const ::testing::TestParamInfo<char>& info)
{
    return info.param == 'l' ? "Left" : "Right";
}

INSTANTIATE_TEST_SUITE_P(BothSides, ShippedNetsDribble, ::testing::Values('l', 'r'), SideName);

}  // namespace
