/*
 * Makes the online coach's decisions. CMapping packs coordinates into printable characters for
 * freeform messages. Once the last player type has been read, TCoachAgent asks for the team names,
 * turns the eye on (and the ear too when training), and may change its player types and send its
 * team graphic. DoCoaching hands each cycle stored since the previous current one to the event
 * recognisers and to AnalyzeHTypeInf, which collects type changes per team. DoNewCircleDecision
 * then says a freeform of all positions, a definition of type changes or the formation learner's
 * message, taking the first of these that applies.
 */
#include "coach/tcoachagent.h"

#include <memory>

#include "coach/log.h"
#include "coach/ocparam.h"
#include "coach/playerselect.h"
#include "coach/seqeventlib.h"
#include "coach/teamgraphic.h"
#include "simserver/playerparam.h"
#include "simserver/serverparam.h"
#include "serverlink/audiodatamap.h"
#include "simserver/clangaction.h"
#include "simserver/clangdef.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangfreeformmsg.h"

namespace {

constexpr int Players = 11;
// Play on: the coach's team-relative number and the server's.
constexpr int AgentPlayOn = 16;
constexpr int AgentServerPlayOn = 3;

// Moves announceable changes from pending into the message, the lowest index first,
// while it holds fewer than limit definitions; a change that cannot be coded is dropped
// and logged. Gives the number of definitions in the message.
int AddTypeDefinitions(std::map<int, int>& pending, const char* name, int base,
                       ruda::clang::DefineMsg& message, int made, int limit)
{
    // Every type the server announced fits the stride.
    const int stride = PlayerParam::instance().typeCodeStride();
    auto it = pending.begin();
    // Entries past the limit stay in pending for a later call.
    while (it != pending.end() && made < limit) {
        const int index = it->first;
        const int type = it->second;
        if (index < 0 || index >= Players || type < 0 || type >= stride) {
            Log::rec.LogAction("type %d of player %d not announced", type, index);
        } else {
            // With a stride of 20, opponent index 2 of type 5 under base 11 is coded (11 + 2) * 20
            // + 5 = 265.
            message.push_back(std::make_unique<ruda::clang::DefAct>(
                name, std::make_unique<ruda::clang::ActHetType>((base + index) * stride + type)));
            ++made;
        }
        // A change is erased whether it was announced or dropped, so a bad one is not tried again.
        it = pending.erase(it);
    }
    return made;
}

}  // namespace

char CMapping::map_into_printablechar(int value)
{
    return AudioDatamap::map_into_printablechar(value);
}

int CMapping::CoordinateCode(float coordinate)
{
    const float tenfold = coordinate * 10.0f;
    // Because the test is negated, NaN also gives code 0.
    if (!(tenfold > -2049.0f)) {
        Log::rec.LogAction("coordinate %g clamped to %.1f", coordinate, MinCoordinate);
        return 0;
    }
    if (tenfold >= 2048.0f) {
        Log::rec.LogAction("coordinate %g clamped to %.1f", coordinate, MaxCoordinate);
        return MaxCode;
    }
    // The cast truncates toward zero before CodeOffset is added: 12.34 gives 123 and -0.05 gives
    // 0.
    return static_cast<int>(tenfold) + CodeOffset;
}

void CMapping::DualByteMap(float coordinate, char* out)
{
    const int code = CoordinateCode(coordinate);
    out[0] = map_into_printablechar(code % 64);
    out[1] = map_into_printablechar(code / 64);
}

void CMapping::AddPosMsg(std::string& text, const TVector<float>& position)
{
    AddCodes(text, CoordinateCode(position.x), CoordinateCode(position.y));
}

void CMapping::AddAbsentMsg(std::string& text)
{
    AddCodes(text, MaxCode, MaxCode);
}

void CMapping::AddCodes(std::string& text, int x, int y)
{
    // The four characters are x's low base-64 digit, then its high one, then the same two for y.
    posbuf[0] = map_into_printablechar(x % 64);
    posbuf[1] = map_into_printablechar(x / 64);
    posbuf[2] = map_into_printablechar(y % 64);
    posbuf[3] = map_into_printablechar(y / 64);
    posbuf[4] = '\0';
    text += posbuf;
}

TCoachAgent::TCoachAgent() : formationlearn(*this)
{
    // The dribble recogniser is registered first, so it sees each cycle before the pass recogniser
    // does.
    eventmanager.RegisterRecognise(std::make_unique<rcc::recg::BE_rec_dribble>());
    eventmanager.RegisterRecognise(std::make_unique<rcc::recg::BE_rec_pass>());
}

void TCoachAgent::OnInitOk()
{
    // Later calls do nothing, so the start-up requests go out once.
    if (initok)
        return;
    initok = true;
    const CoachParam& param = CoachParam::instance();
    AskTeamNames();
    if (param.training)
        SetEar(true);
    SetEye(true);
    if (param.init_change_player_type)
        InitHPlayerType();
    // The number of types is known now.
    MatchInf::matchlog.ptdiscriminator.Reset(-1);
    WorldModel::Initialize();
    if (param.init_team_graphic)
        InitTeamGrpahic();
}

void TCoachAgent::OnHearPlayerTypeChanged(int unum)
{
    // Uniform numbers 1 to 11 are indices 0 to 10; any other number is ignored.
    if (unum >= 1 && unum <= Players)
        MatchInf::matchlog.ptdiscriminator.Reset(unum - 1);
}

void TCoachAgent::DoCoaching()
{
    if (ParsedCycles() == 0)
        return;
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    if (WorldModel::cur_inf.Owner() != &log.history)
        return;
    // The previous current cycle may lie in another history after a restart of it.
    const std::size_t from =
        WorldModel::pre_inf.Owner() == &log.history ? WorldModel::pre_inf.Index() + 1 : 1;
    // Index 0 is the null cycle. With the previous current cycle at 40 and the current one at 43,
    // cycles 41, 42 and 43 are processed.
    for (std::size_t i = from; i <= WorldModel::cur_inf.Index(); ++i) {
        const MatchInf::MatchLog::History::const_iterator cycle(&log.history, i);
        if (!log.IsValidInfo(cycle))
            continue;
        eventmanager.Process(cycle);
        AnalyzeHTypeInf(cycle);
    }
}

void TCoachAgent::AnalyzeHTypeInf(MatchInf::MatchLog::History::const_iterator cycle)
{
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    if (!log.IsValidInfo(cycle) || !log.IsValidInfo(cycle - 1))
        return;
    const MatchInf::CycleInf& now = *cycle;
    const MatchInf::CycleInf& before = *(cycle - 1);
    const int mine = WorldModel::iMySide == 1 ? 1 : 0;
    const struct {
        int team;
        std::map<int, int>& changes;
    } teams[] = {{1 - mine, opptypechanges}, {mine, mytypechanges}};
    for (const auto& t : teams) {
        const MatchInf::Team& team = now.teams[t.team];
        for (int i = 0; i < team.npresent && i < Players; ++i) {
            const int index = team.order[i];
            if (index < 0 || index >= Players)
                continue;
            const int type = team.players[index].type;
            // The latest type per player wins, overwriting a change not yet announced.
            if (type != before.teams[t.team].players[index].type)
                t.changes[index] = type;
        }
    }
}

bool TCoachAgent::Is_htypeallfound() const
{
    const MatchInf::MatchLog& log = MatchInf::matchlog;
    if (!log.IsValidInfo(WorldModel::cur_inf))
        return false;
    const int theirs = WorldModel::iMySide == 1 ? 0 : 1;
    const MatchInf::Team& team = WorldModel::cur_inf->teams[theirs];
    for (int i = 0; i < Players; ++i) {
        // Absent players and the goalie do not have to be identified.
        if (!team.players[i].IsNormal() || i == team.goalie)
            continue;
        if (log.ptdiscriminator.GetTypeInf(i).Getconfidence() < HtypeFound)
            return false;
    }
    return true;
}

bool TCoachAgent::Can_sayhtype() const
{
    if (!Is_htypeallfound())
        return false;
    // Field.playmode uses the coach's numbering, hence 16 for play on here. Outside play on, only
    // the identification counts.
    return WorldModel::Field.playmode != AgentPlayOn || Can_sayclang();
}

void TCoachAgent::DoNewCircleDecision()
{
    formationlearn.RunCycle();

    const MatchInf::MatchLog& log = MatchInf::matchlog;
    if (log.IsValidInfo(WorldModel::cur_inf) && Can_sayfreeform() && !IsSameCycle()) {
        const int now = WorldModel::cur_inf->cycle;
        const int last = Freeforminf().cycle;
        // Every ten halves (with half_time 300: cycles 1, 3001, 6001); never when the
        // period is not positive.
        const long long period = 10LL * ServerParam::instance().half_time;
        const bool periodic = period > 0 && now % period == 1;
        // last is -1 before the first freeform. Positions are announced after a mode change in the
        // previous cycle when no freeform was said in the two cycles before it. They are also
        // announced when possession is held more than 20 cycles after the last freeform, when the
        // ball or a player was moved, or on the periodic cycle.
        if ((LastModeChange() == now - 1 && last < now - 2) ||
            (IsPossession() && now - last > 20) || IsBallMoved() || IsPlayerMoved() || periodic) {
            AnnounceAllPosition(*WorldModel::cur_inf);
            return;
        }
    }

    if (Can_sayhtype() && AnnounceHtypeInf(HtypeLimit))
        return;

    // The formation message needs the coach-language window and, after its first time, a mode
    // other than play on.
    if (formationlearn.IsMsgReady() && Can_sayclang() &&
        (formationlearn.Getsaymsyinf().count == 0 ||
         WorldModel::CurrentCycle().playmode != AgentServerPlayOn)) {
        Say(formationlearn.Msg());
        formationlearn.Said();
    }
}

void TCoachAgent::InitTeamGrpahic()
{
    for (int x = 0; x < rc::teamgraphic::tile_columns; ++x) {
        for (int y = 0; y < rc::teamgraphic::tile_rows; ++y)
            SendTeamGraphic(x, y, rc::teamgraphic::Tile(x, y).c_str());
    }
}

void TCoachAgent::InitHPlayerType()
{
    // A null team makes each change apply to the coach's own team.
    rcc::ChoosePlayerTypes(PlayerParam::instance().ptMax(),
                           [this](int unum, int type) { ChangePlayerType(nullptr, unum, type); });
}

void TCoachAgent::Initialize()
{
    eventmanager.SetLogDir("logfiles");
}

void TCoachAgent::AddPlayerMsg(std::string& text, const MatchInf::Player& player, float side)
{
    if (player.IsNormal()) {
        AddPosMsg(text, player.pos * side);
    } else {
        AddAbsentMsg(text);
    }
}

bool TCoachAgent::AnnounceAllPosition(const MatchInf::CycleInf& cycle)
{
    const int mine = WorldModel::iMySide == 1 ? 1 : 0;
    // On the right side every position is negated before it is coded.
    const float side = mine == 1 ? -1.0f : 1.0f;
    // The text is "a", one character for the cycle modulo 64, then eleven pairs of own and
    // opposing player at four characters each, then the ball: 94 characters in all.
    std::string text = "a";
    text += map_into_printablechar(cycle.cycle % 64);
    for (int k = 0; k < Players; ++k) {
        AddPlayerMsg(text, cycle.teams[mine].players[k], side);
        AddPlayerMsg(text, cycle.teams[1 - mine].players[k], side);
    }
    AddPosMsg(text, cycle.ball.pos * side);
    Say(ruda::clang::FreeformMsg(text));
    return true;
}

bool TCoachAgent::AnnounceHtypeInf(int limit)
{
    ruda::clang::DefineMsg message;
    int made = AddTypeDefinitions(opptypechanges, "O", Players, message, 0, limit);
    // The own changes wait while opponents' changes are left over.
    if (opptypechanges.empty())
        made = AddTypeDefinitions(mytypechanges, "I", 0, message, made, limit);
    if (made == 0)
        return false;
    Say(message);
    // Type announcements are also counted on their own, besides the counts Say keeps.
    htypesayinf.Count(WorldModel::cur_inf);
    return true;
}
