// The player process: start-up with the handshake, the receive thread, the
// control thread, the liveness check and the shut-down.
#pragma once

#include <pthread.h>
#include <sys/time.h>

#include <atomic>
#include <functional>
#include <mutex>

#include "serverlink/event.h"

// Estimated longest decision time of one cycle in milliseconds.
extern float CP_est_max_AIcost;
extern std::atomic<int> ServerAlive;
extern std::atomic<int> NoResponseFromServer;
extern std::atomic<bool> ctrlthread_exit;
extern std::atomic<bool> infthread_exit;
extern std::mutex parse_update_mutex;
extern Event newsenseinfo_event;
extern Event newsightinfo_event;
extern Event newsoundinfo_event;

int InitInstance();
void* InfProc(void*);
void* CtrlProc(void*);
bool CheckServer();
void destruction();
// The normal end: stops both threads the way destruction does, but keeps
// every object alive, and writes out the logs.
void StopPlayer();
// Whether the last stop found both threads ended (and joined them).
bool PlayerStoppedCleanly();
// Ends the process with status: by returning it when no thread is left,
// otherwise at once after the output was written, so that no static object
// is destroyed under a running thread.
int EndProcess(int status);

// One message as the receive thread handles it, without the lock: the
// sensory's receive half (stamps, checks, the view decision; the text is
// queued for the fold), the events and the new cycle's reset of the see event.
void HandleMessage(const char* msg);
// The same, telling changed of each event it raises (true) or lowers, in
// that order: tests watch what a woken control thread would find.
using EventChange = std::function<void(Event&, bool raised)>;
void HandleMessage(const char* msg, const EventChange& changed);

// The control thread opens a cycle once it has woken for its sense_body:
// the count of sense_bodies taken by then, up to which its fold files, and
// into cycle, when given, the time of the last of them, and into arrival its
// arrival, all three read together while no message is being taken in: a
// standing clock's repeated sense_body, which shifts every stopwatch time back
// a cycle, cannot come between them.
long OpenControlCycle(int* cycle = nullptr, timeval* arrival = nullptr);
// What the control thread reads of the cycle it opens, all of it together
// with the count: every wait of the cycle is timed from these, never from the
// stopwatch read again afterwards, when a repeat may have shifted its times.
struct OpenedCycle {
    int cycle = 0;            // the time of the last sense_body taken
    timeval arrival{};        // its arrival
    int sight = -1;           // the time of the last see taken
    timeval sight_arrival{};  // its arrival
};
long OpenControlCycle(OpenedCycle& opened);
// Whether a further sense_body came in after the control thread opened its
// cycle (taken by the receive thread, or waiting first in the socket): the
// server has moved on, and a body command sent now would land in the next
// cycle before that cycle's own. False outside the control loop.
bool CycleOvertaken();
// By how many server cycles: the sense_bodies taken since the cycle was
// opened (by the cycle number while the clock runs, by the count while it
// stands), and one more for one waiting first in the socket. A command sent
// now lands in the server's cycle that many after the one decided. 0 when not
// overtaken, and outside the control loop.
int CyclesOvertaken();
// The same without asking the socket: only the sense_bodies taken.
int CyclesTakenSinceOpened();
// Out of the control loop again (the end of the loop, and tests).
void CloseControlCycles();

// What the control thread did in one cycle before its world update.
struct CycleWait {
    bool chosen = false;        // the next see was predicted inside the window
    bool waited = false;        // a see wait took place
    bool waited_twice = false;  // and a second one
    int remaining = 0;          // milliseconds left for the first see wait
    bool sound_wait = false;    // a wait for a team-mate's hear took place
    float predict = 0;          // when the next see is due after the sense_body
    long ends_ms = -1;          // when the last wait was to end after the sense_body; -1: none
};

// How an event is waited for; the threads use Event::WaitEvent, tests may
// watch the deadlines.
using EventWait = std::function<int(Event&, const timespec*)>;

// The time the last decisions took, from the end of their waits to the end
// of the decision, in milliseconds.
class DecisionTimes {
public:
    // A time below zero or longer than the step (step_ms) is none a decision
    // took within its cycle, and is not kept.
    void Add(float ms, float step_ms);
    // The longest of the last kKept; 0 before any.
    float Longest() const;

private:
    static constexpr int kKept = 16;
    float times_[kKept] = {};
    int next_ = 0;
};

// One decision's time, kept by the control thread on its own clock from the
// arrival of the sense_body it opened (OpenControlCycle), so that the receive
// thread's shift of the stopwatch's times under a standing clock cannot
// change it.
class DecisionTimer {
public:
    explicit DecisionTimer(const timeval& arrival) : arrival_(arrival) {}
    // The waits are over now; they were to end ends_ms after the arrival (-1:
    // there was none).
    void WaitsOver(long ends_ms);
    // The decision is over now: the milliseconds since its waits were over, or
    // since they were to end where the thread woke later (a loaded machine).
    float Over() const;

private:
    timeval arrival_{};
    float from_ms_ = 0.0f;
};

// When the server's steps begin, as the sense_bodies' arrivals tell: the
// server steps at its own pace and sends each sense_body as its step
// begins, and one reaches me later when the server, the network or my
// receive thread was held up. The steps are laid from the earliest arrivals;
// the grid moves kDriftMs a step later by itself, so that it follows a server
// that has fallen behind a little for good, and to a later place only when
// two arrivals in a row agree on it within kAgreeMs (a server that fell
// behind by more, or slower than the drift), never for one late arrival alone.
class ServerSteps {
public:
    // A sense_body arrived, steps of step_ms after the last one given: the
    // milliseconds after its step began. 0 for the first, for one on the grid
    // or earlier than it (the grid moves there), and for one a whole step or
    // more later (the grid starts anew from it: steps went uncounted or the
    // server changed its pace). One later than the grid by less gives that
    // delay; so does the second of two in a row that agree on a later grid,
    // whose delay is still judged by the grid before: the grid moves for the
    // arrivals after it.
    float Arrived(const timeval& arrival, long steps, float step_ms);
    static constexpr float kDriftMs = 0.05f;
    static constexpr float kAgreeMs = 1.0f;
    // Further apart, the grid starts anew.
    static constexpr int kMostSteps = 100;

private:
    bool known_ = false;
    // When the step of the last arrival began, as the grid lays it.
    timeval began_{};
    // How late the last arrival was; 0 when it was on the grid or moved it.
    float last_late_ = 0.0f;
};

// The waits of cycle t after its sense_body: for the see of this cycle when
// it is predicted early enough and time is left, else for a team-mate's hear
// for half a step. No wait outlasts the deadline after the sense_body's
// arrival, however late the control thread woke, a quarter of aicost short of
// the cycle's end, or reserve_ms (what the last decisions took and how early
// my commands must go out to reach the server in time, up to half the step)
// where that is longer, so that the decision's commands count in the cycle.
// The cycle ends a step after the server's step began, late_ms before the
// sense_body arrived (ServerSteps). aicost is the decision time estimate in
// milliseconds; opened, the cycle as OpenControlCycle read it.
CycleWait WaitForPerception(const OpenedCycle& opened, float aicost, const EventWait& wait,
                            float reserve_ms = 0.0f, float late_ms = 0.0f);
