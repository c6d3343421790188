// A manual-reset event: one signal between the receive and the control thread.
#pragma once

#include <ctime>

#include <condition_variable>
#include <mutex>

class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The mutex and the condition variable are usable from construction;
    // init and destroy mark where the start-up and the shut-down take the
    // event into and out of use, and lower the flag.
    void init();
    void destroy();

    // Raises the flag and wakes one waiter.
    void SetEvent();
    // Lowers the flag.
    void ResetEvent();
    // Returns 0 at once while the flag is raised; otherwise waits once, for a
    // signal or until the absolute deadline (read on the player's clock; none
    // when null). Returns 0, or ETIMEDOUT when the deadline passed. There is no
    // loop: any wake-up ends the wait, and callers look at their data. The
    // event's mutex is never held on return.
    int WaitEvent(const timespec* deadline);

    bool IsSet();

private:
    std::mutex mutex_;
    std::condition_variable cond_;
    bool flag_ = false;
};

template <class E>
void SetEvent(E& event)
{
    event.SetEvent();
}

template <class E>
void ResetEvent(E& event)
{
    event.ResetEvent();
}
