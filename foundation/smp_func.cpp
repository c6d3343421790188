/*
 * Implements the angle, number and text helpers. NormalizeAngle steps an angle by whole turns and
 * uses fmod first only for angles far out of range; the trigonometric wrappers convert with fixed
 * factors and round to float. Random draws go through one atomic function pointer, set to rand by
 * default, that UniformDraw calls and random0_1 scales. Each text scanner advances a read pointer
 * through its address, and the char** forms run the const forms on a copy and then move the
 * caller's pointer by the same distance.
 */
#include "foundation/smp_func.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Angles this many turns or more outside the target range are first reduced
// by fmod, so that the stepping below takes a bounded number of steps while
// every ordinary angle still goes through the plain stepping.
constexpr float kStepSpan = 360.0f * 64.0f;

constexpr double kDeg2Rad = 0.0174532;
constexpr double kRad2Deg = 57.2958;

int StandardRand()
{
    return std::rand();
}

std::atomic<UniformSource> uniform_source{&StandardRand};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EndsNumber(char c)
{
    return c == ')' || c == ' ' || c == '\n' || c == ',';
}

}  // namespace

// ---- angles -------------------------------------------------------------

float NormalizeAngle(float a, float lower)
{
    if (std::isnan(a) || !std::isfinite(lower))
        return a;
    if (std::isinf(a))
        return lower;
    const float upper = lower + 360.0f;
    // Example: lower -180 and a = 30000: 30000 lies beyond 180 + 23040, and fmod(30180, 360) = 300
    // gives 120.
    if (a >= upper + kStepSpan || a < lower - kStepSpan) {
        a = static_cast<float>(lower + std::fmod(static_cast<double>(a) - lower, 360.0));
    }
    // Example: 190 with lower -180 takes one step, to -170.
    while (a >= upper)
        a -= 360.0f;
    while (a < lower)
        a += 360.0f;
    return a;
}

float AngleDifference(float a, float b)
{
    // Example: a 170 and b -170 give 340, which normalizes to -20, so the result is 20.
    return std::fabs(NormalizeAngle(a - b, -180.0f));
}

float Deg2Rad(float a)
{
    return static_cast<float>(a * kDeg2Rad);
}

float Rad2Deg(float r)
{
    return static_cast<float>(r * kRad2Deg);
}

float Sin(float a)
{
    return static_cast<float>(std::sin(static_cast<double>(Deg2Rad(a))));
}

float Cos(float a)
{
    return static_cast<float>(std::cos(static_cast<double>(Deg2Rad(a))));
}

float ATan(float x)
{
    return Rad2Deg(static_cast<float>(std::atan(static_cast<double>(x))));
}

float ATan2(float x, float y)
{
    return Rad2Deg(static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))));
}

float ASin(float x)
{
    return Rad2Deg(static_cast<float>(std::asin(static_cast<double>(x))));
}

float ACos(float x)
{
    return Rad2Deg(static_cast<float>(std::acos(static_cast<double>(x))));
}

// ---- numbers ------------------------------------------------------------

float Exp(float a, float b)
{
    return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b)));
}

UniformSource SetUniformSource(UniformSource source)
{
    return uniform_source.exchange(source != nullptr ? source : &StandardRand);
}

int UniformDraw()
{
    return uniform_source.load()();
}

float random0_1()
{
    const double draw = UniformDraw();
    // Example: a draw of 2^30 gives 0.5.
    const float r = static_cast<float>(draw / 2147483648.0);
    // Draws just below 2^31 would round up to 1 in single precision.
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

float random_1_1()
{
    return 2.0f * random0_1() - 1.0f;
}

int QuadraticFormula(float a, float b, float c, float& x1, float& x2)
{
    const float d = b * b - 4.0f * a * c;
    // A discriminant within 0.001 of zero counts as a double root.
    if (std::fabs(d) < 0.001f) {
        x1 = -b / (2.0f * a);
        return 1;
    }
    if (d < 0.0f)
        return 0;
    const float s = std::sqrt(d);
    // Example: a 1, b -3, c 2 give d = 1, so x1 = 2 and x2 = 1.
    x1 = (s - b) / (2.0f * a);
    x2 = (-b - s) / (2.0f * a);
    return 2;
}

float LowPassFilter(float low, float high, float x)
{
    if (x <= low)
        return 1.0f;
    if (high <= x)
        return 0.0f;
    if (high - low < 0.001f)
        return 0.0f;
    // Halfway between low and high, cos 90 = 0 gives 0.5; a range narrower than 0.001 gives 0 for
    // any x inside it.
    return 0.5f * (1.0f + Cos(180.0f * (x - low) / (high - low)));
}

float HighPassFilter(float low, float high, float x)
{
    if (x <= low)
        return 0.0f;
    if (high <= x)
        return 1.0f;
    if (high - low < 0.001f)
        return 0.0f;
    // Rises from 0 to 1 as the cosine falls from 1 to -1; halfway it gives 0.5.
    return (1.0f - Cos(180.0f * (x - low) / (high - low))) / 2.0f;
}

// ---- text scanners ------------------------------------------------------

int get_int(const char** p)
{
    const char*& s = *p;
    // A '-' anywhere before the digits starts the number: "x-5" reads -5, and a '-' followed by a
    // non-digit reads 0 with the pointer just past it.
    while (*s != '\0' && !IsDigit(*s) && *s != '-')
        ++s;
    if (*s == '\0')
        return 0;
    bool negative = false;
    if (*s == '-') {
        negative = true;
        ++s;
    }
    // The magnitude is held in a wider type and capped just beyond INT_MAX, so
    // that a long run of digits saturates instead of overflowing.
    constexpr long long kCap = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    while (IsDigit(*s)) {
        value = value * 10 + (*s - '0');
        if (value > kCap)
            value = kCap;
        ++s;
    }
    if (negative)
        return static_cast<int>(-value);  // -kCap is INT_MIN
    // Example: 3000000000 gives INT_MAX, and -3000000000 caps at 2147483648 and so gives INT_MIN.
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

float get_float(const char** p)
{
    const char*& s = *p;
    while (*s != '\0' && !IsDigit(*s) && *s != '-' && *s != '.')
        ++s;
    if (*s == '\0')
        return 0.0f;
    bool negative = false;
    bool fraction = false;
    float value = 0.0f;
    float scale = 1.0f;
    // Digits, '.' and '-' are taken in any order: each '-' makes the number negative and a '.'
    // switches to the fraction, so "-2.25" reads -2.25. The loop stops on ')', a blank, a line end
    // or ','.
    for (;; ++s) {
        const char c = *s;
        if (EndsNumber(c))
            break;
        if (c == '.') {
            fraction = true;
        } else if (c == '-') {
            negative = true;
        } else if (IsDigit(c)) {
            const float digit = static_cast<float>(c - '0');
            if (fraction) {
                scale *= 10.0f;
                value += digit / scale;
            } else {
                value = value * 10.0f + digit;
            }
        } else if (c == 'e') {
            // "1e5" reads 0, and the pointer ends on the separator that follows it or at the end
            // of the text.
            value = 0.0f;
            while (*s != '\0' && !EndsNumber(*s))
                ++s;
            break;
        } else {
            break;  // any other character, the terminating zero among them
        }
    }
    return negative ? -value : value;
}

bool get_word(const char** p)
{
    const char*& s = *p;
    while (*s != '\0' && !IsLetter(*s))
        ++s;
    return *s != '\0';
}

bool get_next_word(const char** p)
{
    const char*& s = *p;
    // On a word this finds the next word; on a non-letter it acts just like get_word.
    while (IsLetter(*s))
        ++s;
    return get_word(p);
}

bool advance_to(char ch, const char** p)
{
    const char*& s = *p;
    while (*s != '\0' && *s != ch)
        ++s;
    // Searching for '\0' stops at the end of the text but still reports false.
    return *s == ch && ch != '\0';
}

// The scanners of a mutable text run the const form on the same cursor.
namespace {
template <class Scan>
auto ScanMutable(char** p, Scan scan)
{
    const char* s = *p;
    const auto result = scan(&s);
    *p += s - *p;
    return result;
}
}  // namespace

int get_int(char** p)
{
    return ScanMutable(p, [](const char** s) { return get_int(s); });
}
float get_float(char** p)
{
    return ScanMutable(p, [](const char** s) { return get_float(s); });
}
bool get_word(char** p)
{
    return ScanMutable(p, [](const char** s) { return get_word(s); });
}
bool get_next_word(char** p)
{
    return ScanMutable(p, [](const char** s) { return get_next_word(s); });
}
bool advance_to(char ch, char** p)
{
    return ScanMutable(p, [ch](const char** s) { return advance_to(ch, s); });
}
