#include "coach/netif.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool resolve(const char* host, in_addr& address)
{
    if (host == nullptr)
        return false;
    if (inet_aton(host, &address) != 0)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace

Network::~Network()
{
    close_connection();
}

bool Network::init_connection(const char* host, int port)
{
    if (socket)
        return false;
    in_addr address{};
    if (!resolve(host, address))
        return false;
    if (port < 0 || port > 65535)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
        ::close(fd);
        return false;
    }
    socket = std::make_unique<Socket>();
    socket->fd = fd;
    socket->address = address;
    socket->port = htons(static_cast<std::uint16_t>(port));
    return true;
}

void Network::send_message(const char* text)
{
    if (text == nullptr || !socket || socket->fd < 0)
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = socket->address;
    to.sin_port = socket->port.load();
    sendto(socket->fd, text, std::strlen(text) + 1, 0, reinterpret_cast<const sockaddr*>(&to),
           sizeof to);
}

int Network::receive_message(char* buffer)
{
    if (!socket || socket->fd < 0)
        return -1;
    for (;;) {
        sockaddr_in from{};
        socklen_t fromlen = sizeof from;
        const ssize_t n = recvfrom(socket->fd, buffer, MaxMessage, MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&from), &fromlen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::fflush(stderr);
            return -1;
        }
        if (from.sin_family != AF_INET || from.sin_addr.s_addr != socket->address.s_addr)
            continue;
        if (socket->port_from_reply && from.sin_port != socket->port)
            continue;
        if (n > MaxMessage)
            continue;
        buffer[n] = '\0';
        if (buffer[0] == '\0')
            continue;
        socket->port = from.sin_port;
        socket->port_from_reply = true;
        return 1;
    }
}

void Network::close_connection()
{
    if (socket && socket->fd >= 0) {
        ::close(socket->fd);
        socket->fd = -1;
    }
}

int Network::server_port() const
{
    return socket ? ntohs(socket->port.load()) : 0;
}
