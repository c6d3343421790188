/*
 * Checks how pitch coordinates become integer codes (7 bits for x, 6 for y) and how a code is sent
 * as its low bits, minus any dropped for coarser accuracy. The receiver rebuilds the full code by
 * taking the high part from its own estimate of the position. The same tests cover
 * error-to-accuracy steps, velocity steps, tag parity and two-character announcement coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "serverlink/audiodatamap.h"
#include "serverlink/teamcodec.h"

namespace {

// Each helper fixes one axis's range and level count. On x, 0 gives 64 and 52.5 gives 127; on y, 0
// gives 32 and 34 gives 63.
int XCode(float x)
{
    return AudioDatamap::map(x, AudioDatamap::XRange, AudioDatamap::XLevels);
}
int YCode(float y)
{
    return AudioDatamap::map(y, AudioDatamap::YRange, AudioDatamap::YLevels);
}
float XOf(int code)
{
    return AudioDatamap::antimap(code, AudioDatamap::XRange, AudioDatamap::XLevels);
}
float YOf(int code)
{
    return AudioDatamap::antimap(code, AudioDatamap::YRange, AudioDatamap::YLevels);
}

TEST(Quantiser, CoordinatesBecomeCodesClampedAtThePitchEnds)
{
    const struct {
        float x;
        int code;
    } xs[] = {{0, 64}, {52.5f, 127}, {-52.5f, 0}, {80, 127}, {-80, 0}, {20, 88}, {18, 85}};
    // Values past the pitch ends clamp, so 80 gives 127 like 52.5. The value 18 gives 85, which
    // later tests use as the hearer's estimate.
    for (const auto& c : xs)
        EXPECT_EQ(XCode(c.x), c.code) << c.x;
    const struct {
        float y;
        int code;
    } ys[] = {{0, 32}, {34, 63}, {-34, 0}, {50, 63}, {-50, 0}};
    for (const auto& c : ys)
        EXPECT_EQ(YCode(c.y), c.code) << c.y;
    EXPECT_EQ(XCode(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(XOf(127), 52.5f);
    EXPECT_FLOAT_EQ(YOf(0), -34.0f);
}

TEST(Quantiser, FieldsAreTheLowBitsWithoutTheDroppedOnes)
{
    // At accuracy 0 with 5 bits, the field is the low five bits of 88, 11000 = 24. Accuracy 2
    // drops two more bits: 24 >> 2 = 6.
    EXPECT_EQ(AudioDatamap::f2c_x(20, 0, 5), 24);  // 88 = 0b1011000
    EXPECT_EQ(AudioDatamap::f2c_x(20, 2, 5), 6);
    EXPECT_EQ(AudioDatamap::f2c_x(20, 0, 6), 24);
    EXPECT_EQ(AudioDatamap::f2c_y(0, 0, 6), 32);
    EXPECT_EQ(AudioDatamap::f2c_y(0, 1, 5), 0);
    EXPECT_EQ(AudioDatamap::bit_len(2, 6), 4);
    // The farthest a field may lie from the reference is 15 codes with 5 bits and 31 with 6.
    EXPECT_EQ(AudioDatamap::Max_ref_delta(5), 15);
    EXPECT_EQ(AudioDatamap::Max_ref_delta(6), 31);
}

TEST(Quantiser, PositionsAreRebuiltAgainstTheHearersEstimate)
{
    // Field 24 of x 20 heard by a player that has the team-mate at x 18.
    EXPECT_NEAR(AudioDatamap::c2f_x(24, 0, 5, 18), 20.26f, 0.01f);
    // The reference 18 is code 85, whose high part is 64. Adding field 24 gives 88, only 3 codes
    // away, so it is kept.
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_x(24, 0, 5, 18), XOf(88));
    // The estimate across a block boundary: code 95 against a reference of code 97.
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_x(95 & 31, 0, 5, XOf(97)), XOf(95));
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_x(97 & 31, 0, 5, XOf(95)), XOf(97));
    // With accuracy 2 the two dropped bits come back as zero.
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_x(AudioDatamap::f2c_x(20, 2, 5), 2, 5, 18), XOf(88));
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_y(AudioDatamap::f2c_y(-10, 0, 5), 0, 5, -8), YOf(YCode(-10)));
}

TEST(Quantiser, AtExactlyHalfTheFieldRangeXKeepsAndYMovesTheHighPart)
{
    // Reference low part 0, field 16 of 5 bits: 16 apart, half the range.
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_x(16, 0, 5, XOf(64)), XOf(80));
    // On y, 32 + 16 = 48 lies exactly 16 from the reference. Here y drops a block to 16, while x
    // keeps 80.
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_y(16, 0, 5, YOf(32)), YOf(16));
    // One short of half: both keep it.
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_x(15, 0, 5, XOf(64)), XOf(79));
    EXPECT_FLOAT_EQ(AudioDatamap::c2f_y(15, 0, 5, YOf(32)), YOf(47));
}

TEST(Quantiser, ARebuiltCodeStaysInTheCodeRange)
{
    // In each row the block shift would leave the code range, so the reference's own block stays.
    // For example, field 5 against 127 gives 96 + 5 = 101, not 133.
    const struct {
        bool is_x;
        int field;
        int n;
        float ref;
        int code;
    } cases[] = {
        {true, 20, 5, -52.5f, 20},   // the high part would go below 0
        {true, 5, 5, 52.5f, 101},    // above the highest of the 7-bit codes
        {true, 60, 6, -52.5f, 60},   // 6 bits
        {false, 20, 5, -34.0f, 20},  // y, below 0
        {false, 2, 5, 34.0f, 34},    // y, above the highest of the 6-bit codes
    };
    for (const auto& c : cases) {
        if (c.is_x) {
            EXPECT_FLOAT_EQ(AudioDatamap::c2f_x(c.field, 0, c.n, c.ref), XOf(c.code)) << c.field;
        } else {
            EXPECT_FLOAT_EQ(AudioDatamap::c2f_y(c.field, 0, c.n, c.ref), YOf(c.code)) << c.field;
        }
    }
}

TEST(Quantiser, ErrorsBecomeAccuraciesAndBack)
{
    // Steps begin at errors 1.5, 3.5, 7.5 and 15.5, each gap twice the last. A negative error
    // counts as 0, and infinity gives 64.
    const struct {
        float delta;
        int accuracy;
    } cases[] = {{0, 0},      {1.49f, 0},
                 {1.5f, 1},   {3.49f, 1},
                 {3.5f, 2},   {7.5f, 3},
                 {15.49f, 3}, {15.5f, 4},
                 {-3, 0},     {std::numeric_limits<float>::infinity(), 64}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioDatamap::delta_2_accuracy(c.delta), c.accuracy) << c.delta;

    const float heard[] = {1.5f, 4, 9, 19};
    // For each accuracy, the step's error plus the codec's margin must give 1.5, 4, 9 and 19.
    for (int a = 0; a < 4; ++a)
        EXPECT_FLOAT_EQ(AudioDatamap::accuracy_2_delta(a) + TeamCodec::Quantize_delta(a), heard[a]);
}

TEST(Quantiser, VelocitiesAreSaidInDirectionAndSpeedSteps)
{
    // Directions use 6-degree steps, so 90 degrees is 15 and -1 wraps to 59. Speeds use tenths,
    // keeping only the low five bits, so 3.35 gives 33 steps and code 1.
    const struct {
        TVector<float> vel;
        int dir;
        int speed;
    } cases[] = {
        {{1, 0}, 0, 10},
        {{0, 2.05f}, 15, 20},
        {Polar2Vector(1.05f, -1.0f), 59, 10},
        {Polar2Vector(3.35f, 200.0f), 33, 1},  // 33 steps: the low five bits
        {{0, 0}, 0, 0},
        {{std::numeric_limits<float>::quiet_NaN(), 0}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AudioDatamap::vel_dir_code(c.vel), c.dir) << c.vel.x << " " << c.vel.y;
        EXPECT_EQ(AudioDatamap::vel_speed_code(c.vel), c.speed) << c.vel.x << " " << c.vel.y;
    }
    const TVector<float> back = AudioDatamap::code_2_vel(15, 20);
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    EXPECT_NEAR(back.y, 2.0f, 1e-4f);
}

TEST(Quantiser, TheSideOfPlainTagsFollowsTheParities)
{
    // The result is true when the number and cycle share parity, negatives included: 7 with 31
    // yes, 2 with -1 no.
    const struct {
        int number;
        int cycle;
        bool same;
    } cases[] = {{7, 31, true}, {7, 30, false}, {2, 0, true}, {1, -1, true}, {2, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioDatamap::SideSpeak(c.number, c.cycle), c.same) << c.number << " " << c.cycle;
}

TEST(Quantiser, AnnouncementCoordinatesAreTruncatedToATenth)
{
    // n = trunc(10 v) + 2048, the low six bits in the first character.
    const struct {
        float v;
        int n;
        float back;
    } cases[] = {{12.39f, 2171, 12.3f}, {-12.39f, 1925, -12.3f}, {-0.05f, 2048, 0.0f}};
    // 12.39 gives 123 + 2048 = 2171 = 33 * 64 + 59, so the characters carry 59 then 33. -0.05
    // truncates to 0.
    for (const auto& c : cases) {
        const char text[3] = {AudioDatamap::map_into_printablechar(c.n % 64),
                              AudioDatamap::map_into_printablechar(c.n / 64), '\0'};
        EXPECT_FLOAT_EQ(AudioDatamap::DualByteDemap(text), c.back) << c.v;
    }
}

}  // namespace
