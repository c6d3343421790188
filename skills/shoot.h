// The shot search: the directions in which a shot from a ball position gets
// between the opponents' posts past the goalie and the opponents, each with
// the least ball speed it needs, and the open width of the goal they make.
#pragma once

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "skills/goingthroughspeed.h"

class Command;

// One shot direction that gets through.
class ShootInfo {
public:
    ShootInfo() = default;
    ShootInfo(float speed, float angle, float post, float goalie)
        : angle_(angle), speed_(speed), post_factor(post), goalie_factor(goalie)
    {
    }

    // Global direction, degrees.
    float ShootAngle() const { return angle_; }
    // The least speed that passes every player and reaches the goal line.
    float MinShootSpeed() const { return speed_; }

private:
    float angle_ = 0.0f;
    float speed_ = 0.0f;

public:
    // 0.5 x max(0, 1 - degrees from the post / 8), summed over both posts.
    float post_factor = 0.0f;
    // Blocking supposed goalie positions x shoot_avoidgoalie / (their count + 1).
    float goalie_factor = 0.0f;
};

class Shoot : public GT_speed_utils {
public:
    static constexpr int kOpponents = 11;
    static constexpr int kSupposed = 3;
    static constexpr int kCandidates = 50;

    // The search for the real ball when it is shootable; true with a
    // candidate.
    bool SmartShoot();
    // The open width for a ball at ballpos, the goalie supposed to have moved
    // for cycles; 0 outside the shootable area.
    float GuessShoot(const TVector<float>& ballpos, int cycles);
    // Searches the goal mouth; true with a candidate.
    bool GetShootInfo();
    // Tests one direction and adds it when it gets through.
    bool GetShootInfo(float angle);
    float GetShootWidth() const { return width; }
    // The kick of a candidate; the kick planner's result.
    int shoot(const ShootInfo& info, Command& cmd);

    // Setup of a search.
    void Initballpos(const TVector<float>& ballpos, bool unused = false);
    void Setgoaliepos(const TVector<float>& relpos);
    void Setgoalieradius(float r);
    TVector<float> Supposegoalie(const TVector<float>& goaliepos, float r, bool moveToward) const;
    void Addopponent(const TVector<float>& relpos) { opponents.Add(relpos); }
    void AddShootInfo(float speed, float angle, float factor);
    float Getprob_post(float angle) const;

    int Num_ShootInfos() const { return shootinfos.Num_datas(); }
    const ShootInfo& GetShootInfoAt(int i) const { return shootinfos.Data(i); }

    TVector<float> ballpos;
    TVector<float> goalie;
    bool goalie_set = false;
    // Relative to the ball; the 12th and later are ignored.
    Index<TVector<float>, kOpponents> opponents;
    float width = 0.0f;
    // From the ball to the right and to the left post.
    float first_angle = 0.0f;
    float last_angle = 0.0f;
    Index<TVector<float>, kSupposed> supposed;
    // Further candidates are dropped.
    Index<ShootInfo, kCandidates> shootinfos;
};
