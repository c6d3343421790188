#include "coach/client.h"

#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "coach/global.h"
#include "coach/log.h"
#include "coach/matchlog.h"
#include "coach/netsource.h"
#include "coach/ocparam.h"
#include "coach/threads.h"
#include "foundation/clock.h"
#include "simserver/serverparam.h"

pthread_t siginf = 0;
pthread_t sigctrl = 0;

namespace {

// Held by the control thread while it works on a batch, so that the process never ends
// under it.
std::mutex batch_mutex;
bool stopping = false;

char ring[Console::RingLines][Console::LineSize];
int ring_index = 0;
int ring_count = 0;
std::FILE* console_out = nullptr;

// Raised when the control thread has left its loop.
syn::Event control_ended;

std::FILE* console()
{
    return console_out ? console_out : stdout;
}

// The watchdog's period once the server's parameters have set it, and again whenever they
// change it: how long the coach outlives a silent server, for whoever waits for its end
// (scripts/start-team reads it). Written out at once, while the coach runs.
void SayWatchdogPeriod(int period)
{
    static int said = 0;  // the control thread's alone
    if (period == said)
        return;
    said = period;
    DisplayMessage("watchdog period %d s (simulator_step %d): two periods without a datagram "
                   "end the coach",
                   period, ServerParam::instance().sim_st);
    std::fflush(console());
}

}  // namespace

CoachParam& GetOptions(int argc, const char* const* argv)
{
    // The coach's copy of the server's parameters knows fewer of them than the player's.
    ServerParam::instance().useCoachParamSet();
    return CoachParam::init(argc, argv);
}

bool InitInstance()
{
    Log::InitLog();

    const int type = CoachParam::instance().do_offclient;
    if (type == MatchSource::FileType) {
        WorldModel::matchsrc = &filesource;
    } else if (type == MatchSource::LogFileType) {
        WorldModel::matchsrc = &logfilesource;
    } else {
        WorldModel::matchsrc = &netsource;
    }
    if (!WorldModel::matchsrc->Initialize())
        return false;

    // The watchdog's alarm is taken by the main thread, whose one-second wait it cuts
    // short, so the end of the server is noticed at once.
    sigset_t alarm_only, previous;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm_only, &previous);
    siginf = Threads::StartThread(InfProc, nullptr);
    sigctrl = siginf != 0 ? Threads::StartThread(CtrlProc, nullptr) : 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (siginf == 0 || sigctrl == 0) {
        DisplayMessage("create thread error");
        return false;
    }

    if (WorldModel::matchsrc->GetSourceType() == MatchSource::NetType) {
        const int top = sched_get_priority_max(SCHED_RR);
        int policy = 0;
        sched_param param{};
        if (pthread_getschedparam(siginf, &policy, &param) == 0) {
            param.sched_priority = top - 1;
            pthread_setschedparam(siginf, SCHED_RR, &param);
            param.sched_priority = top - 2;
            pthread_setschedparam(sigctrl, SCHED_RR, &param);
        }
    }
    return true;
}

void destruction()
{
    if (WorldModel::matchsrc != nullptr)
        WorldModel::matchsrc->Uninitialize();
}

void EndProcess(int status)
{
    batch_mutex.lock();
    stopping = true;
    Log::Flush();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

void* InfProc(void*)
{
    if (WorldModel::matchsrc != nullptr)
        WorldModel::matchsrc->LoopGetData();
    return nullptr;
}

void* CtrlProc(void*)
{
    MatchSource* const source = WorldModel::matchsrc;
    if (source == nullptr)
        return nullptr;
    CTrainer& agent = WorldModel::agent;
    for (;;) {
        agent.ResetParse();
        if (!source->WaitForData())
            break;
        std::lock_guard<std::mutex> busy(batch_mutex);
        if (stopping)
            break;

        agent.ParseQueued(*source);

        if (source->GetSourceType() == MatchSource::NetType) {
            const int period = RefreshWatchdogPeriod();
            if (agent.ServerParamsTaken())
                SayWatchdogPeriod(period);
        }
        agent.UpdateUnion();
        agent.DoCoaching();
    }
    control_ended.setEvent();
    return nullptr;
}

void AwaitSourceEnd()
{
    const MatchSource* const source = WorldModel::matchsrc;
    if (source == nullptr || source->GetSourceType() == MatchSource::NetType) {
        Threads::Sleep(1);
        return;
    }
    const timeval until = AddMicroseconds(GetClock().Now(), 1000000);
    const timespec deadline{until.tv_sec, static_cast<long>(until.tv_usec) * 1000};
    control_ended.waitEvent(&deadline);
}

void DisplayMessage(const char* format, ...)
{
    char text[Console::LineSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    ring_index = (ring_index + 1) % Console::RingLines;
    if (ring_count < Console::RingLines)
        ++ring_count;
    char* line = ring[ring_index];
    int used = 0;
    if (MatchInf::matchlog.IsValidInfo(WorldModel::cur_inf)) {
        used = std::snprintf(line, Console::LineSize, "time %d", WorldModel::cur_inf->cycle);
        if (used < 0)
            used = 0;
    }
    const std::size_t room = static_cast<std::size_t>(Console::LineSize - 1 - used);
    const std::size_t length = std::min(std::strlen(text), room);
    std::memcpy(line + used, text, length);
    line[used + length] = '\0';

    std::fprintf(console(), "%s\n", text);
}

namespace Console {

int Count()
{
    return ring_count;
}

const char* Line(int back)
{
    if (back < 0 || back >= ring_count)
        return nullptr;
    return ring[(ring_index - back + RingLines) % RingLines];
}

void SetOutput(std::FILE* out)
{
    console_out = out;
}

void Clear()
{
    ring_index = 0;
    ring_count = 0;
}

}  // namespace Console
