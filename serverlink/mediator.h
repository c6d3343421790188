// The mediator: each cycle it collects the commands that the skills and the
// decision enroll, each with the reason (ActionType) and a priority, and the
// directions that the visual control wants to see. At the end of the
// decision it carries out the best command, turns the neck (or, with no body
// command, the body and the neck) toward the view sector that covers the
// most valuable directions, records the view width it wants for the next
// sight, and notes for the team messages what kind of ball action went out.
#pragma once

#include "foundation/containers.h"
#include "serverlink/command.h"
#include "serverlink/viewmode.h"

// The reasons a command is enrolled; the number decides its priority band.
enum ActionType : int {
    AT_NONE = 0,
    AT_INTERCEPTION = 1,
    AT_POSITION_OFFENSE = 2,
    AT_POSITION_OFFSIDE = 3,
    AT_POSITION_DEFENSE = 4,
    AT_POSITION_BLOCK = 5,
    AT_POSITION_MARK = 6,
    AT_COORDINATED_ATTACK = 7,
    AT_SMART_GOTO = 8,
    AT_PRESS = 9,
    AT_WAITING_PASS = 10,
    AT_PASS = 11,
    AT_SHOOT = 12,
    AT_DRIBBLE = 13,
    AT_FAST_DRIBBLE = 14,
    AT_TURN_BALL = 16,
    AT_HOLD_BALL = 17,
    AT_AVOID_ENEMY = 18,
    AT_CLEAR_BALL = 19,
    AT_TACKLE = 20,
    AT_VISUAL = 22,
    AT_OTHER = 23
};

// A command with the reason it was enrolled and its mapped priority.
class PrioredCommand : public Command {
public:
    PrioredCommand() = default;
    PrioredCommand(const Command& cmd, ActionType type, float p);
    // Takes the command's parameters, cycle and kind; not its vector.
    PrioredCommand& operator=(const Command& cmd);

    ActionType GetActionType() const { return actiontype; }
    // Ranked by priority only.
    bool operator>(const PrioredCommand& other) const { return priority > other.priority; }

    float priority = 0.0f;
    ActionType actiontype = AT_NONE;
};

// A direction to look at with its priority, or a candidate view sector
// running from left toward larger angles to right.
class VisualRequest {
public:
    VisualRequest() = default;
    // The direction is normalised into [-180, 180).
    VisualRequest(float p, float angle);

    // The priority, counted VW_Narrowfactor times for the narrow width.
    float RequestedPriority() const;
    // The middle of the arc from left to right.
    float RequestedAngle_() const;
    // Ordered by direction: the smaller one first.
    bool operator>(const VisualRequest& other) const { return left < other.left; }

    float priority = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    VIEWWIDTH width = VW_Normal;
    bool valid = true;
};

// The middle of the arc that runs from a toward larger angles to b.
float MidAngle(float a, float b);
// Root-sum-square sums of priorities: sqrt(a^2 + b^2), and sqrt(a^2 - b^2)
// (0 when b > a).
float priority_sum(float a, float b);
float priority_sub(float a, float b);

class Mediator {
public:
    static constexpr int kRequests = 50;
    static constexpr int kCommands = 20;
    static constexpr int kSectors = 50;

    Mediator();

    // Empties both queues and the sectors; first in every decision.
    void ResetBuffer();

    // Enrolls a command with its reason and priority p.
    bool enroll(const Command& cmd, ActionType type, float p);
    // Maps the record's priority by its band (the record is changed) and
    // queues a copy; false, with a log line, when 20 are queued already.
    bool enroll(PrioredCommand& pc);
    // A direction to look at with priority p (in the visual band); false
    // when 50 are queued already.
    bool enroll(float p, float angle);
    static float priority_mapping(ActionType type, float p);

    // The best command so far, or the empty one.
    void Getbestaction(PrioredCommand& out) const;

    // The view width imposed for this cycle; the last call of a cycle wins.
    void SetViewWidth(VIEWWIDTH w);
    bool IsViewWidthSet() const;

    // The directions the view can reach this cycle, from the best command.
    void SetViewRange();
    // Whether dir lies in that range narrowed by shrink at both ends.
    bool ValidRequestAng(float dir, float shrink) const;

    // The candidate sectors of this cycle; records the desired view and
    // returns the index of the chosen sector, or -1.
    int SetVisualRequests();
    // The sector search for one width: appends to out from count on while
    // count is below max (and below kSectors); the index of the best, or -1.
    int SetVisualRequests(VisualRequest* out, int& count, VIEWWIDTH w, int max);
    // The width wanted of the best narrow and the best normal sector: narrow
    // only when its weighted priority is strictly greater.
    static VIEWWIDTH PreferredWidth(const VisualRequest& narrow, const VisualRequest& normal);

    // Carries out the cycle's choice; last of the decision's commands. False
    // when the decision came too late and none of its commands may go out.
    bool mediation();
    void feedback(const PrioredCommand& chosen, int sector);
    void TimeShift();

    int NumCommands() const { return commands.NumDatas(); }
    int NumRequests() const { return requests.NumDatas(); }
    const VisualRequest& Sector(int i) const { return sectors[i]; }
    int NumSectors() const { return nsectors; }
    float RangeLeft() const { return range_left; }
    float RangeWidth() const { return range_width; }
    float ViewAngle() const { return view_angle; }

    Ordered_Soft_Queue<VisualRequest, kRequests> requests;
    Ordered_Soft_Queue<PrioredCommand, kCommands> commands;
    float range_left = 0.0f;
    float range_width = 0.0f;
    float view_angle = 0.0f;
    VisualRequest sectors[kSectors];
    int nsectors = 0;
    TimedData<VIEWWIDTH> forced_width;
    TimedData<bool> pass_out;
    TimedData<bool> announce_pass;

private:
    // The width a forced search uses: the one last asked of the server
    // while the next sight is still ahead, else the forced one.
    VIEWWIDTH ForcedSearchWidth() const;
    void LogLabel(const PrioredCommand& chosen) const;
};
