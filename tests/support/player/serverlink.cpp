#include "support/player/serverlink.h"

#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace testsupport {

ServerLink::ServerLink()
    : sock_(Network::init_connection("127.0.0.1", server_.port())), saved_(Network::sock)
{
    if (sock_)
        Network::sock = sock_.get();
}

ServerLink::~ServerLink()
{
    Network::sock = saved_;
}

void ServerLink::BeginCycle()
{
    Skill::action.PreProcess();
    wm::Self.attention_target = -1;
}

std::string ServerLink::Next(std::chrono::milliseconds timeout)
{
    auto d = server_.receive(timeout);
    return d ? d->bytes : std::string();
}

}  // namespace testsupport
