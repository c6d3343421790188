/*
 * One test runs the support helpers: a loopback UDP datagram reaches FakeServer and its reply
 * arrives from reply_port, while a ChildProcess run in a TempDir yields its output, error text and
 * exit status, and yields nothing while it still runs.
 */
#include "support/fakeserver.h"
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>
using namespace testsupport;
using namespace std::chrono_literals;
TEST(Support, RoundTrip)
{
    FakeServer s;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(s.port());
    // Nine bytes with the trailing NUL included; text() is expected to leave the NUL out.
    std::string m("(init T)", 9);
    sendto(fd, m.data(), m.size(), 0, (sockaddr*)&a, sizeof a);
    auto d = s.receive(1000ms);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->bytes.size(), 9u);
    EXPECT_EQ(d->text(), "(init T)");
    EXPECT_EQ(d->socket, 0);
    s.send("(init l 1 before_kick_off)");
    char buf[100];
    sockaddr_in f{};
    socklen_t l = sizeof f;
    ssize_t n = recvfrom(fd, buf, sizeof buf, 0, (sockaddr*)&f, &l);
    // The reply has 26 characters and one byte more, so send is expected to add a NUL.
    EXPECT_EQ(n, 27);
    EXPECT_EQ(ntohs(f.sin_port), s.reply_port());
    EXPECT_FALSE(s.receive(50ms));
    close(fd);
    TempDir t;
    auto p = t.write("x", "hello");
    ChildProcess c("/bin/sh", {"-c", "cat x; echo err >&2; exit 3"}, t.path());
    EXPECT_EQ(c.wait_exit(2000ms), 3);
    EXPECT_EQ(c.out(), "hello");
    EXPECT_EQ(c.err(), "err\n");
    ChildProcess c2("/bin/sleep", {"5"});
    EXPECT_FALSE(c2.wait_exit(50ms));
}
