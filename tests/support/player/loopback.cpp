/*
 * Swaps a loopback socket into Network::sock for the object's lifetime and puts the previous one
 * back on destruction.
 */
#include "support/player/loopback.h"

namespace testsupport {

LoopbackSocket::LoopbackSocket(const FakeServer& server)
    : sock_(Network::init_connection("127.0.0.1", server.port())), saved_(Network::sock)
{
    // If the connection fails, Network::sock stays as it was.
    if (sock_)
        Network::sock = sock_.get();
}

LoopbackSocket::~LoopbackSocket()
{
    Network::sock = saved_;
}

std::string NextDatagram(FakeServer& server, std::chrono::milliseconds timeout)
{
    auto d = server.receive(timeout);
    return d ? d->bytes : std::string();
}

}  // namespace testsupport
