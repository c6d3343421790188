// Numbers a hostile server may send: player numbers off the teams, counts at the
// ends of int, numbers too long for a float, parameters sent twice. Each message is
// dropped or bounded where it is read, so that nothing out of range reaches the
// world model or an int conversion (the sanitizer build aborts on any that does).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "serverlink/perceptron.h"
#include "serverlink/sensory.h"
#include "serverlink/visualsystem.h"
#include "simserver/serverparam.h"
#include "support/diagnostics.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::Diagnostics;
using testsupport::Scenario;

namespace {

// Longer than any float: the reader makes it an infinity.
const std::string kHuge(39, '9');
// A float, far beyond any int.
const std::string kBeyondInt = "1" + std::string(30, '0');

Sensory& S()
{
    return Perceptron::sensory;
}

// The message in a heap buffer of exactly its size, so that a read past its end
// shows under the address sanitizer; the diagnostics it prints are given back.
std::string Parse(const std::string& msg)
{
    std::unique_ptr<char[]> buf(new char[msg.size() + 1]);
    std::memcpy(buf.get(), msg.c_str(), msg.size() + 1);
    return Diagnostics([&] { S().Parse(buf.get()); });
}

bool Finite(const TVector<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

TEST(HostileNumbers, FocusTargetOffTheTeamsIsDropped)
{
    const struct {
        const char* target;
        int expected;  // 0: no target recorded
    } cases[] = {
        {"r 2147483647", 0}, {"l 2147483647", 0}, {"r -2147483648", 0}, {"l 0", 0},
        {"r 12", 0},         {"x 3", 0},          {"l 11", 11},         {"r 1", 12},
    };
    for (const auto& c : cases) {
        Scenario sc(40, 'l', 3);
        Parse(std::string("(sense_body 41 (view_mode high normal) (focus (target ") + c.target +
              ") (count 1)))");
        ASSERT_TRUE(S().SensedInfKnown(41)) << c.target;
        const SenseBodyInfo& r = S().GetSenseBodyInfo(41);
        EXPECT_EQ(r.focus_target, c.expected) << c.target;
        EXPECT_EQ(r.focus_count, 1) << c.target;
    }
}

TEST(HostileNumbers, SenseBodyWithANumberTooLongForAFloatIsDropped)
{
    const std::string fields[] = {
        "(stamina " + kHuge + " 1)", "(stamina 8000 -" + kHuge + ")", "(speed " + kHuge + " 0)",
        "(speed 0 " + kHuge + ")",   "(head_angle -" + kHuge + ")",
    };
    for (const std::string& f : fields) {
        Scenario sc(40, 'l', 3);
        const std::string diag = Parse("(sense_body 41 (view_mode high normal) " + f + ")");
        EXPECT_NE(diag.find("message dropped"), std::string::npos) << f;
        EXPECT_FALSE(S().SensedInfKnown(41)) << f;
        // The world update estimates what the message would have told.
        S().Update();
        EXPECT_TRUE(std::isfinite(wm::Self.stamina)) << f;
        EXPECT_TRUE(std::isfinite(wm::Self.headangle)) << f;
        EXPECT_TRUE(Finite(wm::Self.vel)) << f;
    }
    // An arm target too long drops the target only.
    Scenario sc(40, 'l', 3);
    Parse("(sense_body 41 (view_mode high normal) (stamina 7000 1) (arm (movable 0) (expires 0)"
          " (target " +
          kHuge + " 3) (count 2)))");
    ASSERT_TRUE(S().SensedInfKnown(41));
    const SenseBodyInfo& r = S().GetSenseBodyInfo(41);
    EXPECT_FLOAT_EQ(r.stamina, 7000);
    EXPECT_TRUE(Finite(r.arm_target));
    EXPECT_EQ(r.arm_count, 2);
}

TEST(HostileNumbers, SeenObjectsWithANumberTooLongForAFloatAreDropped)
{
    const struct {
        const char* name;
        std::string see;
    } cases[] = {
        {"ball distance", "((b) " + kHuge + " 0)"},
        {"ball direction", "((b) 10 -" + kHuge + ")"},
        {"ball change", "((b) 10 0 " + kHuge + " 0)"},
        {"flag", "((f c) " + kHuge + " 0)"},
        {"line", "((l r) 10 " + kHuge + ")"},
        {"numbered player", "((p \"Opp\" 3) 10 0 0 0 " + kHuge + " 0)"},
        {"teamless player", "((p) " + kHuge + " 0)"},
    };
    for (const auto& c : cases) {
        Scenario sc(40, 'l', 3);
        std::snprintf(Perceptron::MyTeamName, sizeof(Perceptron::MyTeamName), "%s", "Mine");
        Perceptron::MyTeamNameLen = 4;
        const std::string diag = Parse("(see 40 " + c.see + " ((f t 0) 20 10))");
        EXPECT_NE(diag.find("object dropped"), std::string::npos) << c.name << diag;
        // The rest of the sight is read.
        EXPECT_EQ(S().NumMarkersSeen(40), 1) << c.name;
        EXPECT_EQ(S().NumLinesSeen(40), 0) << c.name;
        EXPECT_FALSE(wm::ball.IsSeen(40)) << c.name;
        EXPECT_FALSE(wm::TheirTeam[2].IsSeen(40)) << c.name;
        EXPECT_EQ(S().unk_teamless.Data(40).Num_datas(), 0) << c.name;
        S().Update();
        EXPECT_TRUE(Finite(wm::ball.pos)) << c.name;
        EXPECT_TRUE(Finite(wm::Self.pos)) << c.name;
        Perceptron::MyTeamName[0] = '\0';
        Perceptron::MyTeamNameLen = 0;
    }
}

TEST(HostileNumbers, FullstateWithNumbersOutOfRangeDropsWhatHoldsThem)
{
    const std::string good = "(l 4 1 2 0 0 0 0 8000 1 1)";
    const struct {
        const char* name;
        std::string message;
        bool ball;  // the ball is taken
    } cases[] = {
        {"ball position", "(ball " + kHuge + " 0 0 0) " + good, false},
        {"ball velocity", "(ball 0 0 0 -" + kHuge + ") " + good, false},
        {"uniform number", "(ball 0 0 0 0) (l " + kHuge + " 1 2 0 0 0 0 8000 1 1) " + good, true},
        {"uniform number beyond int",
         "(ball 0 0 0 0) (l " + kBeyondInt + " 1 2 0 0 0 0 8000 1 1) " + good, true},
        {"player position", "(ball 0 0 0 0) (l 5 " + kHuge + " 2 0 0 0 0 8000 1 1) " + good, true},
        {"stamina", "(ball 0 0 0 0) (l 5 1 2 0 0 0 0 " + kHuge + " 1 1) " + good, true},
        {"stamina beyond int", "(ball 0 0 0 0) (l 5 1 2 0 0 0 0 " + kBeyondInt + " 1 1) " + good,
         true},
        {"recovery", "(ball 0 0 0 0) (l 5 1 2 0 0 0 0 8000 1 -" + kHuge + ") " + good, true},
    };
    for (const auto& c : cases) {
        Scenario sc(40, 'l', 3);
        const std::string diag = Parse("(fullstate 41 " + c.message + ")");
        EXPECT_NE(diag.find("dropped"), std::string::npos) << c.name << diag;
        EXPECT_EQ(wm::ball.fs_pos.IsDataKnown(41), c.ball) << c.name;
        EXPECT_FALSE(wm::MyTeam[4].fs_pos.IsDataKnown(41)) << c.name;
        // The players after the one dropped are read.
        EXPECT_EQ(wm::MyTeam[3].fs_pos.IsDataKnown(41), c.ball) << c.name;
    }
}

TEST(HostileNumbers, HalfTimeIsScaledOnceFromTheValueReceived)
{
    Scenario sc(40, 'l', 3);
    ServerParam& sp = ServerParam::instance();
    Parse("(server_param (simulator_step 100)(half_time 300))");
    EXPECT_EQ(sp.half_time, 3000);
    // A later message without half_time leaves the cycles as they are.
    Parse("(server_param (kickable_margin 0.7))");
    EXPECT_EQ(sp.half_time, 3000);
    Parse("(server_param (half_time 30))");
    EXPECT_EQ(sp.half_time, 300);
    // Seconds that make more cycles than an int holds stop at its top.
    Parse("(server_param (simulator_step 1)(half_time 2147483647))");
    EXPECT_EQ(sp.half_time, std::numeric_limits<int>::max());
}

TEST(HostileNumbers, PlayerTypeWithANumberTooLongForAFloatIsDropped)
{
    Scenario sc(40, 'l', 3);
    ServerParam::instance().maxp = 100;
    const std::string kept = "(player_type (id 3)(player_speed_max 1.2)(stamina_inc_max 45)"
                             "(player_decay 0.4)(inertia_moment 5)(dash_power_rate 0.006)"
                             "(player_size 0.3)(kickable_margin 0.8)(kick_rand 0.1)"
                             "(extra_stamina 20)(effort_max 0.9)(effort_min 0.5))";
    Parse(kept);
    const PlayerType before = wm::playertypes[3];
    // Each field in turn too long for a float: the whole type is dropped.
    for (const char* field : {"player_speed_max 1.2", "player_decay 0.4", "effort_min 0.5"}) {
        std::string msg = kept;
        const std::string name = std::string(field).substr(0, std::string(field).find(' '));
        msg.replace(msg.find(field), std::strlen(field), name + " " + kHuge);
        const std::string said = Parse(msg);
        EXPECT_NE(said.find("dropped"), std::string::npos) << field << ": " << said;
        const PlayerType& t = wm::playertypes[3];
        EXPECT_EQ(t.player_speed_max, before.player_speed_max) << field;
        EXPECT_EQ(t.player_decay, before.player_decay) << field;
        EXPECT_EQ(t.effort_min, before.effort_min) << field;
        EXPECT_TRUE(std::isfinite(t.kickable_area)) << field;
    }
}

TEST(HostileNumbers, InterceptEstimatesBeyondIntBecomeBoundedCycles)
{
    const float estimates[] = {std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f};
    for (const float e : estimates) {
        Scenario sc(40, 'l', 3);
        wm::situation.BallController = -1;
        wm::situation.MostPromisingCycles = e;
        Perceptron::visualsystem.UpdateMinITcycles();
        EXPECT_LE(std::abs(Perceptron::visualsystem.it_cycles), 10000000) << e;
    }
}
