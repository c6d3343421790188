// The player's one socket, connected to a fake server on loopback and
// installed as Network::sock while the object lives, so that every command
// the code under test sends reaches the fake server byte for byte.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "serverlink/netif.h"
#include "support/fakeserver.h"

namespace testsupport {

class LoopbackSocket {
public:
    explicit LoopbackSocket(const FakeServer& server);
    // Gives Network::sock back as it was.
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool ok() const { return sock_ != nullptr; }

private:
    std::unique_ptr<Socket> sock_;
    Socket* saved_ = nullptr;
};

// The bytes of the next datagram the server receives, its terminating zero
// included; "" when none comes in time.
std::string NextDatagram(FakeServer& server,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(50));

}  // namespace testsupport
