// The kick's planned search and the clearing direction, per call, over fixed sets of
// seeded scenes built with the scenario builder: the planned kick with the team's weight
// tables (a free field, up to three opponents near, a pitch border near) and the
// clearing search with five opponents in front of the player.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "serverlink/command.h"
#include "skills/skill.h"
#include "support/player/scenario.h"
#include "support/report.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

const int kScenes = bench::SetSize(1000);

const std::string kRoot = RC_SOURCE_DIR;

void LoadTables()
{
    const std::string a = kRoot + "/data/kick_oa_a";
    const std::string b = kRoot + "/data/kick_oa_b";
    const std::string c = kRoot + "/data/kick_oa_c";
    const std::string d = kRoot + "/data/kick_oa_d";
    Skill::kick.Initvpos(a.c_str(), b.c_str(), c.c_str(), d.c_str());
}

enum class Around { Free, Opponents, Border };

// Each scene a new cycle: the ball still somewhere behind me, a wanted speed of one of
// the upper bands toward a direction ahead, and what is around.
void PlannedKick(Around around, const char* what, unsigned seed)
{
    Scenario sc(100);
    wm::Self.ChangeType(0);
    LoadTables();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> ball_dir(90.0f, 270.0f);
    std::uniform_real_distribution<float> ball_dist(0.45f, 1.05f);
    std::uniform_real_distribution<float> speed(2.0f, 2.7f);
    std::uniform_real_distribution<float> kick_dir(-30.0f, 30.0f);
    std::uniform_real_distribution<float> opp_dist(1.2f, 2.9f);
    std::uniform_real_distribution<float> any_dir(-180.0f, 180.0f);
    std::uniform_real_distribution<float> along(-30.0f, 30.0f);
    std::vector<double> microseconds;
    Command cmd;
    for (int i = 0; i < kScenes; ++i) {
        sc.Cycle(101 + i);
        TVector<float> me(0.0f, 0.0f);
        if (around == Around::Border)
            me = TVector<float>(51.9f, along(rng));
        sc.Me({me});
        sc.Ball(ObjectState(me + Polar2Vector(ball_dist(rng), ball_dir(rng))));
        wm::ball.kickable_flag = true;
        for (int k = 0; k < 3; ++k) {
            const TVector<float> far(-40.0f, static_cast<float>(k) * 10.0f);
            const bool near = around == Around::Opponents && k <= i % 3;
            sc.Player(14 + k,
                      PlayerState(near ? me + Polar2Vector(opp_dist(rng), any_dir(rng)) : far));
        }
        wm::FieldInfo.SetArounds();
        const float s = speed(rng);
        const float a = kick_dir(rng);
        int result = 0;
        const double took =
            bench::Micro([&] { result = Skill::kick.oakick(s, a, cmd, KK_EXACT_SPEED); });
        // Only the calls that searched: one kick sufficing costs no plan.
        if (result != 4)
            microseconds.push_back(took);
    }
    bench::Row(what, "scenes that searched", static_cast<double>(microseconds.size()), "");
    bench::Distribution(what, microseconds);
}

void ClearAngle()
{
    Scenario sc(100);
    std::mt19937 rng(20261216u);
    std::uniform_real_distribution<float> x(-50.0f, -30.0f);
    std::uniform_real_distribution<float> y(-20.0f, 20.0f);
    std::uniform_real_distribution<float> dist(3.0f, 25.0f);
    std::uniform_real_distribution<float> dir(-90.0f, 90.0f);
    std::uniform_real_distribution<float> conf(0.5f, 1.0f);
    std::vector<double> microseconds;
    for (int i = 0; i < kScenes; ++i) {
        sc.Cycle(101 + i);
        const TVector<float> me(x(rng), y(rng));
        sc.Me({me});
        sc.Ball({me + TVector<float>(0.5f, 0.0f)});
        for (int k = 0; k < 5; ++k)
            sc.Player(14 + k, PlayerState(me + Polar2Vector(dist(rng), dir(rng))));
        wm::FieldInfo.SetArounds();
        for (float& c : wm::FieldInfo.dir_conf)
            c = conf(rng);
        float angle = 0.0f;
        microseconds.push_back(bench::Micro([&] { angle = Skill::clearball.GetClearAngle(); }));
        benchmark::DoNotOptimize(angle);
    }
    bench::Distribution("player ClearBall::GetClearAngle: five opponents, 1,000 scenes",
                        microseconds);
}

}  // namespace

int main()
{
    PlannedKick(Around::Free, "player Kick::oakick: planned, free field, 1,000 scenes", 22u);
    PlannedKick(Around::Opponents, "player Kick::oakick: planned, 1-3 opponents near, 1,000 scenes",
                23u);
    PlannedKick(Around::Border, "player Kick::oakick: planned, border near, 1,000 scenes", 24u);
    ClearAngle();
    return 0;
}
