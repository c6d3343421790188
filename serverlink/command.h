// The sending of the player's commands through one Actions object.
#pragma once

#include "foundation/geometry.h"

// Until the command set is built, Actions holds the start-up texts and the
// three operations the world update and the time shift call, which do
// nothing.
class Actions {
public:
    // "(init T (version 9.20))", its goalie form, or "(reconnect T N)".
    void send_init_message();
    // "(clang (ver 7 8))": the coach-language versions the player understands.
    void init_clang();

    void ActionsInvalidation() {}
    void PreProcess() {}
    void TimeShift() {}
    // The ball acceleration of the kick sent at cycle t (none yet).
    TVector<float> KickEffect(int /*t*/) const { return TVector<float>(0, 0); }
};
