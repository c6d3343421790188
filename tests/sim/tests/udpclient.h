// A client's socket on loopback for talking to the simulator's front end.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace simtest {

// What receive returns: the datagram text cut at its first zero byte, and the sender's port.
struct Reply {
    std::string text;        // up to the zero byte
    std::uint16_t from = 0;  // the sender's port
};

class UdpClient {
public:
    UdpClient()
    {
        // sin_port is left at zero, so the kernel picks a free loopback port; port() reads it back
        // with getsockname.
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~UdpClient() { ::close(fd_); }
    // The port the socket is bound to.
    std::uint16_t port() const
    {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    // Copies are deleted so that only one object closes the descriptor.
    UdpClient(const UdpClient&) = delete;
    UdpClient& operator=(const UdpClient&) = delete;

    // By default a zero byte is sent after the text; with zero false the text is sent exactly as
    // given.
    void send(std::uint16_t port, const std::string& text, bool zero = true)
    {
        std::string bytes = text;
        if (zero)
            bytes.push_back('\0');
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // The next datagram within timeout_ms, or nothing.
    std::optional<Reply> receive(int timeout_ms)
    {
        pollfd p{fd_, POLLIN, 0};
        // A timeout (0) and a poll error (-1) both give nullopt.
        if (::poll(&p, 1, timeout_ms) <= 0)
            return std::nullopt;
        // A datagram longer than this buffer is cut to the buffer's size by recvfrom.
        char buffer[9000];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            return std::nullopt;
        Reply r;
        r.text.assign(buffer, static_cast<std::size_t>(n));
        // With no zero byte, find gives npos and substr keeps the whole text.
        r.text = r.text.substr(0, r.text.find('\0'));
        r.from = ntohs(from.sin_port);
        return r;
    }

private:
    int fd_ = -1;
};

}  // namespace simtest
