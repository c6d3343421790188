/*
 * Exercises the client's datagram link against a local FakeServer: connecting by address or host
 * name, sending text with its terminating zero, and switching to the port the server first replies
 * from. It also covers dropping datagrams from strangers, empty ones and ones too long for the
 * buffer, the wait timeout of about one second, and a close that wakes a blocked receive. Most
 * cases build a Connection, which must create its server before its socket, because the socket is
 * opened on the server's port.
 */
#include "serverlink/netif.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "support/fakeserver.h"

using namespace std::chrono_literals;
using testsupport::FakeServer;

namespace {

// Members are built in declaration order, so server exists before sock reads server.port();
// swapping the two fields would connect to a server not yet made.
struct Connection {
    FakeServer server;
    std::unique_ptr<Socket> sock{Network::init_connection("127.0.0.1", server.port())};
    // Zeroed, and sized as the buffer wait_message and receive_message write into.
    char buf[StringBuffer::kSize] = {};

    // The client says hello on the well-known port so that the server knows it.
    void hello()
    {
        // An ASSERT inside a void helper returns only from hello, not from the calling test.
        ASSERT_TRUE(sock);
        Network::send_message("(init T (version 9.20))", sock.get());
        // Socket 0 of the FakeServer is the well-known port; the hello must land there before the
        // server can answer from its reply port.
        ASSERT_TRUE(server.receive_on(0, 1000ms));
    }
};

}  // namespace

TEST(Network, SendsTextWithItsTerminatingZero)
{
    Connection c;
    ASSERT_TRUE(c.sock);
    Network::send_message("(turn 10.00)", c.sock.get());
    auto d = c.server.receive_on(0, 1000ms);
    ASSERT_TRUE(d);
    // The expected datagram is 13 bytes: the 12 characters of the command plus the zero appended
    // explicitly.
    EXPECT_EQ(d->bytes, std::string("(turn 10.00)", 12) + '\0');
}

TEST(Network, NullTextOrSocketSendsNothing)
{
    Connection c;
    // Both null cases return -1, and the 100 ms receive below shows no datagram reached the
    // server.
    EXPECT_EQ(Network::send_message(nullptr, c.sock.get()), -1);
    EXPECT_EQ(Network::send_message("(x)", nullptr), -1);
    EXPECT_FALSE(c.server.receive(100ms));
}

TEST(Network, HostByNameAndUnknownHost)
{
    FakeServer server;
    std::unique_ptr<Socket> byname(Network::init_connection("localhost", server.port()));
    ASSERT_TRUE(byname);
    Network::send_message("(x)", byname.get());
    EXPECT_TRUE(server.receive_on(0, 1000ms));
    // Names under the reserved .invalid domain never resolve, so no Socket is made.
    std::unique_ptr<Socket> unknown(Network::init_connection("no-such-host.invalid", 6000));
    EXPECT_FALSE(unknown);
}

TEST(Network, FollowsThePortOfTheFirstReply)
{
    Connection c;
    c.hello();
    c.server.send("(init l 3 before_kick_off)");
    // The reply comes from the server's socket 1, and a return of 1 means a message was stored in
    // buf.
    ASSERT_EQ(Network::wait_message(c.buf, c.sock.get()), 1);
    EXPECT_STREQ(c.buf, "(init l 3 before_kick_off)");
    Network::send_message("(dash 50.00)", c.sock.get());
    auto d = c.server.receive(1000ms);
    ASSERT_TRUE(d);
    // The command after the first reply goes to socket 1, not the well-known socket 0.
    EXPECT_EQ(d->socket, 1);
    EXPECT_EQ(d->text(), "(dash 50.00)");
}

TEST(Network, AfterTheReplyOnlyTheServersPortIsHeard)
{
    Connection c;
    c.hello();
    c.server.send("(init l 3 before_kick_off)");
    ASSERT_EQ(Network::wait_message(c.buf, c.sock.get()), 1);
    // A stranger, even with an empty datagram, and the old well-known port are dropped.
    c.server.send_from_stranger("(hear 1 referee goal_l_1)");
    c.server.send_from_stranger("", false);
    // Socket 0 is the port the hello went to; after the reply it counts as a stranger too.
    c.server.send("(from well-known)", 0);
    c.server.send("(sense_body 1)");
    // The three earlier datagrams are skipped inside one call, which returns only with the reply
    // port's message.
    ASSERT_EQ(Network::receive_message(c.buf, c.sock.get()), 1);
    EXPECT_STREQ(c.buf, "(sense_body 1)");
    // Commands still go to the reply port.
    Network::send_message("(turn 1.00)", c.sock.get());
    auto d = c.server.receive(1000ms);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->socket, 1);
}

TEST(Network, EmptyDatagramFromTheServerIsDroppedAndTheReceiveGoesOn)
{
    Connection c;
    c.hello();
    c.server.send("(init l 3 before_kick_off)");
    ASSERT_EQ(Network::wait_message(c.buf, c.sock.get()), 1);
    c.server.send("", 1, false);
    c.server.send("", 1, true);
    c.server.send("(sense_body 2)");
    // Both empty datagrams are skipped without returning, whatever the last argument to send.
    EXPECT_EQ(Network::receive_message(c.buf, c.sock.get()), 1);
    EXPECT_STREQ(c.buf, "(sense_body 2)");
}

TEST(Network, DatagramThatFillsTheBufferIsDropped)
{
    Connection c;
    c.hello();
    // kSize bytes leave no room for the terminating zero; kSize - 1 bytes leave exactly one.
    const std::string too_long(StringBuffer::kSize, 'x');
    const std::string just_fits(StringBuffer::kSize - 1, 'y');
    c.server.send(too_long, 1, false);
    c.server.send(just_fits, 1, false);
    // No hello here: the first datagram from socket 1 serves as the reply, and the full-size one
    // before it is dropped without ending the wait.
    ASSERT_EQ(Network::wait_message(c.buf, c.sock.get()), 1);
    EXPECT_EQ(std::string(c.buf), just_fits);
}

TEST(Network, WaitMessageGivesUpAfterAboutOneSecond)
{
    Connection c;
    ASSERT_TRUE(c.sock);
    const auto start = std::chrono::steady_clock::now();
    // Nothing is sent, so the call returns 0; the bounds of 900 to 1900 ms leave slack for
    // scheduling.
    EXPECT_EQ(Network::wait_message(c.buf, c.sock.get()), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 1900ms);
    EXPECT_EQ(Network::wait_message(c.buf, nullptr), 0);
}

TEST(Network, CloseWakesABlockedReceive)
{
    Connection c;
    ASSERT_TRUE(c.sock);
    // Starts at 7 so a 0 shows the thread's return value was written.
    int result = 7;
    std::thread receiver([&] { result = Network::receive_message(c.buf, c.sock.get()); });
    // Gives the thread time to block in receive_message before the socket is closed.
    std::this_thread::sleep_for(50ms);
    Network::close_connection(c.sock.get());
    receiver.join();
    EXPECT_EQ(result, 0);
    // Once closed, a receive returns 0 at once instead of blocking.
    EXPECT_EQ(Network::receive_message(c.buf, c.sock.get()), 0);
}
