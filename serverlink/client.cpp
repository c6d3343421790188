#include "serverlink/client.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <thread>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/clock.h"
#include "serverlink/diagnostic.h"
#include "simserver/utility.h"
#include "foundation/log.h"
#include "foundation/stopwatch.h"
#include "serverlink/clocktime.h"
#include "serverlink/netif.h"
#include "serverlink/options.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

float CP_est_max_AIcost = 20.0f;
std::atomic<int> ServerAlive{0};
std::atomic<int> NoResponseFromServer{0};
std::atomic<bool> ctrlthread_exit{true};
std::atomic<bool> infthread_exit{true};
std::mutex parse_update_mutex;
Event newsenseinfo_event;
Event newsightinfo_event;
Event newsoundinfo_event;

namespace {

pthread_t siginf;
pthread_t sigctrl;
bool inf_created = false;
bool ctrl_created = false;

// The share of the step that the control thread waits for a team-mate's say
// after the sense_body when it waits for no see.
constexpr float kSoundWaitShare = 0.5f;
// The share of the step the waits leave at most for the decision.
constexpr float kLongestDecisionShare = 0.5f;
// A see is waited for when it is predicted at least this share of the step
// before the cycle's deadline: at a 100 ms step the 85 ms after the sense_body
// of step - 0.75 x CP_est_max_AIcost; at a short step a window that keeps its
// place before the deadline, where that rule would close it 10 ms before it
// (5 ms after the sense_body at 20 ms) and leave the sees the view choices
// put into those 10 ms unwaited for.
constexpr float kSeeMarginShare = 0.1f;

// The count of sense_bodies the receive thread had taken when the control
// thread opened its cycle (-1 outside the control loop).
std::atomic<long> cycle_opened_at{-1};
// The cycle of that sense_body.
std::atomic<int> cycle_opened_in{0};
// Further than this no decision lags behind the server.
constexpr long kMostCyclesAhead = 1000;
// Held by the receive thread while it takes a message in (a standing clock's
// shift of the stopwatch's times and the count of sense_bodies published
// after it), so that the control thread reads a sense_body's count and its
// arrival together.
std::mutex receive_mutex;

// The server's steps from one sense_body taken to a later one: a running
// clock numbers them (one of them may have been lost on the way), a standing
// one repeats its number and each sense_body taken counts.
long StepsBetween(const Sensory::SenseMark& from, const Sensory::SenseMark& to)
{
    return std::max<long>(to.count - from.count, static_cast<long>(to.cycle) - from.cycle);
}

// The milliseconds from the moment t until now.
float MsSince(const timeval& t)
{
    return World::stopwatch.MsBetween(t, GetClock().Now());
}

int RealWait(Event& e, const timespec* deadline)
{
    return e.WaitEvent(deadline);
}

// Asks for round-robin real-time scheduling at the given distance below the
// highest priority; a refusal leaves the thread as it is.
void AskRealTime(pthread_t thread, int below_max)
{
    sched_param param{};
    int policy = 0;
    if (pthread_getschedparam(thread, &policy, &param) != 0)
        return;
    param.sched_priority = sched_get_priority_max(SCHED_RR) - below_max;
    pthread_setschedparam(thread, SCHED_RR, &param);
}

// Waits until both threads have left their loops, at most about five seconds.
bool WaitThreadsStopped()
{
    for (int i = 0; i < 100; ++i) {
        if (infthread_exit && ctrlthread_exit)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return infthread_exit && ctrlthread_exit;
}

void JoinThreads()
{
    if (inf_created)
        pthread_join(siginf, nullptr);
    if (ctrl_created)
        pthread_join(sigctrl, nullptr);
    inf_created = ctrl_created = false;
}

bool stopped_cleanly = true;

}  // namespace

int InitInstance()
{
    randomize();
    Network::sock = Network::init_connection(ClientParam::host, ClientParam::port);
    if (Network::sock == nullptr) {
        my_error("Wrong Host %s!", ClientParam::host);
        return 0;
    }
    Skill::action.send_init_message();
    if (!Network::wait_message(StringBuffer::recvbuf, Network::sock)) {
        my_error("No response form server!");
        return 0;
    }
    if (!Perceptron::sensory.Parse_initialize_message(StringBuffer::recvbuf)) {
        my_error("Didn't get an init message: '%s')", StringBuffer::recvbuf);
        ServerAlive = 0;
        return 0;
    }
    ServerAlive = 1;
    // The logs are named by the role number, which the init reply has now
    // given when the options did not; so every player of a team writes its own.
    NameLogFiles();
    Log::InitLog();
    Log::logmat.LogAction(0, "%s", Perceptron::MyTeamName);
    Log::logmat.LogAction(0, "%s", StringBuffer::recvbuf);
    for (int i = 0; i < 9; ++i) {
        if (!Network::wait_message(StringBuffer::recvbuf, Network::sock))
            return 0;
        Perceptron::sensory.Parse(StringBuffer::recvbuf);
        Log::logmat.LogAction(0, "%s", StringBuffer::recvbuf);
    }
    Skill::action.init_clang();
    Agent::Initialize();
    newsenseinfo_event.init();
    newsightinfo_event.init();
    newsoundinfo_event.init();

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM);
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    // The flags go down before the threads exist, so that a shut-down right
    // after the creation waits for them.
    infthread_exit = false;
    if (pthread_create(&siginf, &attr, InfProc, nullptr) != 0) {
        infthread_exit = true;
        pthread_attr_destroy(&attr);
        my_error("create thread error");
        return 0;
    }
    inf_created = true;
    ctrlthread_exit = false;
    if (pthread_create(&sigctrl, &attr, CtrlProc, nullptr) != 0) {
        ctrlthread_exit = true;
        pthread_attr_destroy(&attr);
        my_error("create thread error");
        return 0;
    }
    ctrl_created = true;
    pthread_attr_destroy(&attr);
    AskRealTime(siginf, 1);
    AskRealTime(sigctrl, 2);
    World::stopwatch.TimeEvent(0);
    return 1;
}

void HandleMessage(const char* msg)
{
    HandleMessage(msg, nullptr);
}

void HandleMessage(const char* msg, const EventChange& changed)
{
    const auto raise = [&](Event& e) {
        SetEvent(e);
        if (changed)
            changed(e, true);
    };
    Sensory& sensory = Perceptron::sensory;
    const int before = sensory.CurrentCycle();
    {
        const std::lock_guard<std::mutex> lock(receive_mutex);
        sensory.Receive(msg);
    }
    if (ClientParam::do_mat) {
        timeval arrival = World::stopwatch.GetRawData_Cache();
        Log::logmat.LogAction(5, "%lld", static_cast<long long>(Stopwatch::FormatTime(arrival)));
        Log::logmat.LogAction(1, "%s", msg);
    }
    const int cycle = sensory.CurrentCycle();
    // A new cycle lowers the last cycle's see before its sense_body wakes the
    // control thread, which would otherwise find that see still raised and
    // decide without waiting for this cycle's.
    if (cycle > before || (sensory.ClockStanding() && sensory.LastMsgIsSense())) {
        ResetEvent(newsightinfo_event);
        if (changed)
            changed(newsightinfo_event, false);
        World::stopwatch.TimeNow(2, cycle);
        Log::recmsg.LogAction(3, "Previous Cycle last%f", World::stopwatch.MsSpanCycle(0, cycle));
    }
    if (sensory.LastMsgIsSight()) {
        raise(newsightinfo_event);
        if (!sensory.ClockStanding()) {
            Stopwatch& sw = World::stopwatch;
            const int last = sensory.ReceivedSightTime();
            const int prev = sensory.ReceivedPrevSightTime();
            Log::recmsg.LogAction(3, "%d See Time %.2f sight gap %.2f(%d %d) chview gap %.2f",
                                  cycle, sw.MsCheckBetween(0, 4, cycle, -1.0f),
                                  sw.MsSpanCycle(4, prev, last), prev, last,
                                  sw.MsFromEvent(0, 4, last));
        }
    } else if (sensory.LastMsgIsSense()) {
        raise(newsenseinfo_event);
    } else if (sensory.LastMsgIsNonemptySound()) {
        Log::recmsg.LogAction(3, "hear Time %.2f",
                              World::stopwatch.MsCheckBetween(0, 9, cycle, -1.0f));
        raise(newsoundinfo_event);
    }
}

long OpenControlCycle(OpenedCycle& opened)
{
    Sensory::SenseMark mark;
    {
        const std::lock_guard<std::mutex> lock(receive_mutex);
        const Sensory& sensory = Perceptron::sensory;
        const Stopwatch& sw = World::stopwatch;
        mark = sensory.ReceivedSense();
        opened.cycle = mark.cycle;
        opened.arrival = sw.GetRawData_Channel(0, mark.cycle);
        opened.sight = sensory.ReceivedSightTime();
        opened.sight_arrival = sw.GetRawData_Channel(4, opened.sight);
    }
    cycle_opened_in = mark.cycle;
    cycle_opened_at = mark.count;
    return mark.count;
}

long OpenControlCycle(int* cycle, timeval* arrival)
{
    OpenedCycle opened;
    const long count = OpenControlCycle(opened);
    if (cycle != nullptr)
        *cycle = opened.cycle;
    if (arrival != nullptr)
        *arrival = opened.arrival;
    return count;
}

int CyclesTakenSinceOpened()
{
    const long opened = cycle_opened_at.load();
    if (opened < 0)
        return 0;
    const long ahead =
        StepsBetween({cycle_opened_in.load(), opened}, Perceptron::sensory.ReceivedSense());
    return static_cast<int>(std::clamp<long>(ahead, 0, kMostCyclesAhead));
}

int CyclesOvertaken()
{
    if (cycle_opened_at.load() < 0)
        return 0;
    // A starved receive thread has not read it yet.
    return CyclesTakenSinceOpened() + (Perceptron::sensory.NextSenseBodyWaits() ? 1 : 0);
}

bool CycleOvertaken()
{
    // The socket is asked only while the count tells nothing.
    return CyclesTakenSinceOpened() > 0 || CyclesOvertaken() > 0;
}

void CloseControlCycles()
{
    cycle_opened_at = -1;
}

void* InfProc(void*)
{
    infthread_exit = false;
    for (;;) {
        // Empty datagrams never come out of the receive: 0 is the normal end's
        // shut-down of the socket, -1 a receive error.
        const int got = Network::receive_message(StringBuffer::recvbuf, Network::sock);
        if (got != 1 || ServerAlive == 0)
            break;
        World::stopwatch.Setcachetime();
        NoResponseFromServer = 0;
        HandleMessage(StringBuffer::recvbuf);
    }
    ServerAlive = 0;
    infthread_exit = true;
    return nullptr;
}

float ServerSteps::Arrived(const timeval& arrival, long steps, float step_ms)
{
    const Stopwatch& sw = World::stopwatch;
    if (known_ && steps > 0 && steps <= kMostSteps) {
        const float after =
            sw.MsBetween(began_, arrival) - static_cast<float>(steps) * (step_ms + kDriftMs);
        // Later by less than a step: held up on its way, or the server fell
        // behind. One alone keeps the grid; the second of two that agree on a
        // later one moves it there, the earlier of the two.
        if (after > 0.0f && after < step_ms) {
            const bool agree = last_late_ > 0.0f && std::abs(after - last_late_) <= kAgreeMs;
            const float moved = agree ? std::min(after, last_late_) : 0.0f;
            // Back from the server's milliseconds to the local clock's.
            began_ = AddMicroseconds(
                arrival, -std::llround((after - moved) * sw.Get_correction_factor() * 1000.0f));
            last_late_ = agree ? 0.0f : after;
            return after;
        }
    }
    known_ = true;
    began_ = arrival;
    last_late_ = 0.0f;
    return 0.0f;
}

void DecisionTimes::Add(float ms, float step_ms)
{
    if (!(ms >= 0.0f && ms <= step_ms))
        return;
    times_[next_] = ms;
    next_ = (next_ + 1) % kKept;
}

float DecisionTimes::Longest() const
{
    return *std::max_element(std::begin(times_), std::end(times_));
}

void DecisionTimer::WaitsOver(long ends_ms)
{
    const float over = MsSince(arrival_);
    from_ms_ = ends_ms >= 0 ? std::min(over, static_cast<float>(ends_ms)) : over;
}

float DecisionTimer::Over() const
{
    return MsSince(arrival_) - from_ms_;
}

CycleWait WaitForPerception(const OpenedCycle& opened, float aicost, const EventWait& wait,
                            float reserve_ms, float late_ms)
{
    CycleWait result;
    const Stopwatch& sw = World::stopwatch;
    const Sensory& sensory = Perceptron::sensory;
    const float step = static_cast<float>(ServerParam::instance().sim_st);
    const int t = opened.cycle;
    const int s = opened.sight;
    const timeval& arrival = opened.arrival;
    // The decision's commands must reach the server within the cycle: every
    // wait ends a quarter of the decision's estimate short of the cycle's
    // end, or, where the last decisions and the way of my commands to the
    // server took longer (a loaded machine, a short step), as long as they
    // took, up to half the step: acting in every cycle comes before waiting.
    const float decide_by =
        step - std::clamp(late_ms, 0.0f, step) -
        std::max(aicost / 4, std::min(reserve_ms, step * kLongestDecisionShare));
    if (s < t) {
        // From the last see, or from a view change after it.
        const timeval view_changed = sw.GetRawData_Event(0);
        const float since = sw.MsBetween(view_changed, opened.sight_arrival) > 0.0f
                                ? sw.MsBetween(opened.sight_arrival, arrival)
                                : sw.MsBetween(view_changed, arrival);
        const int interval = sensory.MySightInterval();
        result.predict = static_cast<float>(interval) - since;
        Log::rec.LogAction(
            3, "time elapsed until this cycle%.2f, sight gap%.2f, predict sight time%.2f", since,
            static_cast<float>(interval), result.predict);
        if (result.predict < decide_by - step * kSeeMarginShare) {
            result.chosen = true;
            // Milliseconds of the cycle left before the decision must start.
            const auto time_left = [&] { return static_cast<int>(decide_by - MsSince(arrival)); };
            // Both waits end at the cycle's deadline after the sense_body's
            // arrival, however late the control thread woke for it.
            const timespec deadline = DeadlineAfter(arrival, static_cast<long>(decide_by));
            int remaining = time_left();
            result.remaining = remaining;
            if (remaining > 5) {
                result.ends_ms = static_cast<long>(decide_by);
                wait(newsightinfo_event, &deadline);
                result.waited = true;
                if (sensory.ReceivedSightTime() != t) {
                    // Woken early, or by a see of another cycle, whose raised
                    // event would end a second wait at once: lowered, and
                    // waited again only while this cycle's see is still due.
                    // A see of the next cycle tells that the cycle is
                    // overtaken.
                    ResetEvent(newsightinfo_event);
                    remaining = time_left();
                    if (sensory.ReceivedSightTime() < t && remaining > 5) {
                        wait(newsightinfo_event, &deadline);
                        result.waited_twice = true;
                        Log::rec.LogAction(3, "wait twice %.2f", static_cast<float>(remaining));
                    }
                }
            }
        }
    }
    if (!result.waited && !sensory.ClockStanding()) {
        // A team-mate's say of this cycle, for half a step after the
        // sense_body (50 ms at the server's default step), and never past the
        // cycle's deadline: a wait longer than the step would let the next
        // cycle overtake the decision.
        const int sound_ms = static_cast<int>(std::min(step * kSoundWaitShare, decide_by));
        if (MsSince(arrival) < static_cast<float>(sound_ms)) {
            Log::recmsg.LogAction(0, "%d wait sound %.0f", t, static_cast<double>(sound_ms));
            const timespec deadline = DeadlineAfter(arrival, sound_ms);
            result.ends_ms = sound_ms;
            wait(newsoundinfo_event, &deadline);
            result.sound_wait = true;
        }
    }
    return result;
}

void* CtrlProc(void*)
{
    ctrlthread_exit = false;
    float aicost = CP_est_max_AIcost * static_cast<float>(ServerParam::instance().slow_down_factor);
    CP_est_max_AIcost = aicost;
    int waits = 0;
    int fails = 0;
    // Decisions that ended after the next cycle's sense_body had come.
    int overtaken = 0;
    Stopwatch& sw = World::stopwatch;
    Sensory& sensory = Perceptron::sensory;
    // The count of sense_bodies up to the last cycle decided.
    long decided = -1;
    DecisionTimes decision_times;
    ServerSteps server_steps;
    int last_cycle = 0;
    for (;;) {
        newsenseinfo_event.WaitEvent(nullptr);
        if (ServerAlive == 0)
            break;
        // Lowered before the count is read: a sense_body that comes after,
        // during the waits or the decision of this cycle, raises it again and
        // opens the next pass, so that its cycle is decided too.
        ResetEvent(newsenseinfo_event);
        // The sense_body opened, its arrival and the last see, read with its
        // count: the stopwatch's times move back a cycle with each repeated
        // sense_body of a standing clock, which may come while this pass runs.
        OpenedCycle cycle;
        const long opened = OpenControlCycle(cycle);
        const int t = cycle.cycle;
        const timeval arrival = cycle.arrival;
        // Raised by a sense_body that the last pass already took.
        if (opened == decided)
            continue;
        const float step = static_cast<float>(ServerParam::instance().sim_st);
        const float late_ms =
            server_steps.Arrived(arrival, StepsBetween({last_cycle, decided}, {t, opened}), step);
        decided = opened;
        last_cycle = t;
        sw.UpdateCycle(t);
        sw.TimeNow(3);
        sw.Estimate_correction_factor(step);
        if (!sensory.ClockStanding() && wm::situation.LastCtrlCycle < t - 1) {
            const int missed = t - wm::situation.LastCtrlCycle - 1;
            my_error("Miss %d cycles?", missed);
            Log::rec.LogAction(8, "%d cycles", missed);
        }
        wm::situation.LastCtrlCycle = t;

        // The waits leave what the last decisions took, and the time my
        // commands need to reach the server within its cycle.
        const float reserve = decision_times.Longest() + Skill::action.late_sends.Margin(t);
        const CycleWait cw = WaitForPerception(cycle, aicost, RealWait, reserve, late_ms);
        if (cw.chosen)
            ++waits;
        sw.TimeNow(5);
        // From the end of the waits, or from when they were to end where the
        // thread woke later (a loaded machine): the lock, the fold and the
        // decision.
        DecisionTimer decision(arrival);
        decision.WaitsOver(cw.ends_ms);
        {
            std::lock_guard<std::mutex> lock(parse_update_mutex);
            if (cw.waited) {
                if (sensory.ReceivedSightTime() == t) {
                    Log::rec.LogAction(3, "wait successfully");
                } else {
                    ++fails;
                    Log::rec.LogAction(3, "wait fail (%d %d)", sensory.ReceivedSightTime(), t);
                }
            }
            ResetEvent(newsoundinfo_event);
            sw.TimeNow(1);
            Log::rec.LogAction(0, "******** Cycle %d **********", t);
            Log::logmat.LogAction(2, "Update...");
            Skill::action.arrival_late_ms = late_ms;
            sensory.Update(opened);
            Log::logmat.LogAction(3, "Exec...");
        }
        sw.TimeNow(7);
        const int behaved = Agent::behave();
        sw.TimeNow(8);
        decision_times.Add(decision.Over(), step);
        if (CycleOvertaken())
            ++overtaken;
        if (!behaved)
            Log::rec.LogAction(3, "AI exit at %.2f", sw.MsBetween(0, 8));
        if (ClientParam::do_log) {
            if (cw.waited)
                Log::rec.LogAction(3, "Sight Wake Time %.2f (%d)", sw.MsBetween(3, 5),
                                   cw.remaining);
            Log::rec.LogAction(3, "Correction Factor %f", sw.Get_correction_factor());
            Log::rec.LogAction(3,
                               "Predict sight time %.2f(total visual wait fails%d, wait counts%d)",
                               cw.predict, fails, waits);
            Log::rec.LogAction(3, "Update start %.2f", sw.MsCheckBetween(0, 1, -1.0f));
            Log::rec.LogAction(3, "AI use %.2f", sw.MsCheckBetween(7, 8, -1.0f));
        }
    }
    CloseControlCycles();
    my_error("wait %d, fail %d", waits, fails);
    // On a line of its own, after the one users' scripts read.
    my_error("overtaken %d", overtaken);
    ctrlthread_exit = true;
    return nullptr;
}

bool CheckServer()
{
    if (NoResponseFromServer) {
        ServerAlive = 0;
        SetEvent(newsenseinfo_event);
        return false;
    }
    NoResponseFromServer = 1;
    return true;
}

void destruction()
{
    StopPlayer();
    if (stopped_cleanly && Network::sock != nullptr) {
        delete Network::sock;
        Network::sock = nullptr;
    }
    newsenseinfo_event.destroy();
    newsightinfo_event.destroy();
    newsoundinfo_event.destroy();
}

void StopPlayer()
{
    ServerAlive = 0;
    SetEvent(newsenseinfo_event);
    Network::close_connection(Network::sock);
    stopped_cleanly = WaitThreadsStopped();
    if (stopped_cleanly)
        JoinThreads();
    Log::Flush();
    std::fflush(stdout);
}

bool PlayerStoppedCleanly()
{
    return stopped_cleanly;
}

int EndProcess(int status)
{
    std::fflush(stdout);
    if (!stopped_cleanly)
        _exit(status);
    return status;
}
