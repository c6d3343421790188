// What the running built-in tactic asks of this player: made by turning a
// coach-language action into a record (clang/context), held by the tactic
// manager and read by ball handling, dribbling, positioning and defence.
#pragma once

#include "foundation/geometry.h"

namespace ruda {
namespace clang {
class Region;
}  // namespace clang
}  // namespace ruda

// The kind of a tTacticAction. 9 to 14 forbid what 1 to 6 ask (kind + 8).
enum TacticActionKind : int {
    TA_None = 0,
    TA_Shoot = 1,
    TA_PassPlayer = 2,
    TA_PassRegion = 3,
    TA_Dribble = 4,
    TA_Hold = 5,
    TA_Position = 6,
    TA_Tackle = 7,
    TA_Mark = 8,
    TA_NoShoot = 9,
    TA_NoPassPlayer = 10,
    TA_NoPassRegion = 11,
    TA_NoDribble = 12,
    TA_NoHold = 13,
    TA_NoPosition = 14
};

// A plain record. A new one asks nothing: kind 0, target point (0, 0), no
// target player and no target region.
struct tTacticAction {
    // A TacticActionKind.
    int kind = TA_None;
    // The representative point of the target region, worked out once when
    // the action is made.
    TVector<float> target_point;
    // A world-model player id (team-mates 1 to 11, opponents 12 to 22,
    // players seen without a number in their own ranges), 0 for none.
    int target_player = 0;
    // A region of the tactic's own parsed message, not owned; valid as long
    // as the tactic exists. Readers evaluate it afresh.
    const ruda::clang::Region* target_region = nullptr;
};
