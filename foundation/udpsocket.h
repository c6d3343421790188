// One UDP socket to a server: the player's and the coach's link to the
// simulation server are both built on it.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

class UdpSocket {
public:
    enum class Received {
        Message,   // a non-empty datagram of the server, stored with its zero
        Stopped,   // Shutdown was called
        TimedOut,  // nothing from the server within the time given
        Error,     // the receive failed
    };

    UdpSocket() = default;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    // Closes the descriptor.
    ~UdpSocket();

    // Resolves host (a dotted IPv4 address or a name, its first IPv4 address),
    // makes the socket and binds it to any free local port. False when the
    // socket is already open, the port is not a UDP port, or a step fails.
    bool Open(const char* host, int port);
    bool IsOpen() const { return fd_ >= 0; }

    // Sends text and its terminating zero as one datagram to the server's
    // current port. The bytes sent, or -1 (null text, closed or shut down).
    int Send(const char* text);

    // Waits for a datagram of the server and stores it in buffer (capacity
    // bytes) with a terminating zero. Only datagrams from the server's address
    // are taken, and once the server has answered only from the port it
    // answered from, which then becomes the port sends go to. Datagrams from
    // anyone else, empty ones (no byte, or an empty text) and ones that do not fit with their zero
    // are dropped and the wait goes on. A negative timeout waits for ever.
    Received Receive(char* buffer, std::size_t capacity, int timeout_ms = -1);

    // The datagram waiting first, when the server sent it, copied into buffer
    // without taking it: at most size - 1 bytes and a zero. Its length in
    // buffer, or -1 when none waits or a stranger sent it.
    long PeekNext(char* buffer, std::size_t size) const;

    // Ends the conversation: a thread blocked in Receive wakes and gets
    // Stopped, and so does every later receive; nothing is sent any more. The
    // descriptor itself is closed with the object, once no thread uses it.
    void Shutdown();
    bool IsShutDown() const { return stopped_.load(); }

    // The server's port the datagrams go to, in host order; 0 when not open.
    int ServerPort() const;

private:
    int fd_ = -1;
    in_addr address_{};
    std::atomic<std::uint16_t> port_{0};  // network order
    std::atomic<bool> port_known_{false};
    std::atomic<bool> stopped_{false};
};
