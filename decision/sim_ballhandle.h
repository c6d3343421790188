// Control schemes of ball handling: timed or standing plans that tell the
// ball handling which modules run and what the pass search must leave out.
#pragma once

#include <memory>

#include "foundation/scheme.h"

// The pass task of a control scheme: kind 2 forbids every pass direction
// from `from` to `to` (degrees, counter-clockwise; the sector may wrap
// across 180).
class CS_Pass_Task : public SchemeData {
public:
    static constexpr int kForbidSection = 2;

    CS_Pass_Task(float from_angle, float to_angle);
    ~CS_Pass_Task() override;

    int task = kForbidSection;
    float from = 0.0f;
    float to = 0.0f;

    // Pass tasks alive in the process, so that tests can see that each is
    // deleted once with its scheme.
    static int Instances();
};

// Which modules may run: pass, dribble and shoot, in this order.
class CS_ModuleSwitch : public SchemeData {
public:
    void SetSwitchs(bool pass, bool dribble, bool shoot);

    bool pass_enabled = true;
    bool dribble_enabled = true;
    bool shoot_enabled = true;
};

class ControlScheme : public Scheme {
public:
    enum Kind { kRunAll = 0, kPassTask = 1, kModuleSwitch = 4 };

    // Kind 0: run all modules, no task.
    ControlScheme();
    ~ControlScheme() override;

    // Kind 1; the scheme owns the task from now on.
    void Set_PassScheme(std::unique_ptr<CS_Pass_Task> task);
    // Kind 4; the scheme owns the switches from now on.
    void Set_SwitchModule(std::unique_ptr<CS_ModuleSwitch> switches);

    // The task of a kind-1 scheme, the switches of a kind-4 one; else null.
    const CS_Pass_Task* PassTask() const;
    const CS_ModuleSwitch* Switches() const;

    int kind = kRunAll;
};
