// The goalie's decision in play, one cycle: a shot coming at the goal, a
// pass rolling across the penalty area, and the ball far up the pitch; per
// call and as a distribution over seeded scenes of each kind.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "decision/goalie.h"
#include "foundation/clientparam.h"
#include "serverlink/mediator.h"
#include "skills/skill.h"
#include "support/player/scenario.h"
#include "support/report.h"
#include "worldmodel/field.h"
#include "worldmodel/strategy.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;
using V = TVector<float>;

// The shipped nets the goalie's choices read: the danger of field points and
// the chance of winning the ball.
void LoadNets()
{
    const std::string root = RC_SOURCE_DIR;
    wm::FieldInfo.RestoreDefensiveNet((root + "/data/DF_Senweight").c_str());
    Skill::interception.CB.Restore((root + "/data/CBweight").c_str());
}

enum class Kind { Shot, Pass, Far };

const char* Name(Kind k)
{
    switch (k) {
    case Kind::Shot:
        return "player Goalie::Smartgoalie: shot coming";
    case Kind::Pass:
        return "player Goalie::Smartgoalie: pass coming";
    case Kind::Far:
        return "player Goalie::Smartgoalie: ball far";
    }
    return "";
}

// Me, the goalie, near the goal line; four opponents attacking, one of them
// where the ball comes from; two team-mate backs. Seeded places and speeds.
void GoalieScene(Scenario& sc, Kind kind, std::mt19937& rng)
{
    ClientParam::safecatch_width = Goalie::SafeCatchWidth();
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    sc.Me(SelfState({-50.0f + u(rng), 2.0f * u(rng)}, {}, 180.0f * u(rng)));
    sc.Player(4, PlayerState({-40.0f + 3.0f * u(rng), -8.0f + 3.0f * u(rng)}));
    sc.Player(5, PlayerState({-40.0f + 3.0f * u(rng), 8.0f + 3.0f * u(rng)}));
    V ball;
    V vel;
    switch (kind) {
    case Kind::Shot: {
        ball = V(-32.0f + 6.0f * u(rng), 10.0f * u(rng));
        const V aim(-52.5f, 6.5f * u(rng));
        vel = Polar2Vector(2.2f + 0.4f * u(rng), (aim - ball).Angle());
        break;
    }
    case Kind::Pass: {
        ball = V(-42.0f + 3.0f * u(rng), (u(rng) > 0.0f ? 1.0f : -1.0f) * (18.0f + 2.0f * u(rng)));
        const V to(-44.0f + 4.0f * u(rng), 3.0f * u(rng));
        vel = Polar2Vector(1.6f + 0.3f * u(rng), (to - ball).Angle());
        break;
    }
    case Kind::Far:
        ball = V(10.0f + 20.0f * u(rng), 25.0f * u(rng));
        vel = Polar2Vector(0.8f * (u(rng) + 1.0f), 180.0f * u(rng));
        break;
    }
    sc.Player(19, PlayerState(ball - vel * 2.0f));
    for (int id = 20; id <= 22; ++id)
        sc.Player(id, PlayerState({-38.0f + 4.0f * u(rng), -15.0f + 10.0f * (id - 20) + u(rng)}));
    sc.Ball({ball, vel});
    wm::FieldInfo.SetArounds();
    wm::situation.GameState = 1;
    wm::situation.BallFree = true;
    wm::situation.MostPromisingController = 20;
    wm::situation.MostPromisingPoint = wm::GetPlayer(20).pos;
    wm::situation.MostPromisingCycles = 6.0f + 4.0f * (u(rng) + 1.0f);
    Skill::action.PreProcess();
}

void Decide()
{
    Agent::mediator.ResetBuffer();
    Agent::goalie.Smartgoalie();
}

void PerCall(benchmark::State& state, Kind kind)
{
    Scenario sc(100, 'l', 1, true);
    LoadNets();
    std::mt19937 rng(29u);
    GoalieScene(sc, kind, rng);
    for (auto _ : state)
        Decide();
}
BENCHMARK_CAPTURE(PerCall, shot, Kind::Shot)
    ->Name("player Goalie::Smartgoalie: shot coming")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PerCall, pass, Kind::Pass)
    ->Name("player Goalie::Smartgoalie: pass coming")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PerCall, far, Kind::Far)
    ->Name("player Goalie::Smartgoalie: ball far")
    ->Unit(benchmark::kMicrosecond);

// 300 seeded scenes of each kind, each decided once.
void Distributions()
{
    Scenario sc(100, 'l', 1, true);
    LoadNets();
    const int scenes = bench::SetSize(300);
    for (const Kind kind : {Kind::Shot, Kind::Pass, Kind::Far}) {
        std::mt19937 rng(20261215u + static_cast<unsigned>(kind));
        std::vector<double> microseconds;
        for (int i = 0; i < scenes; ++i) {
            GoalieScene(sc, kind, rng);
            microseconds.push_back(bench::Micro(Decide));
        }
        bench::Distribution(std::string(Name(kind)) + ": 300 seeded scenes", microseconds);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = bench::RunRegistered(argc, argv);
    Distributions();
    return status;
}
