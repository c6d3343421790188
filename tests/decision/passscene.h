// Shared pieces of the pass-route and pass-candidate tests.
#pragma once

#include "foundation/geometry.h"
#include "support/player/scenario.h"

namespace passscene {

// A player at pos facing body.
inline testsupport::PlayerState Facing(const TVector<float>& pos, float body)
{
    testsupport::PlayerState s(pos);
    s.body = body;
    return s;
}

}  // namespace passscene
