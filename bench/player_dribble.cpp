// The dribble's searches, per call, over fixed sets of seeded scenes built with the
// scenario builder: the long-dribble planner, the whole dribble decision, the avoiding
// kick and the ball side, each with 0, 3 and 6 opponents within 20 m of the ball.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "serverlink/command.h"
#include "serverlink/mediator.h"
#include "skills/dribble.h"
#include "skills/longdribble.h"
#include "skills/skill.h"
#include "support/player/scenario.h"
#include "support/report.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

// The number of scenes each case runs, passed through bench::SetSize.
const int kScenes = bench::SetSize(300);

using bench::Micro;

// The search that one run of Scenes times; Name gives its label for the report rows.
enum class Measured { FindBest, DoDribble, AvoidEnemy, GetBallAngle };

const char* Name(Measured m)
{
    switch (m) {
    case Measured::FindBest:
        return "LongDribble::FindBest";
    case Measured::DoDribble:
        return "Dribble::DoDribble";
    case Measured::AvoidEnemy:
        return "Dribble::AvoidEnemy";
    case Measured::GetBallAngle:
        return "Dribble::GetBallAngle";
    }
    return "";
}

// Each scene a new cycle: me somewhere in midfield facing about forward, the ball at my
// feet, and `near` opponents between 1.5 and 20 m from the ball, the rest far away.
void Scenes(Measured m, int near, unsigned seed)
{
    // One scenario serves all scenes of a case; each scene moves it on a cycle with sc.Cycle(101 +
    // i).
    Scenario sc(100);
    wm::Self.ChangeType(0);
    // Seeded, so each case replays the same scenes on every run.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-20.0f, 30.0f);
    std::uniform_real_distribution<float> y(-25.0f, 25.0f);
    std::uniform_real_distribution<float> facing(-45.0f, 45.0f);
    std::uniform_real_distribution<float> ball_dir(-90.0f, 90.0f);
    std::uniform_real_distribution<float> ball_dist(0.4f, 0.9f);
    std::uniform_real_distribution<float> opp_dist(1.5f, 20.0f);
    std::uniform_real_distribution<float> any_dir(-180.0f, 180.0f);
    std::vector<double> microseconds;
    Dribble dribble;
    Command cmd;
    DribbleAccount account;
    for (int i = 0; i < kScenes; ++i) {
        sc.Cycle(101 + i);
        const TVector<float> me(x(rng), y(rng));
        const float f = facing(rng);
        sc.Me({me, {}, f}).Sight(true, sc.Now());
        // The ball lies 0.4 to 0.9 m from me, within 90 degrees of my facing: with f = 30 and a
        // drawn -50, it lies at -20 degrees.
        const TVector<float> ball = me + Polar2Vector(ball_dist(rng), f + ball_dir(rng));
        sc.Ball(ObjectState(ball));
        wm::ball.kickable_flag = true;
        // Opponents 13 to 18: the first `near` are placed 1.5 to 20 m from the ball in any
        // direction, and the rest wait at x = -45 with y from -30 (k = 0) to 20 (k = 5). With near
        // = 3, numbers 13 to 15 are near and 16 to 18 far.
        for (int k = 0; k < 6; ++k) {
            const TVector<float> far(-45.0f, -30.0f + 10.0f * static_cast<float>(k));
            PlayerState s(k < near ? ball + Polar2Vector(opp_dist(rng), any_dir(rng)) : far);
            // The body direction is drawn for every opponent, far ones included.
            s.body = any_dir(rng);
            sc.Player(13 + k, s);
        }
        // Called only once all objects of the scene are placed.
        wm::FieldInfo.SetArounds();
        double took = 0.0;
        switch (m) {
        case Measured::FindBest: {
            LongDribblePoint best;
            // The planner is built inside the timed call, so its construction counts in the time.
            took = Micro([&] {
                LongDribble planner;
                best = planner.FindBest();
            });
            benchmark::DoNotOptimize(best);
            break;
        }
        case Measured::DoDribble:
            // Done before the timed call, so its cost stays out of the measure.
            Agent::mediator.ResetBuffer();
            took = Micro([&] { dribble.DoDribble(f, 0.5f); });
            break;
        case Measured::AvoidEnemy: {
            bool ok = false;
            took = Micro([&] { ok = dribble.AvoidEnemy(cmd); });
            benchmark::DoNotOptimize(ok);
            break;
        }
        case Measured::GetBallAngle: {
            float a = 0.0f;
            took = Micro([&] { a = dribble.GetBallAngle(f, true); });
            benchmark::DoNotOptimize(a);
            break;
        }
        }
        microseconds.push_back(took);
    }
    // For example, "player LongDribble::FindBest: 3 opponents within 20 m, 300 scenes".
    const std::string what = std::string("player ") + Name(m) + ": " + std::to_string(near) +
                             " opponents within 20 m, 300 scenes";
    bench::Distribution(what, microseconds);
}

}  // namespace

int main()
{
    const Measured all[] = {Measured::FindBest, Measured::DoDribble, Measured::AvoidEnemy,
                            Measured::GetBallAngle};
    // Each of the 12 cases gets its own seed, 2412 for FindBest with 0 opponents up to 2423 for
    // GetBallAngle with 6.
    unsigned seed = 2412u;
    for (Measured m : all)
        for (int near : {0, 3, 6})
            Scenes(m, near, seed++);
    return 0;
}
