/*
 * Builds, once per cycle, the sorted views of nearby players that decision code reads, plus the
 * sector danger map of opponents that are not currently seen. SetArounds is the entry point: it
 * clears every table, ListPlayers gathers player ids, SortTables orders copies of them and
 * SetBallInf then records who is nearest the ball. Ids follow one scheme throughout: 1 to 11 for
 * team-mates, 12 to 22 for numbered opponents, and 23+, 45+ and 67+ for unknown team-mates,
 * unknown opponents and teamless players. The offside line, its last defender and the offside
 * guess are each cached per cycle, and TimeShift ages those caches.
 */
#include "worldmodel/field.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "decision/ballhandle.h"
#include "decision/bhmodule.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "skills/skill.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

// ---- DirectionDanger -------------------------------------------------------

void DirectionDanger::Initialize()
{
    std::fill(std::begin(dir_danger), std::end(dir_danger), 0.0f);
}

void DirectionDanger::ResetConfidence()
{
    std::fill(std::begin(dir_conf), std::end(dir_conf), 0.0f);
}

// Splits the circle into sectors ClientParam::division degrees wide. Normalized angles at or below
// zero, and NaN, go to sector 0. The index is clamped to kSectors - 1, so a value at the very top
// of the range cannot overrun the arrays. For example, with a division of 10, an angle of 35 gives
// sector 3.
int DirectionDanger::Sector(float angle)
{
    const float a = NormalizeAngle(angle, 0.0f);
    if (!(a > 0.0f))  // also a NaN
        return 0;
    const int k = static_cast<int>(a / ClientParam::division);
    return std::min(k, kSectors - 1);
}

template <class F>
void DirectionDanger::ForSectors(float angle, float halfwidth, F f)
{
    if (halfwidth >= 180.0f) {
        for (int k = 0; k < kSectors; ++k)
            f(k);
        return;
    }
    // The sectors of the two ends decide which sectors the span covers; a half-width of 180 or
    // more covers the whole circle, which the branch above handles.
    const int k1 = Sector(angle - halfwidth);
    const int k2 = Sector(angle + halfwidth);
    if (k1 <= k2) {
        for (int k = k1; k <= k2; ++k)
            f(k);
        return;
    }
    // The span crosses the point where numbering restarts, so k1 is greater than k2; for example
    // k1 = kSectors - 2 and k2 = 1 visit the last two sectors and then sectors 0 and 1.
    for (int k = k1; k < kSectors; ++k)
        f(k);
    for (int k = 0; k <= k2; ++k)
        f(k);
}

float DirectionDanger::DirDanger(float angle, float halfwidth) const
{
    float danger = 0.0f;
    // The result is the largest value in any covered sector, not a sum. It is 0 when every covered
    // sector is clear.
    ForSectors(angle, halfwidth, [&](int k) { danger = std::max(danger, dir_danger[k]); });
    return danger;
}

// Picks the sector with the lowest confidence; only values strictly below conf_max can win, and
// ties keep the lower sector. If no sector falls below conf_max, sector 0 is chosen.
// conf_direction is set to the angle where that sector starts.
void DirectionDanger::Update_dirconf()
{
    float best = ClientParam::conf_max;
    int sector = 0;
    for (int k = 0; k < kSectors; ++k) {
        if (dir_conf[k] < best) {
            best = dir_conf[k];
            sector = k;
        }
    }
    conf_direction = sector * ClientParam::division;
}

void DirectionDanger::Update_dirdanger(int time)
{
    // The danger map is rebuilt from scratch on each call, so every value is a count of the angle
    // ranges that cover a sector during this time step.
    Initialize();
    unseen_opponents.Reset();
    for (Player& opp : wm::TheirTeam) {
        // Only opponents whose position is not valid, but which are still tracked objects with a
        // domain estimate for this time, are counted; opponents that are seen are skipped.
        if (opp.pos_valid() || !opp.IsValidObject() || !opp.domain.IsDataKnown(time))
            continue;
        const RingSector& region = opp.domain.Data(time);
        // Regions wider than a radius of 40 are ignored, and such opponents are not added to
        // unseen_opponents either.
        if (!region.IsValid() || region.radius.value > 40.0f)
            continue;
        unseen_opponents.Add(&opp);
        for (int i = 0; i < region.angles.Num_datas(); ++i) {
            const NoiseData& a = region.angles.Data(i);
            // Each angle range of the opponent's region adds 1 to every sector it covers, so
            // ranges that overlap stack up.
            ForSectors(a.value, a.delta, [&](int k) { dir_danger[k] += 1.0f; });
        }
    }
}

// ---- Field -----------------------------------------------------------------

namespace {

constexpr float kFieldHalfLength = 52.5f;
constexpr float kFieldHalfWidth = 34.0f;

float BallDistance(const Player& p)
{
    return p.pos.dist(wm::ball.pos);
}

// An opponent id of the tables: numbered opponents, unknown opponents and
// players without a team resolve from the opponents' side.
Player& TheirById(int id)
{
    return wm::TheirPlayer(id);
}

Player& MyById(int id)
{
    return wm::MyPlayer(id);
}

// Sorts ids in place by key, smallest first, comparing each pair. The sort is not stable. The key
// is evaluated again on every comparison, so for n ids there are about n squared calls.
template <class Key>
void ExchangeSort(int* ids, int n, Player& (*of)(int), Key key)
{
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (key(of(ids[j])) < key(of(ids[i])))
                std::swap(ids[i], ids[j]);
        }
    }
}

// An index outside 0 to count - 1 yields wm::NULLPLAYER rather than reading a slot that holds -1.
Player& TableEntry(const int* table, int count, int i, Player& (*of)(int))
{
    if (i < 0 || i >= count)
        return wm::NULLPLAYER;
    return of(table[i]);
}

}  // namespace

Field::Field()
    : df_sensitivity_net("defensive sensitivity", 2, 1),
      off_sensitivity_net("offensive sensitivity", 2, 1)
{
    ClearTables();
}

void Field::ClearTables()
{
    // -1 marks an empty slot; the accessors check the counts, so these values are never looked up.
    std::fill(std::begin(my_list), std::end(my_list), -1);
    std::fill(std::begin(their_list), std::end(their_list), -1);
    std::fill(std::begin(my_close2ball), std::end(my_close2ball), -1);
    std::fill(std::begin(their_close2ball), std::end(their_close2ball), -1);
    std::fill(std::begin(close2ball), std::end(close2ball), -1);
    std::fill(std::begin(my_close2me), std::end(my_close2me), -1);
    std::fill(std::begin(their_close2me), std::end(their_close2me), -1);
    std::fill(std::begin(their_infront), std::end(their_infront), -1);
    std::fill(std::begin(their_inbehind), std::end(their_inbehind), -1);
    std::fill(std::begin(their_threat), std::end(their_threat), -1);
}

void Field::Initialize()
{
    DirectionDanger::Initialize();
    // The shooting area reaches from max_shoot_distance in front of the opponents' goal line (x =
    // 52.5) to that line, across the full width between y = -34 and 34.
    shootable_area = Rect(kFieldHalfLength - ClientParam::max_shoot_distance, kFieldHalfLength,
                          -kFieldHalfWidth, kFieldHalfWidth);
    their_goalie = -1;
    // A goalie agent uses its own number; any other agent asks the role map which player holds the
    // goalie number.
    my_goalie =
        ClientParam::goalie ? Agent::MyNumber : wm::rolemap.Getassign(FieldParam::FP_goalie_number);
}

void Field::TimeShift()
{
    offside_line.TimeShift();
    last_defender.TimeShift();
    guessed_offside.TimeShift();
}

void Field::ListPlayers()
{
    const int now = wm::situation.CurrentTime;
    // Self is never listed. Numbered opponents are stored as n + 11. The opponents' goalie is kept
    // even without a valid position, as long as it is still tracked. This depends on num_my and
    // num_their having been reset to 0 first.
    for (int n = 1; n <= wm::kTeamSize; ++n) {
        Player& mate = wm::MyTeam[n - 1];
        if (n != Agent::MyNumber && mate.pos_valid()) {
            my_list[num_my++] = n;
            Log::rec.LogAction(16, "My %d(%.2f,%.2f) %.2f", n, mate.pos.x, mate.pos.y,
                               mate.ActiveRadius(now));
        }
        Player& opp = wm::TheirTeam[n - 1];
        if (opp.pos_valid() || (opp.is_goalie && opp.IsValidObject())) {
            their_list[num_their++] = n + 11;
            Log::rec.LogAction(16, "Opp %d(%.2f,%.2f) %.2f", n, opp.pos.x, opp.pos.y,
                               opp.ActiveRadius(now));
        }
    }
    // Unknown players fill the lists only while there is room, in the order unknown team-mates (23
    // + k), unknown opponents (45 + k) and then teamless players (67 + k), who are counted as
    // opponents.
    for (int k = 0; k < wm::UnknownMyPlayerList.NumUnknownPlayers() && num_my < kSide; ++k) {
        const Player& p = wm::UnknownMyPlayerList.GetPlayer(k);
        my_list[num_my++] = 23 + k;
        Log::rec.LogAction(16, "My unk(%.2f,%.2f) %.2f", p.pos.x, p.pos.y, p.ActiveRadius(now));
    }
    for (int k = 0; k < wm::UnknownTheirPlayerList.NumUnknownPlayers() && num_their < kSide; ++k) {
        const Player& p = wm::UnknownTheirPlayerList.GetPlayer(k);
        their_list[num_their++] = 45 + k;
        Log::rec.LogAction(16, "Their unk(%.2f,%.2f)", p.pos.x, p.pos.y);
    }
    for (int k = 0; k < wm::TeamlessPlayerList.NumUnknownPlayers() && num_their < kSide; ++k) {
        const Player& p = wm::TeamlessPlayerList.GetPlayer(k);
        their_list[num_their++] = 67 + k;
        Log::rec.LogAction(16, "Their teamless(%.2f,%.2f) %.2f", p.pos.x, p.pos.y,
                           p.ActiveRadius(now));
    }
}

void Field::SortTables()
{
    std::copy(my_list, my_list + num_my, my_close2ball);
    std::copy(my_list, my_list + num_my, my_close2me);
    std::copy(their_list, their_list + num_their, their_close2ball);
    std::copy(their_list, their_list + num_their, their_close2me);
    std::copy(their_list, their_list + num_their, their_infront);
    std::copy(their_list, their_list + num_their, their_threat);

    // Each table starts as a copy of the full list and is then sorted by its own key. Distances to
    // the ball and to self are ascending; their_infront uses -x, so the opponent furthest up the
    // field comes first.
    ExchangeSort(my_close2ball, num_my, MyById, BallDistance);
    ExchangeSort(my_close2me, num_my, MyById, [](const Player& p) { return p.distance; });
    ExchangeSort(their_close2ball, num_their, TheirById, BallDistance);
    ExchangeSort(their_close2me, num_their, TheirById, [](const Player& p) { return p.distance; });
    ExchangeSort(their_infront, num_their, TheirById, [](const Player& p) { return -p.pos.x; });
    // Opponents are ordered from the highest defensive sensitivity down.
    ExchangeSort(their_threat, num_their, TheirById,
                 [](Player& p) { return -p.GetDefsensitivity(); });
    // their_inbehind is their_infront reversed, so the opponent with the smallest x comes first.
    std::reverse_copy(their_infront, their_infront + num_their, their_inbehind);

    num_all = num_my + num_their;
    int i = 0;
    int j = 0;
    int k = 0;
    // Merges the two lists, which are already sorted by ball distance, into close2ball. On a tie
    // the opponent goes first, because the comparison is strict.
    while (i < num_my && j < num_their) {
        if (BallDistance(MyById(my_close2ball[i])) < BallDistance(TheirById(their_close2ball[j])))
            close2ball[k++] = my_close2ball[i++];
        else
            close2ball[k++] = their_close2ball[j++];
    }
    while (i < num_my)
        close2ball[k++] = my_close2ball[i++];
    while (j < num_their)
        close2ball[k++] = their_close2ball[j++];
}

void Field::SetBallInf()
{
    const int now = wm::situation.CurrentTime;
    // With no team-mates listed, the starting value of 100 lets any opponent within 100 of the
    // ball be recorded.
    float d = 100.0f;
    if (num_my > 0) {
        int i = 0;
        if (my_close2ball[0] == Agent::MyNumber && num_my > 1)
            i = 1;
        const Player& mate = MyById(my_close2ball[i]);
        wm::ball.Setball_CPlayer(my_close2ball[i], mate.pos, now);
        d = BallDistance(mate);
    }
    if (num_their > 0) {
        const Player& opp = TheirById(their_close2ball[0]);
        // An opponent replaces the team-mate only when strictly closer to the ball; on a tie the
        // team-mate stays.
        if (BallDistance(opp) < d)
            wm::ball.Setball_CPlayer(their_close2ball[0], opp.pos, now);
    }
}

void Field::SetArounds()
{
    num_my = 0;
    num_their = 0;
    num_all = 0;
    ClearTables();
    Log::rec.LogAction(16, "unk my %d", wm::UnknownMyPlayerList.NumUnknownPlayers());
    Log::rec.LogAction(16, "unk their %d", wm::UnknownTheirPlayerList.NumUnknownPlayers());
    Log::rec.LogAction(16, "teamless %d", wm::TeamlessPlayerList.NumUnknownPlayers());
    // When the opponents' goalie is unknown and slot 0 has almost no position confidence, that
    // slot is placed at (40, 0).
    if (!IsValidtheirgoalie() && wm::TheirTeam[0].pos_conf < 0.1f)
        wm::TheirTeam[0].pos = TVector<float>(40.0f, 0.0f);
    // The order matters: ListPlayers appends from the counts reset above, SortTables needs the
    // filled lists, and SetBallInf reads the sorted ball tables.
    ListPlayers();
    SortTables();
    SetBallInf();
}

Player& Field::MyPlayer_Close2Ball(int i) const
{
    return TableEntry(my_close2ball, num_my, i, MyById);
}

Player& Field::TheirPlayer_Close2Ball(int i) const
{
    return TableEntry(their_close2ball, num_their, i, TheirById);
}

Player& Field::GetPlayer_Close2Ball(int i) const
{
    // close2ball mixes both teams, so ids are resolved with the general lookup, not with a
    // per-side one.
    return TableEntry(close2ball, num_all, i, wm::GetPlayer);
}

Player& Field::MyPlayer_Close2Me(int i) const
{
    return TableEntry(my_close2me, num_my, i, MyById);
}

Player& Field::TheirPlayer_Close2Me(int i) const
{
    return TableEntry(their_close2me, num_their, i, TheirById);
}

Player& Field::TheirPlayer_InFront(int i) const
{
    return TableEntry(their_infront, num_their, i, TheirById);
}

Player& Field::TheirPlayer_InBehind(int i) const
{
    return TableEntry(their_inbehind, num_their, i, TheirById);
}

int Field::MyPlayerNum_CtrlOfBall(int i) const
{
    const Interception& it = Skill::interception;
    // The valid range is capped both by the interception count and by kListed, so a large count
    // cannot index past the stored entries.
    if (i < 0 || i >= std::min(it.num_my_ctrl, Interception::kListed))
        return -1;
    return it.my_ctrl_list[i];
}

int Field::TheirPlayerNum_CtrlOfBall(int i) const
{
    const Interception& it = Skill::interception;
    if (i < 0 || i >= std::min(it.num_their_ctrl, Interception::kListed))
        return -1;
    return it.their_ctrl_list[i];
}

Player& Field::MyPlayer_CtrlOfBall(int i) const
{
    const int id = MyPlayerNum_CtrlOfBall(i);
    // Ids of 0 or less, including the -1 for out of range, map to wm::NULLPLAYER.
    return id > 0 ? wm::MyPlayer(id) : wm::NULLPLAYER;
}

Player& Field::TheirPlayer_CtrlOfBall(int i) const
{
    const int id = TheirPlayerNum_CtrlOfBall(i);
    return id > 0 ? wm::TheirPlayer(id) : wm::NULLPLAYER;
}

// ---- offside -----------------------------------------------------------------

float Field::GetOffsideLine()
{
    const int now = wm::situation.CurrentTime;
    // Computed at most once per cycle; later calls in the same cycle return the stored line.
    if (offside_line.IsDataKnown(now))
        return offside_line.Data(now);
    // Starting from 0 means the line is never behind the halfway line. The goalie, or the first
    // opponent, is left out.
    float line = 0.0f;
    int defender = -1;
    const int g = TheirGoalieOrFirst();
    for (int n = 1; n <= wm::kTeamSize; ++n) {
        const Player& opp = wm::TheirTeam[n - 1];
        if (n == g || !opp.IsValidObject() || !opp.pos_valid())
            continue;
        if (opp.pos.x > line) {
            line = opp.pos.x;
            defender = n;
        }
    }
    float bx = wm::ball.pos.x;
    // While the ball is free, the line also takes the x of the next point where the ball can be
    // controlled, if that is further forward.
    if (wm::situation.BallFree && wm::ball.pos_valid() && wm::ball.IsValidObject())
        bx = std::max(bx, wm::situation.NextControlBallPos().x);
    // Outside game state 2, the line is at least the ball's x. For example, defenders at x = 20
    // and 30 with the ball at 35 give a line of 35.
    if (wm::situation.GameState != 2)
        line = std::max(line, bx);
    offside_line.Setdata(line, now);
    // last_defender is only stored when some opponent set the line; otherwise LastDefender reports
    // -1 for this cycle.
    if (defender > 0)
        last_defender.Setdata(defender, now);
    return line;
}

int Field::LastDefender()
{
    const int now = wm::situation.CurrentTime;
    // Called for its side effect of filling the last_defender cache for this cycle.
    GetOffsideLine();
    return last_defender.IsDataKnown(now) ? last_defender.Data(now) : -1;
}

bool Field::IsOffside()
{
    const float line = GetOffsideLine();
    const FieldState& state = wm::situation.CurState();
    bool forward_holds = false;
    if (state.kind == 1 && state.ours && Player::IsUniformNo(state.holder)) {
        const Player& holder = wm::MyPlayer(state.holder);
        forward_holds = holder.controls_ball && holder.IsForward();
    }
    // The margin is 0.5 when a forward of ours holds the ball and 1.0 otherwise. For a line at 30,
    // self counts as offside beyond 29.5 or beyond 29.
    return wm::Self.pos.x > line - (forward_holds ? 0.5f : 1.0f);
}

// Returns the id (11 + number, or an unknown-opponent id) of an opponent that might still be level
// with or behind self. A result of -1 means no offside risk: either self is not past halfway and
// ahead of the ball, or some opponent is surely further forward.
int Field::GuessOffside()
{
    const float me = wm::Self.pos.x;
    if (!(me > 0.0f) || me < wm::ball.pos.x)
        return -1;
    const int now = wm::situation.CurrentTime;
    GetOffsideLine();
    int c = -1;
    if (last_defender.IsDataKnown(now)) {
        c = last_defender.Data(now) + 11;
        const Player& opp = wm::TheirPlayer(c);
        // If even the nearest possible x of the last defender is ahead of self, self cannot be
        // offside.
        if (opp.Min_posx() > me)
            return -1;
        if (!(opp.Max_posx() > me))
            c = -1;
    }
    const int goalie = TheirGoalieOrFirst() + 11;
    // Scans opponents from the most advanced down, skipping the goalie. It stops once they are
    // more than 10 behind self; the first opponent whose largest possible x is ahead of self
    // becomes the candidate.
    for (int i = 0; i < num_their; ++i) {
        const int id = their_infront[i];
        if (id == goalie)
            continue;
        const Player& opp = TheirById(id);
        if (opp.pos.x < me - 10.0f)
            break;
        if (opp.Min_posx() > me)
            return -1;
        if (c == -1 && opp.Max_posx() > me)
            c = id;
    }
    // With no candidate found, it falls back to the opponent holding the line this cycle, if there
    // is one.
    if (c == -1) {
        const int defender = LastDefender();
        if (defender > 0)
            c = defender + 11;
    }
    return c;
}

bool Field::Maybeoffside()
{
    if (IsOffside())
        return true;
    const int now = wm::situation.CurrentTime;
    // The guess is made once per cycle and stored, but only when IsOffside is false; a positive
    // stored id means offside is possible.
    if (!guessed_offside.IsDataKnown(now))
        guessed_offside.Setdata(GuessOffside(), now);
    return guessed_offside.Data(now) > 0;
}

// ---- zones and sensitivities ---------------------------------------------------

bool Field::IsInvalidZone(const TVector<float>& p) const
{
    const Ball& ball = wm::ball;
    // 9.15 is the distance players must keep from the ball at set pieces; during their kick-off it
    // counts only when the ball position is valid.
    const bool near_ball = p.dist(ball.pos) < 9.15f;
    switch (wm::situation.PlayMode) {
    case TeamPlayMode::kOurKickOff:
        return p.x > 0.0f;
    case TeamPlayMode::kTheirKickOff:
        return p.x > 0.0f || (ball.pos_valid() && near_ball);
    case TeamPlayMode::kTheirKickIn:
    case TeamPlayMode::kTheirCornerKick:
    case TeamPlayMode::kTheirFreeKick:
        return near_ball;
    case TeamPlayMode::kTheirGoalKick:
        // Covers the opponents' penalty area: x from 36 to 52.5 and |y| up to 20.16.
        return p.x >= kFieldHalfLength - 16.5f && p.x <= kFieldHalfLength &&
               std::fabs(p.y) <= 20.16f;
    case TeamPlayMode::kOurOffside:
        // After our offside the ball's surroundings are excluded, as is everything more than 1 in
        // front of x = ball.x - 1.
        return near_ball || p.x > ball.pos.x - 1.0f;
    default:
        return false;
    }
}

float Field::GetDefensiveSensitivity(const TVector<float>& p)
{
    // The inputs are x scaled by the half length and |y| by the half width. The net's buffers are
    // members, so this method changes the object.
    net_input[0] = p.x / 52.5;
    net_input[1] = std::fabs(p.y) / 34.0;
    df_sensitivity_net.Run(net_input, net_output);
    // Maps the net output o to (o - 0.1) * 1.25, so o = 0.1 gives 0 and o = 0.9 gives 1.
    return static_cast<float>((net_output[0] - 0.1) * 1.25);
}

float Field::GetOffensiveSensitivity(const TVector<float>& p)
{
    float x = p.x;
    const float ay = std::fabs(p.y);
    // Close to the goal mouth x is mirrored about 47 (x = 50 becomes 44). Elsewhere in the
    // penalty-area band it is clamped to 47, so points deep near the goal line do not rate higher
    // than x = 47.
    if (x > 47.0f && ay < 9.16f)
        x = 94.0f - x;
    else if (x > 47.0f && ay < 20.16f)
        x = 47.0f;
    net_input[0] = x / 52.5;
    net_input[1] = ay / 35.0;
    off_sensitivity_net.Run(net_input, net_output);
    // o = 0 gives 0.5 and o = 0.9 gives about 1.0.
    return static_cast<float>(0.5 + 0.5 * 1.111 * net_output[0]);
}

float Field::CalcThreat(int id)
{
    // Ids that are not opponents score 0.
    if (!Player::IsTheirPlayer(id))
        return 0.0f;
    return wm::TheirPlayer(id).GetDefsensitivity();
}

// ---- counts and blocking --------------------------------------------------------

int Field::NumOpponentsWithin(float r) const
{
    int n = 0;
    // Relies on their_close2me being sorted by distance so the loop can stop at the first opponent
    // beyond r. Opponents exactly at r are counted.
    for (int i = 0; i < num_their; ++i) {
        if (TheirById(their_close2me[i]).distance > r)
            break;
        ++n;
    }
    return n;
}

int Field::NumOpponentsInCone(float dir, float dist, float width) const
{
    int n = 0;
    for (int i = 0; i < num_their; ++i) {
        const Player& opp = TheirById(their_close2me[i]);
        if (opp.distance > dist)
            break;
        // dir is taken from self, using each opponent's global angle. The half-width test is
        // strict here, while CountInCone includes the edge.
        if (std::fabs(NormalizeAngle(opp.global_angle - dir, -180.0f)) < width / 2.0f)
            ++n;
    }
    return n;
}

int Field::CountWithin(bool mates, float r, const TVector<float>& p) const
{
    const int* list = mates ? my_list : their_list;
    const int count = mates ? num_my : num_their;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Player& q = mates ? MyById(list[i]) : TheirById(list[i]);
        if (q.pos.dist(p) < r)
            ++n;
    }
    return n;
}

int Field::CountInCone(bool mates, bool skip_goalie, const TVector<float>& p, float dir, float dist,
                       float width, int skip) const
{
    const int* list = mates ? my_list : their_list;
    const int count = mates ? num_my : num_their;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Player& q = mates ? MyById(list[i]) : TheirById(list[i]);
        // skip excludes one id when it is positive; with skip_goalie, any player flagged as goalie
        // is left out.
        if ((skip_goalie && q.is_goalie) || (skip > 0 && list[i] == skip))
            continue;
        const TVector<float> d = q.pos - p;
        // The distance must be strictly less than dist, but a player exactly on the cone's edge
        // still counts.
        if (d.mod() < dist && std::fabs(NormalizeAngle(d.Angle() - dir, -180.0f)) <= width / 2.0f)
            ++n;
    }
    return n;
}

int Field::NumOpponentsWithin(float r, const TVector<float>& p) const
{
    return CountWithin(false, r, p);
}

int Field::NumTeammatesWithin(float r, const TVector<float>& p) const
{
    return CountWithin(true, r, p);
}

int Field::NumOpponentsInCone(const TVector<float>& p, float dir, float dist, float width) const
{
    return CountInCone(false, false, p, dir, dist, width);
}

int Field::NumTeammatesInCone(const TVector<float>& p, float dir, float dist, float width) const
{
    return CountInCone(true, false, p, dir, dist, width);
}

int Field::NumNoneGoalieTeammatesInCone(const TVector<float>& p, float dir, float dist,
                                        float width) const
{
    return CountInCone(true, true, p, dir, dist, width);
}

bool Field::IsBlocked(int id)
{
    // Opponent ids carry an offset of 11 that is removed to give the shirt number.
    if (Player::IsTheirPlayer(id))
        return IsBlocked(wm::situation.TheirSide, id - 11);
    if (Player::IsMyPlayer(id))
        return IsBlocked(wm::situation.MySide, id);
    return false;
}

// Any side other than the opponents' side is treated as ours.
bool Field::IsBlocked(char side, int number)
{
    if (side == wm::situation.TheirSide) {
        const TVector<float> p = wm::TheirPlayer(number).pos;
        // For an opponent, the cone runs from its position toward the two posts of our goal at y =
        // ±7.01, and its width is the angle between them. The opponent is blocked when a team-mate
        // stands in it within block_dist.
        const float a1 = (TVector<float>(-kFieldHalfLength, -7.01f) - p).Angle();
        const float a2 = (TVector<float>(-kFieldHalfLength, 7.01f) - p).Angle();
        return NumTeammatesInCone(p, MidAngle2(a1, a2), ClientParam::block_dist, AngleDif(a1, a2)) >
               0;
    }
    const Player& mate = wm::MyPlayer(number);
    if (!mate.pos_valid())
        return false;
    // The team-mate does not block himself.
    const float dir = (TVector<float>(kFieldHalfLength, 0.0f) - mate.pos).Angle();
    // For a team-mate, a 120-degree cone toward the centre of the opponents' goal is checked for
    // other team-mates within block_dist, goalies excluded.
    return CountInCone(true, true, mate.pos, dir, ClientParam::block_dist, 120.0f, number) > 0;
}
