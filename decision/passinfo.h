// One pass candidate: who gets the ball where and when, how fast and in
// which direction it is kicked, and how the candidate was rated.
#pragma once

#include "foundation/geometry.h"

class PassInfo {
public:
    PassInfo() = default;
    // The receiver, the direction, his cycles to the receive point, the point
    // and the first ball speed; the candidate is not yet considered.
    PassInfo(int receiver, float angle, float cycles, const TVector<float>& point, float speed);

    int Receiver() const { return receiver; }
    float PassAngle() const { return angle; }
    float PassSpeed() const { return speed; }
    const TVector<float>& ReceiveBallPoint() const { return receive_point; }

    // Copy of the security composite, taken when the candidate is rated.
    float security = 0.0f;
    // Relative offensive sensitivity at the receive point.
    float offensive = 0.0f;
    float way = 0.0f;
    // The rated priority; -1 when pruned.
    float priority = -1.0f;
    // 0 to 1: how much room lies ahead of the receiver.
    float forward_space = 0.0f;
    bool considered = false;
    float speed = 0.0f;
    // Direction of the pass, degrees.
    float angle = 0.0f;
    // Player id of the receiver.
    int receiver = -1;
    TVector<float> receive_point;
    // The receiver's cycles to the receive point.
    float cycles = 1000.0f;
    // How safe the candidate is, from its speed window and its neighbours.
    float security_composite = 0.0f;
    // The speed window of the receiver.
    float least_speed = 0.0f;
    float greatest_speed = 0.0f;
};
