#pragma once

#include <pthread.h>

#include <atomic>
#include <ctime>

#include "foundation/manualevent.h"

// Small helpers around POSIX threads used by the coach's input and control threads.
class Threads {
public:
    using Entry = void* (*)(void*);

    // Creates a thread with system contention scope and explicit scheduling attributes
    // (no policy or priority of its own); returns its handle, or 0 when creation fails.
    static pthread_t StartThread(Entry entry, void* argument);
    static void ReleaseThread(pthread_t handle);
    static void Sleep(unsigned seconds);

    class ThreadMutex {
    public:
        ThreadMutex();
        ~ThreadMutex();
        ThreadMutex(const ThreadMutex&) = delete;
        ThreadMutex& operator=(const ThreadMutex&) = delete;
        void Lock();
        void UnLock();

    private:
        pthread_mutex_t mutex;
    };
};

namespace syn {

// Manual-reset event: a raised flag stays raised until reset; waiting does not lower it.
class Event {
public:
    Event() = default;
    ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // An event is in use from construction until destroy; init takes it back into use
    // with the flag lowered.
    void init();
    void destroy();
    void setEvent();
    void resetEvent();
    // Returns 0 at once while the flag is raised; otherwise waits until it is raised (or
    // the absolute deadline on the system's real-time clock passes, when one is given): 0
    // when raised, ETIMEDOUT when the deadline passed first. -1 when the event is not in
    // use.
    int waitEvent(const timespec* deadline = nullptr);
    bool isSignaled();

private:
    ManualResetEvent event;
    std::atomic<bool> initialised{true};
};

}  // namespace syn
