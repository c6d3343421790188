#pragma once

#include <memory>

#include "foundation/udpsocket.h"

namespace coach {

// The coach's UDP link to the simulation server.
class Network {
public:
    // Longest datagram accepted, without the terminating zero added on receipt.
    static constexpr int MaxMessage = 8096;

    Network() = default;
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Host as a dotted address or a name (first address found). False when already
    // connected or when the look-up, the socket or its bind fails.
    bool init_connection(const char* host, int port);
    // Sends the text and its terminating zero as one datagram to the server.
    void send_message(const char* text);
    // Blocks until a datagram of the server arrives and copies it into buffer (which must
    // hold MaxMessage + 1 bytes), zero-terminated. The first datagram of the server fixes
    // its port for all later sends; from then on only that port is accepted. Datagrams from
    // elsewhere, empty ones and ones longer than MaxMessage are dropped. Returns 1 for a
    // datagram, -1 on a receive error or once the connection is closed.
    int receive_message(char* buffer);
    // Ends the conversation: a receive blocked in another thread wakes and returns -1.
    void close_connection();
    bool IsConnected() const { return socket != nullptr; }

    // The port the server is currently addressed at (host order), 0 when unconnected.
    int server_port() const;

private:
    std::unique_ptr<UdpSocket> socket;
};

}  // namespace coach
