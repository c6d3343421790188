/*
 * Tests the UDP client `Network` against a `FakeServer`. The fixture connects to the server and
 * sends "(hello)", and setup fails unless the server receives it. `Receive` reads on a helper
 * thread and gives up after 1.5 s. The tests cover the zero terminator on sent text and the switch
 * to the server's reply port. They also cover dropping foreign, empty and oversize datagrams,
 * `close_connection` waking a blocked receive, and failed connection attempts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "coach/netif.h"
#include "support/fakeserver.h"

using namespace std::chrono_literals;
using coach::Network;
using testsupport::FakeServer;

namespace {

class NetworkTest : public ::testing::Test {
protected:
    FakeServer server;
    Network net;
    // One byte beyond `MaxMessage`, so a full-size datagram still fits with its terminator.
    char buffer[Network::MaxMessage + 1];

    void SetUp() override
    {
        ASSERT_TRUE(net.init_connection("127.0.0.1", server.port()));
        net.send_message("(hello)");
        ASSERT_TRUE(server.receive(1000ms));
    }

    // Receives on a helper thread so that a dropped datagram cannot hang the test.
    std::string Receive()
    {
        auto result = std::async(std::launch::async, [this] {
            return net.receive_message(buffer) == 1 ? std::string(buffer) : std::string("<error>");
        });
        if (result.wait_for(1500ms) != std::future_status::ready) {
            // Wakes the blocked `receive_message` so that `wait()` can return.
            server.send("(unblock)");
            result.wait();
            return "<nothing>";
        }
        return result.get();
    }
};

TEST_F(NetworkTest, SendsTextWithTerminatingZero)
{
    net.send_message("(init Coach(version 7.00))");
    const auto got = server.receive_on(0, 1000ms);
    ASSERT_TRUE(got);
    // 27 bytes: the 26 characters of text and then the terminating zero.
    EXPECT_EQ(got->bytes, std::string("(init Coach(version 7.00))\0", 27));
    net.send_message(nullptr);  // nothing to send, nothing sent
}

TEST_F(NetworkTest, ReplyFromSecondPortRedirectsLaterSends)
{
    EXPECT_EQ(net.server_port(), server.port());
    // Sent from socket 1, so the client's later sends must go to the reply port.
    server.send("(init l ok)", 1);
    EXPECT_EQ(Receive(), "(init l ok)");
    EXPECT_EQ(net.server_port(), server.reply_port());
    net.send_message("(team_names)");
    const auto got = server.receive(1000ms);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->socket, 1);
    EXPECT_EQ(got->text(), "(team_names)");
}

TEST_F(NetworkTest, ForeignAndEmptyDatagramsAreDropped)
{
    server.send("(first)", 1);
    EXPECT_EQ(Receive(), "(first)");
    server.send_from_stranger("(stranger)");
    server.send("(old port)", 0);  // the server's port is now the reply port
    // None of the four datagrams sent after "(first)" may reach `Receive`; otherwise it would
    // return one of them instead of "(second)".
    server.send("", 1, false);
    server.send("", 1, true);
    server.send("(second)", 1);
    EXPECT_EQ(Receive(), "(second)");
}

TEST_F(NetworkTest, FullSizeDatagramStaysWholeAndALongerOneIsDropped)
{
    const std::string full(Network::MaxMessage, 'a');
    server.send(full, 1, false);
    EXPECT_EQ(Receive(), full);
    // One byte over the limit; it must be dropped whole, so the next `Receive` sees "(after)".
    server.send(std::string(Network::MaxMessage + 1, 'b'), 1, false);
    server.send("(after)", 1);
    EXPECT_EQ(Receive(), "(after)");
}

TEST_F(NetworkTest, CloseWakesABlockedReceive)
{
    auto result = std::async(std::launch::async, [this] { return net.receive_message(buffer); });
    // The timeout shows the receive is still blocked before the connection closes.
    EXPECT_EQ(result.wait_for(50ms), std::future_status::timeout);
    net.close_connection();
    ASSERT_EQ(result.wait_for(1000ms), std::future_status::ready);
    EXPECT_EQ(result.get(), -1);
    // A receive after the close fails at once, without blocking.
    EXPECT_EQ(net.receive_message(buffer), -1);
}

TEST(Network, ConnectionFailuresAndHostNames)
{
    FakeServer server;
    Network net;
    EXPECT_FALSE(net.IsConnected());
    EXPECT_FALSE(net.init_connection("", server.port()));
    EXPECT_FALSE(net.init_connection(nullptr, server.port()));
    EXPECT_FALSE(net.IsConnected());
    ASSERT_TRUE(net.init_connection("localhost", server.port()));
    EXPECT_TRUE(net.IsConnected());
    // The failed second init leaves the first connection in use, so the send below still arrives.
    EXPECT_FALSE(net.init_connection("127.0.0.1", server.port()));  // already connected
    net.send_message("(by name)");
    const auto got = server.receive(1000ms);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text(), "(by name)");
}

}  // namespace
