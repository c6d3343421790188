// The player's socket connected to a fake server on loopback for the time of
// a test: Network::sock points at it and is given back at the end, so what
// the code under test sends arrives at the fake server byte for byte.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "serverlink/netif.h"
#include "support/fakeserver.h"

namespace testsupport {

class ServerLink {
public:
    ServerLink();
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    bool connected() const { return sock_ != nullptr; }
    FakeServer& server() { return server_; }
    // A new command cycle as the control thread opens it: the command queue emptied, no
    // attention in force and none of the cycle's body command, turn_neck and say sent yet
    // (FreeCycleSlots), so the next commands go out as the code under test sends them.
    void BeginCycle();
    // The bytes of the next datagram, "" when none comes in time.
    std::string Next(std::chrono::milliseconds timeout = std::chrono::milliseconds(200));

private:
    FakeServer server_;
    std::unique_ptr<Socket> sock_;
    Socket* saved_ = nullptr;
};

// None of the commands the server carries out once a cycle (the body command, the
// turn_neck, the say) counts as sent in the current cycle, or as a late one standing
// for it, any more: a test that sends several of a kind in one cycle number sends each
// as in a cycle of its own.
void FreeCycleSlots();

// As the fold leaves a cycle in which the server carries out the last cycle's lone turn,
// which reached it late: that turn, of the effect given, stands as this cycle's body
// command, so that no other goes out.
void LateTurn(float effect);

// The server's side of a player's start-up: the init reply, the server's
// parameters given (simulator_step and the rest, without the outer
// "(server_param ...)"), and seven equal player types, nine messages after the
// init as the player reads them.
void SendPlayerHandshake(FakeServer& server, const std::string& init,
                         const std::string& server_params);

// Starts the player program in workdir on data/player.conf against the fake
// server (extra options after the standard ones) and answers its start-up
// with SendPlayerHandshake up to its clang request. The player waits one
// second for the reply to its init; one that gave up because a starved
// machine answered later is started again, as often as it takes within a
// minute. Null when no clang request came.
std::unique_ptr<ChildProcess> StartPlayer(FakeServer& server, const std::string& program,
                                          const std::string& workdir,
                                          const std::vector<std::string>& extra,
                                          const std::string& init,
                                          const std::string& server_params);

}  // namespace testsupport
