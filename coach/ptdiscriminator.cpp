/*
 * Keeps a belief over the announced player types for each opponent, fed by observed decays, and
 * answers the type the match history files for a player. AddEvidence routes by player id: an own
 * player answers the type in the current cycle's record, while an opponent feeds its PT_inf and
 * answers that PT_inf's leading type.
 */
#include "coach/ptdiscriminator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "coach/matchlog.h"

namespace MatchInf {

void PT_inf::Reset(int n)
{
    besttype = 0;
    belief.assign(static_cast<std::size_t>(std::max(n, 0)), 1.0f);
    confidence = 0.0f;
}

void PT_inf::RecDecay(float value)
{
    const std::size_t n = std::min(belief.size(), playertypes.size());
    // 1 at the type's decay, 0 at the tolerance, negative beyond it.
    const auto closeness = [value](std::size_t i) {
        return 1.0 - std::fabs(value - playertypes[i].player_decay) / DecayTolerance;
    };
    // Halved for every type that the observation matches.
    double share = 1.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (closeness(i) >= 0.0)
            share *= 0.5;
    }
    // Matches no type: a noisy or disturbed cycle.
    if (share == 1.0)
        return;

    const double conf = confidence;
    std::size_t leader = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = std::max(closeness(i), 0.0);
        // With conf 0, as after a reset, the old belief is dropped. For example, one observation
        // matching two types (share 0.25) at closeness 1 and 0.6 leaves beliefs of 0.25 and 0.15.
        belief[i] = static_cast<float>(belief[i] * conf + (1.0 - conf) * c * share);
        // The comparison is strict, so on equal belief the lower type number leads.
        if (belief[i] > belief[leader])
            leader = i;
    }
    const int lead = static_cast<int>(leader);
    // A leader that holds raises the confidence, and a leader that changes restarts it at half the
    // share. With share 0.25 after a reset, this gives 0.075 when type 0 leads and 0.125
    // otherwise.
    const float gain =
        lead == besttype ? static_cast<float>(conf + 0.3 * share) : static_cast<float>(0.5 * share);
    confidence = std::min(gain, MaxConfidence);
    besttype = lead;
}

void PT_Discriminator::Reset(int k)
{
    const int n = static_cast<int>(playertypes.size());
    if (k < 0) {
        for (PT_inf& opponent : opponents)
            opponent.Reset(n);
    } else if (k < Opponents) {
        opponents[k].Reset(n);
    }
}

int PT_Discriminator::AddEvidence(const PT_Evidence& evidence)
{
    if (evidence.id < 0 || evidence.id >= 2 * Opponents)
        return 0;
    const int team = evidence.id / Opponents;
    if (team == WorldModel::iMySide) {
        // Own types are known from the server: the current cycle's stays.
        const MatchLog::History::const_iterator current = WorldModel::cur_inf;
        const MatchLog::History* const history = current.Owner();
        if (history == nullptr || current.Index() >= history->size())
            return 0;
        return current->GetP(evidence.id).type;
    }
    PT_inf& opponent = opponents[evidence.id % Opponents];
    switch (evidence.kind) {
    case PT_Evidence::Decay:
        opponent.RecDecay(evidence.value);
        break;
    case PT_Evidence::Dash:
        opponent.RecDash(evidence.value);
        break;
    case PT_Evidence::Kickarea:
        opponent.RecKickarea(evidence.value);
        break;
    default:
        break;
    }
    return opponent.GetBestType();
}

const PT_inf& PT_Discriminator::GetTypeInf(int k) const
{
    // An out-of-range k gets this default PT_inf, which has an empty belief and best type 0.
    static const PT_inf none;
    if (k < 0 || k >= Opponents)
        return none;
    return opponents[k];
}

}  // namespace MatchInf
