#pragma once

#include <atomic>
#include <deque>
#include <string>

#include "coach/threads.h"

// Where the coach's server messages come from. The input thread fills the queue,
// the control thread empties it batch by batch; they meet through the update mutex
// and the two events.
class MatchSource {
public:
    enum SourceType { NetType = 0, FileType = 1, LogFileType = 2 };

    // Room of the message buffer, without its terminating zero.
    static constexpr int BufferSize = 8096;

    virtual bool Isfinished() = 0;
    virtual bool Initialize() = 0;
    virtual void Uninitialize() = 0;
    // The input thread's body.
    virtual int LoopGetData() = 0;
    // Replay sources drop commands.
    virtual void SendMsg(const char* text);

    int GetSourceType() const { return source_type; }
    void EnterMutexUpdate() { mutex_update.Lock(); }
    void ReleaseMutexUpdate() { mutex_update.UnLock(); }
    void ResetEvent_data_ready() { data_ready.resetEvent(); }
    // False when the source is finished; otherwise asks for data and waits until some is ready.
    bool WaitForData();

    // Appends one message at the back of the queue under the update mutex.
    void Enqueue(const std::string& text);

    int source_type;
    Threads::ThreadMutex mutex_update;
    syn::Event data_ready;
    syn::Event data_wanted;
    char buffer[BufferSize + 1];
    std::deque<std::string> msgqueue;

protected:
    explicit MatchSource(int type);
    // A replay file that cannot be opened: reported when the keys or the command
    // line named it (by key), silent for the default nobody named. what says
    // which kind of file it is.
    static void ReportUnreadFile(const char* key, const std::string& path, const char* what);
    // The replay sources' input loop: at each request read_next() puts the next message
    // into the buffer, which is queued, or returns false at the end of the replay, which
    // raises finished; either way the control thread is then told that data is ready.
    template <typename ReadNext>
    void ServeRequests(std::atomic<bool>& finished, ReadNext read_next)
    {
        while (!finished) {
            data_wanted.waitEvent();
            data_wanted.resetEvent();
            if (read_next()) {
                Enqueue(buffer);
            } else {
                finished = true;
            }
            data_ready.setEvent();
        }
    }

    ~MatchSource() = default;
    MatchSource(const MatchSource&) = delete;
    MatchSource& operator=(const MatchSource&) = delete;
};
