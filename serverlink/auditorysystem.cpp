/*
 * Once a cycle CommunicationV8 builds the team say message and then chooses whom to listen to. It
 * puts at most one ball item first: a pass, a control claim or the ball as seen.
 * Make_broadedplayers then ranks up to five players into broadcast, and as many as the message
 * holds are fitted. The range type and coordinate widths follow from the bits left over, and the
 * result goes through the say buffer to SumMsg and SendMsg. said_control is set while the item is
 * chosen and must be set before Make_broadedplayers reads it.
 */
#include "serverlink/auditorysystem.h"

#include <algorithm>
#include <cmath>

#include "decision/agent.h"
#include "foundation/clientparam.h"
#include "foundation/log.h"
#include "serverlink/audiodatamap.h"
#include "simserver/serverparam.h"
#include "skills/skill.h"
#include "worldmodel/worldmodel.h"

namespace {

// The range type's two bits in front of the items.
constexpr unsigned kRangeBits = 2;
// Formation slots the forwards and the backs listen to.
constexpr int kForwardSlots[] = {6, 7, 8};

bool IsTeammateId(int id)
{
    return id >= 1 && id <= wm::kTeamSize;
}

// How far a position may lie from its reference for a field of n bits to rebuild it.
float FormationLimit(int n)
{
    // With n = 6 the limit is (1 << 5) - 3 = 29, and with n = 5 it is 16 - 3 = 13.
    return static_cast<float>((1 << (n - 1)) - 3);
}

bool FormationPoint(int id, TVector<float>& point)
{
    // Numbers 1 to kTeamSize take the own formation and any other number the opponents'; both
    // points depend on the ball's current position.
    if (IsTeammateId(id))
        return wm::formation.GetGeneralPoint(wm::ball.pos, id, point);
    return wm::oppformation.GetGeneralPoint(wm::ball.pos, id, point);
}

}  // namespace

// ---- the say text --------------------------------------------------------------

bool AuditoryProcessV7::SumMsg()
{
    if (SayBuffer().GetTotalBits() == 0)
        return false;
    say_text = SayBuffer().TransferToChar();
    return true;
}

void AuditoryProcessV7::SendMsg()
{
    Skill::action.say(say_text.c_str());
}

// ---- the schedule --------------------------------------------------------------

void AuditoryProcessV8::CommunicationV8()
{
    const Situation& s = wm::situation;
    // While the clock stands, neither the say nor the attention command is sent, because this
    // return comes before Make_attention.
    if (s.ClockStopped)
        return;
    const int now = s.CurrentTime;
    SetSaySide(AudioDatamap::SideSpeak(Agent::MyNumber, now));
    // Cleared each cycle and set only when the control item was written; Make_broadedplayers then
    // leaves this player out, since SayCtrl already carried its position.
    said_control = false;
    // Widths start at ItemBits every cycle, so a range chosen in the last cycle does not carry
    // over to the items.
    SetSayWidths(ItemBits, ItemBits);

    CParseBit items;
    // The ball action the mediator carried out: sent away (true) or kept (false).
    const TimedData<bool>& announce = Agent::mediator.announce_pass;
    // The mediator's record counts only when stamped with this cycle; otherwise the ball is said
    // only when Find_Kick holds, it is valid and not forgotten, and its velocity confidence is
    // above 0.8.
    if (announce.time == now) {
        if (announce.data)
            SayPass(items);
        else
            said_control = SayCtrl(items);
    } else if (wm::ball.Find_Kick() && wm::ball.IsValidObject() && !wm::ball.Isforgot() &&
               wm::ball.vel_conf > 0.8f) {
        SayBall(items);
    }

    Make_broadedplayers(5);
    // The reserve keeps room for the ball item and the two range-type bits; the first player that
    // Add refuses against it ends the loop, so count is the number that fit.
    const unsigned reserve = items.GetTotalBits() + kRangeBits;
    CParseBit players;
    int count = 0;
    for (; count < broadcast.Num_datas(); ++count) {
        CParseBit one;
        SayPlayer(one, broadcast.Data(count));
        if (!players.Add(one, reserve))
            break;
    }

    // Computed as signed so that a full message gives a negative room rather than a wrapped
    // unsigned value. The tests ask one spare bit per player for range 2 and two for range 3: with
    // count 3, room 7 gives range 3 at widths 6,6, room 4 gives range 2 at 6,5, and room 2 keeps
    // range 0.
    const long room = static_cast<long>(CParseBit::GetMaxSayBits()) - static_cast<long>(reserve) -
                      static_cast<long>(players.GetTotalBits());
    unsigned char range = 0;
    if (room >= 2L * count) {
        range = 3;
        SetSayWidths(6, 6);
    } else if (room >= count) {
        range = 2;
        SetSayWidths(6, 5);
    }
    // When a finer range was chosen, every counted player must lie within FormationLimit of its
    // formation point, or range 1 at widths 6,5 is used instead. The players are then encoded
    // again from scratch at the final widths, and any that no longer fit are logged.
    if (IsFixableRange(range)) {
        if (!NearFormation(count, 6, range == 3 ? 6 : 5)) {
            range = 1;
            SetSayWidths(6, 5);
        }
        players.Clear();
        EncodePlayers(players, count, reserve, true);
    }

    // InitSay(range) opens the buffer before the items and players are appended.
    if (items.GetTotalBits() > 0 || players.GetTotalBits() > 0) {
        InitSay(range);
        SayBuffer().Add(items);
        SayBuffer().Add(players);
        if (SumMsg())
            SendMsg();
    }
    // Attention is chosen even in cycles where nothing was said.
    Make_attention();
}

// Any player without a formation point, or off it by more than the limit on either axis, fails the
// whole list; with 6 x bits an x offset of 30 fails against the limit of 29.
bool AuditoryProcessV8::NearFormation(int count, int x_bits, int y_bits) const
{
    const float x_limit = FormationLimit(x_bits);
    const float y_limit = FormationLimit(y_bits);
    for (int i = 0; i < count; ++i) {
        const int id = broadcast.Data(i);
        TVector<float> point;
        if (!FormationPoint(id, point))
            return false;
        const TVector<float>& pos = wm::GetPlayer(id).pos;
        if (std::fabs(pos.x - point.x) > x_limit || std::fabs(pos.y - point.y) > y_limit)
            return false;
    }
    return true;
}

void AuditoryProcessV8::EncodePlayers(CParseBit& out, int count, unsigned reserve, bool report)
{
    for (int i = 0; i < count; ++i) {
        CParseBit one;
        SayPlayer(one, broadcast.Data(i));
        // A refused player is skipped rather than ending the loop, so later players may still go
        // in; report logs the mismatch with the count estimated earlier.
        if (!out.Add(one, reserve) && report)
            Log::rec.LogAction("error encoding, wrong estimation");
    }
}

// Scores the numbers 1 to kTeamSize of the side being said, then picks the best n by a partial
// selection sort, stopping at the first score of zero or less.
void AuditoryProcessV8::Make_broadedplayers(int n)
{
    broadcast.Reset();
    const Situation& s = wm::situation;
    const MySelf& me = wm::Self;
    const float ball_x = wm::ball.pos.x;
    float priority[wm::kTeamSize];
    for (int k = 1; k <= wm::kTeamSize; ++k) {
        float& pr = priority[k - 1];
        const bool itself = SaySide() && k == Agent::MyNumber;
        const Player& p = wm::GetPlayer(SaySide() ? k : k + wm::kTeamSize);
        if (itself) {
            // This player scores 10 unless its position already went out in the control item.
            pr = said_control ? -1.0f : 10.0f;
            continue;
        }
        if (!p.IsValidObject() || !p.pos_valid() ||
            p.pos.dist(me.pos) > ClientParam::Audio_player_fardist) {
            pr = -1.0f;
            continue;
        }
        // Worse-known players score lower: an active radius of 2 gives 5, being a neighbour adds 3
        // for 8, and a back loses 3 while attacking with the ball at x > 0. A radius of 7 or more
        // drops the player unless a bonus lifts it.
        pr = 7.0f - p.active_radius;
        if (p.IsRoleKnown()) {
            if (p.IsNeighbour(me))
                pr += 3.0f;
            if (p.IsBack() && s.Attack && ball_x > 0.0f)
                pr -= 3.0f;
            if (p.IsForward() && !s.Attack && ball_x < 0.0f)
                pr -= 3.0f;
        }
    }
    int order[wm::kTeamSize];
    for (int i = 0; i < wm::kTeamSize; ++i)
        order[i] = i + 1;
    const int rounds = std::min(wm::kTeamSize, n);
    for (int i = 0; i < rounds; ++i) {
        int best = i;
        for (int j = i + 1; j < wm::kTeamSize; ++j) {
            if (priority[order[j] - 1] > priority[order[best] - 1])
                best = j;
        }
        // The best remaining score is checked first, so once it is zero or less none after it
        // could be said either.
        if (priority[order[best] - 1] <= 0.0f)
            break;
        // Opponents are stored with their numbers shifted by kTeamSize.
        broadcast.Add(SaySide() ? order[best] : order[best] + wm::kTeamSize);
        std::swap(order[i], order[best]);
    }
}

// ---- attention -----------------------------------------------------------------

void AuditoryProcessV8::Make_attention()
{
    const Ball& ball = wm::ball;
    // The rules are tried in order, and the first that sends a command returns. Without a usable
    // ball, AttentionBall takes the team-mate nearest the ball; when it finds none, no command is
    // sent.
    if (ball.Isforgot() || !ball.pos_valid()) {
        AttentionBall();
        return;
    }
    const Situation& s = wm::situation;
    const FieldState& state = s.CurState();
    const MySelf& me = wm::Self;
    const int my_number = Agent::MyNumber;
    Actions& action = Skill::action;

    if (state.holder != my_number && state.attack > 0.1f) {
        // With the ball held and team-mates seen, the candidate is the one closest to the ball;
        // otherwise it is the number the field records as controlling it.
        const int candidate = state.hold > 0.1f && wm::FieldInfo.Num_MyVisiblePlayers() > 0
                                  ? wm::FieldInfo.MyPlayer_Close2Ball(0).id
                                  : wm::FieldInfo.MyPlayerNum_CtrlOfBall(0);
        if (IsTeammateId(candidate) && candidate != my_number) {
            const Player& c = wm::GetPlayer(candidate);
            if (c.IsNeighbour(me)) {
                action.Attentionto(candidate);
                return;
            }
            // A forward also listens to a holder that is not a neighbour, provided it is not a
            // back, is a midfielder only on the forward's own side, and lies within 20.
            if (me.IsForward() && !c.IsBack() && state.hold > 0.1f &&
                (!c.IsMidFielder() || c.SameSide(me)) && c.pos.dist(me.pos) < 20.0f) {
                Log::rec.LogAction("patch listen to %d", candidate);
                action.Attentionto(candidate);
                return;
            }
        }
    }

    const TRoleMap& roles = wm::formationset.GetRolemap();
    if (me.IsForward() && state.ours) {
        int best = -1;
        float best_error = 0.0f;
        // Among the assignees of slots 6 to 8, the neighbour with the largest active radius wins;
        // best_error starts at 0, so a radius of 0 never wins.
        for (int slot : kForwardSlots) {
            const int number = roles.Getassign(slot);
            if (!IsTeammateId(number) || number == my_number)
                continue;
            const Player& p = wm::GetPlayer(number);
            if (p.IsValidObject() && p.IsNeighbour(me) && p.active_radius > best_error) {
                best = number;
                best_error = p.active_radius;
            }
        }
        if (IsTeammateId(best)) {
            action.Attentionto(best);
            return;
        }
    }

    if ((me.IsBack() || me.is_goalie) && !state.ours && ball.pos.x < -10.0f &&
        (s.CurrentTime + my_number) % 3 == 1) {
        // Slot 2 is taken for a ball at y > 0, else slot 4; slot + 1 is taken when this player
        // holds the slot itself.
        const int slot = ball.pos.y > 0.0f ? 2 : 4;
        int number = roles.Getassign(slot);
        if (number == my_number)
            number = roles.Getassign(slot + 1);
        // A team-mate I know nothing of may not be on the pitch at all, and the server refuses
        // attention to a player it does not have: that counts as no one assigned.
        const bool known = IsTeammateId(number) && wm::GetPlayer(number).IsValidObject();
        action.Attentionto(known ? number : -1);
        return;
    }

    const float limit = static_cast<float>(AudioDatamap::Max_ref_delta(ItemBits) - 2);
    int best = -1;
    float best_error = 0.0f;
    // Scanned from the highest number down with a strict comparison, so on an equal radius the
    // higher number stays.
    for (int k = wm::kTeamSize; k >= 1; --k) {
        if (k == my_number)
            continue;
        const Player& p = wm::GetPlayer(k);
        if (p.IsNeighbour(me) && p.IsValidObject() && p.active_radius < limit &&
            p.active_radius > best_error) {
            best = k;
            best_error = p.active_radius;
        }
    }
    // With no one chosen, an existing attention is dropped by sending -1; with none set, no
    // command is sent.
    if (best > 0)
        action.Attentionto(best);
    else if (me.attention_target > 0)
        action.Attentionto(-1);
}

bool AuditoryProcessV8::AttentionBall()
{
    // The first team-mate in the close-to-ball order that lies within 90 % of the audio distance
    // from this player is chosen.
    const float limit = 0.9f * static_cast<float>(ServerParam::instance().audio_dist);
    const Field& field = wm::FieldInfo;
    for (int i = 0; i < field.Num_MyVisiblePlayers(); ++i) {
        const Player& p = field.MyPlayer_Close2Ball(i);
        if (IsTeammateId(p.id) && p.id != Agent::MyNumber && p.pos.dist(wm::Self.pos) < limit) {
            Skill::action.Attentionto(p.id);
            return true;
        }
    }
    return false;
}
