// A manual-reset event: one signal between the receive and the control thread.
#pragma once

#include <ctime>

#include "foundation/manualevent.h"

class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The event is usable from construction; init and destroy mark where the
    // start-up and the shut-down take it into and out of use, and lower the
    // flag.
    void init();
    void destroy();

    // Raises the flag and wakes the waiter.
    void SetEvent();
    // Lowers the flag.
    void ResetEvent();
    // Returns 0 at once while the flag is raised; otherwise waits for it or
    // until the absolute deadline (read on the player's clock; none when
    // null). Returns 0, or ETIMEDOUT when the deadline passed first.
    int WaitEvent(const timespec* deadline);

    bool IsSet();

private:
    ManualResetEvent event_;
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
