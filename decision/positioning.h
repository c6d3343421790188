// Positioning without the ball: where a field player runs when it neither
// handles the ball nor goes for it. In attack to its offensive formation
// point (or back behind the offside line), in defence to the point of its
// defensive assignment, or to the point an active position scheme offers;
// the run-to action turns target, speed and tolerance into a body command
// and enrolls it.
#pragma once

#include <memory>

#include "decision/df_positioning.h"
#include "decision/positionscheme.h"
#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/scheme.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"

class PositionAction {
public:
    // Fills the action; mode goes to the stamina limitation (1 a formation
    // run, 2 a run about offside).
    void SetPositioningInfo(TVector<float> target, float speed, float tolerance, float priority,
                            ActionType type, int mode);
    // Builds the command (a run, a stay or an urgent dash) and enrolls it,
    // an empty command included.
    void position();
    // Moves a target out of the zone the referee forbids in the current
    // play mode; false when it lies there and cannot be moved.
    bool InvalidZoneAdjust(TVector<float>& target) const;

    TVector<float> target;
    float speed = 0.0f;
    float tolerance = 0.0f;
    float priority = 0.0f;
    ActionType type = AT_NONE;
    // The command of the last position().
    Command command;

private:
    // The urgent dash of a run back behind the offside line, when it applies.
    void UrgentOffside();
};

class Positioning : public DF_positioning {
public:
    Positioning() = default;

    // Positioning when the own side is not in the opponents' set play.
    void Position();
    void Defense();
    void Offense();
    void DefensiveFormation();
    void OffensiveFormation();
    float GetDefenseSpeed(const DF_Arrangement& a) const;
    void CloseBlock(DF_Arrangement& a) const;
    void Protect(DF_Arrangement& a) const;
    // Runs the first active position scheme and enrolls its command.
    bool RunPS();
    static bool RunScheme(PositionScheme* scheme);
    // The scheme manager owns the scheme from now on.
    void AddPositionScheme(std::unique_ptr<PositionScheme> scheme);
    // Step 2 of Position: true to attack, false to defend.
    bool JudgeAttack() const;

    void TimeShift() { history.TimeShift(); }

    PositionAction action;
    DF_Arrangement assignment;
    // The assignment acted upon in each of the last three cycles.
    TimedDataArray<DF_Arrangement, 3> history;
    SchemeManager schemes;
};
