// The real player program, started as scripts/run starts it (from the
// repository's root with data/player.conf), in play on with the ball at its
// feet and one free team-mate ahead, against a loopback fake server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "simserver/serverparam.h"
#include "support/fakeserver.h"
#include "support/player/serverlink.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using namespace std::chrono_literals;

namespace {

const std::string kRoot = RC_SOURCE_DIR;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The commands of which the server carries out one a cycle.
bool IsBodyCommand(const std::string& text)
{
    for (const char* p : {"(kick ", "(dash ", "(turn ", "(tackle ", "(catch ", "(move "})
        if (StartsWith(text, p))
            return true;
    return false;
}

// What a player at me facing 0 sees of the scene, as the server writes it:
// five markers ahead, the ball and team-mate 7.
std::string Sight(int cycle, const TVector<float>& me, const TVector<float>& ball,
                  const TVector<float>& mate)
{
    // The markers' places as the player's own pitch has them, left side.
    testsupport::Scenario sc(0, 'l', 3);
    struct Marker {
        const char* name;
        int index;
    };
    const Marker markers[] = {
        {"(g r)", 1}, {"(f c)", 2}, {"(f p r t)", 12}, {"(f p r c)", 13}, {"(f p r b)", 14}};
    const double land = ServerParam::instance().land_qstep;
    const double dist = ServerParam::instance().dist_qstep;
    std::string text = "(see " + std::to_string(cycle) + " ";
    char item[96];
    for (const Marker& m : markers) {
        const auto s = testsupport::Synthesise(me, 0.0f, wm::PitchInfo.markers[m.index].pos, land);
        std::snprintf(item, sizeof(item), "(%s %.1f %.0f)", m.name, s.distance, s.direction);
        text += item;
    }
    const auto b = testsupport::Synthesise(me, 0.0f, ball, dist);
    std::snprintf(item, sizeof(item), "((b) %.1f %.0f 0 0)", b.distance, b.direction);
    text += item;
    const auto p = testsupport::Synthesise(me, 0.0f, mate, dist);
    std::snprintf(item, sizeof(item), "((p \"T\" 7) %.1f %.0f 0 0 0 0)", p.distance, p.direction);
    text += item;
    return text + ")";
}

// The datagrams of one cycle: the player decides once it has the cycle's
// sense_body (the sight sent first is in by then); the mediation sends the
// body command and then the neck's, so every body command of the cycle
// comes before its turn_neck. Only the say and attention of the cycle
// before, and the view changes of the receiving thread, may come between.
std::vector<std::string> OneCycle(testsupport::FakeServer& server, int t, const std::string& see)
{
    server.send(see);
    server.send("(sense_body " + std::to_string(t) +
                " (view_mode high normal)(stamina 8000 1)(speed 0 0)"
                " (head_angle 0)(kick 0)(dash 0)(turn 0)(say 0)(turn_neck 0))");
    std::vector<std::string> sent;
    for (;;) {
        auto d = server.receive(5000ms);
        if (!d)
            break;
        sent.push_back(d->text());
        if (StartsWith(sent.back(), "(turn_neck "))
            break;
    }
    return sent;
}

std::string Join(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += t + "\n";
    return out;
}

TEST(BallHolderProgram, SendsOneBodyCommandOfBallHandlingInTheCycle)
{
    testsupport::FakeServer server;
    const std::unique_ptr<testsupport::ChildProcess> player = testsupport::StartPlayer(
        server, RC_PLAYER_PROGRAM, kRoot, {}, "(init l 3 play_on)",
        "(simulator_step 100)(send_step 150)(sense_body_step 100)(slow_down_factor 1)"
        "(half_time 300)");
    ASSERT_TRUE(player) << "the player did not start";
    server.send("(hear 0 referee play_on)");

    // I stand at (-10, 0) facing their goal, team-mate 7 free at (0, 5),
    // no opponent in sight. First the ball comes toward me, 3 m ahead; then
    // it lies at my feet.
    const TVector<float> me(-10.0f, 0.0f);
    const TVector<float> mate(0.0f, 5.0f);
    const std::vector<std::string> before = OneCycle(server, 1, Sight(1, me, {-7.0f, 0.0f}, mate));
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(StartsWith(before.back(), "(turn_neck ")) << Join(before) << player->out();

    const std::vector<std::string> sent = OneCycle(server, 2, Sight(2, me, {-9.5f, 0.0f}, mate));
    ASSERT_FALSE(sent.empty());
    ASSERT_TRUE(StartsWith(sent.back(), "(turn_neck ")) << Join(sent) << player->out();
    std::vector<std::string> body;
    for (const std::string& text : sent)
        if (IsBodyCommand(text))
            body.push_back(text);
    // One command: a kick (the pass, a dribble's kick, the hold) or a
    // dribble's dash or turn, or the turn to look while the ball is held
    // still; never a move, a catch or a tackle.
    ASSERT_EQ(body.size(), 1u) << Join(sent);
    EXPECT_TRUE(StartsWith(body[0], "(kick ") || StartsWith(body[0], "(dash ") ||
                StartsWith(body[0], "(turn "))
        << body[0];
    player->kill_now();
}

}  // namespace
