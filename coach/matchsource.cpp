#include "coach/matchsource.h"

MatchSource::MatchSource(int type) : source_type(type), buffer{} {}

void MatchSource::SendMsg(const char*) {}

bool MatchSource::WaitForData()
{
    if (Isfinished())
        return false;
    data_wanted.setEvent();
    return data_ready.waitEvent() == 0;
}

void MatchSource::Enqueue(const std::string& text)
{
    EnterMutexUpdate();
    msgqueue.push_back(text);
    ReleaseMutexUpdate();
}
