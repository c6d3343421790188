#pragma once

#include <pthread.h>
#include <ctime>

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
    Event();
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void init();
    void destroy();
    void setEvent();
    void resetEvent();
    // Returns 0 at once while the flag is raised; otherwise waits once (until the absolute
    // deadline, when one is given) and returns that wait's result: 0 when woken, ETIMEDOUT
    // when the deadline passed. -1 when the event is not initialised.
    int waitEvent(const timespec* deadline = nullptr);
    bool isSignaled();

private:
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    bool signaled = false;
    bool initialised = false;
};

}  // namespace syn
