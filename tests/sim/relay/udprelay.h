// A UDP relay between clients and the simulator on 127.0.0.1 that loses and
// duplicates datagrams under a seed, each way with its own shares: for
// matches over a poor network. Each client gets its own pair of sockets: one
// toward the simulator, and one toward the client that takes the place of the
// simulator's port for that client, so a client sees the relay exactly as it
// would see the simulator.
#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "realtime.h"

namespace sim {

// What becomes of one direction's datagrams: the share lost, and the share
// sent twice. A datagram's fate is drawn once: lost below loss, twice below
// loss + duplicate, else once.
struct Shares {
    double loss = 0.0;
    double duplicate = 0.0;
};

struct RelayOptions {
    std::uint16_t port = 0;         // where clients send their init; 0: any free port
    std::uint16_t server_port = 0;  // the simulator's init port
    Shares to_clients;              // the simulator's datagrams
    Shares to_server;               // the clients' datagrams
    std::uint32_t seed = 1;         // each direction draws from its own generator
    int max_clients = 32;           // datagrams from further clients are dropped
    // Each way, the first datagrams between a client and the simulator (the
    // handshake: the init, its reply and the parameter messages) pass
    // untouched; so do inits and reconnects to the init port.
    int untouched = 10;
};

// One direction's datagrams.
struct DirectionCounts {
    long passed = 0;  // passed on once or twice
    long lost = 0;
    long duplicated = 0;
};

struct RelayCounts {
    DirectionCounts to_server;   // the clients' datagrams
    DirectionCounts to_clients;  // the simulator's
    long refused = 0;            // from an unknown sender, beyond max_clients, or too long
};

class UdpRelay {
public:
    // Binds the init port; throws std::runtime_error when it cannot.
    explicit UdpRelay(const RelayOptions& options);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    std::uint16_t port() const { return port_; }

    // Waits for datagrams up to max_wait_ms and passes on what came; false
    // when nothing came in that time.
    bool poll(int max_wait_ms);
    // Polls until stop() or until idle_ms pass without a datagram after the
    // first one (0: no such end).
    void run(int idle_ms);
    void stop() { stop_ = true; }
    // What runs around each wait of poll().
    void set_wait_hooks(WaitHooks hooks) { hooks_ = std::move(hooks); }

    RelayCounts counts() const { return {up_.counts, down_.counts, refused_}; }

    static constexpr std::size_t kBufferSize = 8192;

private:
    struct Link {
        std::uint16_t client_port = 0;  // host order
        int upstream = -1;              // toward the simulator
        int downstream = -1;            // toward the client, once the simulator answered
        std::uint16_t server_port = 0;  // the simulator's port for this client
        int from_server = 0;            // datagrams of the simulator so far
        int from_client = 0;            // datagrams of the client to its port so far
    };

    // One direction's shares, generator and counts.
    struct Direction {
        Shares shares;
        std::mt19937 random;
        DirectionCounts counts;
    };

    void from_client(int fd, Link* known);
    void from_server(Link& link);
    // How many times a datagram goes out (0, 1 or 2), counted in its
    // direction; one of the handshake (untouched) goes out once.
    int copies(Direction& d, bool untouched);

    RelayOptions options_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Link> links_;
    Direction up_;    // toward the simulator
    Direction down_;  // toward the clients
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    long refused_ = 0;
    std::atomic<bool> stop_{false};
    bool seen_traffic_ = false;
    WaitHooks hooks_;
};

}  // namespace sim
