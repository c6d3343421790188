/*
 * Wraps one UdpSocket held through a unique_ptr; init_connection creates it once, and
 * close_connection only shuts it down, so the socket stays set for the object's lifetime.
 */
#include "coach/netif.h"

namespace coach {

Network::~Network()
{
    close_connection();
}

bool Network::init_connection(const char* host, int port)
{
    // Refuses a second connection and leaves the existing socket untouched.
    if (socket)
        return false;
    auto opened = std::make_unique<UdpSocket>();
    if (!opened->Open(host, port))
        return false;
    socket = std::move(opened);
    return true;
}

void Network::send_message(const char* text)
{
    if (socket)
        socket->Send(text);
}

int Network::receive_message(char* buffer)
{
    if (!socket || buffer == nullptr)
        return -1;
    // Room is MaxMessage + 1 so a full-length datagram still gets its terminating zero; every
    // other outcome maps to -1.
    return socket->Receive(buffer, MaxMessage + 1) == UdpSocket::Received::Message ? 1 : -1;
}

void Network::close_connection()
{
    if (socket)
        socket->Shutdown();
}

int Network::server_port() const
{
    return socket ? socket->ServerPort() : 0;
}

}  // namespace coach
