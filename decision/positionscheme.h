// Position schemes: standing plans that, when their situation arises,
// replace the formation run with a run of their own. A side forward
// supporting an attack on its wing, the central forward offering itself
// beside the ball near their goal, a side forward moving inward when the
// attack is on the other wing, and in the own set plays the non-kicking
// player best placed to support the kicker.
#pragma once

#include <memory>

#include "foundation/geometry.h"
#include "foundation/scheme.h"
#include "serverlink/command.h"

class PositionScheme : public Scheme {
public:
    using Step = bool (*)(PositionScheme*);

    TVector<float> target;
    // A direction in degrees (the flank assist only).
    float facing = 0.0f;
    Command command;
    float enroll_priority = 0.0f;
    // Computes the target; its result is not used.
    Step ponder = nullptr;
    // Fills the command; true when it made one.
    Step executor = nullptr;

    // A standing scheme of priority 0.1 with these steps.
    static std::unique_ptr<PositionScheme> Make(Predicate active, Step ponder, Step executor);
};

class PS_Flank_Assist {
public:
    static std::unique_ptr<PositionScheme> Generate();
    static bool PS_Flank_Assist_Active(const Scheme& scheme);
    static bool PS_Flank_Assist_Ponder(PositionScheme* scheme);
    static bool PS_Flank_Assist_Executor(PositionScheme* scheme);
};

class PS_Forward_List {
public:
    static std::unique_ptr<PositionScheme> Generate();
    static bool PS_Forward_List_Active(const Scheme& scheme);
    static bool PS_Forward_List_Ponder(PositionScheme* scheme);
    static bool PS_Forward_List_Executor(PositionScheme* scheme);
};

class PS_Flank_Shrink {
public:
    // The scheme's data: the last cycle in which it was active.
    struct Data : SchemeData {
        int last_active = -1;
    };

    static std::unique_ptr<PositionScheme> Generate();
    static bool PS_Flank_Shrink_Active(const Scheme& scheme);
    static bool PS_Flank_Shrink_Ponder(PositionScheme* scheme);
    static bool PS_Flank_Shrink_Executor(PositionScheme* scheme);
};

class SF_SetPlay_Assist {
public:
    static std::unique_ptr<PositionScheme> Generate();
    static bool SF_SetPlay_Assist_Active(const Scheme& scheme);
    static bool SF_SetPlay_Assist_Ponder(PositionScheme* scheme);
    static bool SF_SetPlay_Assist_Executor(PositionScheme* scheme);
};
