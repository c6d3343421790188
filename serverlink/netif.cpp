#include "serverlink/netif.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

char StringBuffer::recvbuf[StringBuffer::kSize];
char StringBuffer::cmdbuf[StringBuffer::kSize];

Socket* Network::sock = nullptr;

Socket::~Socket()
{
    if (socketfd >= 0)
        close(socketfd);
}

namespace {
constexpr int kDropped = 2;
}

Socket* Network::init_connection(const char* host, int port)
{
    if (host == nullptr)
        return nullptr;
    in_addr address{};
    if (inet_aton(host, &address) == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
            return nullptr;
        address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return nullptr;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) < 0) {
        close(fd);
        return nullptr;
    }
    auto record = std::make_unique<Socket>();
    record->socketfd = fd;
    record->serv_addr.sin_family = AF_INET;
    record->serv_addr.sin_addr = address;
    record->serv_addr.sin_port = htons(static_cast<uint16_t>(port));
    record->serv_port = htons(static_cast<uint16_t>(port));
    return record.release();
}

int Network::send_message(const char* text, Socket* sock)
{
    if (text == nullptr || sock == nullptr)
        return -1;
    sockaddr_in to = sock->serv_addr;
    to.sin_port = sock->serv_port.load();
    const ssize_t n = sendto(sock->socketfd, text, std::strlen(text) + 1, 0,
                             reinterpret_cast<sockaddr*>(&to), sizeof(to));
    return static_cast<int>(n);
}

int Network::receive_once(char* buffer, Socket* sock)
{
    sockaddr_in from{};
    socklen_t fromlen = sizeof(from);
    ssize_t n;
    do {
        // MSG_TRUNC makes the call return the datagram's real length, so one that
        // did not fit is recognised and dropped instead of being cut.
        n = recvfrom(sock->socketfd, buffer, StringBuffer::kSize, MSG_TRUNC,
                     reinterpret_cast<sockaddr*>(&from), &fromlen);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (sock->closed.load()) {
            buffer[0] = '\0';
            return 0;
        }
        buffer[0] = '\0';
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        std::fflush(stderr);
        return -1;
    }
    if (sock->closed.load()) {
        buffer[0] = '\0';
        return 0;
    }
    const bool from_server_host = fromlen >= sizeof(sockaddr_in) && from.sin_family == AF_INET &&
                                  from.sin_addr.s_addr == sock->serv_addr.sin_addr.s_addr;
    if (!from_server_host)
        return kDropped;
    if (sock->port_known.load() && from.sin_port != sock->serv_port.load())
        return kDropped;
    if (static_cast<size_t>(n) >= StringBuffer::kSize)
        return kDropped;
    buffer[n] = '\0';
    sock->serv_port = from.sin_port;
    sock->port_known = true;
    return n > 0 ? 1 : 0;
}

int Network::receive_message(char* buffer, Socket* sock)
{
    if (buffer == nullptr || sock == nullptr)
        return -1;
    for (;;) {
        if (sock->closed.load()) {
            buffer[0] = '\0';
            return 0;
        }
        const int result = receive_once(buffer, sock);
        if (result != kDropped)
            return result;
    }
}

int Network::wait_message(char* buffer, Socket* sock)
{
    if (buffer == nullptr || sock == nullptr)
        return 0;
    for (int round = 0; round < 10; ++round) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(sock->socketfd, &readable);
        timeval timeout{0, 100 * 1000};
        const int ready = select(sock->socketfd + 1, &readable, nullptr, nullptr, &timeout);
        if (ready == 0)
            continue;
        if (ready < 0 && errno == EINTR)
            continue;
        const int result = receive_once(buffer, sock);
        if (result == kDropped)
            continue;  // someone else's datagram: keep waiting
        return result == 1 ? 1 : 0;
    }
    return 0;
}

void Network::close_connection(Socket* sock)
{
    if (sock == nullptr || sock->socketfd < 0)
        return;
    sock->closed = true;
    // Shutting a datagram socket down wakes a receive blocked on it.
    shutdown(sock->socketfd, SHUT_RDWR);
}
