#pragma once

#include <atomic>

#include "coach/matchsource.h"
#include "coach/netif.h"

// True from a successful NetSource::Initialize until the watchdog declares the server dead.
extern std::atomic<bool> ServerAlive;
// Raised by the watchdog, lowered by every datagram received.
extern std::atomic<bool> NoResponseFromServer;

// The watchdog's period in whole seconds for a simulator step in milliseconds:
// the step divided by 100, rounded toward zero, and 1 second where that would
// be 0 or less (a step under 100 ms, or a broken server_param), so that the
// watchdog runs at every step.
int WatchdogPeriod(int simulator_step);
// Takes the period from the current server parameters and returns it. Call after they
// may have changed.
int RefreshWatchdogPeriod();
// One watchdog round: a second silent period declares the server dead.
// Returns the period to arm the next round with.
int WatchdogTick();
// The alarm handler: one round, then the alarm again.
void CheckServer(int signal);

// Talks to the simulation server over UDP as online coach or trainer.
class NetSource : public MatchSource {
public:
    NetSource();

    bool Isfinished() override;
    bool Initialize() override;
    void Uninitialize() override;
    int LoopGetData() override;
    void SendMsg(const char* text) override;

    coach::Network& network() { return net; }

private:
    coach::Network net;
};
