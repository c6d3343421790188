/*
 * Implements the server link over one IPv4 datagram socket bound to a free local port. Open
 * resolves and stores the server's address. Send always targets port_. Receive keeps only
 * datagrams from that address, and once a reply has come, only those from its port, which it then
 * stores in port_. The atomic fields let one thread receive while another sends, peeks or calls
 * Shutdown, which sets stopped_ and shuts the socket down so a blocked receive returns.
 */
#include "foundation/udpsocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

bool Resolve(const char* host, in_addr& address)
{
    if (host == nullptr)
        return false;
    // A dotted address is used as is, and only otherwise is the name looked up.
    if (inet_aton(host, &address) != 0)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // The first result is used; with AF_INET hints its ai_addr is a sockaddr_in, and the list is
    // freed once the address is copied out.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Milliseconds left until deadline, at least 0.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

UdpSocket::~UdpSocket()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool UdpSocket::Open(const char* host, int port)
{
    // A second Open on an open socket is refused, so fd_ is set at most once.
    if (fd_ >= 0 || port < 0 || port > 65535)
        return false;
    in_addr address{};
    if (!Resolve(host, address))
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Any address with port 0 lets the system choose a free local port.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    address_ = address;
    // port_ starts as the given port in network order, and Receive may replace it later.
    port_ = htons(static_cast<std::uint16_t>(port));
    return true;
}

int UdpSocket::Send(const char* text)
{
    if (text == nullptr || fd_ < 0 || stopped_.load())
        return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = address_;
    to.sin_port = port_.load();
    // The length includes the terminating zero, and MSG_NOSIGNAL keeps a failed send from raising
    // SIGPIPE.
    const ssize_t n = sendto(fd_, text, std::strlen(text) + 1, MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return static_cast<int>(n);
}

UdpSocket::Received UdpSocket::Receive(char* buffer, std::size_t capacity, int timeout_ms)
{
    if (buffer == nullptr || capacity == 0 || fd_ < 0)
        return Received::Error;
    // The deadline is fixed once, so retries after EINTR or dropped datagrams share the original
    // timeout. With 100 ms and a stray datagram at 60 ms, the next poll waits only 40 ms.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
    for (;;) {
        if (stopped_.load())
            return Received::Stopped;
        // A negative timeout skips poll and blocks in recvfrom.
        if (timeout_ms >= 0) {
            pollfd readable{fd_, POLLIN, 0};
            const int ready = poll(&readable, 1, MillisecondsLeft(deadline));
            if (ready < 0 && errno != EINTR)
                return Received::Error;
            // A timeout that coincides with Shutdown is reported as Stopped.
            if (ready == 0)
                return stopped_.load() ? Received::Stopped : Received::TimedOut;
            if (ready < 0)
                continue;
        }
        sockaddr_in from{};
        socklen_t fromlen = sizeof from;
        // MSG_TRUNC makes the call return the datagram's real length, so one that
        // did not fit is recognised and dropped instead of being cut.
        const ssize_t n = recvfrom(fd_, buffer, capacity, MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&from), &fromlen);
        // Checked again after the receive, because Shutdown wakes a blocked recvfrom without a
        // datagram.
        if (stopped_.load())
            return Received::Stopped;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return Received::Error;
        }
        const bool from_server = fromlen >= sizeof(sockaddr_in) && from.sin_family == AF_INET &&
                                 from.sin_addr.s_addr == address_.s_addr;
        if (!from_server || (port_known_.load() && from.sin_port != port_.load()))
            continue;
        // A length at or above capacity leaves no room for the zero: with capacity 8, a 7-byte
        // datagram is kept and an 8-byte one is dropped.
        if (n == 0 || static_cast<std::size_t>(n) >= capacity || buffer[0] == '\0')
            continue;
        buffer[n] = '\0';
        // Each accepted datagram sets the port; before the first one, any port at the server's
        // address is taken.
        port_ = from.sin_port;
        port_known_ = true;
        return Received::Message;
    }
}

long UdpSocket::PeekNext(char* buffer, std::size_t size) const
{
    if (buffer == nullptr || size < 2 || fd_ < 0 || stopped_.load())
        return -1;
    sockaddr_in from{};
    socklen_t fromlen = sizeof from;
    // size - 1 leaves room for the zero, and without MSG_TRUNC a longer datagram is cut to that
    // length here; MSG_DONTWAIT returns at once when nothing waits.
    const ssize_t got = recvfrom(fd_, buffer, size - 1, MSG_PEEK | MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &fromlen);
    if (got <= 0)
        return -1;
    const bool from_server = fromlen >= sizeof(sockaddr_in) && from.sin_family == AF_INET &&
                             from.sin_addr.s_addr == address_.s_addr &&
                             (!port_known_.load() || from.sin_port == port_.load());
    if (!from_server)
        return -1;
    buffer[got] = '\0';
    return static_cast<long>(got);
}

void UdpSocket::Shutdown()
{
    if (fd_ < 0)
        return;
    // Set before the shutdown, so the thread it wakes sees Stopped.
    stopped_ = true;
    // Shutting a datagram socket down wakes a receive blocked on it.
    ::shutdown(fd_, SHUT_RDWR);
}

int UdpSocket::ServerPort() const
{
    return fd_ >= 0 ? ntohs(port_.load()) : 0;
}
