// A UDP relay between clients and the simulator on 127.0.0.1 that loses and
// duplicates what the simulator sends, under a seed: for matches over a poor
// network. Each client gets its own pair of sockets: one toward the
// simulator, and one toward the client that takes the place of the
// simulator's port for that client, so a client sees the relay exactly as it
// would see the simulator. What the clients send passes untouched.
#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

namespace sim {

struct RelayOptions {
    std::uint16_t port = 0;         // where clients send their init; 0: any free port
    std::uint16_t server_port = 0;  // the simulator's init port
    double loss = 0.0;              // the share of the simulator's datagrams dropped
    double duplicate = 0.0;         // the share sent twice (of those not dropped)
    std::uint32_t seed = 1;
    int max_clients = 32;  // datagrams from further clients are dropped
    // The first datagrams of the simulator to each client (its handshake:
    // the init reply and the parameter messages) pass untouched.
    int untouched = 10;
};

struct RelayCounts {
    long to_server = 0;   // datagrams passed on to the simulator
    long to_clients = 0;  // datagrams of the simulator passed on once or twice
    long lost = 0;
    long duplicated = 0;
    long refused = 0;  // from an unknown sender, beyond max_clients, or too long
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

    RelayCounts counts() const { return counts_; }

    static constexpr std::size_t kBufferSize = 8192;

private:
    struct Link {
        std::uint16_t client_port = 0;  // host order
        int upstream = -1;              // toward the simulator
        int downstream = -1;            // toward the client, once the simulator answered
        std::uint16_t server_port = 0;  // the simulator's port for this client
        int from_server = 0;            // datagrams of the simulator so far
    };

    void from_client(int fd, Link* known);
    void from_server(Link& link);
    // How many times the next datagram of the simulator goes out: 0, 1 or 2.
    int copies();

    RelayOptions options_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::vector<Link> links_;
    std::mt19937 random_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    RelayCounts counts_;
    std::atomic<bool> stop_{false};
    bool seen_traffic_ = false;
};

}  // namespace sim
