// Writes the team's trained nets into a folder:
//
//   makenets ROOT OUT
//
// ROOT is the repository's root: the option file data/player.conf is read
// from there, and with it the formation, the role types and the team-mates'
// character values it names. OUT receives five weight files:
//
//   FMDefenseweight, FMOffenseweight  the backs' formation nets (4 in, 2 out),
//                                     trained on the role-type grid points of
//                                     the backs (and, for the defensive net,
//                                     of the central midfielders)
//   OffSenweight, DF_Senweight        the sensitivity nets (2 in, 1 out),
//                                     trained on AttackValueOf and
//                                     SensitivityOf below
//   CBweight                          the interception control net (2 in,
//                                     1 out), trained on RaceWinChance below
//
// Every net is trained by the player's own BPN from a fixed seed, so a rerun
// writes the same bytes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <iostream>  // the standard streams are ready before the tactics parse
#include <string>
#include <utility>
#include <vector>

#include "foundation/bpn.h"
#include "foundation/clientparam.h"
#include "foundation/paramreaderutil.h"
#include "foundation/smp_func.h"
#include "serverlink/options.h"
#include "worldmodel/player.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr double kHalfLength = 52.5;
constexpr double kHalfWidth = 34.0;

// ---- The readable functions the small nets learn ------------------------------

// How much a point concerns the goal at goal_x (on the centre line y = 0):
// 0.95 at the goal, falling evenly with the distance from it to 0.1 at the
// far corner (the distance rounded off within a few metres of the goal).
double SensitivityOf(double x, double y, double goal_x)
{
    const double d = std::sqrt((x - goal_x) * (x - goal_x) + y * y + 25.0) - 5.0;
    return 0.95 - 0.85 * d / 106.0;
}

// How far, in metres, a point is from the opponents' goal as an attack sees
// it, for a point dx in front of their goal line and y across. Within a
// penalty area's depth of the goal line the distance across counts fully:
// there the way to the goal's centre is what matters. Farther out it counts
// by the share 16.5 / dx (a third at the halfway line), so that how far up
// the pitch the ball is matters more than where across it, and a run down
// the wing gains about as much as one toward the middle.
double AttackDistance(double dx, double y)
{
    const double across = y * std::fmin(1.0, 16.5 / std::fmax(dx, 16.5));
    return std::sqrt(dx * dx + across * across + 25.0) - 5.0;
}

// The offensive value of a point on the pitch: 0.95 at the opponents' goal
// (x = half-length), falling evenly with the attack distance to 0.1 at the
// corners of the own goal line.
double AttackValueOf(double x, double y)
{
    const double far = AttackDistance(2.0 * kHalfLength, kHalfWidth);
    return 0.95 - 0.85 * AttackDistance(kHalfLength - x, y) / far;
}

// The chance that the side needing fewer cycles reaches the ball first, for a
// lead of `lead` cycles in a race of `fastest` cycles: an even race at no
// lead, and a lead counts less the longer the race is.
double RaceWinChance(double lead, double fastest)
{
    return 0.5 + 0.45 * (1.0 - std::exp(-lead / (1.0 + fastest / 4.0)));
}

// ---- Samples -----------------------------------------------------------------

struct Samples {
    int inputs = 0;
    int outputs = 0;
    std::vector<double> in;
    std::vector<double> target;

    void Add(std::initializer_list<double> x, std::initializer_list<double> t)
    {
        in.insert(in.end(), x);
        target.insert(target.end(), t);
    }
    int Count() const { return inputs == 0 ? 0 : static_cast<int>(in.size()) / inputs; }
};

// Ball positions over the pitch: the lattice of the role-type grids (the
// ball positions their points are given for) and the midpoints between, as
// far as they lie on the pitch, and the pitch's edges and corners.
std::vector<float> LatticeLine(const float* values, int count, float half)
{
    std::vector<float> line = {-half};
    for (int i = 0; i < count; ++i) {
        const float mid = i > 0 ? (values[i - 1] + values[i]) / 2.0f : -half;
        if (std::fabs(mid) < half)
            line.push_back(mid);
        if (std::fabs(values[i]) < half)
            line.push_back(values[i]);
    }
    line.push_back(half);
    return line;
}

std::vector<TVector<float>> BallLattice()
{
    std::vector<TVector<float>> balls;
    for (const float x : LatticeLine(SBP_DX, kSbpRows, static_cast<float>(kHalfLength))) {
        for (const float y : LatticeLine(SBP_DY, kSbpColumns, static_cast<float>(kHalfWidth)))
            balls.emplace_back(x, y);
    }
    return balls;
}

// The inputs and the net's view of a player's grid point, as the formation
// builds them: side value s from the leftness by the ball's side, the second
// input and output mirrored so that the net sees one half of the pitch.
struct FormationPlayer {
    int number;
    float attackness;
    float leftness;
};

double SideValue(const FormationPlayer& p, float ball_y)
{
    return ball_y <= 0.0f ? p.leftness : 1.0f - p.leftness;
}

Samples DefensiveSamples(const std::vector<FormationPlayer>& players)
{
    Samples s{4, 2, {}, {}};
    for (const FormationPlayer& p : players) {
        for (const TVector<float>& b : BallLattice()) {
            const TVector<float> q =
                wm::formationset.GetStrategicPosition(SBP_DEFENSIVE, b, p.number);
            const double y = b.y > 0.0f ? q.y : -q.y;
            s.Add({b.x / kHalfLength, std::fabs(b.y) / kHalfWidth, p.attackness, SideValue(p, b.y)},
                  {q.x / kHalfLength, y / kHalfWidth});
        }
    }
    return s;
}

Samples OffensiveSamples(const std::vector<FormationPlayer>& players)
{
    Samples s{4, 2, {}, {}};
    for (const FormationPlayer& p : players) {
        for (const TVector<float>& b : BallLattice()) {
            const TVector<float> q =
                wm::formationset.GetStrategicPosition(SBP_OFFENSIVE, b, p.number);
            const double y = b.y > 0.0f ? -q.y : q.y;
            s.Add(
                {b.x / kHalfLength, -std::fabs(b.y) / kHalfWidth, p.attackness, SideValue(p, b.y)},
                {q.x / kHalfLength, y / kHalfWidth});
        }
    }
    return s;
}

// The defensive net's output o gives the sensitivity (o - 0.1) x 1.25, the
// offensive net's 0.5 + 0.5 x 1.111 x o; the samples hold the o that gives
// SensitivityOf (of the own goal) and AttackValueOf. The inputs are the points as the field summary
// scales them.
Samples DefensiveSensitivitySamples()
{
    Samples s{2, 1, {}, {}};
    for (int i = 0; i <= 30; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double x = -kHalfLength + i * 3.5;
            const double y = j * 3.4;
            s.Add({x / 52.5, y / 34.0}, {SensitivityOf(x, y, -kHalfLength) / 1.25 + 0.1});
        }
    }
    return s;
}

Samples OffensiveSensitivitySamples()
{
    Samples s{2, 1, {}, {}};
    for (int i = 0; i <= 30; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double x = -kHalfLength + i * 3.5;
            const double y = j * 3.5;
            s.Add({x / 52.5, y / 35.0}, {(AttackValueOf(x, y) - 0.5) / (0.5 * 1.111)});
        }
    }
    return s;
}

Samples ControlSamples()
{
    Samples s{2, 1, {}, {}};
    for (int lead = 0; lead <= 30; ++lead) {
        for (int fastest = 0; fastest <= 30; fastest += 2) {
            s.Add({lead / 10.0, fastest / 10.0}, {RaceWinChance(lead, fastest)});
        }
    }
    return s;
}

// ---- Training ----------------------------------------------------------------

// A small linear congruential generator behind the network's uniform draws.
unsigned long long g_state = 0;

int SeededDraw()
{
    g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((g_state >> 33) & 0x7fffffffULL);
}

// The weights of a three-layer net as plain numbers: hidden[u][i] and
// output[o][u] with the bias at index 0, and the text that restores them.
struct Weights {
    std::vector<std::vector<double>> hidden;
    std::vector<std::vector<double>> output;
};

Weights WeightsOf(const BPN& net)
{
    Weights w;
    for (int layer = 1; layer <= 2; ++layer) {
        auto& rows = layer == 1 ? w.hidden : w.output;
        for (int u = 1; u <= net.Units(layer); ++u) {
            rows.emplace_back();
            for (int i = 0; i <= net.Units(layer - 1); ++i)
                rows.back().push_back(net.Weight(layer, u, i));
        }
    }
    return w;
}

std::string NetText(const std::vector<std::vector<std::vector<double>>>& layers,
                    const std::vector<const char*>& functions)
{
    std::string text = std::to_string(layers.size() + 1) + "\n";
    text += std::to_string(layers.front().front().size() - 1) + " ";
    for (const auto& rows : layers)
        text += std::to_string(rows.size()) + " ";
    text += "\n";
    char number[32];
    for (const auto& rows : layers) {
        for (std::size_t i = 0; i < rows.front().size(); ++i) {
            for (const auto& row : rows) {
                std::snprintf(number, sizeof(number), "%.7g ",
                              static_cast<double>(static_cast<float>(row[i])));
                text += number;
            }
            text += "\n";
        }
    }
    for (const char* f : functions)
        text += std::string(f) + "\n";
    return text;
}

// Solves the output layer (purelin) exactly for the hidden layer the net has
// learnt: least squares over the samples, one output at a time, with a
// little ridge so that the normal equations stay regular.
void FitOutputLayer(BPN& net, const Samples& s)
{
    Weights w = WeightsOf(net);
    BPN hidden;
    hidden.RestoreNetFromString(NetText({w.hidden}, {"tansig"}).c_str());
    const int h = static_cast<int>(w.hidden.size());
    const int m = h + 1;
    std::vector<double> features(static_cast<std::size_t>(h));
    std::vector<double> a(static_cast<std::size_t>(m * m), 0.0);
    std::vector<std::vector<double>> b(w.output.size(), std::vector<double>(m, 0.0));
    for (int k = 0; k < s.Count(); ++k) {
        hidden.SimulateNet(&s.in[static_cast<std::size_t>(k * s.inputs)], features.data());
        std::vector<double> f(1, 1.0);
        f.insert(f.end(), features.begin(), features.end());
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j)
                a[static_cast<std::size_t>(i * m + j)] += f[i] * f[j];
            for (std::size_t o = 0; o < b.size(); ++o)
                b[o][i] += f[i] * s.target[static_cast<std::size_t>(k * s.outputs) + o];
        }
    }
    for (int i = 0; i < m; ++i)
        a[static_cast<std::size_t>(i * m + i)] += 1e-6 * s.Count();
    for (std::size_t o = 0; o < b.size(); ++o) {
        // Gaussian elimination with partial pivoting on a copy.
        std::vector<double> q = a;
        std::vector<double> r = b[o];
        for (int c = 0; c < m; ++c) {
            int pivot = c;
            for (int i = c + 1; i < m; ++i) {
                if (std::fabs(q[static_cast<std::size_t>(i * m + c)]) >
                    std::fabs(q[static_cast<std::size_t>(pivot * m + c)]))
                    pivot = i;
            }
            for (int j = 0; j < m; ++j)
                std::swap(q[static_cast<std::size_t>(c * m + j)],
                          q[static_cast<std::size_t>(pivot * m + j)]);
            std::swap(r[c], r[pivot]);
            for (int i = c + 1; i < m; ++i) {
                const double factor =
                    q[static_cast<std::size_t>(i * m + c)] / q[static_cast<std::size_t>(c * m + c)];
                for (int j = c; j < m; ++j)
                    q[static_cast<std::size_t>(i * m + j)] -=
                        factor * q[static_cast<std::size_t>(c * m + j)];
                r[i] -= factor * r[c];
            }
        }
        for (int i = m - 1; i >= 0; --i) {
            double v = r[i];
            for (int j = i + 1; j < m; ++j)
                v -= q[static_cast<std::size_t>(i * m + j)] * w.output[o][j];
            w.output[o][i] = v / q[static_cast<std::size_t>(i * m + i)];
        }
    }
    net.RestoreNetFromString(NetText({w.hidden, w.output}, {"tansig", "purelin"}).c_str());
}

// Largest output error over the samples, in output units.
double WorstError(BPN& net, const Samples& s)
{
    double worst = 0.0;
    std::vector<double> out(static_cast<std::size_t>(s.outputs));
    for (int k = 0; k < s.Count(); ++k) {
        net.SimulateNet(&s.in[static_cast<std::size_t>(k * s.inputs)], out.data());
        for (int o = 0; o < s.outputs; ++o) {
            worst =
                std::fmax(worst, std::fabs(out[static_cast<std::size_t>(o)] -
                                           s.target[static_cast<std::size_t>(k * s.outputs + o)]));
        }
    }
    return worst;
}

double RmsError(BPN& net, const Samples& s)
{
    double sum = 0.0;
    std::vector<double> out(static_cast<std::size_t>(s.outputs));
    for (int k = 0; k < s.Count(); ++k) {
        net.SimulateNet(&s.in[static_cast<std::size_t>(k * s.inputs)], out.data());
        for (int o = 0; o < s.outputs; ++o) {
            const double e = out[static_cast<std::size_t>(o)] -
                             s.target[static_cast<std::size_t>(k * s.outputs + o)];
            sum += e * e;
        }
    }
    return std::sqrt(sum / (s.Count() * s.outputs));
}

struct Stage {
    double rate;
    int epochs;
};

// Back-propagation in stages of falling learning rate, each followed by the
// exact fit of the output layer.
BPN Train(const Samples& s, int hidden, unsigned long long seed, const std::vector<Stage>& stages)
{
    g_state = seed;
    SetUniformSource(SeededDraw);
    BPN net;
    const int sizes[3] = {s.inputs, hidden, s.outputs};
    net.Initialize(3, sizes);
    net.SetFunctype(BPN::tansig, 1);
    net.SetFunctype(BPN::purelin, 2);
    net.RandomWeights(-1.0, 1.0);
    FitOutputLayer(net, s);
    for (const Stage& stage : stages) {
        net.SetLearningRate(stage.rate);
        net.SetMomentum(0.5);
        net.SetTrainParam(stage.epochs, 0.0, 0.0, 1);
        net.BatchTrain(s.Count(), s.in.data(), s.target.data(), true);
        FitOutputLayer(net, s);
    }
    return net;
}

// The weight file: the layer count, the unit counts, per layer and input (bias
// first) the weights of every unit, then the activation names.
std::string WeightFileText(const BPN& net)
{
    const Weights w = WeightsOf(net);
    return NetText({w.hidden, w.output}, {"tansig", "purelin"});
}

bool WriteNet(const std::string& dir, const char* name, BPN& net, const Samples& s)
{
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::fprintf(stderr, "makenets: cannot write %s\n", path.c_str());
        return false;
    }
    const std::string text = WeightFileText(net);
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    std::fclose(f);
    std::fprintf(stderr, "%s: %d samples, error rms %.4f, worst %.4f, %zu bytes\n", name, s.Count(),
                 RmsError(net, s), WorstError(net, s), text.size());
    return ok;
}

// The formation's players of one kind by the role letters of their slots.
std::vector<FormationPlayer> PlayersWhere(bool (*fits)(const Role&))
{
    std::vector<FormationPlayer> players;
    for (int n = 2; n <= 11; ++n) {
        const tPlayerType* type = wm::formationset.GetPlayerType(n);
        if (type == nullptr)
            continue;
        Role role;
        role.SetRole(n, type->name.c_str());
        if (fits(role))
            players.push_back({n, FieldParam::Getattackness(n), FieldParam::Getleftness(n)});
    }
    return players;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makenets ROOT OUT\n");
        return 2;
    }
    const std::string root = argv[1];
    const std::string out = argv[2];

    OurParamReader reader;
    for (const option_t* row = option_table; row->name[0] != '\0'; ++row)
        reader.AddItem(*row);
    reader.GetOptions((root + "/data/player.conf").c_str());
    wm::playertypelib.SetPlayerTypes((root + "/" + ClientParam::playertype_file).c_str());
    wm::formationset.SetFormation((root + "/" + ClientParam::formation_file).c_str());

    const std::vector<FormationPlayer> backs =
        PlayersWhere([](const Role& r) { return r.IsBack(); });
    const std::vector<FormationPlayer> defenders =
        PlayersWhere([](const Role& r) { return r.IsBack() || (r.IsMidFielder() && r.IsMid()); });
    if (backs.empty()) {
        std::fprintf(stderr, "makenets: the formation has no backs\n");
        return 1;
    }

    const std::vector<Stage> formation_stages = {
        {0.05, 60}, {0.0125, 60}, {0.003, 60}, {0.0008, 60}};
    const std::vector<Stage> small_stages = {{0.02, 150}, {0.005, 100}, {0.001, 50}};

    const Samples defensive = DefensiveSamples(defenders);
    const Samples offensive = OffensiveSamples(backs);
    const Samples df_sen = DefensiveSensitivitySamples();
    const Samples off_sen = OffensiveSensitivitySamples();
    const Samples control = ControlSamples();

    BPN fm_defense = Train(defensive, 20, 101, formation_stages);
    BPN fm_offense = Train(offensive, 20, 102, formation_stages);
    BPN off_net = Train(off_sen, 10, 103, small_stages);
    BPN df_net = Train(df_sen, 10, 104, small_stages);
    BPN cb_net = Train(control, 10, 105, small_stages);

    bool ok = WriteNet(out, "FMDefenseweight", fm_defense, defensive);
    ok = WriteNet(out, "FMOffenseweight", fm_offense, offensive) && ok;
    ok = WriteNet(out, "OffSenweight", off_net, off_sen) && ok;
    ok = WriteNet(out, "DF_Senweight", df_net, df_sen) && ok;
    ok = WriteNet(out, "CBweight", cb_net, control) && ok;
    return ok ? 0 : 1;
}
