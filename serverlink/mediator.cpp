#include "serverlink/mediator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "serverlink/client.h"
#include "serverlink/perceptron.h"
#include "simserver/serverparam.h"
#include "skills/motion.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"
#include "worldmodel/playmode.h"

namespace {

// The body direction at the end of this cycle once the server has its body
// command (one sent, a late one, or none while frozen): turned by the turn
// recorded for the cycle, if any.
float BodyAfterTheCycle()
{
    return NormalizeAngle180(wm::Self.bodyfacing + Skill::action.TurnEffect(wm::Now()));
}

// The body direction after a command that is still to go out: turned by a
// turn's effect; when the server already has this cycle's body command, c
// cannot go out and the body turns only by that one.
float BodyAfter(const Command& c)
{
    if (Skill::action.BodyTaken() || c.GetCMDType() != CMD_turn)
        return BodyAfterTheCycle();
    return NormalizeAngle180(Skill::action.Turnrate() * c.GetAngle() + wm::Self.bodyfacing);
}

bool IsBodyFree(const Command& c)
{
    return c.GetCMDType() == CMD_none || c.GetCMDType() == CMD_stay;
}

}  // namespace

// ---- records ------------------------------------------------------------

PrioredCommand::PrioredCommand(const Command& cmd, ActionType type, float p)
    : priority(p), actiontype(type)
{
    *this = cmd;
}

PrioredCommand& PrioredCommand::operator=(const Command& cmd)
{
    first = cmd.first;
    second = cmd.second;
    cycle = cmd.cycle;
    type = cmd.type;
    return *this;
}

VisualRequest::VisualRequest(float p, float angle)
    : priority(p), left(NormalizeAngle180(angle)), right(left)
{
}

float VisualRequest::RequestedPriority() const
{
    return width == VW_Narrow ? priority * ClientParam::VW_Narrowfactor : priority;
}

float VisualRequest::RequestedAngle_() const
{
    return MidAngle(left, right);
}

float MidAngle(float a, float b)
{
    return NormalizeAngle(a + NormalizeAngle(b - a, 0.0f) / 2.0f, -180.0f);
}

float priority_sum(float a, float b)
{
    return std::sqrt(a * a + b * b);
}

float priority_sub(float a, float b)
{
    if (b > a)
        return 0.0f;
    return std::sqrt(a * a - b * b);
}

// ---- enrolment ------------------------------------------------------------

Mediator::Mediator()
{
    for (VisualRequest& s : sectors) {
        s.priority = 0.0f;
        s.left = 0.0f;
        s.right = 0.0f;
    }
}

void Mediator::ResetBuffer()
{
    requests.cleanup();
    commands.cleanup();
    nsectors = 0;
}

bool Mediator::enroll(const Command& cmd, ActionType type, float p)
{
    PrioredCommand pc(cmd, type, p);
    return enroll(pc);
}

bool Mediator::enroll(PrioredCommand& pc)
{
    Log::rec.LogAction(0, "Enroll cmdtype %d actype %d p %.2f", pc.type, pc.actiontype,
                       pc.priority);
    pc.priority = priority_mapping(pc.actiontype, pc.priority);
    if (commands.IsFull()) {
        Log::rec.LogAction(0, "command queue full: cmdtype %d actype %d refused", pc.type,
                           pc.actiontype);
        return false;
    }
    return commands.enqueue(pc);
}

bool Mediator::enroll(float p, float angle)
{
    if (requests.IsFull())
        return false;
    Log::rec.LogAction(4, "enroll %.2f %.2f", p, angle);
    return requests.enqueue(VisualRequest(priority_mapping(AT_VISUAL, p), angle));
}

float Mediator::priority_mapping(ActionType type, float p)
{
    const int t = static_cast<int>(type);
    if ((t >= 1 && t <= 9) || t == 20)
        return 0.4f * p + 0.4f;
    if (t >= 10 && t <= 19)
        return 0.2f * p + 0.8f;
    if (t == 22)
        return 0.4f * p;
    return p;
}

void Mediator::Getbestaction(PrioredCommand& out) const
{
    out = commands.IsEmpty() ? PrioredCommand() : commands.GetData(commands.ActualHead());
}

void Mediator::SetViewWidth(VIEWWIDTH w)
{
    const char* text = w == VW_Narrow   ? "force narrow mode"
                       : w == VW_Normal ? "force normal mode"
                                        : "force wide mode";
    Log::rec.LogAction(4, "%s", text);
    forced_width.Setdata(w, wm::Now());
}

bool Mediator::IsViewWidthSet() const
{
    return forced_width.time == wm::Now();
}

VIEWWIDTH Mediator::ForcedSearchWidth() const
{
    return wm::Now() < wm::Self.NextSightCycle ? Perceptron::sensory.LastRequestedWidth.load()
                                               : forced_width.data;
}

// ---- the view range and the sector search ----------------------------------

void Mediator::SetViewRange()
{
    VIEWWIDTH w = VW_Normal;
    if (IsViewWidthSet()) {
        w = ForcedSearchWidth();
        if (wm::Now() < wm::Self.NextSightCycle)
            Log::rec.LogAction(16, "View2: %d", w);
        else
            Log::rec.LogAction(16, "Time2: %d View2:%d", wm::Now(), w);
    }
    view_angle = MySelf::MyViewAngle(w);
    Log::rec.LogAction(26, "view angle %.1f", view_angle);
    PrioredCommand best;
    Getbestaction(best);
    const float b = BodyAfter(best);
    const float maxneck = static_cast<float>(ServerParam::instance().maxn);
    range_left = NormalizeAngle180(b - maxneck - view_angle);
    range_width = 2.0f * (maxneck + view_angle);
    // A turn for looking goes out only when the server has no body command of
    // this cycle yet.
    if (IsBodyFree(best) && !Skill::action.BodyTaken()) {
        const float turn = Skill::action.Max_TurnAng();
        range_left = NormalizeAngle180(range_left - turn);
        range_width += 2.0f * turn;
    }
}

bool Mediator::ValidRequestAng(float dir, float shrink) const
{
    return NormalizeAngle(dir - (range_left + shrink), 0.0f) < range_width - 2.0f * shrink;
}

int Mediator::SetVisualRequests(VisualRequest* out, int& count, VIEWWIDTH w, int max)
{
    if (count < 0 || requests.IsEmpty() || out == nullptr)
        return -1;
    // Never past the sectors, whatever the caller asks.
    max = std::min(max, kSectors);
    const float W = MySelf::MyViewWidth(w);
    bool filter = !IsViewWidthSet() && w == VW_Narrow;
    const float shrink = MySelf::MyViewAngle(VW_Normal) - MySelf::MyViewAngle(w);
    if (shrink < 0.0f)
        filter = false;

    // The requests in ascending order of direction.
    int order[kRequests];
    int n = 0;
    for (int s = requests.ActualHead(); s >= 0 && s < kRequests && n < kRequests;
         s = requests.Next(s)) {
        VisualRequest& r = requests.GetData(s);
        r.width = w;
        r.valid = !filter || ValidRequestAng(r.left, shrink);
        order[n++] = s;
    }
    auto req = [&](int k) -> VisualRequest& { return requests.GetData(order[((k % n) + n) % n]); };
    auto counts = [&](int k) { return !filter || req(k).valid; };

    int best = -1;
    float best_priority = 0.0f;

    // Windows that begin at a request and extend toward larger angles. The
    // window of anchor i holds the counted requests from i up to (not
    // including) the absolute position jj, which may run past the last one
    // and wrap to the first.
    int jj = 0;
    float sum = 0.0f;
    float reached = 0.0f;
    for (int i = 0; i < n && count < max; ++i) {
        VisualRequest& r = req(i);
        if (!counts(i))
            continue;
        if (jj <= i) {
            // Nothing of an earlier window reaches here.
            jj = i;
            sum = 0.0f;
            reached = r.left;
        }
        VisualRequest& s = out[count];
        s.left = r.left;
        s.width = w;
        s.valid = true;
        s.priority = sum > 0.0f ? sum : 0.0f;
        s.right = reached;
        while (jj < i + n && NormalizeAngle(req(jj).left - s.left, 0.0f) <= W) {
            if (counts(jj)) {
                s.right = req(jj).left;
                s.priority = priority_sum(s.priority, req(jj).RequestedPriority());
            }
            ++jj;
        }
        reached = s.right;
        sum = s.priority;
        r.right = s.right;
        if (s.priority > best_priority) {
            best_priority = s.priority;
            best = count;
        }
        ++count;
        // The next window starts without this anchor.
        sum = priority_sub(sum, r.RequestedPriority());
    }

    // The mirror image: windows that end at a request and extend toward
    // smaller angles, kept only when the forward pass did not find them.
    jj = n - 1;
    sum = 0.0f;
    reached = 0.0f;
    for (int i = n - 1; i >= 0 && count < max; --i) {
        VisualRequest& r = req(i);
        if (!counts(i))
            continue;
        if (jj >= i) {
            jj = i;
            sum = 0.0f;
            reached = r.left;
        }
        VisualRequest& s = out[count];
        s.right = r.left;
        s.width = w;
        s.valid = true;
        s.priority = sum > 0.0f ? sum : 0.0f;
        s.left = reached;
        while (jj > i - n && NormalizeAngle(s.right - req(jj).left, 0.0f) <= W) {
            if (counts(jj)) {
                s.left = req(jj).left;
                s.priority = priority_sum(s.priority, req(jj).RequestedPriority());
            }
            --jj;
        }
        reached = s.left;
        sum = s.priority;
        // The far end: the counted request of the window with the smallest angle.
        int far = i;
        for (int k = jj + 1; k <= i; ++k) {
            if (counts(k)) {
                far = k;
                break;
            }
        }
        if (req(far).right != r.left) {
            if (s.priority > best_priority) {
                best_priority = s.priority;
                best = count;
            }
            ++count;
        }
        sum = priority_sub(sum, r.RequestedPriority());
    }
    return best;
}

VIEWWIDTH Mediator::PreferredWidth(const VisualRequest& narrow, const VisualRequest& normal)
{
    return narrow.RequestedPriority() > normal.RequestedPriority() ? VW_Narrow : VW_Normal;
}

int Mediator::SetVisualRequests()
{
    Sensory& sensory = Perceptron::sensory;
    if (IsViewWidthSet()) {
        Log::rec.LogAction(16, "Time: %d", wm::Now());
        const int found = SetVisualRequests(sectors, nsectors, ForcedSearchWidth(), kSectors);
        sensory.SetDesireView(forced_width.data, VQ_High);
        return found;
    }
    int narrow = SetVisualRequests(sectors, nsectors, VW_Narrow, kSectors);
    if (narrow >= 0) {
        std::swap(sectors[0], sectors[narrow]);
        narrow = 0;
        nsectors = 1;
    }
    const int normal = SetVisualRequests(sectors, nsectors, VW_Normal, kSectors);
    if (narrow < 0) {
        sensory.SetDesireView(VW_Normal, VQ_High);
        return normal;
    }
    if (normal < 0) {
        Log::rec.LogAction(0, "bug, shouldn't be here");
        sensory.SetDesireView(VW_Normal, VQ_High);
        return narrow;
    }
    sensory.SetDesireView(PreferredWidth(sectors[narrow], sectors[normal]), VQ_High);
    return sensory.LastRequestedWidth == VW_Narrow ? narrow : normal;
}

// ---- carrying it out --------------------------------------------------------

bool Mediator::mediation()
{
    const int sector = SetVisualRequests();
    PrioredCommand chosen;
    Getbestaction(chosen);
    if (!commands.IsEmpty())
        Log::rec.LogAction(6, "action priority %.2f", chosen.priority);
    if (CycleOvertaken()) {
        // The decision ended after the server's next cycle had begun: its
        // commands would be carried out there in place of that cycle's own.
        Log::rec.LogAction(6, "too late, the next cycle began: nothing sent");
        feedback(PrioredCommand(), sector);
        return false;
    }
    const Behaviors& motion = Agent::motion;
    Actions& action = Skill::action;
    Command neck;
    if (!IsBodyFree(chosen) || action.BodyTaken()) {
        // A chosen command held back is not what the server carries out: that
        // one (a late command of the last cycle, a direct one of this cycle) was
        // reported in its own decision. With the body's command taken, the neck
        // alone turns toward the sector.
        if (!IsBodyFree(chosen) && !action.execute(chosen)) {
            Log::rec.LogAction(6, "the chosen command is held back");
            chosen = PrioredCommand();
        }
        if (sector >= 0)
            motion.turn_neck_to(sectors[sector].RequestedAngle_(), BodyAfterTheCycle(), neck);
        action.execute(neck);
    } else if (sector >= 0) {
        float after = wm::Self.bodyfacing;
        const ServerParam& sp = ServerParam::instance();
        const float body = wm::Self.bodyfacing;
        const float t = sectors[sector].RequestedAngle_();
        const float d = chosen.GetAngle();
        Command turn;
        if (chosen.GetCMDType() == CMD_none || d > 180.0f) {
            after = NormalizeAngle180(motion.turn_to(t, turn) + body);
        } else {
            // The body directions from which t is within the neck's reach,
            // of those this cycle's turn can reach.
            RingSector look;
            look.Set(1.0f, 1.0f, t, static_cast<float>(sp.maxn));
            look.Intersect(NoiseData(1.0f, 1.0f), NoiseData(body, action.Max_TurnAng()));
            if (!look.IsValid() || look.angles.IsEmpty()) {
                float x = NormalizeAngle180(t - d);
                pose_limitation(x, static_cast<float>(sp.minn), static_cast<float>(sp.maxn));
                after = NormalizeAngle180(motion.turn_to(NormalizeAngle180(t - x), turn) + body);
                Log::rec.LogAction(0, "smart stay(dbdfc%.0f, v%.0f, bdfy%.0f)", d, t, after);
            } else {
                const NoiseData& first = look.angles.Data(0);
                float target = d;
                if (!look.Isthrough(d, 1.0f))
                    target = NormalizeAngle180(first.value - d) > 0.0f
                                 ? NormalizeAngle180(first.inf())
                                 : NormalizeAngle180(first.sup());
                after = NormalizeAngle180(motion.turn_to(target, turn) + body);
            }
        }
        motion.turn_neck_to(t, after, neck);
        action.execute(turn);
        action.execute(neck);
    }
    feedback(chosen, sector);
    return true;
}

void Mediator::LogLabel(const PrioredCommand& chosen) const
{
    // The pass labels read the ball handling's current pass, the shot its
    // current shot candidate, the dribble its dribble direction.
    const BallHandle& bh = Agent::ballhandle;
    const PassInfo pass = bh.ChosenPass();
    const ShootInfo& shot = bh.shoot.chosen_shoot;
    LogInfo& log = Log::rec;
    switch (static_cast<int>(chosen.actiontype)) {
    case AT_NONE:
        if (!wm::situation.ClockStopped && wm::situation.PlayMode == TeamPlayMode::kPlayOn)
            log.LogAction(6, "None");
        break;
    case AT_INTERCEPTION:
        log.LogAction(6, "Interception");
        break;
    case AT_POSITION_OFFENSE:
        log.LogAction(6, "Position Offense");
        break;
    case AT_POSITION_OFFSIDE:
        log.LogAction(6, "Position Offside");
        break;
    case AT_POSITION_DEFENSE:
        log.LogAction(6, "Position Defense");
        break;
    case AT_POSITION_BLOCK:
        log.LogAction(6, "Position Block");
        break;
    case AT_POSITION_MARK:
        log.LogAction(6, "Position Mark");
        break;
    case AT_COORDINATED_ATTACK:
        log.LogAction(6, "Coordinated attack");
        break;
    case AT_PRESS:
        log.LogAction(6, "Press");
        break;
    case AT_WAITING_PASS:
        log.LogAction(6, "(Waiting)Pass to %d(spd %.2f,angle %.1f)", pass.Receiver(),
                      pass.PassSpeed(), pass.PassAngle());
        break;
    case AT_PASS:
        log.LogAction(6, "Pass to %d(spd %.2f,angle %.1f)", pass.Receiver(), pass.PassSpeed(),
                      pass.PassAngle());
        break;
    case AT_SHOOT:
        log.LogAction(6, "Shoot (spd %.2f angle %.2f)", shot.MinShootSpeed(), shot.ShootAngle());
        break;
    case AT_DRIBBLE:
        log.LogAction(6, "Dribble ang %.1f", bh.dribble.direction);
        break;
    case AT_FAST_DRIBBLE:
        log.LogAction(6, "FasetDribble");
        break;
    case AT_TURN_BALL:
        log.LogAction(6, "Turn Ball");
        break;
    case AT_HOLD_BALL:
        log.LogAction(6, "Hold ball");
        break;
    case AT_AVOID_ENEMY:
        log.LogAction(6, "Avoid enemy");
        break;
    case AT_CLEAR_BALL:
        log.LogAction(6, "ClearBall");
        break;
    case AT_TACKLE:
        log.LogAction(6, "Tackle");
        break;
    case AT_OTHER:
        log.LogAction(6, "Other");
        break;
    default:
        log.LogAction(6, "Not defined");
        break;
    }
}

void Mediator::feedback(const PrioredCommand& chosen, int sector)
{
    LogLabel(chosen);
    const int t = wm::Now();
    switch (chosen.actiontype) {
    case AT_SHOOT:
    case AT_CLEAR_BALL:
        announce_pass.Setdata(true, t);
        break;
    case AT_PASS:
        pass_out.time = t;
        announce_pass.Setdata(pass_out.data, t);
        break;
    case AT_WAITING_PASS:
    case AT_DRIBBLE:
    case AT_FAST_DRIBBLE:
    case AT_TURN_BALL:
    case AT_HOLD_BALL:
    case AT_AVOID_ENEMY:
        announce_pass.Setdata(false, t);
        break;
    default:
        break;
    }
    if (sector >= 0 && sector < kSectors)
        Log::rec.LogAction(6, "Visual request %d (%.2f %.2f)", sector, sectors[sector].left,
                           sectors[sector].right);
}

void Mediator::TimeShift()
{
    --forced_width.time;
    --pass_out.time;
    --announce_pass.time;
}
