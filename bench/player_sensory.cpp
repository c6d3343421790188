// The player's parse of the server's messages: a realistic sense_body, and a see with
// 20 players, the ball and 30 flags, per call and as a distribution over a fixed set of
// seeded sights.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "serverlink/perceptron.h"
#include "serverlink/sensory.h"
#include "simserver/serverparam.h"
#include "support/report.h"

namespace {

// The body of a sense_body behind its cycle.
const char* const kSenseBody =
    " (view_mode high normal) (stamina 7842.5 0.95 124300) (speed 0.42 -12) "
    "(head_angle 30) (kick 12) (dash 456) (turn 210) (say 17) (turn_neck 88) (catch 0) "
    "(move 2) (change_view 35) (arm (movable 0) (expires 0) (target 0 0) (count 0)) "
    "(focus (target none) (count 0)) (tackle (expires 0) (count 0)) (collision none) "
    "(foul (charged 0) (card none)))";

const char* const kFlags[] = {
    "(f c)",      "(f c t)",    "(f c b)",    "(f l t)",    "(f l b)",    "(f r t)",
    "(f r b)",    "(f p l t)",  "(f p l c)",  "(f p l b)",  "(f p r t)",  "(f p r c)",
    "(f p r b)",  "(f g l t)",  "(f g l b)",  "(f g r t)",  "(f g r b)",  "(f t l 50)",
    "(f t l 40)", "(f t l 30)", "(f t 0)",    "(f t r 30)", "(f t r 40)", "(f b l 50)",
    "(f b l 40)", "(f b 0)",    "(f b r 40)", "(f l 0)",    "(f r 0)",    "(f r t 30)",
};

// A see of the given cycle with 20 players, the ball and 30 flags at seeded places.
std::string Sight(int cycle, std::mt19937& rng)
{
    std::uniform_real_distribution<double> distance(1.0, 60.0);
    std::uniform_int_distribution<int> direction(-45, 45);
    std::uniform_real_distribution<double> change(-1.0, 1.0);
    char part[160];
    std::string text = "(see " + std::to_string(cycle);
    for (const char* flag : kFlags) {
        std::snprintf(part, sizeof part, " (%s %.1f %d)", flag, distance(rng), direction(rng));
        text += part;
    }
    std::snprintf(part, sizeof part, " ((b) %.1f %d %.2f %.1f)", distance(rng), direction(rng),
                  change(rng), change(rng) * 10);
    text += part;
    for (int i = 0; i < 20; ++i) {
        const bool ours = i < 10;
        std::snprintf(part, sizeof part, " ((p \"%s\" %d%s) %.1f %d %.2f %.1f %d %d)",
                      ours ? "Mine" : "Theirs", i % 10 + 1, i % 10 == 0 ? " goalie" : "",
                      distance(rng), direction(rng), change(rng), change(rng) * 10,
                      direction(rng) * 4, direction(rng));
        text += part;
    }
    return text + ")";
}

// The server's clock. It runs on through all the runs of every benchmark here: a cycle
// older than the last see is one the player no longer reads.
int next_cycle = 1;

Sensory& Ready()
{
    ServerParam::instance().sim_st = 100;
    Sensory& sensory = Perceptron::sensory;
    const std::string first =
        "(sense_body " + std::to_string(next_cycle++) + " (view_mode high normal))";
    sensory.Parse(first.c_str());
    return sensory;
}

// Sights the player dropped unread as a datagram delivered twice: a figure
// over them measures the drop, not the parse.
long sights_dropped = 0;

// The parse of one see as the player does it on its arrival. Every benchmark of the
// sight goes through here.
void ParseSee(Sensory& sensory, const std::string& text)
{
    sensory.Parse(text.c_str());
    if (!sensory.LastMsgIsSight())
        ++sights_dropped;
}

// Texts of a new cycle each, made ahead of their calls, batch by batch: the same text
// again within a cycle is a datagram the network delivered twice, which the player drops
// unread, and a repeated cycle would stand for a stopped clock, which shifts every
// history back.
class Arrivals {
public:
    explicit Arrivals(std::string (*make)(int cycle)) : make_(make) {}

    // The next text; refills the batch out of the timing when it is used up.
    const std::string& Next(benchmark::State& state)
    {
        if (next_ == texts_.size()) {
            state.PauseTiming();
            texts_.clear();
            for (int i = 0; i < kBatch; ++i)
                texts_.push_back(make_(next_cycle++));
            next_ = 0;
            state.ResumeTiming();
        }
        return texts_[next_++];
    }

private:
    static constexpr int kBatch = 4096;
    std::string (*make_)(int);
    std::vector<std::string> texts_;
    std::size_t next_ = 0;
};

// One sense_body per cycle, as the server sends them.
void SenseBody(benchmark::State& state)
{
    Sensory& sensory = Ready();
    Arrivals arrivals(
        [](int cycle) { return "(sense_body " + std::to_string(cycle) + kSenseBody; });
    for (auto _ : state)
        sensory.Parse(arrivals.Next(state).c_str());
}
BENCHMARK(SenseBody)->Name("player Sensory::Parse: sense_body")->Unit(benchmark::kMicrosecond);

// One see per cycle; the sight of every cycle the same scene, at seeded places.
void See(benchmark::State& state)
{
    Sensory& sensory = Ready();
    Arrivals arrivals([](int cycle) {
        std::mt19937 rng(15u);
        return Sight(cycle, rng);
    });
    for (auto _ : state)
        ParseSee(sensory, arrivals.Next(state));
}
BENCHMARK(See)
    ->Name("player Sensory::Parse: see, 20 players, ball, 30 flags")
    ->Unit(benchmark::kMicrosecond);

// Each of 1,000 seeded sights parsed once, timed one by one.
void SeeDistribution()
{
    Sensory& sensory = Ready();
    std::mt19937 rng(20261215u);
    std::vector<std::string> sights;
    for (int i = 0; i < bench::SetSize(1000); ++i)
        sights.push_back(Sight(next_cycle++, rng));
    std::vector<double> microseconds;
    for (const std::string& text : sights)
        microseconds.push_back(bench::Micro([&] { ParseSee(sensory, text); }));
    bench::Distribution("player Sensory::Parse: see, 1,000 seeded sights", microseconds);
}

}  // namespace

int main(int argc, char** argv)
{
    const int status = bench::RunRegistered(argc, argv);
    SeeDistribution();
    if (sights_dropped > 0) {
        std::fprintf(stderr, "player_sensory: %ld sights were dropped, not parsed\n",
                     sights_dropped);
        return 1;
    }
    return status;
}
