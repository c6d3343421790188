/*
 * Constructs a pass candidate; the other fields keep their in-class defaults.
 */
#include "decision/passinfo.h"

PassInfo::PassInfo(int receiver_, float angle_, float cycles_, const TVector<float>& point,
                   float speed_)
    : considered(false), speed(speed_), angle(angle_), receiver(receiver_), receive_point(point),
      cycles(cycles_)
{
}
