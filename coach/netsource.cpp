/*
 * Connects to the server as coach or trainer and watches it with a SIGALRM watchdog: each received
 * datagram lowers NoResponseFromServer, each alarm raises it, and an alarm that finds it still
 * raised clears ServerAlive, which makes Isfinished true. Initialize opens the link and arms the
 * first alarm, so it must succeed before LoopGetData runs.
 */
#include "coach/netsource.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "coach/global.h"
#include "coach/ocparam.h"
#include "coach/log.h"
#include "simserver/serverparam.h"

std::atomic<bool> ServerAlive{false};
std::atomic<bool> NoResponseFromServer{false};

namespace {
std::atomic<int> watchdog_period{1};
// The flags are read and written inside the signal handler, so they must be lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free, "the watchdog needs lock-free flags");
static_assert(std::atomic<int>::is_always_lock_free, "the watchdog needs a lock-free period");
}  // namespace

int WatchdogPeriod(int simulator_step)
{
    // Never 0, which arms no alarm: the coach would never notice that the
    // server has gone.
    return std::max(1, simulator_step / 100);
}

int RefreshWatchdogPeriod()
{
    const int period = WatchdogPeriod(ServerParam::instance().sim_st);
    watchdog_period = period;
    return period;
}

int WatchdogTick()
{
    // The server is declared dead between one and two periods after its last datagram: the first
    // tick after it raises the flag, and the next finds it still raised.
    if (NoResponseFromServer) {
        ServerAlive = false;
    } else {
        NoResponseFromServer = true;
    }
    return watchdog_period;
}

void CheckServer(int)
{
    alarm(static_cast<unsigned>(WatchdogTick()));
}

NetSource::NetSource() : MatchSource(NetType) {}

bool NetSource::Isfinished()
{
    return !ServerAlive;
}

bool NetSource::Initialize()
{
    const CoachParam& param = CoachParam::instance();
    if (!net.init_connection(param.host.c_str(), param.port))
        return false;
    ServerAlive = true;
    if (param.training) {
        WorldModel::agent.InitTrainer();
    } else {
        WorldModel::agent.InitCoach();
    }

    RefreshWatchdogPeriod();
    struct sigaction action {};
    action.sa_handler = CheckServer;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, a receive interrupted by the alarm is restarted by the system rather than
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &action, nullptr);
    alarm(static_cast<unsigned>(watchdog_period.load()));
    return true;
}

void NetSource::Uninitialize()
{
    if (net.IsConnected())
        WorldModel::agent.UninitCoach();
    net.close_connection();
}

int NetSource::LoopGetData()
{
    while (net.receive_message(buffer) == 1) {
        NoResponseFromServer = false;
        Enqueue(buffer);
        data_ready.setEvent();
        Log::logmat.LogAction("%s", buffer);
        // Checked only after a datagram arrives, so a silent server ends this loop only through
        // the receive failing.
        if (!ServerAlive)
            break;
    }
    return 0;
}

void NetSource::SendMsg(const char* text)
{
    net.send_message(text);
}
