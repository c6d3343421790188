/*
 * Assigns defensive duties to me and my visible non-forward team-mates. Each DF_Arrangement pairs
 * a defender with an opponent to block (the ball controller or future controller) or to mark, or
 * with kFormationOpponent for his formation point. Construction computes its position, threat and
 * a priority from the DF_PriorityNets networks. DF_positioning keeps the pairings that pass
 * AddDF_Arrangement, orders them, records which pairs conflict, and searches for the set of one
 * pairing per defender with the largest priority sum. GetAssignment and UnblockedHolderBlock read
 * that best plan, so MakeDefenseDecision must run first.
 */
#include "decision/df_positioning.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

// My own goal line and post offset; mark and block points are built toward this goal.
constexpr float kDefenseGoalLineX = -52.5f;
constexpr float kDefensePostY = 7.01f;

V Unit(V v)
{
    v.Normalize();
    return v;
}

const tTacticAction* CurrentTactic()
{
    return wm::tacticmanager.current_action;
}

int DefenseTacticKind()
{
    const tTacticAction* a = CurrentTactic();
    return a ? a->kind : TA_None;
}

bool IsMe(int defender)
{
    return defender == Agent::MyNumber;
}

}  // namespace

// ---- nets ---------------------------------------------------------------------------

DF_PriorityNets::DF_PriorityNets()
    : mark("marking priority", 3, 1), block("blocking priority", 3, 1),
      formation("formation priority", 1, 1), press("press priority", 0, 0)
{
}

double DF_PriorityNets::Mark(double threat, double deviation, double distance)
{
    // Threat, scaled deviation and scaled distance in, one output.
    double in[3] = {threat, deviation, distance};
    double out[1] = {0.0};
    mark.Run(in, out);
    return out[0];
}

double DF_PriorityNets::Block(double threat, double deviation, double distance)
{
    double in[3] = {threat, deviation, distance};
    double out[1] = {0.0};
    block.Run(in, out);
    return out[0];
}

double DF_PriorityNets::Formation(double sensitivity)
{
    double in[1] = {sensitivity};
    double out[1] = {0.0};
    formation.Run(in, out);
    return out[0];
}

// ---- one pairing ----------------------------------------------------------------------

DF_Arrangement::DF_Arrangement(int defender_, int opponent_, DF_PriorityNets* nets)
    : defense_area(ClientParam::defense_area_length, ClientParam::defense_area_width), nets_(nets)
{
    // valid is false when a check fails, and AddDF_Arrangement drops such pairings. With null nets
    // every net term is 0.
    valid = Arrange_DF_for(defender_, opponent_);
}

bool DF_Arrangement::Arrange_DF_for(int defender_, int opponent_)
{
    // defender and opponent are stored before the opponent checks, so a pairing rejected there
    // still names them.
    if (!Player::IsMyPlayer(defender_) || !wm::MyPlayer(defender_).IsRoleKnown())
        return false;
    defender = defender_;
    opponent = opponent_;
    if (opponent == kFormationOpponent) {
        kind = FormationPoint;
        return Arrange_DF_Formation_for(defender);
    }
    if (!Player::IsTheirPlayer(opponent))
        return false;
    // The opponent must lie in the rectangle made from the defender's position and defense_area; a
    // controller or future controller is blocked, any other opponent is marked.
    const Rect area(wm::MyPlayer(defender).pos, defense_area);
    if (!area.IsWithin(wm::TheirPlayer(opponent).pos))
        return false;
    if (wm::situation.IsControllerOrFutureController(opponent)) {
        kind = Block;
        return Arrange_DF_Block_for(defender, opponent);
    }
    kind = Mark;
    return Arrange_DF_Mark_for(defender, opponent);
}

bool DF_Arrangement::Arrange_DF_Formation_for(int defender_)
{
    if (!Player::IsMyPlayer(defender_) || !wm::MyPlayer(defender_).IsRoleKnown())
        return false;
    // setdfinfo computes formation_point through the same call.
    position = adjusted_defensivepoint(
        wm::formation.GetDefensivePoint(wm::situation.NextControlBallPos(), defender_), defender_);
    setdfinfo();
    return true;
}

bool DF_Arrangement::Arrange_DF_Mark_for(int defender_, int opponent_)
{
    if (!getmarkposition(defender_, opponent_, wm::situation.NextControlBallPos(), position))
        return false;
    setdfinfo();
    return true;
}

bool DF_Arrangement::Arrange_DF_Block_for(int defender_, int opponent_)
{
    // A block stays valid even when getsubpoint found no meeting point; position is then its
    // fallback, and with threat above 0.85 the priority drops by sqrt(threat-0.85)/4, e.g. 0.94
    // loses 0.075.
    const bool ok = getblockposition(defender_, opponent_, position);
    setdfinfo();
    if (!ok && threat > 0.85f) {
        priority -= std::sqrt(threat - 0.85f) / 4.0f;
        block_priority = priority;
    }
    return true;
}

TVector<float> DF_Arrangement::adjusted_defensivepoint(TVector<float> p, int number)
{
    if (!Player::IsMyPlayer(number))
        return p;
    const Player& mate = wm::MyPlayer(number);
    if (!mate.IsRoleKnown() || !mate.IsBack())
        return p;
    // Backs are pulled toward y 0 by half their |y|, at most 1.5: y 2 becomes 1, y 10 becomes 8.5.
    // The shift never crosses y 0.
    const float shift = std::min(1.5f, std::fabs(p.y) / 2.0f);
    if (p.y > 0.0f)
        p.y -= shift;
    else
        p.y += shift;
    return p;
}

void DF_Arrangement::setdfinfo()
{
    formation_point = adjusted_defensivepoint(
        wm::formation.GetDefensivePoint(wm::situation.NextControlBallPos(), defender), defender);
    // A formation point is rated by the defensive sensitivity of the point itself, a pairing by
    // the opponent's threat.
    if (kind == FormationPoint)
        threat = wm::FieldInfo.GetDefensiveSensitivity(position);
    else
        threat = wm::FieldInfo.CalcThreat(opponent);
    setpriority();
}

void DF_Arrangement::setpriority()
{
    switch (kind) {
    case Block:
        priority = block_priority = getblockpriority();
        break;
    case Mark:
        priority = mark_priority = getmarkpriority();
        break;
    case FormationPoint:
        priority = formation_priority = getformationpriority();
        break;
    default:
        break;
    }
}

float DF_Arrangement::getmarkpriority()
{
    const Player& me = wm::MyPlayer(defender);
    // distance and deviation are kept as members for the log; both are divided by deviation_max
    // before entering the net.
    distance = position.dist(me.pos);
    deviation = position.dist(formation_point);
    const double scale = ClientParam::deviation_max;
    double o = nets_ ? nets_->Mark(threat, deviation / scale, distance / scale) : 0.0;
    // A mark point more than 30 m sideways from the ball gets a fifth of the output. The 0.1 floor
    // and the map (o-0.1)*1.25 send 0.1 to 0 and 0.9 to 1, so a mark priority is never negative.
    if (std::fabs(position.y - wm::ball.pos.y) > 30.0f)
        o /= 5.0;
    o = std::max(o, 0.1);
    return static_cast<float>((o - 0.1) * 1.25);
}

float DF_Arrangement::getblockpriority()
{
    const Player& me = wm::MyPlayer(defender);
    Player& opp = wm::TheirPlayer(opponent);
    // Both terms are divided by 1.2; the deviation uses whichever of the block point and the
    // opponent is nearer the formation point.
    distance = opp.pos.dist(me.pos) / 1.2f;
    deviation = std::min(position.dist(formation_point), opp.pos.dist(formation_point)) / 1.2f;
    // An opponent already nearer my goal line than me adds his x lead divided by w: w runs from
    // 1.3 to 1.6 inside |y| 5.5 and is 1.6+8.4|y|/20 outside, so 4 m at y 0 adds about 3.1.
    if (opp.pos.x < me.pos.x) {
        const float ay = std::fabs(opp.pos.y);
        const float w = ay < 5.5f ? 1.3f + 0.3f * ay / 5.5f : 1.6f + 8.4f * ay / 20.0f;
        distance += std::fabs((opp.pos.x - me.pos.x) / w);
    }
    const double scale = ClientParam::deviation_max;
    const double o = nets_ ? nets_->Block(threat, deviation / scale, distance / scale) : 0.0;
    // There is no 0.1 floor here, so a block priority can be negative.
    float p = static_cast<float>((o - 0.1) * 1.25);
    // A forward's block gets 0.5 plus a quarter of the opponent's offensive sensitivity and p.
    if (me.IsForward())
        p = 0.5f + (opp.GetOffsensitivity() + p) / 4.0f;
    return p;
}

float DF_Arrangement::getformationpriority()
{
    const Player& me = wm::MyPlayer(defender);
    distance = position.dist(me.pos);
    deviation = position.dist(formation_point);
    double o = nets_ ? nets_->Formation(threat) : 0.0;
    // Outputs above 0.65 keep 40% of their excess: 0.9 becomes 0.75.
    if (o > 0.65)
        o = (o - 0.65) * 0.4 + 0.65;
    return static_cast<float>(o);
}

bool DF_Arrangement::IsMutex(const DF_Arrangement& other) const
{
    // Pairings with the same defender conflict, and so do pairings with the same opponent unless
    // this one is a formation point; only this object's kind is checked.
    if (defender == other.defender)
        return true;
    return opponent == other.opponent && kind != FormationPoint;
}

// ---- mark and block positions ---------------------------------------------------------

bool DF_Arrangement::getmarkposition(int defender_, int opponent_, TVector<float> B,
                                     TVector<float>& out)
{
    if (!Player::IsTheirPlayer(opponent_) || !Player::IsMyPlayer(defender_))
        return false;
    Player& opp = wm::TheirPlayer(opponent_);
    const MySelf& self = wm::Self;
    V P = opp.pos;
    // G is the post on the ball's side.
    const V G(kDefenseGoalLineX, B.y > 0.0f ? kDefensePostY : -kDefensePostY);
    // r, the opponent's reach, goes through pose_limitation with bounds 0 and 5.
    float r = opp.ActiveRadius(wm::situation.CurrentTime) + opp.player_speed_max;
    pose_limitation(r, 0.0f, 5.0f);

    // s maps defensive sensitivity 0.5..1 to 0..1; k weighs the ball against the goal in the final
    // offset.
    const float s = 2.0f * (wm::FieldInfo.GetDefensiveSensitivity(P) - 0.5f);
    const float k = MarkGoalWeight(s);

    // Above sensitivity 0.75 the base point blends A, (1-k)r from the opponent toward the post,
    // and H, sqrt(r) beside him toward my y or, outside my penalty area, sqrt(r) toward my goal
    // line.
    if (s > 0.5f) {
        const V A = P + Polar2Vector((1.0f - k) * r, (G - P).Angle());
        const float sr = std::sqrt(r);
        V H = P + (P.y > self.pos.y ? V(0.0f, sr) : V(0.0f, -sr));
        if (!wm::PitchInfo.rects[Pitch::R_MyPenaltyArea].IsWithin(P))
            H = P + V(-sr, 0.0f);
        Line L1;
        L1.LineFromTwoPoints(B, A);
        Line L2;
        L2.LineFromTwoPoints(B, H);
        // d1 and d2 are my distances from the lines from the ball through A and through H, less 1
        // and floored at 0.1; the point moves toward A by weight d1 and toward H by d2. When
        // L2.InBetween fails, d2 is 0 and the point is A.
        float d1 = L1.dist(self.pos) - 1.0f;
        float d2 = L2.dist(self.pos) - 1.0f;
        if (d1 <= 0.1f)
            d1 = 0.1f;
        if (d2 <= 0.1f)
            d2 = 0.1f;
        if (!L2.InBetween(self.pos, P, B))
            d2 = 0.0f;
        P = P + ((A - P) * d1 + (H - P) * d2) / (d1 + d2);
    } else {
        // Elsewhere the opponent's spot is moved the full r toward the post.
        P = P + Polar2Vector(r, (G - P).Angle());
    }

    const V u = Unit(B - P) * k;
    const V v = Unit(V(kDefenseGoalLineX, 0.0f) - P) * (1.0f - k);
    // The offset of length mark_dist averages the unit vector to the ball weighted k and the one
    // to the goal centre weighted 1-k; with k 0.2 it points mostly goalward.
    out = Unit(u * 0.5f + v * 0.5f) * ClientParam::mark_dist;

    // For me only: where my body-facing ray from my next position crosses the offset ray, the
    // crossing is taken when it is within 1 m of the planned offset, or farther out but within
    // (1-k)M.
    if (IsMe(defender_)) {
        const Ray R1(P, out);
        const Ray R2(self.PredictPos(1), self.bodyfacing);
        const float M =
            std::max(std::min(B.dist(P), self.pos.dist(P)), ClientParam::mark_dist + 0.5f);
        V X;
        if (R1.intersection(R2, X)) {
            const V Xr = X - P;
            if ((Xr - out).mod() < 1.0f || (Xr.mod() > out.mod() && Xr.mod() < (1.0f - k) * M)) {
                out = Xr;
                Log::rec.LogAction(5, "Mark adjust");
            }
        }
    }
    // Until here out held an offset from P; now it becomes a point.
    out = P + out;
    return true;
}

float DF_Arrangement::MarkGoalWeight(float s)
{
    float k;
    // Piecewise linear: 0.2 below 0.05, rising to 0.5 at 0.7 and to 0.7 at 0.9, then 0.7 plus the
    // excess; s 0.375 gives 0.35, s 0.8 gives 0.6.
    if (s < 0.05f)
        k = 0.2f;
    else if (s < 0.7f)
        k = (s - 0.05f) * 0.3f / 0.65f + 0.2f;
    else if (s < 0.9f)
        k = (s - 0.7f) + 0.5f;
    else
        k = (s - 0.9f) + 0.7f;
    pose_limitation(k, 0.0f, 1.0f);
    return k;
}

bool DF_Arrangement::getblockposition(int defender_, int opponent_, TVector<float>& out)
{
    if (!Player::IsTheirPlayer(opponent_) || !Player::IsMyPlayer(defender_))
        return false;
    const Player& opp = wm::TheirPlayer(opponent_);
    const Player& def = wm::MyPlayer(defender_);
    V S = opp.pos;
    float t = 0.0f;
    // With a free ball the opponent is met at his interception point, t being his cycles to get
    // there; otherwise at his place with t 0. A speed that is not valid counts as zero.
    if (wm::situation.BallFree) {
        S = opp.interception.point;
        t = opp.interception.cycles;
    }
    const V V0 = opp.speed_valid() ? opp.vel : V();
    // The opponent's top speed enters at 80%.
    return getblockpoint(defender_, S, def.pos, t, def.player_speed_max,
                         0.8f * opp.player_speed_max, V0, out);
}

bool DF_Arrangement::getblockpoint(int defender_, TVector<float> S, TVector<float> D, float t,
                                   float vd, float vo, TVector<float> Vel, TVector<float>& out)
{
    const float reach = std::max(vd * t, ClientParam::block_margin);
    const float a = S.dist(V(kDefenseGoalLineX, -kDefensePostY));
    const float b = S.dist(V(kDefenseGoalLineX, kDefensePostY));
    // G splits the goal mouth in the ratio of S's distances to the posts: equal distances give y
    // 0, and S nearer the -7.01 post gives a negative y.
    V G(kDefenseGoalLineX, (a / (a + b) - 0.5f) * 2.0f * kDefensePostY);
    const float vdir = Vel.Angle();
    // An opponent who gets the ball within 3 cycles, is more than 15 m from G, moves faster than
    // 0.4 and heads within 30 degrees of straight at my goal line has G replaced by where his
    // velocity meets the goal line; Vel.x is negative then.
    const bool at_goal =
        t <= 3.0f && G.dist(S) > 15.0f && Vel.mod() > 0.4f && (vdir < -150.0f || vdir > 150.0f);
    if (at_goal)
        G = S + Vel * ((kDefenseGoalLineX - S.x) / Vel.x);
    const V Q = S + Unit(G - S) * ClientParam::block_margin;
    if (D.dist(Q) <= reach || vo < 0.01f) {
        out = Q;
        return true;
    }
    // Otherwise the meeting point on Q to G at speed ratio vd/vo is used; for a team-mate that
    // result is final.
    const bool ok = getsubpoint(G, Q, D, vd / vo, reach, out);
    if (!IsMe(defender_))
        return ok;

    const MySelf& self = wm::Self;
    const Ray R1(self.pos, self.bodyfacing);
    const float ang = (out - self.pos).Angle();
    // On such a run toward goal, the crossing of my body ray with his run from Q is taken for me
    // when it is in the field, within 3 m of the planned point and within 20 degrees of my facing.
    if (at_goal) {
        const Ray R2(Q, vdir);
        V X;
        if (R1.intersection(R2, X) && wm::PitchInfo.WithInField(X) && X.dist(out) < 3.0f &&
            AngleDifference(self.bodyfacing, (X - self.pos).Angle()) < 20.0f) {
            out = X;
            return ok;
        }
    }
    // Within 25 degrees of my facing, the point is pushed along my facing to 1 m past its distance
    // from my next position, cut at the pitch border; if the ray misses the border the point
    // stays. The return value stays that of getsubpoint.
    if (AngleDifference(ang, self.bodyfacing) < 25.0f) {
        V Y = R1.GetPoint(out.dist(self.PredictPos(1)) + 1.0f);
        bool moved = true;
        if (!wm::PitchInfo.WithInField(Y))
            moved = wm::PitchInfo.rects[Pitch::R_Pitch].RayIntersection(R1, Y);
        if (moved) {
            out = Y;
            Log::rec.LogAction(5, "BLK adjust");
        }
    }
    return ok;
}

bool DF_Arrangement::getsubpoint(TVector<float> G, TVector<float> Q, TVector<float> D, float ratio,
                                 float reach, TVector<float>& out)
{
    const float L = D.dist(Q);
    const float theta = (D - Q).Angle() - (G - Q).Angle();
    const float q = 1.0f - ratio * ratio;
    const float c0 = L * L - reach * reach;
    bool found = false;
    float x = 0.0f;
    // Equal speeds make it linear: x = (L^2-reach^2) / (2(reach + L cos theta)), taken only when
    // the divisor is positive.
    if (std::fabs(q) < 0.01f) {
        const float c = reach + L * Cos(theta);
        if (c > 0.01f) {
            x = c0 * 0.5f / c;
            found = true;
        }
    } else {
        const float c = 2.0f * L * Cos(theta) + 2.0f * reach * ratio;
        const float disc = c * c - 4.0f * q * c0;
        if (disc >= 0.0f) {
            const float x1 = (c - std::sqrt(disc)) * 0.5f / q;
            const float x2 = (c + std::sqrt(disc)) * 0.5f / q;
            // With both roots positive the nearer is used; otherwise the larger, the non-negative
            // one.
            if (x1 >= 0.0f || x2 >= 0.0f) {
                found = true;
                if (x1 > 0.0f && x2 > 0.0f)
                    x = std::min(x1, x2);
                else
                    x = std::max(x1, x2);
            }
        }
    }
    const float len = G.dist(Q);
    // A meeting beyond G counts as none; then the midpoint of Q and G is returned with false.
    if (found && x >= len + 0.01f)
        found = false;
    if (!found) {
        out = (Q + G) / 2.0f;
        return false;
    }
    out = Q + (G - Q) * (x / len);
    return true;
}

// ---- the search -----------------------------------------------------------------------

DF_Arrangement& DF_positioning::Arrangement(int i)
{
    // i is wrapped into 0..kMaxArrangements-1, so -1 becomes the last slot, and read through
    // order; positions follow the sorted order while the arrangements themselves stay in place.
    const int place = ((i % kMaxArrangements) + kMaxArrangements) % kMaxArrangements;
    return arrangements[order[place]];
}

void DF_positioning::ResetBuffer()
{
    num_arrangements = 0;
    num_defenders = 0;
    depth = 0;
    best_total = 0.0f;
    path.clear();
    best_path.clear();
    for (std::vector<int>& list : excluded)
        list.clear();
}

void DF_positioning::AddDF_Arrangement(const DF_Arrangement& a)
{
    // Invalid pairings and those below 0.4 are dropped, except blocks, which are kept at any
    // priority; pairings beyond kMaxArrangements are dropped too.
    if (!a.valid || (a.priority < 0.4f && a.kind != DF_Arrangement::Block))
        return;
    if (num_arrangements >= kMaxArrangements)
        return;
    arrangements[num_arrangements] = a;
    order[num_arrangements] = num_arrangements;
    ++num_arrangements;
    Log::rec.LogAction(5,
                       "Add arrangement defender %d defendee %d pos_dist %.2f threat %.2f "
                       "deviation %.2f point (%.2f %.2f) priority %.2f",
                       a.defender, a.opponent, a.distance, a.threat, a.deviation, a.position.x,
                       a.position.y, a.priority);
}

void DF_positioning::SortArrangements()
{
    // Exchange sort of order only, by operator>; position 0 ends with the greatest.
    for (int i = 0; i < num_arrangements; ++i)
        for (int j = i + 1; j < num_arrangements; ++j)
            if (arrangements[order[j]] > arrangements[order[i]])
                std::swap(order[i], order[j]);
}

bool DF_positioning::MakeDefenseDecision()
{
    ResetBuffer();
    if (wm::Self.IsForward())
        return false;
    Field& field = wm::FieldInfo;
    Situation& sit = wm::situation;
    const bool their_setplay = sit.GameState == 2;
    const tTacticAction* tactic = CurrentTactic();
    const int tactic_kind = DefenseTacticKind();
    const int me = Agent::MyNumber;

    for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
        const int opp = field.their_close2me[i];
        // While their_setplay holds, the opponent who controls or will control the ball is not
        // paired.
        if (their_setplay && sit.IsControllerOrFutureController(opp))
            continue;
        DF_Arrangement a(me, opp, &nets);
        // The 0.1 tactic bonuses are added before AddDF_Arrangement, so they can lift a pairing
        // over its 0.4 threshold.
        if (tactic_kind == TA_Mark && tactic->target_player == sit.MostPromisingController &&
            opp == tactic->target_player)
            a.priority += 0.1f;
        AddDF_Arrangement(a);
    }
    DF_Arrangement own(me, DF_Arrangement::kFormationOpponent, &nets);
    if (tactic_kind == TA_Position)
        own.priority += 0.1f;
    AddDF_Arrangement(own);

    for (int m = 0; m < field.Num_MyVisiblePlayers(); ++m) {
        const int mate = field.my_close2me[m];
        const Player& p = wm::MyPlayer(mate);
        if (p.is_goalie || (field.IsValidmygoalie() && mate == field.my_goalie) ||
            !p.IsRoleKnown() || p.IsForward())
            continue;
        for (int i = 0; i < field.Num_TheirVisiblePlayers(); ++i) {
            const int opp = field.their_close2me[i];
            if (their_setplay && sit.IsControllerOrFutureController(opp))
                continue;
            AddDF_Arrangement(DF_Arrangement(mate, opp, &nets));
        }
        AddDF_Arrangement(DF_Arrangement(mate, DF_Arrangement::kFormationOpponent, &nets));
    }

    if (num_arrangements == 0)
        return false;
    return Do_arranging();
}

bool DF_positioning::Do_arranging()
{
    SortArrangements();
    // Only the top pairing, and only if it is a block, gets 10% more; this happens after sorting,
    // so the order is unchanged.
    if (num_arrangements > 0 && Arrangement(0).kind == DF_Arrangement::Block)
        Arrangement(0).priority *= 1.1f;

    std::vector<int> defenders;
    // num_defenders counts distinct defenders among the kept pairings; the search picks that many.
    for (int i = 0; i < num_arrangements; ++i) {
        const int d = Arrangement(i).defender;
        if (std::find(defenders.begin(), defenders.end(), d) == defenders.end())
            defenders.push_back(d);
    }
    num_defenders = static_cast<int>(defenders.size());

    for (std::vector<int>& list : excluded)
        list.clear();
    // excluded is indexed by sorted position; each conflicting pair is recorded both ways.
    for (int i = 0; i < num_arrangements; ++i)
        for (int j = i + 1; j < num_arrangements; ++j)
            if (Arrangement(i).IsMutex(Arrangement(j))) {
                excluded[i].push_back(j);
                excluded[j].push_back(i);
            }

    best_total = 0.0f;
    depth = 0;
    path.assign(num_defenders, -1);
    best_path.clear();
    Searchfor_Scheme(0.0f);

    // A best sum of exactly 0, also when no full combination exceeded 0, counts as no plan.
    if (best_total == 0.0f) {
        Log::rec.LogAction(5, "no solution!");
        return false;
    }
    for (const int p : best_path) {
        const DF_Arrangement& a = Arrangement(p);
        if (a.kind == DF_Arrangement::FormationPoint)
            Log::rec.LogAction(5, "%d formation with %.2f %d", a.defender, a.priority, p);
        else
            Log::rec.LogAction(5, "%d-%d with %.2f %d", a.defender, a.opponent, a.priority, p);
    }
    return true;
}

void DF_positioning::Searchfor_Scheme(float partial)
{
    const int n = num_defenders;
    // Picks n positions in increasing order; as pairings of one defender conflict, a full path
    // gives each defender exactly one. The loop's upper limit leaves room for the picks still
    // needed.
    if (depth >= n)
        return;
    const int start = depth == 0 ? 0 : path[depth - 1] + 1;
    for (int p = start; p <= num_arrangements + depth - n; ++p) {
        DF_Arrangement& a = Arrangement(p);
        if (!a.valid)
            continue;
        path[depth] = p;
        // At the last level the first valid position is taken and the loop ends, so later
        // positions there are not tried.
        if (depth + 1 == n) {
            const float v = partial + a.priority;
            if (v > best_total) {
                best_total = v;
                best_path = path;
            }
            return;
        }
        // Bound: partial plus the priorities of the next n-depth positions from p, validity
        // ignored; if even that cannot beat the best, the whole loop at this level ends, not only
        // this candidate.
        if (partial < best_total) {
            float bound = partial;
            for (int k = p; k <= p + (n - depth - 1); ++k)
                bound += Arrangement(k).priority;
            if (bound < best_total)
                return;
        }
        ++depth;
        std::vector<int> cleared;
        // Later conflicting pairings are disabled for the deeper levels, and only those disabled
        // here are restored, so flags set by outer levels survive.
        for (const int q : excluded[p]) {
            if (q > p && Arrangement(q).valid) {
                Arrangement(q).valid = false;
                cleared.push_back(q);
            }
        }
        Searchfor_Scheme(partial + a.priority);
        for (const int q : cleared)
            Arrangement(q).valid = true;
        --depth;
    }
}

DF_Arrangement* DF_positioning::GetAssignment()
{
    for (const int p : best_path) {
        DF_Arrangement& a = Arrangement(p);
        if (a.defender == Agent::MyNumber)
            return &a;
    }
    none_ = Arrangement(0);
    none_.valid = false;
    return &none_;
}

DF_Arrangement* DF_positioning::UnblockedHolderBlock()
{
    const Situation& sit = wm::situation;
    const int holder = sit.BallController;
    // Only in play-on, with the ball held by an opponent inside my penalty area.
    if (sit.PlayMode != TeamPlayMode::kPlayOn || sit.BallFree || !Player::IsTheirPlayer(holder))
        return nullptr;
    const V at = wm::TheirPlayer(holder).pos;
    if (!wm::PitchInfo.rects[Pitch::R_MyPenaltyArea].IsWithin(at))
        return nullptr;
    const DF_Arrangement* mine = nullptr;
    // No extra block when the plan already blocks the holder or a planned team-mate stands nearer
    // him than me; it is offered only when my planned task is a formation point.
    for (const int p : best_path) {
        const DF_Arrangement& a = Arrangement(p);
        if (a.kind == DF_Arrangement::Block && a.opponent == holder)
            return nullptr;
        if (IsMe(a.defender))
            mine = &a;
        else if (wm::MyPlayer(a.defender).pos.dist(at) < wm::Self.pos.dist(at))
            return nullptr;
    }
    if (mine == nullptr || mine->kind != DF_Arrangement::FormationPoint)
        return nullptr;
    // Then my own valid block on the holder, if one was kept among the candidates.
    for (int i = 0; i < num_arrangements; ++i) {
        DF_Arrangement& a = Arrangement(i);
        if (a.valid && IsMe(a.defender) && a.opponent == holder && a.kind == DF_Arrangement::Block)
            return &a;
    }
    return nullptr;
}

float DF_positioning::Getmarkpriority(double threat, double deviation, double distance)
{
    // The mark mapping without the 30 m reduction or the 0.1 floor, so the result can be negative.
    const double scale = ClientParam::deviation_max;
    const double o = nets.Mark(threat, deviation / scale, distance / scale);
    return static_cast<float>((o - 0.1) * 1.25);
}
