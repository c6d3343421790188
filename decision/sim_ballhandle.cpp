/*
 * Counts the pass tasks alive and lets a control scheme own either one pass task or one set of
 * module switches, with its kind tagged to match.
 */
#include "decision/sim_ballhandle.h"

#include <atomic>

namespace {
std::atomic<int> pass_tasks{0};
}  // namespace

CS_Pass_Task::CS_Pass_Task(float from_angle, float to_angle) : from(from_angle), to(to_angle)
{
    // The counter is atomic, so tasks made and deleted on different threads keep the count exact.
    ++pass_tasks;
}

CS_Pass_Task::~CS_Pass_Task()
{
    --pass_tasks;
}

int CS_Pass_Task::Instances()
{
    return pass_tasks.load();
}

void CS_ModuleSwitch::SetSwitchs(bool pass, bool dribble, bool shoot)
{
    pass_enabled = pass;
    dribble_enabled = dribble;
    shoot_enabled = shoot;
}

ControlScheme::ControlScheme() = default;
ControlScheme::~ControlScheme() = default;

void ControlScheme::Set_PassScheme(std::unique_ptr<CS_Pass_Task> task)
{
    kind = kPassTask;
    data = std::move(task);
}

void ControlScheme::Set_SwitchModule(std::unique_ptr<CS_ModuleSwitch> switches)
{
    kind = kModuleSwitch;
    data = std::move(switches);
}

const CS_Pass_Task* ControlScheme::PassTask() const
{
    // Both the kind and the dynamic type must match; other data under kind 1 also gives null.
    return kind == kPassTask ? dynamic_cast<const CS_Pass_Task*>(data.get()) : nullptr;
}

const CS_ModuleSwitch* ControlScheme::Switches() const
{
    return kind == kModuleSwitch ? dynamic_cast<const CS_ModuleSwitch*>(data.get()) : nullptr;
}
