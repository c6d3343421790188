// The player's one UDP socket to the simulation server and its text buffers.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// The socket of the process and where its datagrams go.
struct Socket {
    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    // Closes the descriptor.
    ~Socket();

    int socketfd = -1;
    // The server's address; fixed once the socket is made.
    sockaddr_in serv_addr{};
    // The server's port in network order. The receive thread moves it to the
    // port the server replies from; the senders read it without a lock.
    std::atomic<uint16_t> serv_port{0};
    // Raised by the first datagram accepted from the server: from then on only
    // datagrams from the server's address and that port are accepted.
    std::atomic<bool> port_known{false};
    // Raised by close_connection: receives return at once with nothing.
    std::atomic<bool> closed{false};
};

// The process's static text buffers.
class StringBuffer {
public:
    static constexpr std::size_t kSize = 8192;
    // The datagram being handled, zero-terminated.
    static char recvbuf[kSize];
    // The command text being formatted and sent.
    static char cmdbuf[kSize];
};

class Network {
public:
    // The one socket of the process (owned; freed by the shut-down).
    static Socket* sock;

    // A socket for the server at host (dotted address or name) and UDP port;
    // null on failure. The caller owns the record.
    static Socket* init_connection(const char* host, int port);
    // Sends text and its terminating zero to the server; nothing for a null
    // text or socket. Returns the bytes sent or -1.
    static int send_message(const char* text, Socket* sock);
    // Blocks until a datagram from the server arrives and stores it with a
    // terminating zero in buffer (kSize bytes). 1 for a non-empty datagram,
    // 0 for an empty one or when the wait timed out, -1 on an error.
    // Datagrams from anyone else, and datagrams that do not fit the buffer
    // with their zero, are dropped and the wait goes on.
    static int receive_message(char* buffer, Socket* sock);
    // Waits up to ten rounds of 100 ms for a datagram from the server;
    // 1 when a non-empty one was stored, else 0.
    static int wait_message(char* buffer, Socket* sock);
    // Ends the conversation: a thread blocked in a receive wakes and gets
    // nothing, and so does every later receive; nothing for null. The
    // descriptor itself is closed with the record, once no thread uses it.
    static void close_connection(Socket* sock);

private:
    // One receive: 1 stored, 0 empty or would block, -1 error, 2 dropped.
    static int receive_once(char* buffer, Socket* sock);
};
