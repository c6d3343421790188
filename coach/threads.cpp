#include "coach/threads.h"

#include <unistd.h>

pthread_t Threads::StartThread(Entry entry, void* argument)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return 0;
    pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM);
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_t handle = 0;
    const int rc = pthread_create(&handle, &attr, entry, argument);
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

Event::Event()
{
    init();
}

Event::~Event()
{
    destroy();
}

void Event::init()
{
    if (initialised)
        return;
    pthread_mutex_init(&mutex, nullptr);
    pthread_cond_init(&cond, nullptr);
    signaled = false;
    initialised = true;
}

void Event::destroy()
{
    if (!initialised)
        return;
    pthread_cond_destroy(&cond);
    pthread_mutex_destroy(&mutex);
    initialised = false;
}

void Event::setEvent()
{
    if (!initialised)
        return;
    pthread_mutex_lock(&mutex);
    signaled = true;
    pthread_mutex_unlock(&mutex);
    pthread_cond_signal(&cond);
}

void Event::resetEvent()
{
    if (!initialised)
        return;
    pthread_mutex_lock(&mutex);
    signaled = false;
    pthread_mutex_unlock(&mutex);
}

int Event::waitEvent(const timespec* deadline)
{
    if (!initialised)
        return -1;
    pthread_mutex_lock(&mutex);
    int result = 0;
    if (!signaled) {
        result = deadline ? pthread_cond_timedwait(&cond, &mutex, deadline)
                          : pthread_cond_wait(&cond, &mutex);
    }
    pthread_mutex_unlock(&mutex);
    return result;
}

bool Event::isSignaled()
{
    if (!initialised)
        return false;
    pthread_mutex_lock(&mutex);
    const bool flag = signaled;
    pthread_mutex_unlock(&mutex);
    return flag;
}

}  // namespace syn
