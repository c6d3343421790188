// The interception and the shot search per call, on seeded scenario-builder worlds with
// 10 team-mates and 11 opponents in sight: everybody's cycles (fresh and not), going or
// not, my own plan, the shot search with a goalie and four opponents, and the guessed
// open width.
#include <random>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "serverlink/mediator.h"
#include "skills/goingthroughspeed.h"
#include "skills/interception.h"
#include "skills/shoot.h"
#include "skills/skill.h"
#include "support/player/scenario.h"
#include "support/report.h"
#include "worldmodel/field.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;
using testsupport::PlayerState;
using testsupport::Scenario;
using testsupport::SelfState;

const int kWorlds = bench::SetSize(500);

// A free ball somewhere on the pitch, me and 21 others around it.
void FreeBallWorld(Scenario& sc, std::mt19937& rng)
{
    std::uniform_real_distribution<float> x(-45.0f, 45.0f);
    std::uniform_real_distribution<float> y(-30.0f, 30.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    sc.Me(SelfState({x(rng), y(rng)}, {unit(rng) * 0.3f, unit(rng) * 0.3f}, angle(rng)));
    sc.Ball({{x(rng), y(rng)}, {unit(rng) * 2.0f, unit(rng) * 2.0f}});
    for (int id = 1; id <= 22; ++id) {
        if (id == Agent::MyNumber)
            continue;
        PlayerState p({x(rng), y(rng)}, {unit(rng) * 0.3f, unit(rng) * 0.3f});
        p.body = angle(rng);
        p.goalie = id == 12;
        sc.Player(id, p);
    }
    sc.Sight(true, sc.Now());
    wm::FieldInfo.SetArounds();
}

// The ball at my feet in front of their goal, their goalie and four opponents between.
void ShotWorld(Scenario& sc, std::mt19937& rng)
{
    std::uniform_real_distribution<float> bx(37.0f, 47.0f);
    std::uniform_real_distribution<float> by(-12.0f, 12.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const V ball(bx(rng), by(rng));
    sc.Me(SelfState(ball - V(0.5f, 0), {0, 0}, 0.0f));
    sc.Ball({ball, {0, 0}});
    wm::ball.kickable_flag = true;
    PlayerState keeper({51.0f + unit(rng), unit(rng) * 3.0f});
    keeper.goalie = true;
    keeper.active_radius = 2.0f + unit(rng);
    sc.Player(12, keeper);
    for (int id = 13; id <= 16; ++id)
        sc.Player(id, PlayerState({ball.x + 2.0f + 4.0f * (unit(rng) + 1.0f), by(rng)}));
    wm::FieldInfo.SetArounds();
    wm::FieldInfo.their_goalie = 1;
}

void Interceptions()
{
    std::vector<double> fresh, later, smart, self, shots, guesses;
    std::mt19937 rng(20261215u);
    Scenario sc(100, 'l', 7);
    GT_speed_utils::Initialize();
    Interception& it = Skill::interception;
    it.CB.Restore(RC_SOURCE_DIR "/data/CBweight");
    for (int w = 0; w < kWorlds; ++w) {
        Scenario::ResetWorld('l', 7);
        it.CB.Restore(RC_SOURCE_DIR "/data/CBweight");
        sc.Cycle(100 + w);
        FreeBallWorld(sc, rng);
        fresh.push_back(bench::Micro([&] { it.SetInterceptionInfo(true); }));
        later.push_back(bench::Micro([&] { it.SetInterceptionInfo(false); }));
        Agent::mediator.ResetBuffer();
        smart.push_back(bench::Micro([&] { it.SmartInterception(); }));
        MySelf& me = wm::Self;
        it.SetSelfIT();
        InterceptionInfo info;
        self.push_back(bench::Micro([&] {
            it.smart_self_intercept(wm::ball.pos, wm::ball.vel, me.pos, me.vel, me.bodyfacing,
                                    info);
        }));

        Scenario::ResetWorld('l', 7);
        sc.Cycle(100 + w);
        ShotWorld(sc, rng);
        Shoot shoot;
        shots.push_back(bench::Micro([&] { shoot.SmartShoot(); }));
        const V guess = wm::ball.pos + V(-2.0f, 1.0f);
        guesses.push_back(bench::Micro([&] { shoot.GuessShoot(guess, 2); }));
    }
    bench::Distribution("player Interception::SetInterceptionInfo(fresh), 21 players", fresh);
    bench::Distribution("player Interception::SetInterceptionInfo(not fresh), 21 players", later);
    bench::Distribution("player Interception::SmartInterception, 21 players", smart);
    bench::Distribution("player Interception::smart_self_intercept", self);
    bench::Distribution("player Shoot::SmartShoot, goalie and 4 opponents", shots);
    bench::Distribution("player Shoot::GuessShoot", guesses);
}

}  // namespace

// Its rows are distributions over seeded worlds only: no Google Benchmark case.
int main()
{
    Interceptions();
    return 0;
}
