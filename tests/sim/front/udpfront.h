// The simulator's network side: the three init ports and one port per client,
// all on 127.0.0.1, feeding a Match and sending what it produces.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <utility>

#include "core/match.h"
#include "front/clock.h"
#include "realtime.h"

namespace sim {

// The init ports; the server_param the clients are sent names those bound.
struct Ports {
    std::uint16_t player = 6000;  // 0: any free port
    std::uint16_t trainer = 6001;
    std::uint16_t coach = 6002;
};

class UdpFront {
public:
    // Binds the init ports; throws std::runtime_error when one cannot be bound.
    UdpFront(Match& match, Clock& clock, const Ports& ports);
    ~UdpFront();
    UdpFront(const UdpFront&) = delete;
    UdpFront& operator=(const UdpFront&) = delete;

    Ports ports() const { return bound_; }
    // What runs around each wait of poll().
    void set_wait_hooks(WaitHooks hooks) { hooks_ = std::move(hooks); }

    // Waits for datagrams up to max_wait_ms of real time, but never past the
    // match's next event by the clock; hands what came to the match, then moves
    // the match on to the clock (read once a poll) and sends what it produced.
    void poll(int max_wait_ms);
    // Polls until the match is over.
    void run();

    static constexpr std::size_t kBufferSize = 8192;

private:
    struct Peer {
        int fd = -1;
        std::uint32_t addr = 0;  // network order
        std::uint16_t port = 0;  // network order
    };

    void read_init(int fd, InitPort kind);
    void read_client(int client, Peer& peer);
    void flush();

    Match& match_;
    Clock& clock_;
    int init_fd_[3] = {-1, -1, -1};
    Ports bound_;
    WaitHooks hooks_;
    std::map<int, Peer> peers_;
    std::int64_t now_ms_ = 0;  // the clock at the last poll: one reading a poll
};

}  // namespace sim
