// Writes the defensive assignment's three priority nets, trained with the
// player's own BPN on samples of the readable priority functions below:
//
//     dfnets [FOLDER]      (writes FOLDER/Mark_weight, Block_weight, fmpriority)
//
// The committed files under data/ are what `dfnets data` writes. Every
// input is the one the player gives the net: the opponent's threat (the
// defensive sensitivity, 0 to 1) and the deviation from the formation point
// and the distance to cover, both in metres divided by 45; the formation net
// takes the defensive sensitivity of the formation point alone. The outputs
// stay within 0.15 to 0.85, so the priorities (o - 0.1) x 1.25 stay in [0, 1].
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/bpn.h"
#include "foundation/smp_func.h"

namespace {

// A higher threat, a shorter run and a smaller deviation give more.
double MarkPriority(double threat, double deviation, double distance)
{
    const double t = std::min(1.0, std::max(0.0, threat));
    const double score = (0.3 + 0.7 * t) * std::exp(-3.0 * distance) * std::exp(-2.0 * deviation);
    return 0.15 + 0.7 * score;
}

// A block matters more than a mark: the deviation counts less.
double BlockPriority(double threat, double deviation, double distance)
{
    const double t = std::min(1.0, std::max(0.0, threat));
    const double score = (0.4 + 0.6 * t) * std::exp(-2.5 * distance) * std::exp(-1.0 * deviation);
    return 0.15 + 0.7 * score;
}

// The more dangerous the formation point, the more it counts to hold it.
double FormationPriority(double sensitivity)
{
    const double s = std::min(1.0, std::max(0.0, sensitivity));
    return 0.15 + 0.7 * s;
}

// A fixed linear congruential source, so the initial weights never depend
// on the C library's generator.
std::uint32_t seed_state = 1;
int SeededSource()
{
    seed_state = seed_state * 1103515245u + 12345u;
    return static_cast<int>((seed_state >> 1) & 0x7fffffffu);
}

struct Samples {
    std::vector<double> in;
    std::vector<double> out;
    int count = 0;
};

Samples ThreeInputSamples(double (*f)(double, double, double))
{
    Samples s;
    for (int a = 0; a <= 5; ++a)
        for (int b = 0; b <= 4; ++b)
            for (int c = 0; c <= 4; ++c) {
                const double threat = a / 5.0;
                const double dev = b / 5.0;
                const double dist = c / 5.0;
                s.in.insert(s.in.end(), {threat, dev, dist});
                s.out.push_back(f(threat, dev, dist));
                ++s.count;
            }
    return s;
}

Samples OneInputSamples(double (*f)(double))
{
    Samples s;
    for (int a = -2; a <= 12; ++a) {
        const double x = a / 10.0;
        s.in.push_back(x);
        s.out.push_back(f(x));
        ++s.count;
    }
    return s;
}

bool TrainAndWrite(const Samples& s, int inputs, int hidden, unsigned seed, int epochs,
                   const std::string& path)
{
    seed_state = seed;
    BPN net;
    const int sizes[3] = {inputs, hidden, 1};
    if (!net.Initialize(3, sizes))
        return false;
    net.SetFunctype(BPN::tansig, 1);
    net.SetFunctype(BPN::logsig, 2);
    net.RandomWeights(-0.5, 0.5);
    net.SetLearningRate(0.2);
    net.SetMomentum(0.5);
    net.SetTrainParam(epochs, 0.0, 0.0, 1);
    net.BatchTrain(s.count, s.in.data(), s.out.data(), false);
    std::ofstream file(path, std::ios::binary);
    net.PrintSpecial(file);
    file << '\n';
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : ".";
    SetUniformSource(SeededSource);
    const bool ok =
        TrainAndWrite(ThreeInputSamples(MarkPriority), 3, 6, 28, 500, folder + "/Mark_weight") &&
        TrainAndWrite(ThreeInputSamples(BlockPriority), 3, 6, 29, 500, folder + "/Block_weight") &&
        TrainAndWrite(OneInputSamples(FormationPriority), 1, 3, 30, 2000, folder + "/fmpriority");
    if (!ok) {
        std::fprintf(stderr, "dfnets: cannot write the nets into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
