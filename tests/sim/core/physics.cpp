/*
 * Moves the ball and players through one cycle. Move clips the acceleration and then the speed,
 * adds noise scaled by the speed, reflects off the earliest goal post the path would reach and
 * applies decay. step moves the players in a shuffled order, then the ball, and pins a held ball
 * to its goalie. It ends with collide, which separates overlaps and reports the ball's touchers.
 */
#include "core/physics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/pitch.h"
#include "core/random.h"

namespace sim {

namespace {

constexpr double kPostRadius = 0.06;
constexpr double kBounce = -0.1;

// Shrinks v to length max and keeps its direction: (3, 4) with max 2.5 becomes (1.5, 2). The len >
// 0 test keeps a zero vector from being divided.
Vec Clipped(const Vec& v, double max)
{
    const double len = v.length();
    return len > max && len > 0.0 ? v * (max / len) : v;
}

// The first fraction s of the path p + s·u within reach of c, or a negative value.
double FirstContact(const Vec& p, const Vec& u, const Vec& c, double reach)
{
    // Solves |w + s·u|² = reach² as a·s² + b·s + k = 0 and takes the smaller root, where the path
    // enters the circle. Example: p (0,0), u (4,0), c (3,0) and reach 0.5 give a 16, b −24, k
    // 8.75, disc 16 and s 0.625, the point (2.5, 0).
    const Vec w = p - c;
    const double a = u.dot(u);
    const double b = 2.0 * w.dot(u);
    const double k = w.dot(w) - reach * reach;
    if (k <= 0.0)
        return -1.0;  // already touching: it leaves freely
    if (a <= 0.0)
        return -1.0;
    const double disc = b * b - 4.0 * a * k;
    if (disc < 0.0)
        return -1.0;
    const double s = (-b - std::sqrt(disc)) / (2.0 * a);
    return s >= 0.0 && s <= 1.0 ? s : -1.0;
}

}  // namespace

void Physics::Move(Vec& pos, Vec& vel, Vec& acc, const Motion& m, Random* random)
{
    Vec u = Clipped(vel + Clipped(acc, m.accel_max), m.speed_max);
    if (random != nullptr && m.rand > 0.0) {
        // Each component is shifted by up to rand × speed: rand 0.05 at speed 2 gives ±0.1.
        const double rmax = m.rand * u.length();
        u = u + Vec{random->uniform(-rmax, rmax), random->uniform(-rmax, rmax)};
    }
    const double post_x = kPitchHalfLength - kPostRadius;
    // Post centres sit the post radius outside half of 14.02 (the default goal_width) in y, and
    // the radius inside the goal line in x.
    const double post_y = 14.02 / 2 + kPostRadius;
    const Vec posts[] = {
        {post_x, post_y}, {post_x, -post_y}, {-post_x, post_y}, {-post_x, -post_y}};
    double first = 2.0;
    Vec normal;
    for (const Vec& c : posts) {
        const double s = FirstContact(pos, u, c, m.size + kPostRadius);
        if (s >= 0.0 && s < first) {
            first = s;
            const Vec q = pos + u * s;
            normal = (q - c) * (1.0 / std::max((q - c).length(), 1e-12));
        }
    }
    if (first <= 1.0) {
        const Vec contact = pos + u * first;
        // Mirrors u about the contact normal and spends the rest of the cycle's fraction on the
        // reflected path.
        u = u - normal * (2.0 * u.dot(normal));
        pos = contact + u * (1.0 - first);
    } else {
        pos = pos + u;
    }
    vel = u * m.decay;
    acc = {};
    if (!pos.finite() || !vel.finite()) {
        pos = {};
        vel = {};
    }
}

Motion Physics::ball_motion() const
{
    const Params& p = world_.params;
    return {p.ball_accel_max, p.ball_speed_max, p.ball_decay, p.noise ? p.ball_rand : 0.0,
            p.ball_size};
}

Motion Physics::player_motion(const Player& pl) const
{
    const Params& p = world_.params;
    const PlayerType& t = world_.type_of(pl);
    return {p.player_accel_max, t.player_speed_max, t.player_decay, p.noise ? p.player_rand : 0.0,
            t.player_size};
}

std::vector<int> Physics::step(bool ball_moves)
{
    std::vector<int> order(world_.players.size());
    std::iota(order.begin(), order.end(), 0);
    // A Fisher–Yates shuffle drawn from the match Random, so the order repeats under the seed.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1],
                  order[static_cast<std::size_t>(random_.below(static_cast<int>(i)))]);
    for (int i : order) {
        Player& p = world_.players[static_cast<std::size_t>(i)];
        Move(p.pos, p.vel, p.acc, player_motion(p), &random_);
    }
    Ball& b = world_.ball;
    // prev keeps the position before the move; the referee uses it to find where the ball crossed
    // a side line.
    b.prev = b.pos;
    if (ball_moves)
        Move(b.pos, b.vel, b.acc, ball_motion(), &random_);
    else
        b.vel = b.acc = {};
    // A held ball stays in front of its goalie.
    for (const Player& p : world_.players) {
        if (p.holding) {
            // The ball sits at the holder's edge along its body, and collide skips the ball checks
            // while any player holds it.
            b.pos =
                p.pos + Vec::Polar(world_.type_of(p).player_size + world_.params.ball_size, p.body);
            b.vel = b.acc = {};
        }
    }
    return collide();
}

std::vector<int> Physics::collide()
{
    std::vector<int> touched;
    auto& ps = world_.players;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        for (std::size_t j = i + 1; j < ps.size(); ++j) {
            Player& a = ps[i];
            Player& b = ps[j];
            const double reach = world_.type_of(a).player_size + world_.type_of(b).player_size;
            Vec d = b.pos - a.pos;
            const double len = d.length();
            if (len >= reach)
                continue;
            const Vec n = len > 1e-9 ? d * (1.0 / len) : Vec{1, 0};
            // Each player moves half the overlap plus 1e-6 and ends just apart: reach 0.6 and len
            // 0.4 give a push of 0.1 each. Both velocities reverse at a tenth, and coincident
            // players part along +x.
            const double push = (reach - len) / 2.0 + 1e-6;
            a.pos = a.pos - n * push;
            b.pos = b.pos + n * push;
            a.vel = a.vel * kBounce;
            b.vel = b.vel * kBounce;
        }
    }
    Ball& ball = world_.ball;
    bool held = false;
    for (const Player& p : ps)
        held = held || p.holding;
    if (held)
        return touched;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        Player& p = ps[i];
        const double reach = world_.type_of(p).player_size + world_.params.ball_size;
        const Vec d = ball.pos - p.pos;
        const double len = d.length();
        if (len >= reach)
            continue;
        const Vec n = len > 1e-9 ? d * (1.0 / len) : Vec::Polar(1.0, p.body);
        // The ball goes just outside the player's reach, along the body when both share a point,
        // and the player's index is reported as a toucher.
        ball.pos = p.pos + n * (reach + 1e-6);
        ball.vel = ball.vel * kBounce;
        p.vel = p.vel * kBounce;
        touched.push_back(static_cast<int>(i));
    }
    return touched;
}

}  // namespace sim
