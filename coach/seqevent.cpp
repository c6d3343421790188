/*
 * A recogniser hands each finished event to the manager that registered it and then goes idle. The
 * manager owns the recognisers and hands every cycle to them in the order they were registered. It
 * keeps every event it is given, and copies the first PassStoreSize passes into a store of their
 * own.
 */
#include "coach/seqevent.h"

#include <utility>

namespace rcc::recg {

std::ostream& operator<<(std::ostream& out, const SoccerEvent& event)
{
    event.Print(out);
    return out;
}

BE_recognise::~BE_recognise()
{
    Reset();
}

void BE_recognise::Submit(std::unique_ptr<_BE_event> event)
{
    if (manager != nullptr && event != nullptr)
        manager->Submit(std::move(event));
    // The recogniser goes idle even when the event is dropped for want of a manager.
    state = 0;
}

void BE_recognise::Reset()
{
    state = 0;
    pending.reset();
}

bool BE_recognise::IsReal(CycleIt cycle)
{
    const MatchInf::MatchLog::History* const history = cycle.Owner();
    // Index 0 is the null cycle: in a history of five, indices 1 to 4 are real.
    return history != nullptr && cycle.Index() > 0 && cycle.Index() < history->size();
}

CycleIt BE_recognise::TwoBefore(CycleIt cycle)
{
    const std::size_t back = cycle.Index() < 2 ? cycle.Index() : 2;
    return cycle - static_cast<std::ptrdiff_t>(back);
}

BE_recognise* BE_manager::RegisterRecognise(std::unique_ptr<BE_recognise> recogniser)
{
    if (recogniser == nullptr)
        return nullptr;
    recogniser->manager = this;
    recognisers.push_back(std::move(recogniser));
    return recognisers.back().get();
}

void BE_manager::Process(CycleIt cycle)
{
    for (const std::unique_ptr<BE_recognise>& recogniser : recognisers)
        recogniser->Process(cycle);
}

void BE_manager::Submit(std::unique_ptr<_BE_event> event)
{
    if (event == nullptr)
        return;
    if (event->kind == _BE_event::Pass && passes.size() < PassStoreSize) {
        if (passes.empty())
            passes.reserve(PassStoreSize);
        // The store holds its own copy; the event itself goes to events.
        passes.push_back(event->Clone());
    }
    events.push_back(std::move(event));
}

}  // namespace rcc::recg
