/*
 * Holds the cycle clock that the default predicates read and the manager's once-a-cycle pass. The
 * clock is a process-wide atomic function pointer, so a scheme checked before SetCycleSource sees
 * cycle 0. Update first deletes the schemes whose IsOver holds, then enqueues into active those
 * whose Active holds.
 */
#include "foundation/scheme.h"

#include <atomic>
#include <utility>

namespace {

int NoCycle()
{
    return 0;
}

std::atomic<Scheme::CycleSource> cycle_source{&NoCycle};

// A predicate left null counts as false: such a scheme never ends by itself
// and never applies.
bool Holds(Scheme::Predicate predicate, const Scheme& scheme)
{
    return predicate != nullptr && predicate(scheme);
}

}  // namespace

// Until Set or SetEternal, a scheme behaves as a standing one of priority 0.
Scheme::Scheme() : CanStart(&Eternal_True), IsOver(&Eternal_False), Active(&Eternal_True) {}

Scheme::~Scheme() = default;

void Scheme::Set(int start_cycle, int end_cycle, float prio)
{
    start = start_cycle;
    end = end_cycle;
    priority = prio;
    CanStart = &Default_CanStart;
    // Active is left untouched, so a timed scheme keeps the constructor's always-true Active
    // unless the caller replaces it.
    IsOver = &Default_IsOver;
}

void Scheme::SetEternal(float prio)
{
    priority = prio;
    CanStart = &Eternal_True;
    IsOver = &Eternal_False;
    Active = &Eternal_True;
}

bool Scheme::Eternal_True(const Scheme&)
{
    return true;
}
bool Scheme::Eternal_False(const Scheme&)
{
    return false;
}
bool Scheme::Default_CanStart(const Scheme& scheme)
{
    return CurrentCycle() >= scheme.start;
}
bool Scheme::Default_IsOver(const Scheme& scheme)
{
    // Over at cycle end itself: after Set(5, 10, p) the scheme is over at 10.
    return scheme.end <= CurrentCycle();
}

void Scheme::SetCycleSource(CycleSource source)
{
    cycle_source.store(source ? source : &NoCycle);
}

int Scheme::CurrentCycle()
{
    return cycle_source.load()();
}

SchemeManager::~SchemeManager()
{
    active.cleanup();
    going.cleanup();
}

void SchemeManager::AddGoing(std::unique_ptr<Scheme> scheme)
{
    if (scheme)
        going.Insert(std::move(scheme));
}

void SchemeManager::Update(int)
{
    // The previous list is cleaned up before the first pass deletes any scheme.
    active.cleanup();
    going.Rewind();
    while (!going.IsEnd()) {
        const Scheme& scheme = *going.GetData();
        if (Holds(scheme.IsOver, scheme)) {
            going.Remove();  // deletes the scheme and its data
        } else {
            going.Next();
        }
    }
    going.Rewind();
    while (!going.IsEnd()) {
        Scheme* scheme = going.GetData().get();
        if (Holds(scheme->Active, *scheme))
            active.enqueue(scheme);
        going.Next();
    }
}
