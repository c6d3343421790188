// The lossy, duplicating relay on loopback, between a client and a stand-in
// for the simulator, each a plain UDP socket. The tests of the relay turn its
// loop themselves, one datagram at a time; the program's test runs it.
#include "relay/udprelay.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/fakeserver.h"
#include "udpclient.h"

namespace {

constexpr int kWaitMs = 10000;  // ends a hung test only

// A client and the simulator's two ports for it, with the relay between.
struct Link {
    simtest::UdpClient init;    // the simulator's init port
    simtest::UdpClient server;  // the simulator's port for this client
    simtest::UdpClient client;
    std::uint16_t relay_up = 0;    // where the client's datagrams come from at the stand-in
    std::uint16_t relay_down = 0;  // where the simulator's come from at the client
};

sim::RelayOptions Options(std::uint16_t server_port, sim::Shares to_clients,
                          sim::Shares to_server = {}, int untouched = 0)
{
    sim::RelayOptions o;
    o.server_port = server_port;
    o.to_clients = to_clients;
    o.to_server = to_server;
    o.seed = 7;
    o.untouched = untouched;
    return o;
}

// The client's init through the relay to the init port.
void SendInit(Link& l, sim::UdpRelay& relay)
{
    l.client.send(relay.port(), "(init T (version 9.20))");
    ASSERT_TRUE(relay.poll(kWaitMs));
    const auto init = l.init.receive(kWaitMs);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->text, "(init T (version 9.20))");
    l.relay_up = init->from;
}

// The init, the simulator's reply from the client's port, so the client
// knows its relay port, and the client's first datagram to that port: one
// each way of the handshake, which the relay lets pass.
void Handshake(Link& l, sim::UdpRelay& relay)
{
    SendInit(l, relay);
    l.server.send(l.relay_up, "(init l 1 before_kick_off)");
    ASSERT_TRUE(relay.poll(kWaitMs));
    const auto reply = l.client.receive(kWaitMs);
    ASSERT_TRUE(reply);
    l.relay_down = reply->from;
    l.client.send(l.relay_down, "(clang (ver 7 8))");
    ASSERT_TRUE(relay.poll(kWaitMs));
    const auto clang = l.server.receive(kWaitMs);
    ASSERT_TRUE(clang);
    EXPECT_EQ(clang->text, "(clang (ver 7 8))");
}

// The datagrams waiting at a socket, each expected to be text: how many. What
// the relay sent is in the socket once its poll is over.
int Waiting(simtest::UdpClient& at, const std::string& text)
{
    int got = 0;
    while (const auto d = at.receive(0)) {
        EXPECT_EQ(d->text, text);
        ++got;
    }
    return got;
}

// A datagram of the stand-in through the relay: the copies the client got.
int Copies(Link& l, sim::UdpRelay& relay, const std::string& text)
{
    l.server.send(l.relay_up, text);
    EXPECT_TRUE(relay.poll(kWaitMs));
    return Waiting(l.client, text);
}

// A datagram of the client through the relay: the copies the stand-in got.
int CopiesUp(Link& l, sim::UdpRelay& relay, const std::string& text)
{
    l.client.send(l.relay_down, text);
    EXPECT_TRUE(relay.poll(kWaitMs));
    return Waiting(l.server, text);
}

// Each way's fates, one digit a datagram (the copies that went out), in a
// run of sent datagrams each way after the handshake.
struct RelayFates {
    std::string down, up;
    sim::RelayCounts counts;
};

RelayFates RunThroughRelay(const sim::RelayOptions& options, int sent)
{
    Link l;
    sim::RelayOptions o = options;
    o.server_port = l.init.port();
    sim::UdpRelay relay(o);
    RelayFates f;
    Handshake(l, relay);
    for (int i = 0; i < sent; ++i) {
        const std::string n = std::to_string(i);
        f.down += std::to_string(Copies(l, relay, "(sense_body " + n + " (stamina 8000 1))"));
        f.up += std::to_string(CopiesUp(l, relay, "(dash " + n + ")"));
    }
    f.counts = relay.counts();
    return f;
}

int CountFate(const std::string& fates, char fate)
{
    return static_cast<int>(std::count(fates.begin(), fates.end(), fate));
}

}  // namespace

TEST(Relay, TheClientTalksToTheSimulatorsPortForItThroughItsOwnRelayPort)
{
    Link l;
    sim::UdpRelay relay(Options(l.init.port(), {}));
    SendInit(l, relay);
    l.server.send(l.relay_up, "(init l 1 before_kick_off)");
    ASSERT_TRUE(relay.poll(kWaitMs));
    const auto reply = l.client.receive(kWaitMs);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, "(init l 1 before_kick_off)");
    const std::uint16_t relay_port = reply->from;
    EXPECT_NE(relay_port, relay.port());

    // After the handshake the client speaks to the port that answered; it
    // reaches the simulator's port for it.
    l.client.send(relay_port, "(dash 100)");
    ASSERT_TRUE(relay.poll(kWaitMs));
    const auto dash = l.server.receive(kWaitMs);
    ASSERT_TRUE(dash);
    EXPECT_EQ(dash->text, "(dash 100)");
    EXPECT_EQ(dash->from, l.relay_up);
    EXPECT_FALSE(l.init.receive(0));

    // A stranger writing to the client's relay port is not passed on.
    simtest::UdpClient stranger;
    stranger.send(relay_port, "(dash 50)");
    ASSERT_TRUE(relay.poll(kWaitMs));
    EXPECT_FALSE(l.server.receive(0));
    EXPECT_EQ(relay.counts().refused, 1);

    // A second client has its own way to the simulator.
    simtest::UdpClient other;
    other.send(relay.port(), "(init U (version 9.20))");
    ASSERT_TRUE(relay.poll(kWaitMs));
    const auto init = l.init.receive(kWaitMs);
    ASSERT_TRUE(init);
    EXPECT_NE(init->from, l.relay_up);
}

TEST(Relay, EachWayLosesAndDuplicatesItsOwnShareUnderTheSeed)
{
    struct Case {
        const char* what;
        sim::Shares to_clients;
        sim::Shares to_server;
    } cases[] = {
        {"nothing lost or twice", {0.0, 0.0}, {0.0, 0.0}},
        {"the simulator's all lost", {1.0, 0.0}, {0.0, 0.0}},
        {"the simulator's all twice", {0.0, 1.0}, {0.0, 0.0}},
        {"the clients' all lost", {0.0, 0.0}, {1.0, 0.0}},
        {"the clients' all twice", {0.0, 0.0}, {0.0, 1.0}},
        {"a tenth lost, a tenth twice, both ways", {0.1, 0.1}, {0.1, 0.1}},
        {"half the clients' lost, a fifth of the simulator's twice", {0.0, 0.2}, {0.5, 0.0}},
    };
    constexpr int kSent = 200;
    for (const Case& k : cases) {
        // The handshake's first datagram each way passes untouched, and so does the init.
        const sim::RelayOptions o = Options(0, k.to_clients, k.to_server, 1);
        const RelayFates f = RunThroughRelay(o, kSent);
        // The same seed, the same fate for every datagram.
        const RelayFates again = RunThroughRelay(o, kSent);
        EXPECT_EQ(f.down, again.down) << k.what;
        EXPECT_EQ(f.up, again.up) << k.what;

        const struct Way {
            const char* name;
            const std::string& fates;
            sim::Shares shares;
            sim::DirectionCounts counts;
            int handshake;  // the datagrams of the handshake that way
        } ways[] = {{"to the clients", f.down, k.to_clients, f.counts.to_clients, 1},
                    {"to the simulator", f.up, k.to_server, f.counts.to_server, 2}};
        for (const Way& w : ways) {
            const int lost = CountFate(w.fates, '0');
            const int twice = CountFate(w.fates, '2');
            EXPECT_EQ(lost + CountFate(w.fates, '1') + twice, kSent) << k.what << ", " << w.name;
            EXPECT_EQ(w.counts.lost, lost) << k.what << ", " << w.name;
            EXPECT_EQ(w.counts.duplicated, twice) << k.what << ", " << w.name;
            EXPECT_EQ(w.counts.passed, kSent - lost + w.handshake) << k.what << ", " << w.name;
            // Within a few standard deviations of the share (none at 0 or 1).
            for (const auto& [got, share] :
                 {std::pair{lost, w.shares.loss}, {twice, w.shares.duplicate}}) {
                const double expected = share * kSent;
                const double spread = 4.0 * std::sqrt(kSent * share * (1.0 - share));
                EXPECT_GE(got, expected - spread) << k.what << ", " << w.name;
                EXPECT_LE(got, expected + spread) << k.what << ", " << w.name;
            }
        }
    }
}

TEST(Relay, TheSimulatorsFatesDoNotDependOnTheClientsShares)
{
    constexpr int kSent = 100;
    const RelayFates clean = RunThroughRelay(Options(0, {0.1, 0.1}, {0.0, 0.0}, 1), kSent);
    const RelayFates lossy = RunThroughRelay(Options(0, {0.1, 0.1}, {0.3, 0.3}, 1), kSent);
    EXPECT_EQ(clean.down, lossy.down);
    EXPECT_NE(clean.up, lossy.up);
}

TEST(Relay, TheHandshakeEachWayAndTheInitsPassUntouched)
{
    Link l;
    constexpr int kUntouched = 3;
    sim::UdpRelay relay(Options(l.init.port(), {1.0, 0.0}, {1.0, 0.0}, kUntouched));
    Handshake(l, relay);
    // The reply was the simulator's first; two more pass, then none.
    EXPECT_EQ(Copies(l, relay, "(server_param)"), 1);
    EXPECT_EQ(Copies(l, relay, "(player_param)"), 1);
    EXPECT_EQ(Copies(l, relay, "(player_type)"), 0);
    // The client's first three to its port pass (the handshake sent one), then none.
    EXPECT_EQ(CopiesUp(l, relay, "(ear on)"), 1);
    EXPECT_EQ(CopiesUp(l, relay, "(move -10 0)"), 1);
    EXPECT_EQ(CopiesUp(l, relay, "(move -10 0)"), 0);
    // A reconnect goes to the init port, however many came before.
    l.client.send(relay.port(), "(reconnect T 1)");
    ASSERT_TRUE(relay.poll(kWaitMs));
    EXPECT_EQ(Waiting(l.init, "(reconnect T 1)"), 1);
    const sim::RelayCounts c = relay.counts();
    EXPECT_EQ(c.to_clients.passed, kUntouched);
    EXPECT_EQ(c.to_clients.lost, 1);
    EXPECT_EQ(c.to_server.passed, 2 + kUntouched);  // the init, the reconnect and three
    EXPECT_EQ(c.to_server.lost, 1);
}

// The program: each way takes its own options, and its counts are printed
// each way as it ends. Every datagram of the client after the handshake goes
// out twice, none of the simulator's.
TEST(RelayProgram, TheClientsSharesActOnTheClientsDatagramsOnly)
{
    simtest::UdpClient init, server, client;
    testsupport::ChildProcess relay(RC_RELAY_PROGRAM,
                                    {"--to", std::to_string(init.port()), "--client-duplicate", "1",
                                     "--seed", "3", "--idle-exit", "0"});
    std::string port;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (port.empty() && std::chrono::steady_clock::now() < deadline) {
        const std::string out = relay.out();
        const auto at = out.find("relay port ");
        const auto end = out.find('\n', at);
        if (at != std::string::npos && end != std::string::npos)
            port = out.substr(at + 11, end - at - 11);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(port.empty()) << relay.err();
    client.send(static_cast<std::uint16_t>(std::stoi(port)), "(init T (version 9.20))");
    const auto first = init.receive(kWaitMs);
    ASSERT_TRUE(first);
    server.send(first->from, "(init l 1 before_kick_off)");
    const auto reply = client.receive(kWaitMs);
    ASSERT_TRUE(reply);

    // Ten of the client's pass once (the handshake), the next twice each.
    constexpr int kSent = 12;
    constexpr int kUntouched = 10;
    std::vector<std::string> up;
    for (int i = 0; i < kSent; ++i)
        client.send(reply->from, "(dash " + std::to_string(i) + ")");
    for (int i = 0; i < kUntouched + 2 * (kSent - kUntouched); ++i) {
        const auto d = server.receive(kWaitMs);
        ASSERT_TRUE(d) << i;
        up.push_back(d->text);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < kSent; ++i)
        for (int k = 0; k < (i < kUntouched ? 1 : 2); ++k)
            expected.push_back("(dash " + std::to_string(i) + ")");
    EXPECT_EQ(up, expected);

    // The simulator's pass once each, in order.
    for (int i = 0; i < kSent; ++i)
        server.send(first->from, "(sense_body " + std::to_string(i) + ")");
    for (int i = 0; i < kSent; ++i) {
        const auto d = client.receive(kWaitMs);
        ASSERT_TRUE(d) << i;
        EXPECT_EQ(d->text, "(sense_body " + std::to_string(i) + ")");
    }

    relay.signal(SIGTERM);
    const auto status = relay.wait_exit(std::chrono::milliseconds(kWaitMs));
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << relay.err();
    const std::string out = relay.out();
    // The init, and each of the client's; the reply and each of the simulator's.
    EXPECT_NE(out.find("relay to_server passed 13 lost 0 duplicated 2\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("relay to_clients passed 13 lost 0 duplicated 0\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("relay refused 0\n"), std::string::npos) << out;
}
