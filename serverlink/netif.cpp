/*
 * Thin wrappers over UdpSocket that turn its receive outcomes into the codes 1, 0 and -1, and
 * leave an empty string in the buffer whenever nothing was stored.
 */
#include "serverlink/netif.h"

#include <memory>

char StringBuffer::recvbuf[StringBuffer::kSize];
char StringBuffer::cmdbuf[StringBuffer::kSize];

Socket* Network::sock = nullptr;

namespace {

// The start-up waits this long for each of the server's replies.
constexpr int kStartWaitMs = 1000;

// Message gives 1 and Error gives -1; any other outcome gives 0. Both non-message cases clear the
// first byte.
int Result(UdpSocket::Received received, char* buffer)
{
    switch (received) {
    case UdpSocket::Received::Message:
        return 1;
    case UdpSocket::Received::Error:
        buffer[0] = '\0';
        return -1;
    default:
        buffer[0] = '\0';
        return 0;
    }
}

}  // namespace

Socket* Network::init_connection(const char* host, int port)
{
    // The unique_ptr frees the socket if Open fails; release hands ownership to the caller only on
    // success.
    auto record = std::make_unique<Socket>();
    if (!record->Open(host, port))
        return nullptr;
    return record.release();
}

int Network::send_message(const char* text, Socket* sock)
{
    if (text == nullptr || sock == nullptr)
        return -1;
    return sock->Send(text);
}

int Network::receive_message(char* buffer, Socket* sock)
{
    if (buffer == nullptr || sock == nullptr)
        return -1;
    return Result(sock->Receive(buffer, StringBuffer::kSize), buffer);
}

int Network::wait_message(char* buffer, Socket* sock)
{
    if (buffer == nullptr || sock == nullptr)
        return 0;
    // An error and a timeout both become 0, so the start-up only learns whether a reply arrived.
    return Result(sock->Receive(buffer, StringBuffer::kSize, kStartWaitMs), buffer) == 1 ? 1 : 0;
}

void Network::close_connection(Socket* sock)
{
    if (sock != nullptr)
        sock->Shutdown();
}
