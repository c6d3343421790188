// The decision without the ball: a defender's whole defensive positioning
// (every pairing, the search and the run) against 11 opponents with 5
// team-mate defenders near, and the executor of our free kick playing the
// ball out; per call and as a distribution over seeded scenes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "decision/agent.h"
#include "decision/newsetplay.h"
#include "support/player/scenario.h"
#include "support/report.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;
using V = TVector<float>;

// The shipped nets, read from the repository's root where scripts/bench runs:
// the sensitivities and formation points the assignment reads, and its own.
void LoadNets()
{
    wm::FieldInfo.RestoreDefensiveNet("data/DF_Senweight");
    wm::FieldInfo.RestoreOffensiveNet("data/OffSenweight");
    wm::formation.RestoreDefensiveNet("data/FMDefenseweight");
    wm::formation.RestoreOffensiveNet("data/FMOffenseweight");
    Positioning& p = Agent::positioning;
    p.nets.mark.Restore("data/Mark_weight");
    p.nets.block.Restore("data/Block_weight");
    p.nets.formation.Restore("data/fmpriority");
}

// Me a central back, five team-mate defenders, eleven opponents attacking,
// one of them on the ball; seeded places.
void DefenceScene(Scenario& sc, std::mt19937& rng)
{
    std::uniform_real_distribution<float> jitter(-4.0f, 4.0f);
    sc.Me(SelfState({-35.0f + jitter(rng), jitter(rng)}));
    wm::Self.SetRole(wm::Self.role_number, "DC");
    const char* roles[] = {"DL", "DR", "DLC", "MC", "ML"};
    const V mates[] = {{-33, -15}, {-33, 15}, {-36, -6}, {-25, 0}, {-24, -18}};
    for (int k = 0; k < 5; ++k) {
        PlayerState s(mates[k] + V(jitter(rng), jitter(rng)));
        s.role = roles[k];
        sc.Player(4 + k, s);
    }
    for (int id = 12; id <= 22; ++id) {
        const V at(-40.0f + 3.0f * (id - 12) + jitter(rng),
                   -20.0f + 4.0f * (id - 12) + jitter(rng));
        sc.Player(id, PlayerState(at));
    }
    sc.Ball({wm::GetPlayer(20).pos + V(0.5f, 0)});
    wm::FieldInfo.SetArounds();
    wm::situation.BallFree = false;
    wm::situation.BallController = 20;
    wm::situation.GameState = 1;
}

void Defender(benchmark::State& state)
{
    Scenario sc(100, 'l', 3);
    LoadNets();
    std::mt19937 rng(28u);
    DefenceScene(sc, rng);
    for (auto _ : state) {
        Agent::mediator.ResetBuffer();
        Agent::positioning.Defense();
    }
}
BENCHMARK(Defender)
    ->Name("player Positioning::Defense: 11 opponents, 5 team-mate defenders")
    ->Unit(benchmark::kMicrosecond);

Newsetplay::KickChoice APass(const Newsetplay::Steering&)
{
    Newsetplay::KickChoice k;
    k.pass_valid = true;
    k.pass.kick(60, 20);
    return k;
}

void FreeKickExecutor(benchmark::State& state)
{
    Scenario sc(100, 'l', 7);
    sc.PlayMode(10);
    sc.Me(SelfState({10, 20}));
    wm::Self.SetRole(wm::Self.role_number, "MC");
    for (int n = 2; n <= 11; ++n)
        if (n != 7)
            sc.Player(n, PlayerState({-20.0f + 3 * n, -15.0f + 3 * n}));
    sc.Ball({{10.5f, 20}});
    wm::FieldInfo.SetArounds();
    wm::ball.kickable_flag = true;
    wm::situation.GameState = 3;
    wm::situation.LastModeChange = 90;
    const Newsetplay::KickSource before = Newsetplay::SetKickSource(&APass);
    Newsetplay& sp = Agent::setplay.newsetplay;
    for (auto _ : state) {
        Agent::mediator.ResetBuffer();
        wm::situation.ChangeSetPlay(2);
        sp.executor = 7;
        sp.going();
    }
    Newsetplay::SetKickSource(before);
}
BENCHMARK(FreeKickExecutor)
    ->Name("player Newsetplay::going: our free-kick executor")
    ->Unit(benchmark::kMicrosecond);

// 500 seeded defensive scenes, each decided once.
void DefenderDistribution()
{
    Scenario sc(100, 'l', 3);
    LoadNets();
    std::mt19937 rng(20261215u);
    std::vector<double> microseconds;
    double pairings = 0.0;
    const int scenes = bench::SetSize(500);
    for (int i = 0; i < scenes; ++i) {
        DefenceScene(sc, rng);
        Agent::mediator.ResetBuffer();
        microseconds.push_back(bench::Micro([] { Agent::positioning.Defense(); }));
        pairings += Agent::positioning.NumArrangements();
    }
    bench::Distribution("player Positioning::Defense: 500 seeded scenes", microseconds);
    bench::Row("player Positioning::Defense: 500 seeded scenes", "pairings searched (mean)",
               pairings / scenes, "");
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = bench::RunRegistered(argc, argv);
    DefenderDistribution();
    return status;
}
