/*
 * Runs a Match over UDP on loopback. Three init sockets accept connects, and each accepted client
 * gets its own socket on a system-chosen port, from which all its replies are sent. poll waits no
 * longer than the match's next event and hands each readable socket's datagrams to the match,
 * flushing output after each one. It then advances the match to one clock reading per poll and
 * closes the sockets of clients no longer alive. Datagrams from other hosts or unknown senders are
 * ignored, and every sent text ends with a NUL.
 */
#include "front/udpfront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

namespace {

// Port 0 lets the system choose; the port actually bound is read back with getsockname.
int BindLoopback(std::uint16_t port, std::uint16_t* bound)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("sim: no socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        throw std::runtime_error("sim: cannot bind 127.0.0.1:" + std::to_string(port));
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    if (bound != nullptr)
        *bound = ntohs(a.sin_port);
    return fd;
}

// One datagram, or nothing when none is there, it fills the buffer or it is empty.
bool ReadDatagram(int fd, std::string& text, sockaddr_in& from)
{
    char buffer[UdpFront::kBufferSize];
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &len);
    // A datagram that fills the whole buffer is taken as cut short and dropped, as is an empty
    // one; either ends the caller's read loop until the next poll.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return false;
    text.assign(buffer, static_cast<std::size_t>(n));
    // Text is cut at the first NUL, which drops a client's terminator.
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return true;
}

// addr and port are already in network order, as Peer stores them.
void SendTo(int fd, std::uint32_t addr, std::uint16_t port, const std::string& text)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = addr;
    a.sin_port = port;
    std::string bytes = text;
    bytes.push_back('\0');
    ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

}  // namespace

UdpFront::UdpFront(Match& match, Clock& clock, const Ports& ports) : match_(match), clock_(clock)
{
    // If a bind fails, the sockets bound so far are closed (the others are still -1) and the error
    // is rethrown.
    try {
        init_fd_[0] = BindLoopback(ports.player, &bound_.player);
        init_fd_[1] = BindLoopback(ports.trainer, &bound_.trainer);
        init_fd_[2] = BindLoopback(ports.coach, &bound_.coach);
    } catch (...) {
        for (int fd : init_fd_)
            if (fd >= 0)
                ::close(fd);
        throw;
    }
    // The bound ports go into params, so that the server_param sent to clients names them even
    // when port 0 was asked for.
    Params& params = match_.world().params;
    params.port = bound_.player;
    params.coach_port = bound_.trainer;
    params.olcoach_port = bound_.coach;
}

UdpFront::~UdpFront()
{
    for (int fd : init_fd_)
        if (fd >= 0)
            ::close(fd);
    for (auto& [id, peer] : peers_)
        ::close(peer.fd);
}

void UdpFront::poll(int max_wait_ms)
{
    // An overdue event gives a wait of 0; no wait exceeds max_wait_ms.
    const std::int64_t until_event = match_.next_event_ms() - now_ms_;
    const int wait = static_cast<int>(std::clamp<std::int64_t>(until_event, 0, max_wait_ms));
    std::vector<pollfd> fds;
    std::vector<int> owners;  // -1, -2, -3: init ports; else the client
    for (int i = 0; i < 3; ++i) {
        fds.push_back({init_fd_[i], POLLIN, 0});
        owners.push_back(-1 - i);
    }
    for (auto& [id, peer] : peers_) {
        fds.push_back({peer.fd, POLLIN, 0});
        owners.push_back(id);
    }
    if (hooks_.before)
        hooks_.before(wait);
    const int ready = ::poll(fds.data(), fds.size(), wait);
    if (hooks_.after)
        hooks_.after();
    // Taking the max keeps now_ms_ from going backwards.
    now_ms_ = std::max(now_ms_, clock_.now_ms());
    // What came in was sent before now, so before any cycle end still due: it is
    // taken first. A simulator woken late would otherwise run the cycle end
    // first and carry the commands of that cycle out in the next one.
    if (ready > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            if (owners[i] < 0) {
                const int k = -1 - owners[i];
                read_init(init_fd_[k], k == 0   ? InitPort::Player
                                       : k == 1 ? InitPort::Trainer
                                                : InitPort::Coach);
            } else if (auto p = peers_.find(owners[i]); p != peers_.end()) {
                read_client(owners[i], p->second);
            }
            // Flushing after each socket sends replies before the next socket is read.
            flush();
        }
    }
    match_.advance_to(now_ms_);
    flush();
    // Clients that left or were taken over lose their port.
    for (auto it = peers_.begin(); it != peers_.end();) {
        if (!match_.alive(it->first)) {
            ::close(it->second.fd);
            it = peers_.erase(it);
        } else {
            ++it;
        }
    }
}

void UdpFront::run()
{
    while (!match_.finished())
        poll(100);
}

void UdpFront::read_init(int fd, InitPort kind)
{
    std::string text;
    sockaddr_in from{};
    // At most 64 datagrams per socket in one poll, so one busy sender cannot hold up the loop.
    for (int i = 0; i < 64 && ReadDatagram(fd, text, from); ++i) {
        if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        const Connection c = match_.connect(kind, text);
        if (c.client < 0) {
            // A refusal goes back from the init socket itself.
            SendTo(fd, from.sin_addr.s_addr, from.sin_port, c.refusal);
            continue;
        }
        Peer peer;
        // The client learns its new port from the source of the first reply sent from this socket.
        peer.fd = BindLoopback(0, nullptr);
        peer.addr = from.sin_addr.s_addr;
        peer.port = from.sin_port;
        peers_[c.client] = peer;
        // Sends the connect reply at once, from the new socket.
        flush();
    }
}

void UdpFront::read_client(int client, Peer& peer)
{
    std::string text;
    sockaddr_in from{};
    for (int i = 0; i < 64 && ReadDatagram(peer.fd, text, from); ++i) {
        if (from.sin_addr.s_addr != peer.addr || from.sin_port != peer.port)
            continue;  // a stranger
        match_.receive(client, text);
    }
}

void UdpFront::flush()
{
    // Output for a client without a peer is discarded.
    for (const Outgoing& o : match_.take_output()) {
        const auto p = peers_.find(o.client);
        if (p != peers_.end())
            SendTo(p->second.fd, p->second.addr, p->second.port, o.text);
    }
}

}  // namespace sim
