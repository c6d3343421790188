#include "serverlink/command.h"

#include <cstdio>

#include "foundation/clientparam.h"
#include "serverlink/netif.h"
#include "serverlink/perceptron.h"

namespace {
constexpr float kProtocolVersion = 9.2f;
}

void Actions::send_init_message()
{
    char* buf = StringBuffer::cmdbuf;
    const std::size_t size = StringBuffer::kSize;
    if (ClientParam::IP_reconnect >= 1)
        std::snprintf(buf, size, "(reconnect %s %d)", Perceptron::MyTeamName,
                      ClientParam::IP_reconnect);
    else if (ClientParam::goalie)
        std::snprintf(buf, size, "(init %s (version %.2f) (goalie))", Perceptron::MyTeamName,
                      kProtocolVersion);
    else
        std::snprintf(buf, size, "(init %s (version %.2f))", Perceptron::MyTeamName,
                      kProtocolVersion);
    Network::send_message(buf, Network::sock);
}

void Actions::init_clang()
{
    std::snprintf(StringBuffer::cmdbuf, StringBuffer::kSize, "(clang (ver %d %d))",
                  ClientParam::clang_min_version, ClientParam::clang_max_version);
    Network::send_message(StringBuffer::cmdbuf, Network::sock);
}
