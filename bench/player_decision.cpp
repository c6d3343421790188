// The decision of one cycle, Agent::behave, per call over fixed sets of seeded scenes
// built with the scenario builder, the commands going to a fake server on loopback:
// the ball holder in midfield with ten team-mates and eleven opponents in sight (and
// the same with one team-mate free ahead), the holder near their goal, a player
// without the ball in play on, the executor of our free kick with the ball at his
// feet (ball handling steered and evaluated for the kick), and our goalie in his
// free kick after a catch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "decision/sim_ballhandle.h"
#include "support/player/scenario.h"
#include "support/player/serverlink.h"
#include "support/report.h"
#include "worldmodel/worldmodel.h"

namespace {

using testsupport::ObjectState;
using testsupport::PlayerState;
using testsupport::Scenario;

const int kScenes = bench::SetSize(500);

enum class Scene { MidfieldHolder, NearTheirGoal, WithoutBall, FreeKickExecutor, FreeMateAhead };

void Behave(Scene scene, const char* what, unsigned seed)
{
    testsupport::ServerLink link;
    Scenario sc(100);
    // The scene builder starts ball handling anew: the executor's kick is
    // evaluated under the standing schemes of the start-up.
    if (scene == Scene::FreeKickExecutor) {
        Agent::InitializeScheme();
    } else {
        // In play on the standing scheme that runs every ball-handling module
        // (the forbidding ones apply only in front of the own goal).
        auto all = std::make_unique<ControlScheme>();
        all->SetEternal(0.0f);
        Agent::ballhandle.schemes.AddGoing(std::move(all));
    }
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
    std::uniform_real_distribution<float> conf(0.5f, 1.0f);
    std::vector<double> microseconds;
    int kicks = 0;
    int passes = 0;
    for (int i = 0; i < kScenes; ++i) {
        sc.Cycle(101 + i);
        const bool free_kick = scene == Scene::FreeKickExecutor;
        sc.PlayMode(free_kick ? 10 : 17);
        wm::situation.GameState = free_kick ? 3 : 1;
        wm::Self.role_number = 7;
        const TVector<float> me =
            scene == Scene::NearTheirGoal
                ? TVector<float>(38.0f, jitter(rng))
                : (free_kick ? TVector<float>(30.0f + jitter(rng), -12.0f + jitter(rng))
                             : TVector<float>(jitter(rng), jitter(rng)));
        sc.Me({me});
        const bool holder = scene != Scene::WithoutBall;
        sc.Ball(
            ObjectState(holder ? me + TVector<float>(0.5f, 0.0f) : TVector<float>(-20.0f, 15.0f)));
        wm::ball.kickable_flag = holder;
        for (int k = 1; k <= 11; ++k) {
            if (k != 3)
                sc.Player(
                    k, PlayerState(TVector<float>(-45.0f + 9.0f * k, 30.0f * ((k % 3) - 1) / 1.5f) +
                                   TVector<float>(jitter(rng), jitter(rng))));
            sc.Player(11 + k,
                      PlayerState(TVector<float>(45.0f - 8.0f * k, 25.0f * ((k % 3) - 1) / 1.5f) +
                                  TVector<float>(jitter(rng), jitter(rng))));
        }
        if (scene == Scene::FreeMateAhead) {
            // Number 7 free 15 ahead of me, facing me; the opponent who stood
            // in his way moves out wide.
            sc.Player(7, PlayerState(me + TVector<float>(15.0f, jitter(rng))));
            sc.Player(15, PlayerState(me + TVector<float>(12.0f, 25.0f + jitter(rng))));
        }
        for (float& c : wm::FieldInfo.dir_conf)
            c = conf(rng);
        if (free_kick) {
            // Ten cycles into the free kick, the executor at the ball.
            wm::situation.LastModeChange = sc.Now() - 10;
            wm::situation.ChangeSetPlay(2);
            Agent::setplay.newsetplay.executor = Agent::MyNumber;
        }
        int r = 0;
        microseconds.push_back(bench::Micro([&] { r = Agent::behave(); }));
        benchmark::DoNotOptimize(r);
        if (free_kick) {
            PrioredCommand best;
            Agent::mediator.Getbestaction(best);
            kicks += best.GetActionType() == AT_PASS || best.GetActionType() == AT_SHOOT;
        }
        const int type = Agent::ballhandle.last_action_type;
        if (holder && !free_kick && (type == AT_PASS || type == AT_WAITING_PASS))
            ++passes;
        // Drain what went out so the socket's buffer never fills.
        while (!link.Next(std::chrono::milliseconds(0)).empty()) {
        }
    }
    bench::Row(what, "calls", static_cast<double>(microseconds.size()), "");
    if (scene == Scene::FreeKickExecutor)
        bench::Row(what, "kicks", static_cast<double>(kicks), "");
    if (scene != Scene::WithoutBall && scene != Scene::FreeKickExecutor)
        bench::Row(what, "passes chosen", passes, "");
    bench::Distribution(what, microseconds);
}

// Our goalie in his free kick after a catch, the ball in his hands inside the
// penalty area, some moves still allowed or none, the team placed around.
void BehaveGoalieFreeKick(const char* what, unsigned seed)
{
    testsupport::ServerLink link;
    Scenario sc(100, 'l', 1, true);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
    std::uniform_real_distribution<float> conf(0.5f, 1.0f);
    GoalieSetPlay& gsp = Agent::setplay.goaliesetplay;
    std::vector<double> microseconds;
    for (int i = 0; i < kScenes; ++i) {
        const int now = 101 + i;
        sc.Cycle(now);
        sc.PlayMode(10);
        wm::situation.LastModeChange = now - 3 - i % 8;
        wm::situation.GoalieKick = true;
        wm::situation.ChangeSetPlay(2);
        sc.Sight(true, now);
        gsp.moves_left = i % 3;
        gsp.last_move_time = -1;
        const TVector<float> me(-46.0f + jitter(rng), 4.0f * jitter(rng));
        sc.Me({me});
        sc.Ball(ObjectState(me + TVector<float>(0.5f, 0.0f)));
        wm::ball.kickable_flag = true;
        for (int k = 1; k <= 11; ++k) {
            if (k != 1)
                sc.Player(
                    k, PlayerState(TVector<float>(-40.0f + 8.0f * k, 30.0f * ((k % 3) - 1) / 1.5f) +
                                   TVector<float>(jitter(rng), jitter(rng))));
            sc.Player(11 + k,
                      PlayerState(TVector<float>(10.0f - 4.0f * k, 25.0f * ((k % 3) - 1) / 1.5f) +
                                  TVector<float>(jitter(rng), jitter(rng))));
        }
        for (float& c : wm::FieldInfo.dir_conf)
            c = conf(rng);
        int r = 0;
        microseconds.push_back(bench::Micro([&] { r = Agent::behave(); }));
        benchmark::DoNotOptimize(r);
        while (!link.Next(std::chrono::milliseconds(0)).empty()) {
        }
    }
    bench::Row(what, "calls", static_cast<double>(microseconds.size()), "");
    bench::Distribution(what, microseconds);
}

}  // namespace

int main()
{
    Behave(Scene::MidfieldHolder,
           "player Agent::behave: holder in midfield, 21 in sight, 500 scenes", 31u);
    Behave(Scene::NearTheirGoal, "player Agent::behave: holder near their goal, 500 scenes", 32u);
    Behave(Scene::FreeMateAhead,
           "player Agent::behave: holder in midfield, a free team-mate ahead, 500 scenes", 36u);
    Behave(Scene::WithoutBall, "player Agent::behave: without the ball in play on, 500 scenes",
           33u);
    // The set play kicks what ball handling offers.
    Newsetplay::SetKickSource(&Newsetplay::BallHandleKicks);
    Behave(Scene::FreeKickExecutor,
           "player Agent::behave: our free-kick executor at the ball, 500 scenes", 34u);
    BehaveGoalieFreeKick("player Agent::behave: goalie's free kick after a catch, 500 scenes", 35u);
    return 0;
}
