// Writes the team's four kick-planning weight tables into a folder:
//
//   kicktables OUT      (writes OUT/kick_oa_a .. OUT/kick_oa_d)
//
// The committed tables under data/ are what `kicktables data` writes.
//
// The planner (skills/kickplanner.h) searches the 5 x 24 grid of ball
// positions around the body, in the frame where the wanted kick runs along
// +x. From each cell it tries the successor cells in the order of their
// weights, highest first, and among the open nodes it takes the one of lowest
// weight minus 0.09 per kick made; with every weight below 0.09 it dives along
// the first reachable successor and asks at each node whether one last kick
// gives the wanted velocity.
//
// So the weight of the move from cell s to cell t counts how often, over
// sampled kick states, that move leads to a plan: for each state (a still
// ball at s, a body facing, a wanted speed of the table's band) the planner
// itself, in grid order, is asked whether one kick takes the ball from s to t
// and, from the ball at t moving as that kick leaves it, whether one more
// kick gives the velocity (2 points) or a search finds a plan (1 point). The
// weight is 0.08 x the mean points / 2; moves of equal weight keep grid order.
// Table a serves wanted speeds up to 1.5, b up to 2.0, c up to 2.5 and d the
// fastest kicks (and slower ones with the body turned away), as the kick skill
// chooses them. The grid and the kick model are those of the default server
// parameters and the default player type at full effort. Each file starts
// with two numbers the planner reads and does not use (the table's index and
// the top of its band), then holds the 120 x 120 weights, source cells in
// grid order, one line each.
#include <cstdio>
#include <iostream>  // the standard streams are ready before the tactics parse
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "simserver/serverparam.h"
#include "skills/kickplanner.h"
#include "worldmodel/worldmodel.h"

namespace {

using V = TVector<float>;

struct Band {
    char letter;
    std::vector<float> speeds;
};

const Band kBands[] = {
    {'a', {1.0f, 1.25f, 1.5f}},
    {'b', {1.6f, 1.8f, 2.0f}},
    {'c', {2.1f, 2.3f, 2.5f}},
    {'d', {2.3f, 2.5f, 2.7f}},
};

constexpr float kScale = 0.08f;

std::string Table(MyOA& oa, int index, const Band& band)
{
    const float decay = static_cast<float>(ServerParam::instance().bdecay);
    std::string text;
    char number[32];
    std::snprintf(number, sizeof(number), "%d %.6f\n", index, band.speeds.back());
    text += number;
    for (int s = 0; s < kpos::kCells; ++s) {
        const V from = oa.getkickpos(s / MyOA::kDirs, s % MyOA::kDirs).pos;
        std::vector<int> points(kpos::kCells, 0);
        int samples = 0;
        for (float facing = -135.0f; facing <= 180.0f; facing += 45.0f) {
            for (const float speed : band.speeds) {
                const V wanted = Polar2Vector(speed, 0.0f);
                for (int t = 0; t < kpos::kCells; ++t) {
                    const V to = oa.getkickpos(t / MyOA::kDirs, t % MyOA::kDirs).pos;
                    if (!oa.Canreachpos(from, V(0, 0), facing, to, nullptr))
                        continue;
                    oa.SetInitState(to, (to - from) * decay, V(0, 0), facing);
                    oa.SetDesirevel(wanted);
                    if (oa.IsTarget())
                        points[t] += 2;
                    else if (oa.FindOptimalway())
                        points[t] += 1;
                }
                ++samples;
            }
        }
        for (int t = 0; t < kpos::kCells; ++t) {
            std::snprintf(number, sizeof(number), "%s%.6f", t == 0 ? "" : " ",
                          kScale * points[t] / (2.0f * samples));
            text += number;
        }
        text += '\n';
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kicktables OUT\n");
        return 2;
    }
    const std::string out = argv[1];
    wm::Self.ChangeType(0);
    wm::Self.effort = 1.0f;
    MyOA oa;
    oa.Initvpos("");
    for (int i = 0; i < 4; ++i) {
        const std::string path = out + "/kick_oa_" + kBands[i].letter;
        const std::string text = Table(oa, i, kBands[i]);
        std::FILE* f = std::fopen(path.c_str(), "w");
        const bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (f == nullptr || std::fclose(f) != 0 || !ok) {
            std::fprintf(stderr, "kicktables: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
