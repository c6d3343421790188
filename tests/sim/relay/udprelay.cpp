#include "relay/udprelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>

namespace sim {

namespace {

// A UDP socket bound to 127.0.0.1 at port (0: any); -1 when it cannot be.
int BoundSocket(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint16_t PortOf(int fd)
{
    sockaddr_in a{};
    socklen_t n = sizeof(a);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return 0;
    return ntohs(a.sin_port);
}

void SendTo(int fd, std::uint16_t port, const char* data, std::size_t size)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    ::sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&a), sizeof(a));
}

// One datagram from fd: its size and the sender; -1 for none, one too long
// for the buffer, or one from outside the loopback address.
long Receive(int fd, char* buf, std::size_t size, std::uint16_t& from)
{
    sockaddr_in a{};
    socklen_t n = sizeof(a);
    const ssize_t got = ::recvfrom(fd, buf, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &n);
    if (got < 0 || static_cast<std::size_t>(got) >= size ||
        a.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
        return -1;
    from = ntohs(a.sin_port);
    return static_cast<long>(got);
}

// The clients' direction draws from a generator of its own, so the fates of
// the simulator's datagrams under a seed do not depend on the clients' shares.
std::mt19937 UpstreamRandom(std::uint32_t seed)
{
    std::seed_seq s{seed, 1u};
    return std::mt19937(s);
}

}  // namespace

UdpRelay::UdpRelay(const RelayOptions& options)
    : options_(options), up_{options.to_server, UpstreamRandom(options.seed), {}},
      down_{options.to_clients, std::mt19937(options.seed), {}}
{
    listen_ = BoundSocket(options.port);
    if (listen_ < 0)
        throw std::runtime_error("relay: cannot bind port " + std::to_string(options.port));
    port_ = PortOf(listen_);
    links_.reserve(static_cast<std::size_t>(options.max_clients > 0 ? options.max_clients : 0));
}

UdpRelay::~UdpRelay()
{
    for (Link& l : links_) {
        if (l.upstream >= 0)
            ::close(l.upstream);
        if (l.downstream >= 0)
            ::close(l.downstream);
    }
    if (listen_ >= 0)
        ::close(listen_);
}

int UdpRelay::copies(Direction& d, bool untouched)
{
    int k = 1;
    if (!untouched) {
        const double u = uniform_(d.random);
        if (u < d.shares.loss)
            k = 0;
        else if (u < d.shares.loss + d.shares.duplicate)
            k = 2;
    }
    if (k == 0)
        ++d.counts.lost;
    else
        ++d.counts.passed;
    if (k == 2)
        ++d.counts.duplicated;
    return k;
}

void UdpRelay::from_client(int fd, Link* known)
{
    char buf[kBufferSize];
    std::uint16_t from = 0;
    const long n = Receive(fd, buf, sizeof(buf), from);
    if (n < 0) {
        ++refused_;
        return;
    }
    Link* link = known;
    if (link != nullptr && from != link->client_port) {
        ++refused_;
        return;
    }
    if (link == nullptr) {
        for (Link& l : links_)
            if (l.client_port == from)
                link = &l;
    }
    if (link == nullptr) {
        if (static_cast<int>(links_.size()) >= options_.max_clients) {
            ++refused_;
            return;
        }
        Link l;
        l.client_port = from;
        l.upstream = BoundSocket(0);
        if (l.upstream < 0) {
            ++refused_;
            return;
        }
        links_.push_back(l);
        link = &links_.back();
    }
    // Init and reconnect go to the init port, the rest to the client's port.
    const bool to_init = fd == listen_ || link->server_port == 0;
    const std::uint16_t to = to_init ? options_.server_port : link->server_port;
    const bool untouched = to_init || link->from_client++ < options_.untouched;
    const int k = copies(up_, untouched);
    for (int i = 0; i < k; ++i)
        SendTo(link->upstream, to, buf, static_cast<std::size_t>(n));
}

void UdpRelay::from_server(Link& link)
{
    char buf[kBufferSize];
    std::uint16_t from = 0;
    const long n = Receive(link.upstream, buf, sizeof(buf), from);
    if (n < 0) {
        ++refused_;
        return;
    }
    if (link.downstream < 0) {
        link.downstream = BoundSocket(0);
        if (link.downstream < 0) {
            ++refused_;
            return;
        }
    }
    if (from != options_.server_port)
        link.server_port = from;
    const int k = copies(down_, link.from_server++ < options_.untouched);
    for (int i = 0; i < k; ++i)
        SendTo(link.downstream, link.client_port, buf, static_cast<std::size_t>(n));
}

bool UdpRelay::poll(int max_wait_ms)
{
    // The sockets: the init port, then each link's upstream and downstream.
    std::vector<pollfd> fds;
    fds.push_back({listen_, POLLIN, 0});
    for (const Link& l : links_) {
        fds.push_back({l.upstream, POLLIN, 0});
        fds.push_back({l.downstream, static_cast<short>(l.downstream >= 0 ? POLLIN : 0), 0});
    }
    if (hooks_.before)
        hooks_.before(max_wait_ms);
    const int ready = ::poll(fds.data(), fds.size(), max_wait_ms);
    if (hooks_.after)
        hooks_.after();
    if (ready <= 0)
        return false;
    const std::size_t count = links_.size();
    if (fds[0].revents & POLLIN)
        from_client(listen_, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        if (fds[1 + 2 * i].revents & POLLIN)
            from_server(links_[i]);
        if (fds[2 + 2 * i].revents & POLLIN)
            from_client(links_[i].downstream, &links_[i]);
    }
    seen_traffic_ = true;
    return true;
}

void UdpRelay::run(int idle_ms)
{
    auto last = std::chrono::steady_clock::now();
    while (!stop_) {
        if (poll(50)) {
            last = std::chrono::steady_clock::now();
        } else if (idle_ms > 0 && seen_traffic_ &&
                   std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(idle_ms)) {
            break;
        }
    }
}

}  // namespace sim
