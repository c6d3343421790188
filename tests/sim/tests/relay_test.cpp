// The lossy, duplicating relay on loopback, between a client and a stand-in
// for the simulator, each a plain UDP socket. The test turns the relay's
// loop itself, one datagram at a time.
#include "relay/udprelay.h"

#include <gtest/gtest.h>

#include <string>

#include "udpclient.h"

namespace {

constexpr int kWaitMs = 10000;  // ends a hung test only

// A client and the simulator's two ports for it, with the relay between.
struct Link {
    simtest::UdpClient init;    // the simulator's init port
    simtest::UdpClient server;  // the simulator's port for this client
    simtest::UdpClient client;
    std::uint16_t relay_up = 0;  // where the client's datagrams come from at the stand-in
};

sim::RelayOptions Options(std::uint16_t server_port, double loss, double duplicate)
{
    sim::RelayOptions o;
    o.server_port = server_port;
    o.loss = loss;
    o.duplicate = duplicate;
    o.seed = 7;
    o.untouched = 0;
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

// A datagram of the stand-in through the relay: the copies the client got.
int Copies(Link& l, sim::UdpRelay& relay, const std::string& text)
{
    l.server.send(l.relay_up, text);
    EXPECT_TRUE(relay.poll(kWaitMs));
    // What the relay sent is in the client's socket once the poll is over.
    int got = 0;
    while (const auto d = l.client.receive(0)) {
        EXPECT_EQ(d->text, text);
        ++got;
    }
    return got;
}

}  // namespace

TEST(Relay, TheClientTalksToTheSimulatorsPortForItThroughItsOwnRelayPort)
{
    Link l;
    sim::UdpRelay relay(Options(l.init.port(), 0.0, 0.0));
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

TEST(Relay, LossAndDuplicationFollowTheSeed)
{
    struct Case {
        const char* what;
        double loss;
        double duplicate;
    } cases[] = {
        {"nothing lost or twice", 0.0, 0.0},
        {"everything lost", 1.0, 0.0},
        {"everything twice", 0.0, 1.0},
        {"a tenth lost, a tenth twice", 0.1, 0.1},
    };
    constexpr int kSent = 200;
    for (const Case& k : cases) {
        std::string fates[2];
        sim::RelayCounts counts[2];
        for (int run = 0; run < 2; ++run) {
            Link l;
            sim::UdpRelay relay(Options(l.init.port(), k.loss, k.duplicate));
            SendInit(l, relay);
            for (int i = 0; i < kSent; ++i)
                fates[run] += std::to_string(
                    Copies(l, relay, "(sense_body " + std::to_string(i) + " (stamina 8000 1))"));
            counts[run] = relay.counts();
        }
        // The same seed, the same fate for every datagram.
        EXPECT_EQ(fates[0], fates[1]) << k.what;
        const sim::RelayCounts& c = counts[0];
        EXPECT_EQ(c.lost + c.to_clients, kSent) << k.what;
        EXPECT_EQ(c.to_server, 1) << k.what;
        int lost = 0;
        int twice = 0;
        for (char f : fates[0]) {
            lost += f == '0';
            twice += f == '2';
        }
        EXPECT_EQ(lost, c.lost) << k.what;
        EXPECT_EQ(twice, c.duplicated) << k.what;
        if (k.loss == 0.1) {
            // About a tenth of each under the seed.
            EXPECT_GE(lost, 8) << k.what;
            EXPECT_LE(lost, 35) << k.what;
            EXPECT_GE(twice, 8) << k.what;
            EXPECT_LE(twice, 35) << k.what;
        } else {
            EXPECT_EQ(lost, static_cast<int>(k.loss) * kSent) << k.what;
            EXPECT_EQ(twice, static_cast<int>(k.duplicate) * kSent) << k.what;
        }
    }
}
