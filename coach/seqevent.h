#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "coach/matchlog.h"

// Recognition of ball play in the match history: recognisers watch the cycles one after
// another and hand the events they finish to a manager, which keeps them.
namespace rcc::recg {

// A position in the match history.
using CycleIt = MatchInf::MatchLog::History::const_iterator;

class SoccerEvent {
public:
    virtual ~SoccerEvent() = default;
    virtual void Print(std::ostream&) const {}
};

std::ostream& operator<<(std::ostream& out, const SoccerEvent& event);

// An event of ball play over a span of cycles. Player ids: 0 to 10 the left team's
// players by index, 11 to 21 the right team's.
class _BE_event : public SoccerEvent {
public:
    static constexpr int Dribble = 4;
    static constexpr int Pass = 5;
    static constexpr int FailDribble = 6;

    explicit _BE_event(int kind) : kind(kind) {}

    // A copy of the whole event, of its own kind.
    virtual std::unique_ptr<_BE_event> Clone() const = 0;

    int kind;
    CycleIt start;
    CycleIt end;
    int player = -1;
};

class BE_manager;

// A recogniser is idle (state 0) or builds one pending event.
class BE_recognise {
public:
    BE_recognise() = default;
    BE_recognise(const BE_recognise&) = delete;
    BE_recognise& operator=(const BE_recognise&) = delete;
    virtual ~BE_recognise();

    // Looks at one cycle of the history, the cycles being handed over in order.
    virtual void Process(CycleIt cycle) = 0;
    // Hands the event to the manager (dropped without one) and goes idle.
    void Submit(std::unique_ptr<_BE_event> event);
    // Idle again; the pending event is dropped.
    void Reset();

    int GetState() const { return state; }
    const _BE_event* GetPending() const { return pending.get(); }

protected:
    // A cycle that a recogniser looks at: after the null cycle and before the end.
    static bool IsReal(CycleIt cycle);
    // The cycle two before, or the null cycle when there is none that far back.
    static CycleIt TwoBefore(CycleIt cycle);

    int state = 0;
    std::unique_ptr<_BE_event> pending;

private:
    friend class BE_manager;
    BE_manager* manager = nullptr;
};

// Holds the recognisers and every event they finish.
class BE_manager {
public:
    // The pass store keeps the first this many passes; later ones are only listed.
    static constexpr std::size_t PassStoreSize = 1000;

    BE_manager() = default;
    BE_manager(const BE_manager&) = delete;
    BE_manager& operator=(const BE_manager&) = delete;
    virtual ~BE_manager() = default;

    // The manager takes the recogniser; it processes cycles after those registered
    // before it. Gives the registered recogniser.
    BE_recognise* RegisterRecognise(std::unique_ptr<BE_recognise> recogniser);
    // Every recogniser looks at the cycle, in order of registration.
    void Process(CycleIt cycle);
    // Keeps the event; a pass is also copied into the pass store while it has room.
    virtual void Submit(std::unique_ptr<_BE_event> event);
    // Keeps the directory; no event log is written.
    void SetLogDir(const std::string& directory) { logdir = directory; }

    const std::string& GetLogDir() const { return logdir; }
    const std::vector<std::unique_ptr<_BE_event>>& Events() const { return events; }
    const std::vector<std::unique_ptr<_BE_event>>& Passes() const { return passes; }
    std::size_t PassCount() const { return passes.size(); }

private:
    std::vector<std::unique_ptr<BE_recognise>> recognisers;
    std::vector<std::unique_ptr<_BE_event>> events;
    std::vector<std::unique_ptr<_BE_event>> passes;
    std::string logdir;
};

}  // namespace rcc::recg
