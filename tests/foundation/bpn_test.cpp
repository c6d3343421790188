/*
 * Tests the BPN feed-forward net end to end: restoring it from the one-line text and the weight
 * file, printing it back, running it forward, copying it, refusing bad or wrongly shaped input,
 * and batch training. Both text forms list the layer count, the unit counts, then each layer's
 * weights row by row, bias row first, and one function name for each layer past the input.
 * Training tests swap in a counting generator through SetUniformSource and put the previous one
 * back afterwards, so draws can be counted.
 */
#include "foundation/bpn.h"
#include "foundation/smp_func.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 2 inputs, 2 logsig hidden units, 1 purelin output; weights exact in float.
const char* const kOneLine =
    "3_2_2_1_0.125_-0.25_0.5_-0.375_0.25_0.75_0.0625_1.5_-2_logsig_purelin_";
// The same net as kOneLine with one line per input row: row 0 holds the biases of both hidden
// units (0.125, -0.25), rows 1 and 2 the input weights. Weight(l, u, i) reads row i, unit u.
const char* const kWeightFile =
    "3\n2 2 1 \n0.125 -0.25 \n0.5 -0.375 \n0.25 0.75 \n0.0625 \n1.5 \n-2 \nlogsig\npurelin\n";

// Puts a carriage return before every newline, so the restore tests also read a file written with
// CRLF line ends.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// The reference logsig used to check the forward pass by hand.
double Logistic(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

// A file in a fresh folder under the system's temp dir, removed afterwards.
class TempFile {
public:
    // The process id and a serial that grows with each file keep the folders apart, both within
    // one run and across parallel runs.
    explicit TempFile(const std::string& content)
    {
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("bpn_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(dir_);
        path_ = (dir_ / "weights").string();
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile()
    {
        // An error_code overload is used, so a failed removal is ignored instead of throwing from
        // a destructor.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    const char* path() const { return path_.c_str(); }

private:
    fs::path dir_;
    std::string path_;
};

std::string Printed(const BPN& net)
{
    std::ostringstream out;
    net.PrintSpecial(out);
    return out.str();
}

// Unit counts are compared for every layer, including the input. Weights start at index 0 (the
// bias) and end at the unit count of the layer below; functions are compared from layer 1.
void ExpectSameNet(const BPN& a, const BPN& b)
{
    ASSERT_EQ(a.LayerCount(), b.LayerCount());
    for (int l = 0; l < a.LayerCount(); ++l)
        ASSERT_EQ(a.Units(l), b.Units(l));
    for (int l = 1; l < a.LayerCount(); ++l) {
        EXPECT_EQ(a.Functype(l), b.Functype(l));
        for (int u = 1; u <= a.Units(l); ++u) {
            for (int i = 0; i <= a.Units(l - 1); ++i)
                EXPECT_EQ(a.Weight(l, u, i), b.Weight(l, u, i));
        }
    }
}

TEST(BPNRestoreTest, OneLineTextAndWeightFileGiveTheSameNet)
{
    BPN from_text;
    ASSERT_TRUE(from_text.RestoreNetFromString(kOneLine));
    EXPECT_EQ(from_text.LayerCount(), 3);
    EXPECT_EQ(from_text.InputCount(), 2);
    EXPECT_EQ(from_text.OutputCount(), 1);
    EXPECT_EQ(from_text.Weight(1, 1, 0), 0.125);
    EXPECT_EQ(from_text.Weight(1, 2, 0), -0.25);
    EXPECT_EQ(from_text.Weight(1, 1, 1), 0.5);
    EXPECT_EQ(from_text.Weight(1, 2, 2), 0.75);
    EXPECT_EQ(from_text.Weight(2, 1, 2), -2.0);
    EXPECT_EQ(from_text.Functype(1), BPN::logsig);
    EXPECT_EQ(from_text.Functype(2), BPN::purelin);

    for (const std::string& content : {std::string(kWeightFile), WithCrLf(kWeightFile)}) {
        TempFile file(content);
        BPN from_file;
        ASSERT_TRUE(from_file.RestoreNet(file.path()));
        ExpectSameNet(from_text, from_file);
        BPN from_file_text;
        ASSERT_TRUE(from_file_text.RestoreNetFromString(content.c_str()));
        ExpectSameNet(from_text, from_file_text);
    }
    // Printing gives back exactly the one-line text, so the two forms round-trip.
    EXPECT_EQ(Printed(from_text), kOneLine);
}

TEST(BPNRunTest, ForwardPassMatchesAHandComputation)
{
    BPN net;
    ASSERT_TRUE(net.RestoreNetFromString(kOneLine));
    const double in[2] = {1.0, 2.0};
    double out[1] = {99.0};
    ASSERT_TRUE(net.SimulateNet(in, out));
    // The hidden sums are 0.125 + 0.5 + 0.5 = 1.125 and -0.25 - 0.375 + 1.5 = 0.875; the purelin
    // output is their weighted sum plus the bias 0.0625.
    const double h1 = Logistic(0.125 + 0.5 * 1.0 + 0.25 * 2.0);
    const double h2 = Logistic(-0.25 - 0.375 * 1.0 + 0.75 * 2.0);
    EXPECT_DOUBLE_EQ(out[0], 0.0625 + 1.5 * h1 - 2.0 * h2);

    // Several samples end to end.
    const double ins[4] = {0.0, 0.0, 1.0, 2.0};
    double outs[2] = {};
    // Two samples are packed row after row, two inputs each; the second sample repeats {1, 2}, so
    // it must match out[0].
    ASSERT_TRUE(net.SimulateNet(2, ins, outs));
    EXPECT_DOUBLE_EQ(outs[0], 0.0625 + 1.5 * Logistic(0.125) - 2.0 * Logistic(-0.25));
    EXPECT_DOUBLE_EQ(outs[1], out[0]);
}

TEST(BPNRunTest, PurelinWithZeroInputsGivesTheBiasAndTansigIsTanh)
{
    BPN net;
    // This text has two layers, so it has one function name: 3 inputs, 2 outputs, biases 0.5 and
    // -1.5, then the rows {1, 2}, {3, 4}, {5, 6}.
    ASSERT_TRUE(net.RestoreNetFromString("2_3_2_0.5_-1.5_1_2_3_4_5_6_purelin_"));
    const double zeros[3] = {0, 0, 0};
    double out[2] = {};
    ASSERT_TRUE(net.SimulateNet(zeros, out));
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_DOUBLE_EQ(out[1], -1.5);

    BPN tan_net;
    ASSERT_TRUE(tan_net.RestoreNetFromString("2_1_1_0.25_0.5_tansig_"));
    const double x[1] = {0.8};
    ASSERT_TRUE(tan_net.SimulateNet(x, out));
    EXPECT_NEAR(out[0], std::tanh(0.25 + 0.5 * 0.8), 1e-12);
}

TEST(BPNRunTest, NetWithoutLayersWritesZerosAndSaysSo)
{
    BPN net;
    // The restore fails on a missing file, so the net is left with no layers, and running it must
    // report failure.
    EXPECT_FALSE(net.RestoreNet("no such weight file", BPN::NetShape{2, 2}));
    const double in[2] = {1, 2};
    double out[3] = {7, 7, 7};
    EXPECT_FALSE(net.SimulateNet(in, out));
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 7.0);  // only the expected outputs are written
    EXPECT_TRUE(net.IsEmpty());
}

TEST(BPNRunTest, CopyRunsOnItsOwnLayers)
{
    auto original = std::make_unique<BPN>();
    ASSERT_TRUE(original->RestoreNetFromString(kOneLine));
    BPN copy(*original);
    BPN assigned;
    assigned = *original;
    const double in[2] = {1.0, 2.0};
    double expected = 0, got = 0, got2 = 0;
    original->SimulateNet(in, &expected);
    // The original is destroyed before either copy runs, so both copies must own their layers to
    // give the same output.
    original.reset();
    ASSERT_TRUE(copy.SimulateNet(in, &got));
    ASSERT_TRUE(assigned.SimulateNet(in, &got2));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got2, expected);
}

// Each bad text fails and leaves a restored net exactly as it was.
TEST(BPNRestoreTest, MalformedTextsFailAndChangeNothing)
{
    const char* const bad[] = {
        "1_2_0.5_purelin_",                                                   // one layer
        "3_2_0_1_0.5_purelin_purelin_",                                       // a unit count of 0
        "3_2_-2_1_",                                                          // negative count
        "3_2_2_",                                                             // counts missing
        "3_2_2_1_0.125_-0.25_0.5_-0.375_0.25_0.75_0.0625_1.5_",               // a weight missing
        "3_2_2_1_0.125_-0.25_0.5_x_0.25_0.75_0.0625_1.5_-2_logsig_purelin_",  // not a number
        "3_2_2_1_0.125_-0.25_0.5_-0.375_0.25_0.75_0.0625_1.5_-2_logsig_",     // name missing
        "3_2_2_1_0.125_-0.25_0.5_-0.375_0.25_0.75_0.0625_1.5_-2_logsig_12_",  // no letters
        "3_2_2_1_0.125_-0.25_0.5_-0.375_0.25_0.75_0.0625_1.5_-2_logsig_linear_",  // unknown
        "2_99999_1_",  // beyond the unit bound
        "",
    };
    // A good net is restored first, so each failed restore can be checked against its printed text
    // and its counts.
    BPN net;
    ASSERT_TRUE(net.RestoreNetFromString("2_3_2_0.5_-1.5_1_2_3_4_5_6_purelin_"));
    const std::string before = Printed(net);
    for (const char* text : bad) {
        EXPECT_FALSE(net.RestoreNetFromString(text)) << text;
        EXPECT_EQ(Printed(net), before) << text;
        EXPECT_EQ(net.InputCount(), 3);
        EXPECT_EQ(net.OutputCount(), 2);
    }
    // Null for either the text or the file name is refused as well.
    EXPECT_FALSE(net.RestoreNetFromString(nullptr));
    EXPECT_FALSE(net.RestoreNet(nullptr));
    EXPECT_EQ(Printed(net), before);
}

TEST(BPNRestoreTest, TextOfAnotherShapeIsRefused)
{
    const char* const three_in = "2_3_2_0.5_-1.5_1_2_3_4_5_6_purelin_";
    const char* const two_in = "2_2_2_0.5_-1.5_1_2_3_4_purelin_";
    BPN net;
    // NetShape{2, 2} accepts only 2 inputs and 2 outputs. The third field bounds the hidden units,
    // so kOneLine's 2 hidden units fail against a bound of 1.
    ASSERT_TRUE(net.RestoreNetFromString(two_in, BPN::NetShape{2, 2}));
    const std::string before = Printed(net);
    EXPECT_FALSE(net.RestoreNetFromString(three_in, BPN::NetShape{2, 2}));
    EXPECT_FALSE(net.RestoreNetFromString(two_in, BPN::NetShape{2, 1}));
    EXPECT_FALSE(net.RestoreNetFromString(kOneLine, BPN::NetShape{2, 0, 1}));  // 2 units > bound 1
    EXPECT_EQ(Printed(net), before);
    // An output count of 0 here accepts the 2 outputs of three_in.
    EXPECT_TRUE(net.RestoreNetFromString(three_in, BPN::NetShape{3, 0}));
    TempFile file(kWeightFile);
    EXPECT_FALSE(net.RestoreNet(file.path(), BPN::NetShape{3, 1}));
    EXPECT_TRUE(net.RestoreNet(file.path(), BPN::NetShape{2, 1}));
}

TEST(BPNRestoreTest, LargeWeightFileRestoresWhole)
{
    BPN net;
    const int sizes[4] = {5, 20, 20, 2};
    ASSERT_TRUE(net.Initialize(4, sizes));
    net.RandomWeights(-1.0, 1.0);
    net.SetFunctype(BPN::tansig, 1);
    net.SetFunctype(BPN::logsig, 2);
    std::ostringstream text;
    // Nine significant digits write every float so that it reads back exactly, so the restored
    // weights must equal the float-rounded originals.
    text << "4\n5 20 20 2 \n" << std::setprecision(9);
    for (int l = 1; l < 4; ++l) {
        for (int i = 0; i <= sizes[l - 1]; ++i) {
            for (int u = 1; u <= sizes[l]; ++u)
                text << static_cast<float>(net.Weight(l, u, i)) << ' ';
            text << '\n';
        }
    }
    text << "tansig\nlogsig\npurelin\n";
    // 582 numbers (6, 21 and 21 rows) give a text of over 3000 bytes.
    ASSERT_GT(text.str().size(), 3000u);
    TempFile file(text.str());
    BPN restored;
    ASSERT_TRUE(restored.RestoreNet(file.path()));
    ASSERT_EQ(restored.LayerCount(), 4);
    EXPECT_EQ(restored.Functype(3), BPN::purelin);
    for (int l = 1; l < 4; ++l) {
        for (int u = 1; u <= sizes[l]; ++u) {
            for (int i = 0; i <= sizes[l - 1]; ++i) {
                ASSERT_EQ(restored.Weight(l, u, i),
                          static_cast<double>(static_cast<float>(net.Weight(l, u, i))));
            }
        }
    }
}

// A deterministic generator that counts its draws.
int draws = 0;
unsigned lcg_state = 1;
int CountingRand()
{
    ++draws;
    // A linear congruential step kept to 31 bits; its sequence is fixed, so training runs repeat
    // exactly.
    lcg_state = lcg_state * 1103515245u + 12345u;
    return static_cast<int>(lcg_state & 0x7fffffffu);
}

class BPNTrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        draws = 0;
        previous_ = SetUniformSource(&CountingRand);
        // One input, one output, both weights 0, purelin; the targets 1 + 2x for x = 0.0 to 0.9
        // make bias 1 and slope 2 the exact fit.
        ASSERT_TRUE(net.RestoreNetFromString("2_1_1_0_0_purelin_"));
        for (int k = 0; k < 10; ++k) {
            in[k] = k / 10.0;
            target[k] = 1.0 + 2.0 * in[k];
        }
    }
    void TearDown() override { SetUniformSource(previous_); }

    BPN net;
    double in[10];
    double target[10];
    UniformSource previous_ = nullptr;
};

TEST_F(BPNTrainTest, UpdateCountFollowsEpochsSamplesAndPeriod)
{
    struct Case {
        int epochs;
        double goal;
        int period;
        int last_update;
        int samples_drawn;
    };
    // result.epochs is the zero-based index of the last update. With period 5, two passes over 10
    // samples make 4 updates, so the index is 3 and 20 samples are drawn. One pass with period 3
    // stops after 9 draws; the tenth sample makes no update. A goal of 1e9 is met by the first
    // update, after 5 draws.
    const Case cases[] = {
        {2, 0.0, 5, 3, 20},  // 2 x 10 / 5 = 4 updates
        {2, 0.0, 0, 1, 20},  // period 0: all 10 samples per update
        {1, 0.0, 3, 2, 9},   // 10 / 3 = 3 updates
        {2, 1e9, 5, 0, 5},   // goal reached after the first update
        {0, 0.0, 5, 0, 0},   // no update at all
    };
    for (const Case& c : cases) {
        // Each case trains a fresh copy, so the cases do not share weights.
        BPN copy(net);
        draws = 0;
        copy.SetTrainParam(c.epochs, c.goal, 0.0, c.period);
        const BPN::TrainParam result = copy.BatchTrain(10, in, target, true);
        EXPECT_EQ(result.epochs, c.last_update) << c.epochs << "/" << c.period;
        EXPECT_EQ(draws, c.samples_drawn) << c.epochs << "/" << c.period;
        if (c.samples_drawn > 0) {
            EXPECT_GT(result.error, 0.0);
        }
    }
}

TEST_F(BPNTrainTest, NoSamplesOrNoLayersGiveTheZeroedResult)
{
    net.SetTrainParam(5, 0.0, 0.0, 2);
    BPN::TrainParam result = net.BatchTrain(0, in, target, true);
    EXPECT_EQ(result.error, 0.0);
    EXPECT_EQ(result.epochs, 0);
    EXPECT_EQ(result.period, 0);
    BPN empty;
    empty.SetTrainParam(5, 0.0, 0.0, 2);
    result = empty.BatchTrain(10, in, target, true);
    EXPECT_EQ(result.error, 0.0);
    // Neither run draws a sample from the generator.
    EXPECT_EQ(draws, 0);
}

TEST_F(BPNTrainTest, StepsWithMomentumAsComputedByHand)
{
    // One sample x = 1, t = 1, both weights 0, learning rate 0.1, momentum 0.5.
    const double x[1] = {1.0};
    const double t[1] = {1.0};
    net.SetTrainParam(1, 0.0, 0.0, 1);
    // The output 0 against the target 1 moves the bias and the weight of input 1 by 0.1 each, so
    // both reach 0.1.
    BPN::TrainParam result = net.BatchTrain(1, x, t, true);
    EXPECT_DOUBLE_EQ(net.Weight(1, 1, 0), 0.1);
    EXPECT_DOUBLE_EQ(net.Weight(1, 1, 1), 0.1);
    EXPECT_DOUBLE_EQ(result.error, 1.0);  // 2 x (1^2 / 2) / 1
    result = net.BatchTrain(1, x, t, true);
    // Error 1 - 0.2 = 0.8; change 0.08 plus 0.5 x the last change 0.1.
    EXPECT_DOUBLE_EQ(net.Weight(1, 1, 0), 0.1 + 0.5 * 0.1 + 0.08);
    EXPECT_DOUBLE_EQ(result.error, 0.8 * 0.8);
    // GetError is half of the error BatchTrain reports, 0.64 / 2 = 0.32.
    EXPECT_DOUBLE_EQ(net.GetError(), 0.8 * 0.8 / 2);
}

TEST_F(BPNTrainTest, TrainingLearnsALinearMapInEitherOrder)
{
    // Both random and in-order sample picking must reach bias 1 and slope 2 within the tolerances.
    for (bool random : {true, false}) {
        BPN copy(net);
        copy.SetTrainParam(400, 1e-6, 0.0, 5);
        const BPN::TrainParam result = copy.BatchTrain(10, in, target, random);
        EXPECT_LT(result.error, 1e-4) << random;
        EXPECT_NEAR(copy.Weight(1, 1, 0), 1.0, 0.05);
        EXPECT_NEAR(copy.Weight(1, 1, 1), 2.0, 0.1);
    }
}

TEST(BPNSetupTest, InitializeAndSettersGuardTheirArguments)
{
    BPN net;
    const int one[1] = {3};
    // Initialize needs at least two layers and a positive unit count in each; after a failure the
    // net stays empty.
    EXPECT_FALSE(net.Initialize(1, one));
    const int zero_units[2] = {3, 0};
    EXPECT_FALSE(net.Initialize(2, zero_units));
    EXPECT_TRUE(net.IsEmpty());
    const int sizes[3] = {2, 3, 2};
    ASSERT_TRUE(net.Initialize(3, sizes));
    EXPECT_EQ(net.InputCount(), 2);
    EXPECT_EQ(net.OutputCount(), 2);
    // Function types can be set on layers 1 to LayerCount - 1 only; layer 3 of a three-layer net
    // and layer -1 are refused.
    EXPECT_FALSE(net.SetFunctype(BPN::tansig, 3));
    EXPECT_FALSE(net.SetFunctype(BPN::tansig, -1));
    EXPECT_TRUE(net.SetFunctype(BPN::tansig, 2));
    net.SetFunctype(BPN::FuncType(7), 1);  // an unknown code runs as purelin, prints as logsig
    EXPECT_NE(Printed(net).find("_logsig_tansig_"), std::string::npos);
    // The printed text starts with the layer count and the unit counts 2, 3 and 2.
    EXPECT_EQ(Printed(net).rfind("3_2_3_2_", 0), 0u);
    for (int k = 0; k < 200; ++k) {
        // RandomInt's bounds are both inclusive; 200 draws must stay within 2 to 4.
        const int r = BPN::RandomInt(2, 4);
        ASSERT_GE(r, 2);
        ASSERT_LE(r, 4);
    }
    // Every layer-1 weight, biases included, must fall inside the given range.
    net.RandomWeights(-0.5, 0.5);
    for (int u = 1; u <= 3; ++u) {
        for (int i = 0; i <= 2; ++i) {
            EXPECT_GE(net.Weight(1, u, i), -0.5);
            EXPECT_LE(net.Weight(1, u, i), 0.5);
        }
    }
}

}  // namespace
