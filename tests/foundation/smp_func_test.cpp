/*
 * Checks the small numeric and parsing helpers: angle normalization and difference, degree
 * trigonometry built on the factors 0.0174532 and 57.2958, clamping, mixed-type Min and Max,
 * quadratic roots, cosine-shaped filters, a replaceable uniform random source, and scanners that
 * move a char pointer through parenthesized text. Several trigonometric expectations are exact
 * floats, so they follow those factors to the last bit. The scanner tests copy each text into an
 * exact-size heap block, so any read past the terminating zero shows under AddressSanitizer.
 */
#include "foundation/smp_func.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- angles -------------------------------------------------------------

// The plain stepping form, the reference for ordinary angles.
float SteppedNormalize(float a, float lower)
{
    // Takes one step per turn, so it serves only moderate angles. At 1e30, subtracting 360 does
    // not change the float, and this loop would never end.
    while (a >= lower + 360.0f)
        a -= 360.0f;
    while (a < lower)
        a += 360.0f;
    return a;
}

TEST(NormalizeAngle, Table)
{
    struct Case {
        float a, lower, expected;
    };
    // The range is [lower, lower + 360): from -180, an angle of 180 gives -180 and -721 gives -1;
    // from 0, -0.5 gives 359.5.
    const Case cases[] = {
        {180.0f, -180.0f, -180.0f}, {-180.0f, -180.0f, -180.0f}, {-721.0f, -180.0f, -1.0f},
        {360.0f, 0.0f, 0.0f},       {0.0f, 0.0f, 0.0f},          {-0.5f, 0.0f, 359.5f},
        {539.0f, -180.0f, 179.0f},  {720.0f, 0.0f, 0.0f},        {90.0f, -180.0f, 90.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeAngle(c.a, c.lower), c.expected) << c.a << " from " << c.lower;
    }
}

TEST(NormalizeAngle, SameAsSteppingForOrdinaryAngles)
{
    for (float lower : {-180.0f, 0.0f}) {
        for (float a = -5000.0f; a <= 5000.0f; a += 0.37f) {
            // Exact equality over about 27,000 angles per lower bound, so any faster method must
            // match stepping bit for bit in this range.
            ASSERT_EQ(NormalizeAngle(a, lower), SteppedNormalize(a, lower)) << a;
        }
    }
}

TEST(NormalizeAngle, HugeAndNonFiniteAnglesReturnPromptly)
{
    const auto start = std::chrono::steady_clock::now();
    const float huge[] = {
        1e30f, -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        1e7f,  -3.6e6f};
    for (float a : huge) {
        for (float lower : {-180.0f, 0.0f}) {
            // Results must lie in the range even for the largest floats; the one-second limit
            // below catches any per-turn loop.
            const float r = NormalizeAngle(a, lower);
            EXPECT_GE(r, lower) << a;
            EXPECT_LT(r, lower + 360.0f) << a;
        }
    }
    // Infinities map to the lower bound itself, and NaN passes through.
    EXPECT_EQ(NormalizeAngle(std::numeric_limits<float>::infinity(), -180.0f), -180.0f);
    EXPECT_EQ(NormalizeAngle(-std::numeric_limits<float>::infinity(), 0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(NormalizeAngle(std::nanf(""), -180.0f)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(NormalizeAngle, HugeAnglesKeepTheirDirection)
{
    // 3600090 is an exact float and 10000 turns plus 90 degrees.
    EXPECT_NEAR(NormalizeAngle(3600090.0f, -180.0f), 90.0f, 1e-3f);
    EXPECT_NEAR(NormalizeAngle(-3600090.0f, 0.0f), 270.0f, 1e-3f);
}

TEST(AngleDifference, Table)
{
    struct Case {
        float a, b, expected;
    };
    // The smallest unsigned gap between two directions, from 0 to 180, whatever their order; 10
    // and 350 are 20 apart.
    const Case cases[] = {
        {170.0f, -170.0f, 20.0f}, {-170.0f, 170.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
        {10.0f, 350.0f, 20.0f},   {45.0f, 45.0f, 0.0f},     {-90.0f, 90.0f, 180.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AngleDifference(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(Trig, DegreeFactorsAsWritten)
{
    EXPECT_EQ(Deg2Rad(180.0f), static_cast<float>(180.0 * 0.0174532));
    EXPECT_EQ(Rad2Deg(1.0f), 57.2958f);
    // The inverse functions overshoot by the factor's excess over 180/pi.
    EXPECT_EQ(ATan2(0.0f, 1.0f), 90.00004f);
    EXPECT_EQ(ATan2(-1.0f, 0.0f), 180.00008f);
    EXPECT_GT(ATan2(-1.0f, 0.0f), 180.0f);
    EXPECT_EQ(ATan2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(ATan2(1.0f, 0.0f), 0.0f);
    // ATan, ASin and ACos apply the same factor; out-of-domain inputs give NaN rather than a
    // clamped angle.
    EXPECT_EQ(ATan(1.0f), static_cast<float>(static_cast<float>(std::atan(1.0)) * 57.2958));
    EXPECT_EQ(ASin(1.0f), ATan2(0.0f, 1.0f));
    EXPECT_EQ(ACos(-1.0f), ATan2(-1.0f, 0.0f));
    EXPECT_TRUE(std::isnan(ASin(1.5f)));
    EXPECT_TRUE(std::isnan(ACos(-1.01f)));
}

TEST(Trig, SinCosOfDegrees)
{
    struct Case {
        float a, sin, cos;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},    {90.0f, 1.0f, 0.0f},   {30.0f, 0.5f, 0.8660254f},
        {-90.0f, -1.0f, 0.0f}, {180.0f, 0.0f, -1.0f}, {225.0f, -0.7071068f, -0.7071068f},
    };
    for (const Case& c : cases) {
        // The short degree factor puts the results up to about 2e-5 off.
        EXPECT_NEAR(Sin(c.a), c.sin, 3e-5f) << c.a;
        EXPECT_NEAR(Cos(c.a), c.cos, 3e-5f) << c.a;
        // Sin equals the double sine of Deg2Rad rounded to float, so its result follows Deg2Rad
        // exactly.
        EXPECT_EQ(Sin(c.a), static_cast<float>(std::sin(static_cast<double>(Deg2Rad(c.a)))));
    }
}

// ---- numbers ------------------------------------------------------------

TEST(PoseLimitation, Table)
{
    struct Case {
        float v, low, high, expected;
    };
    // pose_limitation clamps in place. With low 5 above high 1, every value (0, 3 or 100) ends at
    // 5, so the lower bound wins when the bounds cross.
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f}, {-3.0f, 0.0f, 1.0f, 0.0f}, {7.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 5.0f, 1.0f, 5.0f}, {3.0f, 5.0f, 1.0f, 5.0f},  {100.0f, 5.0f, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        float v = c.v;
        pose_limitation(v, c.low, c.high);
        EXPECT_EQ(v, c.expected) << c.v << " in [" << c.low << ", " << c.high << "]";
    }
    int i = 9;
    pose_limitation(i, -2, 4);
    EXPECT_EQ(i, 4);
}

TEST(MinMax, MixedTypesTakeTheFirstType)
{
    // The result takes the first type. With -3 and -0.5 the float is larger and truncates toward
    // zero to 0.
    EXPECT_EQ((Max<int, float>(3, 4.9f)), 4);
    EXPECT_EQ((Max<int, float>(3, -0.5f)), 3);
    EXPECT_EQ((Max<int, float>(-3, -0.5f)), 0);  // -0.5 is larger, truncated toward zero
    EXPECT_EQ(Max(2, 7), 7);
    EXPECT_EQ(Max(2.5f, 1.5f), 2.5f);
    EXPECT_EQ(Max(2.5, 3.25), 3.25);
    EXPECT_EQ(Min(2, 7), 2);
    EXPECT_EQ(Min(2.5f, 1.5f), 1.5f);
    EXPECT_EQ(Min(-2.5, 3.25), -2.5);
    // int with unsigned int compares as signed.
    EXPECT_EQ((Min<int, unsigned int>(-1, 5u)), -1);
    EXPECT_EQ((Min<int, unsigned int>(9, 5u)), 5);
    EXPECT_EQ((Min<int, unsigned int>(3, 4294967295u)), -1);  // the unsigned max is -1 as int
}

TEST(SwapTest, ExchangesValues)
{
    int a = 1, b = 2;
    Swap(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    float f = 1.5f, g = -2.5f;
    Swap(f, g);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(g, 1.5f);
}

TEST(ExpTest, PowerRoundedToFloat)
{
    EXPECT_EQ(Exp(2.0f, 10.0f), 1024.0f);
    // Exp matches pow computed in double and rounded to float.
    EXPECT_EQ(Exp(0.94f, 3.0f), static_cast<float>(std::pow(static_cast<double>(0.94f), 3.0)));
}

TEST(QuadraticFormula, RootsAtAndNearADoubleRoot)
{
    struct Case {
        float a, b, c;
        int count;
        float x1, x2;
    };
    // The discriminant D = b*b - 4ac may fall slightly below zero and still give one root, -b /
    // 2a. x1 takes the plus square root over 2a: for 1, 2, 0.9996, sqrt D = 0.04 gives (-2 + 0.04)
    // / 2 = -0.98 first, while with a = -1 the same rule puts the smaller root, 1, first.
    const Case cases[] = {
        {1.0f, 2.0f, 1.0f, 1, -1.0f, 0.0f},     // exact double root
        {1.0f, 2.0f, 1.0002f, 1, -1.0f, 0.0f},  // D = -0.0008 still counts as touching
        {1.0f, 2.0f, 1.0004f, 0, 0.0f, 0.0f},   // D = -0.0016: none
        {1.0f, 2.0f, 0.9996f, 2, -0.98f, -1.02f},
        {1.0f, -3.0f, 2.0f, 2, 2.0f, 1.0f},  // a > 0: larger root first
        {-1.0f, 3.0f, -2.0f, 2, 1.0f, 2.0f},
        {1.0f, 0.0f, 1.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // 42 marks outputs the call must leave unwritten.
        float x1 = 42.0f, x2 = 42.0f;
        const int n = QuadraticFormula(c.a, c.b, c.c, x1, x2);
        EXPECT_EQ(n, c.count) << c.a << " " << c.b << " " << c.c;
        if (n >= 1) {
            EXPECT_NEAR(x1, c.x1, 1e-4f);
        } else {
            EXPECT_EQ(x1, 42.0f) << "nothing written without a root";
        }
        if (n == 2) {
            EXPECT_NEAR(x2, c.x2, 1e-4f);
        } else {
            EXPECT_EQ(x2, 42.0f) << "x2 untouched";
        }
    }
}

TEST(Filters, Table)
{
    struct Case {
        float low, high, x, lowpass, highpass;
    };
    // LowPassFilter runs from 1 at or below low to 0 at or above high, with 0.5 midway;
    // HighPassFilter is its complement.
    const Case cases[] = {
        {0.0f, 10.0f, 5.0f, 0.5f, 0.5f},  {0.0f, 10.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 10.0f, -1.0f, 1.0f, 0.0f}, {0.0f, 10.0f, 10.0f, 0.0f, 1.0f},
        {0.0f, 10.0f, 11.0f, 0.0f, 1.0f}, {5.0f, 5.0005f, 5.0002f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Cos(90) is 8e-6, not 0, with the short degree factor.
        EXPECT_NEAR(LowPassFilter(c.low, c.high, c.x), c.lowpass, 1e-5f) << c.x;
        EXPECT_NEAR(HighPassFilter(c.low, c.high, c.x), c.highpass, 1e-5f) << c.x;
    }
    // At high itself HighPassFilter gives exactly 1, and LowPassFilter falls as x rises.
    EXPECT_EQ(HighPassFilter(0.0f, 10.0f, 10.0f), 1.0f);
    EXPECT_GT(LowPassFilter(0.0f, 10.0f, 2.0f), LowPassFilter(0.0f, 10.0f, 3.0f));
}

// ---- random -------------------------------------------------------------

int g_next_draw = 0;
// Returns g_next_draw, so each test fixes the draw that the random helpers map.
int FixedDrawSmpFunc()
{
    return g_next_draw;
}

class RandomTest : public ::testing::Test {
protected:
    // SetUniformSource returns the source it replaces, and TearDown puts it back for later tests.
    void SetUp() override { previous_ = SetUniformSource(&FixedDrawSmpFunc); }
    void TearDown() override { SetUniformSource(previous_); }
    UniformSource previous_ = nullptr;
};

TEST_F(RandomTest, DrawsMapOntoHalfOpenIntervals)
{
    struct Case {
        int draw;
        float r01, r11;
    };
    // The draws 0, 2^30 and 3 × 2^29 land on 0, 0.5 and 0.75 in [0, 1), and random_1_1 stretches
    // the same draws onto [-1, 1) as -1, 0 and 0.5.
    const Case cases[] = {
        {0, 0.0f, -1.0f},
        {1 << 30, 0.5f, 0.0f},
        {3 << 29, 0.75f, 0.5f},
    };
    for (const Case& c : cases) {
        g_next_draw = c.draw;
        EXPECT_EQ(random0_1(), c.r01) << c.draw;
        EXPECT_EQ(random_1_1(), c.r11) << c.draw;
    }
    // The largest draw stays below 1.
    g_next_draw = INT_MAX;
    EXPECT_LT(random0_1(), 1.0f);
    EXPECT_LT(random_1_1(), 1.0f);
}

TEST(RandomDefault, StandardGeneratorStaysInRange)
{
    // A null source selects the standard generator; this test runs outside the fixture, so it sets
    // that itself.
    SetUniformSource(nullptr);
    for (int i = 0; i < 1000; ++i) {
        const float r = random0_1();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const float s = random_1_1();
        ASSERT_GE(s, -1.0f);
        ASSERT_LT(s, 1.0f);
    }
}

// ---- scanners -----------------------------------------------------------

// Copies the text into a heap block of exactly its size, so that a read past
// the terminating zero is an AddressSanitizer report.
class ExactText {
public:
    // Allocates exactly size + 1 bytes, so the zero terminator is the last byte of the block.
    explicit ExactText(const std::string& s) : buf_(new char[s.size() + 1]), size_(s.size())
    {
        std::memcpy(buf_.get(), s.c_str(), s.size() + 1);
    }
    char* begin() { return buf_.get(); }
    std::ptrdiff_t offset(const char* p) const { return p - buf_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> buf_;
    std::size_t size_;
};

TEST(GetFloat, Table)
{
    struct Case {
        const char* text;
        float value;
        char rest;  // the character the pointer rests on
    };
    // get_float skips to the first number and stops on the character after it. Text with an
    // exponent is consumed whole but gives 0, so 1e-05 and 2e5 both read as 0. Text with no number
    // runs the pointer to the terminator.
    const Case cases[] = {
        {"12.5)", 12.5f, ')'}, {"-0.25 ", -0.25f, ' '},   {"1e-05)", 0.0f, ')'},
        {"abc", 0.0f, '\0'},   {"(ball 3.5,", 3.5f, ','}, {".5\n", 0.5f, '\n'},
        {"7", 7.0f, '\0'},     {"x 42)(", 42.0f, ')'},    {"3.25x", 3.25f, 'x'},
        {"2e5", 0.0f, '\0'},   {"", 0.0f, '\0'},          {"(see 12 -3)", 12.0f, ' '},
    };
    for (const Case& c : cases) {
        ExactText t(c.text);
        char* p = t.begin();
        EXPECT_FLOAT_EQ(get_float(&p), c.value) << '"' << c.text << '"';
        EXPECT_EQ(*p, c.rest) << '"' << c.text << '"';
    }
}

TEST(GetFloat, MinusBeforeExponentGivesNegativeZero)
{
    ExactText t("-1e3)");
    char* p = t.begin();
    const float v = get_float(&p);
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(std::signbit(v));
    EXPECT_EQ(*p, ')');
}

TEST(GetFloat, ExactSinglePrecisionValues)
{
    ExactText t("12.5) -0.25 ");
    char* p = t.begin();
    EXPECT_EQ(get_float(&p), 12.5f);
    EXPECT_EQ(*p, ')');
    EXPECT_EQ(get_float(&p), -0.25f);
    EXPECT_EQ(*p, ' ');
}

TEST(GetInt, Table)
{
    struct Case {
        const char* text;
        int value;
        char rest;
    };
    // get_int saturates: digits past the int range are still consumed and give INT_MAX or INT_MIN.
    // A minus with no digits after it, as in -x, gives 0 and leaves the pointer on the x.
    const Case cases[] = {
        {"(see 123", 123, '\0'},
        {"x-7y", -7, 'y'},
        {"abc", 0, '\0'},
        {"", 0, '\0'},
        {"(sense_body 42 (view_mode", 42, ' '},
        {"-x", 0, 'x'},
        {"2147483647)", INT_MAX, ')'},
        {"99999999999999999999)", INT_MAX, ')'},
        {"-2147483648)", INT_MIN, ')'},
        {"-99999999999999999999999999", INT_MIN, '\0'},
    };
    for (const Case& c : cases) {
        ExactText t(c.text);
        char* p = t.begin();
        EXPECT_EQ(get_int(&p), c.value) << '"' << c.text << '"';
        EXPECT_EQ(*p, c.rest) << '"' << c.text << '"';
    }
}

// The const overload skips words such as referee between numbers; once no number is left, it
// returns 0 at the terminator.
TEST(GetInt, ReadsSuccessiveNumbers)
{
    const char* text = "(hear 12 -34 referee 5)";
    const char* p = text;
    EXPECT_EQ(get_int(&p), 12);
    EXPECT_EQ(get_int(&p), -34);
    EXPECT_EQ(get_int(&p), 5);
    EXPECT_EQ(*p, ')');
    EXPECT_EQ(get_int(&p), 0);
    EXPECT_EQ(*p, '\0');
}

TEST(WordScanners, Table)
{
    struct Case {
        const char* text;
        bool word_found;
        std::ptrdiff_t word_at;
        bool next_found;
        std::ptrdiff_t next_at;
    };
    // get_word stops on the first letter, skipping parentheses, and treats digits as no word: 123
    // ) leaves it at the end, offset 5. get_next_word passes the current word first, so from see
    // it skips 12 and the parenthesis to reach f at offset 8. A failed search leaves the pointer
    // on the terminator.
    const Case cases[] = {
        {"((ball) 3", true, 2, false, 9}, {"see 12 (f c)", true, 0, true, 8},
        {"123 )", false, 5, false, 5},    {"", false, 0, false, 0},
        {"word", true, 0, false, 4},
    };
    for (const Case& c : cases) {
        ExactText t(c.text);
        char* p = t.begin();
        EXPECT_EQ(get_word(&p), c.word_found) << '"' << c.text << '"';
        EXPECT_EQ(t.offset(p), c.word_at) << '"' << c.text << '"';
        EXPECT_EQ(get_next_word(&p), c.next_found) << '"' << c.text << '"';
        EXPECT_EQ(t.offset(p), c.next_at) << '"' << c.text << '"';
    }
}

TEST(AdvanceTo, Table)
{
    struct Case {
        const char* text;
        char ch;
        bool found;
        std::ptrdiff_t at;
    };
    // advance_to stops on the character, not after it, and counts the one already under the
    // pointer; if the character is absent, it ends on the terminator.
    const Case cases[] = {
        {"(see 12 (b) 3)", ')', true, 10},
        {")", ')', true, 0},
        {"no parenthesis", ')', false, 14},
        {"", '(', false, 0},
    };
    for (const Case& c : cases) {
        ExactText t(c.text);
        char* p = t.begin();
        EXPECT_EQ(advance_to(c.ch, &p), c.found) << '"' << c.text << '"';
        EXPECT_EQ(t.offset(p), c.at) << '"' << c.text << '"';
    }
}

TEST(Scanners, NeverReadPastTheEndOfAnyText)
{
    // Every scanner, repeatedly, over texts that end in the middle of what it
    // looks for; the exact-size buffers let AddressSanitizer catch any overrun.
    const std::vector<std::string> texts = {
        "",   "-",    ".",      "1e",   "1e-",
        "-.", "12.",  "(see 1", "abc",  "3.5e",
        "x-", "((((", "a b c",  "-1e5", "9999999999999999999999999999999999999999.9"};
    // Eight calls per scanner, so the calls made after the end is reached must also stay at the
    // terminator; offset size is the terminator's own byte.
    for (const std::string& s : texts) {
        ExactText t(s);
        for (int kind = 0; kind < 5; ++kind) {
            char* p = t.begin();
            for (int step = 0; step < 8; ++step) {
                switch (kind) {
                case 0:
                    get_int(&p);
                    break;
                case 1:
                    get_float(&p);
                    break;
                case 2:
                    get_word(&p);
                    break;
                case 3:
                    get_next_word(&p);
                    break;
                default:
                    advance_to(')', &p);
                    break;
                }
                ASSERT_LE(static_cast<std::size_t>(t.offset(p)), t.size()) << '"' << s << '"';
            }
        }
    }
}

TEST(Scanners, ConstAndMutablePointersAgree)
{
    const char* text = "(body 7.5 -3)";
    const char* cp = text;
    std::string copy(text);
    char* mp = &copy[0];
    // The const and mutable overloads must read the same values and stop at the same offsets.
    EXPECT_EQ(get_float(&cp), get_float(&mp));
    EXPECT_EQ(get_int(&cp), get_int(&mp));
    EXPECT_EQ(cp - text, mp - copy.data());
}

}  // namespace
