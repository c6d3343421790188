/*
 * Maps each Mode to its protocol name through kModes, together with whether a side letter follows.
 * name, operator== and FromName all walk the table, so a mode missing from it is named play_on and
 * cannot be parsed.
 */
#include "core/world.h"

namespace sim {

namespace {

struct ModeName {
    Mode mode;
    const char* base;
    bool sided;
};

const ModeName kModes[] = {
    {Mode::BeforeKickOff, "before_kick_off", false},
    {Mode::PlayOn, "play_on", false},
    {Mode::TimeOver, "time_over", false},
    {Mode::KickOff, "kick_off", true},
    {Mode::KickIn, "kick_in", true},
    {Mode::FreeKick, "free_kick", true},
    {Mode::CornerKick, "corner_kick", true},
    {Mode::GoalKick, "goal_kick", true},
    {Mode::DropBall, "drop_ball", false},
    {Mode::Offside, "offside", true},
    {Mode::AfterGoal, "goal", true},
};

}  // namespace

std::string PlayMode::name() const
{
    for (const ModeName& m : kModes)
        if (m.mode == mode)
            return m.sided ? std::string(m.base) + "_" + Letter(side) : std::string(m.base);
    return "play_on";
}

// The side only counts for sided modes, so before_kick_off with Left equals before_kick_off with
// Right.
bool PlayMode::operator==(const PlayMode& o) const
{
    if (mode != o.mode)
        return false;
    for (const ModeName& m : kModes)
        if (m.mode == mode && m.sided)
            return side == o.side;
    return true;
}

std::optional<PlayMode> PlayMode::FromName(const std::string& name)
{
    for (const ModeName& m : kModes) {
        if (!m.sided) {
            // Unsided names come back with Side::Left.
            if (name == m.base)
                return PlayMode{m.mode, Side::Left};
            continue;
        }
        for (Side s : {Side::Left, Side::Right})
            if (name == std::string(m.base) + "_" + Letter(s))
                return PlayMode{m.mode, s};
    }
    return std::nullopt;
}

Player* World::find(Side side, int unum)
{
    for (Player& p : players)
        if (p.side == side && p.unum == unum)
            return &p;
    return nullptr;
}

std::optional<Side> World::side_of(const std::string& name) const
{
    for (Side s : {Side::Left, Side::Right})
        if (!name.empty() && team(s).name == name)
            return s;
    return std::nullopt;
}

const PlayerType& World::type_of(const Player& p) const
{
    // An out-of-range type index falls back to the first type, or to a default PlayerType when
    // there are no types.
    static const PlayerType fallback;
    if (p.type >= 0 && static_cast<std::size_t>(p.type) < types.size())
        return types[static_cast<std::size_t>(p.type)];
    return types.empty() ? fallback : types.front();
}

}  // namespace sim
