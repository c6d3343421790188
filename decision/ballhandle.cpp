#include "decision/ballhandle.h"

#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "worldmodel/worldmodel.h"

float MidAngle2(float a, float b)
{
    const float m = (a + b) / 2.0f;
    if (AngleDifference(m + 180.0f, a) > AngleDifference(m, a)) {
        return NormalizeAngle(m, -180.0f);
    }
    return NormalizeAngle(m + 180.0f, -180.0f);
}

bool BallHandle::CanHandle() const
{
    return wm::ball.kickable();
}

void BallHandle::RunHandle(bool enroll)
{
    Log::rec.LogAction(29, "ball handling (%s): not built yet", enroll ? "enroll" : "evaluate");
}
