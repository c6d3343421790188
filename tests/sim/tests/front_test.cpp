// The loopback front end with real sockets on the fake clock: handshakes,
// per-client ports, strangers and oversized datagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "front/clock.h"
#include "front/udpfront.h"
#include "simtest.h"
#include "udpclient.h"

using simtest::Reply;
using simtest::UdpClient;

namespace {

// Each test gets a fresh match, fake clock and UDP front end. The front end is built with Ports{0,
// 0, 0}, and the tests read its actual ports back through front.ports().
class Front : public ::testing::Test {
protected:
    // Members are built in declaration order (clock, match, front) whatever this list says, so
    // front can take references to both.
    Front() : match(simtest::Options()), front(match, clock, sim::Ports{0, 0, 0}) {}

    // Sends text and lets the front end read it; then everything that came back.
    std::vector<Reply> exchange(UdpClient& client, std::uint16_t port, const std::string& text,
                                bool zero = true)
    {
        // One poll lets the front end read the datagram and answer; drain then collects every
        // reply.
        client.send(port, text, zero);
        front.poll(50);
        return drain(client);
    }
    std::vector<Reply> drain(UdpClient& client)
    {
        // Keeps reading until receive(20) yields nothing, so it returns only once the client has
        // gone quiet.
        std::vector<Reply> out;
        while (auto r = client.receive(20))
            out.push_back(*r);
        return out;
    }
    std::vector<std::string> texts(const std::vector<Reply>& replies)
    {
        std::vector<std::string> out;
        for (const Reply& r : replies)
            out.push_back(r.text);
        return out;
    }

    sim::FakeClock clock;
    sim::Match match;
    sim::UdpFront front;
};

}  // namespace

TEST_F(Front, PlayerHandshakeFromANewPort)
{
    // A player's handshake is ten datagrams: init, server_param, player_param, then one
    // player_type for each id 0 to 6. All of them come from one new per-client port.
    UdpClient player;
    const auto replies = exchange(player, front.ports().player, "(init A (version 9.20))");
    ASSERT_EQ(replies.size(), 10u);
    EXPECT_EQ(replies[0].text, "(init l 1 before_kick_off)");
    EXPECT_NE(replies[0].from, front.ports().player);
    EXPECT_EQ(replies[1].text.rfind("(server_param (", 0), 0u);
    EXPECT_EQ(replies[2].text.rfind("(player_param (player_types 7)", 0), 0u);
    for (int id = 0; id < 7; ++id)
        EXPECT_EQ(replies[3 + id].text.rfind("(player_type (id " + std::to_string(id) + ")", 0),
                  0u);
    for (const Reply& r : replies)
        EXPECT_EQ(r.from, replies[0].from);
    // Later commands go to that port.
    const auto body = exchange(player, replies[0].from, "(sense_body)");
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].text.rfind("(sense_body 0 ", 0), 0u);
    // Commands to the client's port are answered at once, before any cycle ends.
    const auto clang = exchange(player, replies[0].from, "(clang (ver 7 8))");
    ASSERT_EQ(clang.size(), 1u);
    EXPECT_EQ(clang[0].text, "(ok clang (ver 7 8))");
    // A command at the init port creates no client.
    EXPECT_EQ(texts(exchange(player, front.ports().player, "(dash 10)")),
              std::vector<std::string>{"(error unknown command)"});
    // The clock moves the match on: one cycle, one sense_body.
    clock.advance(100);
    // poll(0) after moving the fake clock 100 ms runs the due cycle end; the time stays 0 because
    // the match has not kicked off.
    front.poll(0);
    const auto cycle = drain(player);
    ASSERT_FALSE(cycle.empty());
    EXPECT_EQ(cycle[0].text.rfind("(sense_body 0 ", 0), 0u);
}

TEST_F(Front, RefusalsAndReconnection)
{
    // One goalie per team: a second goalie is refused even from a new client.
    UdpClient goalie;
    EXPECT_EQ(exchange(goalie, front.ports().player, "(init A (version 9.20) (goalie))")[0].text,
              "(init l 1 before_kick_off)");
    UdpClient second_goalie;
    EXPECT_EQ(
        texts(exchange(second_goalie, front.ports().player, "(init A (version 9.20) (goalie))")),
        std::vector<std::string>{"(error no_more_team_or_player_or_goalie)"});
    std::vector<std::unique_ptr<UdpClient>> team;
    // Unums 2 to 11 fill team A to eleven players. A twelfth is refused, and so is a third team
    // once A and B exist.
    for (int i = 2; i <= 11; ++i) {
        team.push_back(std::make_unique<UdpClient>());
        EXPECT_EQ(exchange(*team.back(), front.ports().player, "(init A (version 9.20))")[0].text,
                  "(init l " + std::to_string(i) + " before_kick_off)");
    }
    UdpClient twelfth;
    EXPECT_EQ(texts(exchange(twelfth, front.ports().player, "(init A (version 9.20))")),
              std::vector<std::string>{"(error no_more_team_or_player_or_goalie)"});
    UdpClient b;
    exchange(b, front.ports().player, "(init B (version 9.20))");
    UdpClient third;
    EXPECT_EQ(texts(exchange(third, front.ports().player, "(init C (version 9.20))")),
              std::vector<std::string>{"(error no_more_team_or_player_or_goalie)"});
    UdpClient again;
    // A reconnect to an existing unum gets the same ten-datagram handshake; unum 12 is refused.
    const auto back = exchange(again, front.ports().player, "(reconnect A 5)");
    ASSERT_EQ(back.size(), 10u);
    EXPECT_EQ(back[0].text, "(reconnect l before_kick_off)");
    EXPECT_EQ(texts(exchange(again, front.ports().player, "(reconnect A 12)")),
              std::vector<std::string>{"(error reconnect)"});
}

TEST_F(Front, CoachAndTrainer)
{
    UdpClient player;
    exchange(player, front.ports().player, "(init A (version 9.20))");
    UdpClient coach;
    // The coach's init has no space before (version and is still accepted.
    const auto c = exchange(coach, front.ports().coach, "(init A(version 7.00))");
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].text, "(init l ok)");
    EXPECT_NE(c[0].from, front.ports().coach);
    UdpClient trainer;
    const auto t = exchange(trainer, front.ports().trainer, "(init (version 7.00))");
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0].text, "(init ok)");
    EXPECT_EQ(t[9].text.rfind("(player_type (id 6)", 0), 0u);
    // The trainer's start is acknowledged, and the referee's kick-off goes both to the trainer and
    // to the player.
    const auto start = texts(exchange(trainer, t[0].from, "(start)"));
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start[0], "(ok start)");
    EXPECT_EQ(start[1], "(hear 0 referee kick_off_l)");
    const auto heard = texts(drain(player));
    EXPECT_NE(std::find(heard.begin(), heard.end(), "(hear 0 referee kick_off_l)"), heard.end());
}

TEST_F(Front, StrangersAndOversizedDatagramsAreIgnored)
{
    UdpClient player;
    const auto hello = exchange(player, front.ports().player, "(init A (version 9.20))");
    ASSERT_FALSE(hello.empty());
    const std::uint16_t port = hello[0].from;
    // A datagram sent to a client's port from another socket gets no reply and reaches no one.
    UdpClient stranger;
    EXPECT_TRUE(exchange(stranger, port, "(sense_body)").empty());
    EXPECT_TRUE(drain(player).empty());
    // Oversized, empty and bracket-only datagrams are dropped silently. The same port still
    // answers an unknown command and a sense_body afterwards.
    EXPECT_TRUE(exchange(player, port, std::string(9000, 'x')).empty());
    EXPECT_TRUE(exchange(player, port, "", false).empty());
    EXPECT_TRUE(exchange(player, port, std::string(8192, '(')).empty());
    EXPECT_EQ(texts(exchange(player, port, "(fly)")),
              std::vector<std::string>{"(error unknown command)"});
    const auto body = exchange(player, port, "(sense_body)");
    ASSERT_EQ(body.size(), 1u);
}

TEST(PacedClock, MovesOnByAtMostItsStepAndDropsWhatItCouldNotMakeUp)
{
    sim::FakeClock real;
    // The paced clock moves at most 10 ms per reading. After a real jump of 100 it shows 5 + 10 =
    // 15, and the 90 ms it could not show are dropped, not made up later.
    sim::PacedClock paced(real, 10);
    const struct {
        std::int64_t advance;
        std::int64_t shown;
    } readings[] = {{0, 0}, {5, 5}, {100, 15}, {0, 15}, {10, 25}, {3, 28}, {0, 28}};
    for (const auto& r : readings) {
        real.advance(r.advance);
        EXPECT_EQ(paced.now_ms(), r.shown) << "after " << real.now_ms() << " ms";
    }
    EXPECT_EQ(paced.behind_ms(), 90);
}

// A simulator that wakes long after a cycle end first takes the commands that
// came in before it, then runs one cycle end only, so that the players answer
// each sense_body before the next cycle.
TEST(PacedFront, ALateWakeTakesWhatCameInThenRunsOneCycle)
{
    std::ostringstream log;
    auto options = simtest::Options();
    options.log = &log;
    sim::Match match(options);
    sim::FakeClock real;
    sim::PacedClock clock(real, 100);  // the cycle's step
    sim::UdpFront front(match, clock, sim::Ports{0, 0, 0});
    UdpClient player;
    player.send(front.ports().player, "(init A (version 9.20))");
    front.poll(50);
    // Allows a longer wait for the first reply. The rest of the handshake is then drained, so
    // later receives see only new traffic.
    std::optional<Reply> init = player.receive(2000);
    ASSERT_TRUE(init);
    while (player.receive(20)) {
    }
    player.send(init->from, "(turn 30)");
    real.advance(350);  // three cycle ends due at once
    // Polls up to 50 times, stopping as soon as the log shows the turn was received.
    for (int i = 0; i < 50 && log.str().find("recv l 1 (turn 30)") == std::string::npos; ++i)
        front.poll(0);
    // Taken in the cycle it was sent in, then one cycle end only.
    EXPECT_NE(log.str().find("\n0 0 recv l 1 (turn 30)\n"), std::string::npos) << log.str();
    EXPECT_EQ(match.world().steps, 1);
    EXPECT_NEAR(match.world().players[0].body, 90.0 + 30.0, 1e-9);  // a new player faces 90
    // Further polls without real time passing run no more cycle ends: the other due ends were
    // dropped.
    for (int i = 0; i < 5; ++i)
        front.poll(0);
    EXPECT_EQ(match.world().steps, 1);
    // The next cycle end a whole step of real time later.
    real.advance(99);
    front.poll(0);
    EXPECT_EQ(match.world().steps, 1);
    // The 100th millisecond completes the paced clock's step and runs the second cycle end.
    real.advance(1);
    front.poll(0);
    EXPECT_EQ(match.world().steps, 2);
}
