#include "coach/tcoachagent.h"

#include <memory>

#include "coach/log.h"
#include "serverlink/audiodatamap.h"
#include "simserver/clangaction.h"
#include "simserver/clangdef.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangfreeformmsg.h"

namespace {

// Player types 0 to 7 fit the three bits a type code gives them.
constexpr int TypeCodes = 8;
constexpr int Players = 11;

// Moves announceable changes from pending into the message, the lowest index first,
// while it holds fewer than limit definitions; a change that cannot be coded is dropped
// and logged. Gives the number of definitions in the message.
int AddTypeDefinitions(std::map<int, int>& pending, const char* name, int base,
                       ruda::clang::DefineMsg& message, int made, int limit)
{
    auto it = pending.begin();
    while (it != pending.end() && made < limit) {
        const int index = it->first;
        const int type = it->second;
        if (index < 0 || index >= Players || type < 0 || type >= TypeCodes) {
            Log::rec.LogAction("type %d of player %d not announced", type, index);
        } else {
            message.push_back(std::make_unique<ruda::clang::DefAct>(
                name,
                std::make_unique<ruda::clang::ActHetType>((base + index) * TypeCodes + type)));
            ++made;
        }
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
    if (!(tenfold > -2049.0f)) {
        Log::rec.LogAction("coordinate %g clamped to %.1f", coordinate, MinCoordinate);
        return 0;
    }
    if (tenfold >= 2048.0f) {
        Log::rec.LogAction("coordinate %g clamped to %.1f", coordinate, MaxCoordinate);
        return MaxCode;
    }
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
    posbuf[0] = map_into_printablechar(x % 64);
    posbuf[1] = map_into_printablechar(x / 64);
    posbuf[2] = map_into_printablechar(y % 64);
    posbuf[3] = map_into_printablechar(y / 64);
    posbuf[4] = '\0';
    text += posbuf;
}

TCoachAgent::TCoachAgent() : formationlearn(*this) {}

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
    const float side = mine == 1 ? -1.0f : 1.0f;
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
    htypesayinf.Count(WorldModel::cur_inf);
    return true;
}
