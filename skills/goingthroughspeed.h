// Closed-form races between a ball kicked along a straight line, slowing by
// the server's ball decay, and a player running at constant speed: how fast
// the ball must start to pass a point (or a whole stretch) of its line before
// the player gets there, and when a moving ball first comes within a
// player's reach, leaves it and is caught up with again.
//
// Everything works in a frame fixed to the ball: the ball starts at the
// origin along +x with speed v, the player stands at p. After t cycles the
// ball has covered B(t) = v (1 - q^t) / (1 - q), v t without decay.
#pragma once

#include "foundation/geometry.h"

class Line;
class Ray;

class GT_speed_utils {
public:
    // kick_area from the reliable kickable area, max_speed from the server's
    // player speed limit, log_ball_decay = ln(ball_decay).
    static void Initialize();
    static float Player_Intercept_Speed() { return max_speed; }
    // The reach (at least 0.001) and the speed of the player whose race the
    // interception operations evaluate next.
    static void set_intercept_param(float area, float speed);

    // The start speed with which the ball covers x in the cycles a player at
    // p needs to get within 0.7 of (x, 0), plus extra reaction cycles;
    // infinite_speed (cycles 0) when the player already covers the point.
    static float calc_spottingspeed(TVector<float> p, float x, float& cycles, int extra);
    static float calc_spottingspeed(TVector<float> p, float x, int extra);
    // The point of the ball line whose spotting speed is largest; 100 for a
    // player behind the kicker, the pitch's diagonal when it does not settle.
    static float calc_peakpoint(TVector<float> p);
    // The least start speed with which the ball passes the player on [0, x].
    static float calc_goingthroughspeed(TVector<float> p, float x);
    // The same for a ball kicked along ray toward line, the player at pos in
    // field coordinates.
    static float calc_goingthroughspeed(Ray& ray, const TVector<float>& pos, const Line& line);
    static float calc_goalie_spottingspeed(TVector<float> p, float x);
    static float calc_goalie_goingthroughspeed(TVector<float> p, float x);

    // The meetings of a ball of speed v with the player at p (reach
    // kick_area, speed max_speed): sol[0] the first, sol[1] where the ball
    // leaves the reach (or a whole-cycle meeting near the peak point),
    // sol[2] the late one; each (x, cycles). Bits 1, 2, 4 tell which hold a
    // solution. With closest the most convenient one ends up in sol[0].
    static unsigned char calc_interception_solution(const TVector<float>& p, float v,
                                                    TVector<float>* sol, bool closest);
    // (x, cycles) of the most convenient meeting; (0, 0) when there is none.
    static TVector<float> calc_closest_it_cycles(const TVector<float>& p, float v);
    // 0 for bit 1, else 1 for bit 2, else 2 for bit 4, else 0.
    static int get_closest_it_index(unsigned char bits);

    // B(t) for the ball of speed v, and its derivative in t; both take the
    // no-decay limit when the decay is 1.
    static float BallDistance(float v, float t);
    static float BallDistanceRate(float v, float t);
    static float kick_area;
    static float max_speed;
    static double log_ball_decay;

protected:
    // The server's ball decay.
    static float BallDecay();

private:
    // The player's speed limit of the server, kept above 0.
    static float ServerSpeed();
    // The start speed that covers x in t cycles; infinite_speed for t <= 0.
    static float SpeedFor(float x, float t);
};
