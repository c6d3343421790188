/*
 * Thin wrappers over POSIX thread creation, a mutex and sleep, plus a manual-reset event built on
 * ManualResetEvent. A flag in the event makes set, reset and isSignaled do nothing while the event
 * is out of use, and makes wait return at once.
 */
#include "coach/threads.h"

#include <unistd.h>

#include <cerrno>

pthread_t Threads::StartThread(Entry entry, void* argument)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return 0;
    pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM);
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_t handle = 0;
    const int rc = pthread_create(&handle, &attr, entry, argument);
    // The thread copies the attributes when it is created, so they can be destroyed here whether
    // or not creation succeeded.
    pthread_attr_destroy(&attr);
    return rc == 0 ? handle : 0;
}

void Threads::ReleaseThread(pthread_t) {}

void Threads::Sleep(unsigned seconds)
{
    ::sleep(seconds);
}

Threads::ThreadMutex::ThreadMutex()
{
    pthread_mutex_init(&mutex, nullptr);
}

Threads::ThreadMutex::~ThreadMutex()
{
    pthread_mutex_destroy(&mutex);
}

void Threads::ThreadMutex::Lock()
{
    pthread_mutex_lock(&mutex);
}

void Threads::ThreadMutex::UnLock()
{
    pthread_mutex_unlock(&mutex);
}

namespace syn {

void Event::init()
{
    // A second init while still in use keeps a raised flag raised.
    if (initialised)
        return;
    event.Reset();
    initialised = true;
}

void Event::destroy()
{
    initialised = false;
}

void Event::setEvent()
{
    if (initialised)
        event.Set();
}

void Event::resetEvent()
{
    if (initialised)
        event.Reset();
}

int Event::waitEvent(const timespec* deadline)
{
    // The -1 stays apart from 0 and from ETIMEDOUT, which is positive.
    if (!initialised)
        return -1;
    if (deadline == nullptr) {
        event.Wait();
        return 0;
    }
    return event.WaitUntil(*deadline) ? 0 : ETIMEDOUT;
}

bool Event::isSignaled()
{
    return initialised && event.IsSet();
}

}  // namespace syn
