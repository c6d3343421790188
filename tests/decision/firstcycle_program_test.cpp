// The real player program, started as scripts/run starts it, in play on
// against a loopback fake server with the ball still at its feet: it plays
// the ball in its first play-on decision as it does when the ball reaches its
// feet a cycle later, on either side of the pitch.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "support/fakeserver.h"
#include "support/player/programcycle.h"
#include "support/player/serverlink.h"

using namespace std::chrono_literals;
using testsupport::BodyCommands;
using testsupport::Join;
using testsupport::OneCycle;
using testsupport::Sight;
using testsupport::StartsWith;

namespace {

const std::string kFirstcycleProgramRoot = RC_SOURCE_DIR;

enum class Play { Shot, DribbleKick, Catch };

struct Scene {
    const char* name;
    bool goalie;
    int number;
    TVector<float> me;    // own frame, facing their goal
    TVector<float> mate;  // team-mate 6, in sight, far from the ball
    Play play;
};

// The ball lies still 0.6 m ahead of me; no opponent is in sight, one
// team-mate far from the ball is.
const Scene kScenes[] = {
    {"ForwardBeforeAnEmptyGoal", false, 9, {42.5f, 0.0f}, {47.0f, -4.5f}, Play::Shot},
    {"MidfielderInMidfield", false, 7, {5.0f, 10.0f}, {20.0f, 20.0f}, Play::DribbleKick},
    {"BackInTheOwnHalf", false, 3, {-25.0f, -5.0f}, {-10.0f, -15.0f}, Play::DribbleKick},
    {"GoalieBeforeHisGoal", true, 1, {-48.0f, 0.0f}, {-30.0f, 12.0f}, Play::Catch},
};

// When the ball comes to my feet: in the first play-on cycle, or in the
// second after lying 2 m ahead in the first.
enum class Arrival { FirstCycle, SecondCycle };

using Param = std::tuple<int, char, Arrival>;

std::string Name(const ::testing::TestParamInfo<Param>& info)
{
    const auto& [scene, side, arrival] = info.param;
    return std::string(kScenes[scene].name) + (side == 'l' ? "_Left" : "_Right") +
           (arrival == Arrival::FirstCycle ? "_FromTheFirstCycle" : "_FromTheSecondCycle");
}

class FirstPlayOnCycle : public ::testing::TestWithParam<Param> {};

// The kick's direction relative to my body, from "(kick POWER DIR)".
bool KickOf(const std::string& text, float& power, float& dir)
{
    char tail = '\0';
    return std::sscanf(text.c_str(), "(kick %f %f%c", &power, &dir, &tail) == 3 && tail == ')';
}

TEST_P(FirstPlayOnCycle, PlaysTheBallAtHisFeet)
{
    const auto& [index, side, arrival] = GetParam();
    const Scene& scene = kScenes[index];
    testsupport::FakeServer server;
    std::vector<std::string> extra;
    if (scene.goalie)
        extra = {"-goalie", "on"};
    const std::string init =
        std::string("(init ") + side + " " + std::to_string(scene.number) + " play_on)";
    const std::unique_ptr<testsupport::ChildProcess> player = testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kFirstcycleProgramRoot, extra, init,
        "(simulator_step 100)(send_step 150)(sense_body_step 100)(slow_down_factor 1)"
        "(half_time 300)");
    ASSERT_TRUE(player) << "the player did not start";
    server.send("(hear 0 referee play_on)");

    const TVector<float> feet = scene.me + TVector<float>(0.6f, 0.0f);
    const TVector<float> away = scene.me + TVector<float>(2.0f, 0.0f);
    const std::vector<testsupport::SeenPlayer> mates = {{"T", 6, scene.mate}};
    testsupport::ServerCounts counts;
    int t = 1;
    if (arrival == Arrival::SecondCycle) {
        // A run toward the ball, or a look at it: the decision's body command
        // or its turn_neck, whichever comes first.
        const std::vector<std::string> before =
            OneCycle(server, Sight(t, side, scene.me, away, mates), counts.SenseBody(t),
                     [](const std::string& text) {
                         return testsupport::IsBodyCommand(text) || testsupport::IsTurnNeck(text);
                     });
        ASSERT_FALSE(before.empty()) << player->out();
        ASSERT_TRUE(testsupport::IsBodyCommand(before.back()) ||
                    testsupport::IsTurnNeck(before.back()))
            << Join(before) << player->out();
        counts.Take(before);
        ++t;
    }
    // Up to the cycle's first body command; a turn_neck of the cycle before
    // may come first.
    const std::vector<std::string> sent = OneCycle(server, Sight(t, side, scene.me, feet, mates),
                                                   counts.SenseBody(t), testsupport::IsBodyCommand);
    const std::vector<std::string> body = BodyCommands(sent);
    ASSERT_FALSE(body.empty()) << "nothing of the ball\n" << Join(sent) << player->out();
    // The first body command of the cycle is the one the server carries out.
    const std::string& first = body.front();
    float power = 0.0f;
    float dir = 0.0f;
    switch (scene.play) {
    case Play::Catch:
        EXPECT_TRUE(StartsWith(first, "(catch ")) << Join(sent);
        break;
    case Play::Shot:
        // At the goal 10 m ahead, hard.
        ASSERT_TRUE(KickOf(first, power, dir)) << Join(sent);
        EXPECT_GE(power, 50.0f) << first;
        EXPECT_LE(std::fabs(dir), 30.0f) << first;
        break;
    case Play::DribbleKick:
        ASSERT_TRUE(KickOf(first, power, dir)) << Join(sent);
        break;
    }
    player->kill_now();
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FirstPlayOnCycle,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScenes))),
                       ::testing::Values('l', 'r'),
                       ::testing::Values(Arrival::FirstCycle, Arrival::SecondCycle)),
    Name);

}  // namespace
