// Interception schemes: timed plans that override the interception's own
// rules while they decide, and the one kind the program has, the run after
// the ball kicked ahead in a fast dribble.
#pragma once

#include <memory>

#include "foundation/scheme.h"
#include "skills/intercept_util.h"

class InterceptScheme : public Scheme {
public:
    using Decision = bool (*)(InterceptScheme&);

    InterceptScheme() = default;
    ~InterceptScheme() override = default;

    // True when the scheme decides this cycle; a null decision never does.
    bool Decide() { return decision != nullptr && decision(*this); }

    Decision decision = nullptr;
    // The record to intercept with when the scheme decides.
    InterceptionInfo info;
    // A decision means intercepting with info; false: not intercepting.
    bool do_intercept = true;
    // The cycle of the last look by IsOver.
    mutable int last_check = -1;
};

// After a fast-dribble kick the dribbler runs after the ball for up to 11
// cycles, while no team-mate is clearly faster and nobody has the ball.
class IT_after_dribble {
public:
    // A new scheme from now on, for the interception's scheme manager.
    static std::unique_ptr<InterceptScheme> Generate();
    // Over when it was not looked at last cycle, when somebody controls the
    // ball, when the fastest team-mate needs more than 3 cycles less than I,
    // and from the 11th cycle after its start.
    static bool IsOver(const Scheme& s);
    // Takes my interception record; always decides.
    static bool IT_decision(InterceptScheme& s);
};
