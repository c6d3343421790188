// Schemes: timed, prioritised plans that steer a behaviour, and the manager
// that owns them, throws out the expired ones once a cycle and lists the
// applicable ones by descending priority.
#pragma once

#include <memory>

#include "foundation/containers.h"

// Base of a data block that a scheme owns; the concrete kinds derive their
// blocks from it so that a scheme always deletes its data through the right
// destructor.
class SchemeData {
public:
    virtual ~SchemeData() = default;
};

class Scheme {
public:
    using Predicate = bool (*)(const Scheme&);
    // Source of the current cycle for the built-in predicates.
    using CycleSource = int (*)();

    Scheme();
    virtual ~Scheme();
    Scheme(const Scheme&) = delete;
    Scheme& operator=(const Scheme&) = delete;

    // A timed scheme: may start from cycle start, is over from cycle end on.
    void Set(int start, int end, float priority);
    // A standing scheme that never expires and always applies.
    void SetEternal(float priority);

    bool operator<(const Scheme& other) const { return priority < other.priority; }

    static bool Eternal_True(const Scheme&);
    static bool Eternal_False(const Scheme&);
    static bool Default_CanStart(const Scheme& scheme);
    static bool Default_IsOver(const Scheme& scheme);

    // The world model installs its cycle here once at start-up; until then
    // (and after a null source) the current cycle is 0.
    static void SetCycleSource(CycleSource source);
    static int CurrentCycle();

    int start = 0;
    int end = 0;
    std::unique_ptr<SchemeData> data;
    float priority = 0.0f;
    Predicate CanStart;
    Predicate IsOver;
    Predicate Active;
};

class SchemeManager {
public:
    SchemeManager() = default;
    ~SchemeManager();
    SchemeManager(const SchemeManager&) = delete;
    SchemeManager& operator=(const SchemeManager&) = delete;

    // The manager owns the scheme from now on; a null scheme is ignored.
    void AddGoing(std::unique_ptr<Scheme> scheme);
    // Once a cycle: deletes the schemes that are over and rebuilds the active
    // list.  The cycle argument is not consulted; the predicates read it.
    void Update(int time);

    // The applicable schemes of the current cycle, by descending priority;
    // they point into the manager's own schemes.
    OrderedPointList<Scheme*> active;

private:
    BiList<std::unique_ptr<Scheme>> going;
};
