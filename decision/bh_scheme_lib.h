// The pass filters: evaluation schemes that switch themselves on by
// conditions on the game and hold a filter every pass candidate must pass,
// the list of the cycle's filters, and the conditions under which the
// standing control schemes forbid passes across the own goal mouth.
#pragma once

#include <memory>

#include "foundation/containers.h"
#include "foundation/scheme.h"

class PassInfo;
class ControlScheme;

// A filter keeps a candidate (true) or rejects it.
using PassFilter = bool (*)(PassInfo*);

// A scheme holding one filter. The filter is a plain function the scheme
// refers to; the scheme owns no data block.
class EvaluateScheme : public Scheme {
public:
    ~EvaluateScheme() override = default;

    PassFilter filter = nullptr;
};

// The pass module's evaluation schemes and the filter list of the cycle.
class BH_Eva_Pass {
public:
    static constexpr int kMaxFilters = 10;

    // Rebuilds the filter list: the filters of the active schemes by
    // descending priority, at most ten.
    void Update(int cycle);

    SchemeManager schemes;
    Index<PassFilter, kMaxFilters> filters;
};

// Ghost opponents: unseen opponents whose possible region lies near me.
class ES_Bhpass_Ghosts {
public:
    static std::unique_ptr<EvaluateScheme> Generate();
    // The field lists a ghost; logs their number.
    static bool ES_Bhpass_Ghost_Active(const Scheme&);
    // Rejects a pass that crosses a ghost's region or that a ghost may reach
    // before the receiver; a rejected candidate's security becomes 0.
    static bool ES_Bhpass_Ghost_Eva(PassInfo* c);
};

// Set-play safety: during a restart only safe passes into calm areas.
class BH_SetPlay_ForbidKick {
public:
    static std::unique_ptr<EvaluateScheme> Generate();
    // A set play is in progress and the ball is kickable.
    static bool CanActive(const Scheme&);
    static bool ForbidPass(PassInfo* c);
};

// Set-play close pass: active as the set-play safety; keeps every candidate.
class BH_SetPlay_PassClose {
public:
    static std::unique_ptr<EvaluateScheme> Generate();
    static bool CanActive(const Scheme&);
    static bool CloseToTeammate(PassInfo* c);
};

// Whether I stand in play in front of the own goal, on the left or the
// right half of the goal mouth (both hold in the middle).
class BH_Condition {
public:
    static bool InDangerArea_Left(const ControlScheme*);
    static bool InDangerArea_Right(const ControlScheme*);
};
