// The pass-route search of one cycle, per call, over a fixed set of seeded scenes built
// with the scenario builder: the considered players, the routes around every team-mate
// and the candidates of every route, with ten team-mates and eleven opponents around.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "decision/passdepot.h"
#include "support/player/scenario.h"
#include "support/report.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::PlayerState;
using testsupport::Scenario;

const int kScenes = bench::SetSize(1000);

void PassSearch()
{
    Scenario sc(100);
    static PassDepot depot;
    std::mt19937 rng(20261215u);
    std::uniform_real_distribution<float> x(-45.0f, 45.0f);
    std::uniform_real_distribution<float> y(-30.0f, 30.0f);
    std::uniform_real_distribution<float> facing(-180.0f, 180.0f);
    std::vector<double> microseconds;
    std::vector<double> candidates;
    for (int i = 0; i < kScenes; ++i) {
        sc.Cycle(101 + i);
        const TVector<float> me(x(rng) * 0.8f, y(rng) * 0.8f);
        sc.Me({me});
        sc.Ball({me + TVector<float>(0.5f, 0.0f)});
        wm::ball.kickable_flag = true;
        for (int id = 1; id <= 22; ++id) {
            if (id == 3)
                continue;
            PlayerState p(TVector<float>(x(rng), y(rng)));
            p.body = facing(rng);
            sc.Player(id, p);
        }
        wm::FieldInfo.SetArounds();
        microseconds.push_back(bench::Micro([&] {
            depot.ResetCycle(sc.Now());
            depot.SetSituation_Default();
            depot.GeneratePassInfo_Default();
        }));
        candidates.push_back(depot.NumPassInfos());
    }
    double sum = 0.0;
    for (double c : candidates)
        sum += c;
    const char* what =
        "player PassDepot: one cycle's routes and candidates, 21 players, 1,000 scenes";
    bench::Row(what, "candidates per cycle (mean)", sum / kScenes, "");
    bench::Distribution(what, microseconds);
}

}  // namespace

int main()
{
    PassSearch();
    return 0;
}
