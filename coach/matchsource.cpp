/*
 * Implements the handshake shared by every source: the control thread asks for data through
 * WaitForData, while input threads append messages to the queue under the update mutex through
 * Enqueue.
 */
#include "coach/matchsource.h"

#include "coach/client.h"
#include "coach/ocparam.h"

MatchSource::MatchSource(int type) : source_type(type), buffer{} {}

void MatchSource::SendMsg(const char*) {}

bool MatchSource::WaitForData()
{
    if (Isfinished())
        return false;
    data_wanted.setEvent();
    // True only when the wait on data_ready reports 0.
    return data_ready.waitEvent() == 0;
}

void MatchSource::Enqueue(const std::string& text)
{
    EnterMutexUpdate();
    msgqueue.push_back(text);
    ReleaseMutexUpdate();
}

void MatchSource::ReportUnreadFile(const char* key, const std::string& path, const char* what)
{
    // Stays silent when the key was never given, so a missing default file ends the replay without
    // a message.
    if (CoachParam::instance().given(key))
        DisplayMessage("%s %s cannot be read: nothing to replay, the coach ends", what,
                       path.c_str());
}
