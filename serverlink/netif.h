// The player's one UDP socket to the simulation server and its text buffers.
#pragma once

#include <cstddef>

#include "foundation/udpsocket.h"

// The socket of the process and where its datagrams go: the server's address,
// and its port, which follows the port the server first replies from.
using Socket = UdpSocket;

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
    // Blocks until a non-empty datagram from the server arrives and stores it
    // with a terminating zero in buffer (kSize bytes). 1 for a datagram, 0
    // once close_connection has ended the conversation, -1 on an error.
    // Datagrams from anyone else, empty ones, and ones that do not fit the
    // buffer with their zero are dropped and the wait goes on.
    static int receive_message(char* buffer, Socket* sock);
    // Waits about a second for a datagram from the server; 1 when one was
    // stored, else 0.
    static int wait_message(char* buffer, Socket* sock);
    // Ends the conversation: a thread blocked in a receive wakes and gets
    // nothing, and so does every later receive; nothing for null. The
    // descriptor itself is closed with the record, once no thread uses it.
    static void close_connection(Socket* sock);
};
