/*
 * Tests the UDP link to a fake local server. The tests check which arguments Open refuses and how
 * a bounded receive keeps only the server's datagrams that fit the buffer with their terminating
 * zero. They also check how Shutdown wakes a receive blocked in another thread and stops later
 * traffic. Each Link opens a socket to the fake server and waits until the server gets its
 * greeting, so a test starts with the server reachable.
 */
#include "foundation/udpsocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "support/fakeserver.h"

using namespace std::chrono_literals;
using testsupport::FakeServer;

namespace {

struct Link {
    FakeServer server;
    UdpSocket socket;
    char buffer[64] = {};

    Link()
    {
        EXPECT_TRUE(socket.Open("127.0.0.1", server.port()));
        socket.Send("(hello)");
        EXPECT_TRUE(server.receive_on(0, 1000ms));
    }
};

}  // namespace

TEST(UdpSocket, OpenRefusesWhatIsNoServer)
{
    UdpSocket socket;
    // A null host and the ports -1 and 65536 are refused, which leaves the socket closed, its port
    // 0 and its sends failing with -1.
    EXPECT_FALSE(socket.Open(nullptr, 6000));
    EXPECT_FALSE(socket.Open("127.0.0.1", -1));
    EXPECT_FALSE(socket.Open("127.0.0.1", 65536));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.ServerPort(), 0);
    EXPECT_EQ(socket.Send("(x)"), -1);
    // Opening needs no listening server; a second Open while open is refused and keeps the first
    // port.
    EXPECT_TRUE(socket.Open("127.0.0.1", 6000));
    EXPECT_FALSE(socket.Open("127.0.0.1", 6001));  // already open
    EXPECT_EQ(socket.ServerPort(), 6000);
}

TEST(UdpSocket, BoundedReceiveDropsWhatIsNotTheServersAndTimesOut)
{
    Link link;
    // The first reply fixes the server's port.
    link.server.send("(first)");
    ASSERT_EQ(link.socket.Receive(link.buffer, sizeof link.buffer, 1000),
              UdpSocket::Received::Message);
    // ServerPort now reports the port the first reply came from.
    EXPECT_EQ(link.socket.ServerPort(), link.server.reply_port());
    link.server.send_from_stranger("(stranger)");
    link.server.send("(old port)", 0);
    link.server.send("", 1, false);
    link.server.send("", 1, true);
    link.server.send(std::string(sizeof link.buffer, 'x'), 1, false);  // no room for its zero
    link.server.send(std::string(sizeof link.buffer - 1, 'y'), 1, false);
    // Each datagram sent before the 63 'y's is dropped: the one from a stranger, the one from the
    // port the greeting went to, the empty ones, and the one that fills the whole buffer.
    ASSERT_EQ(link.socket.Receive(link.buffer, sizeof link.buffer, 1000),
              UdpSocket::Received::Message);
    EXPECT_EQ(std::string(link.buffer), std::string(sizeof link.buffer - 1, 'y'));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.socket.Receive(link.buffer, sizeof link.buffer, 100),
              UdpSocket::Received::TimedOut);
    // The timeout is in milliseconds; a 100 ms receive must wait at least 90 ms before it reports
    // TimedOut.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
}

TEST(UdpSocket, ShutdownWakesABlockedReceiveAndStopsSending)
{
    Link link;
    auto blocked = std::async(std::launch::async, [&link] {
        return link.socket.Receive(link.buffer, sizeof link.buffer);
    });
    // Nothing was sent, so the receive is still blocked after 50 ms.
    EXPECT_EQ(blocked.wait_for(50ms), std::future_status::timeout);
    link.socket.Shutdown();
    ASSERT_EQ(blocked.wait_for(1000ms), std::future_status::ready);
    EXPECT_EQ(blocked.get(), UdpSocket::Received::Stopped);
    // After Shutdown a later receive also returns Stopped, and sends fail with -1 so nothing
    // reaches the server.
    EXPECT_EQ(link.socket.Receive(link.buffer, sizeof link.buffer, 100),
              UdpSocket::Received::Stopped);
    EXPECT_TRUE(link.socket.IsShutDown());
    EXPECT_EQ(link.socket.Send("(after)"), -1);
    EXPECT_FALSE(link.server.receive(100ms));
}
