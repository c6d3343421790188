#pragma once

// Small free helpers used all over the player: angle arithmetic in degrees,
// the degree forms of the trigonometric functions, clamping and min/max,
// random numbers, quadratic roots, smooth step filters, and the scanners that
// move a read pointer through the text of a server message.
//
// Angles are in degrees, 0 along +x and growing toward +y. The vector form
// `Polar2Vector` lives with `TVector` in foundation/geometry.h.

#include <type_traits>

// ---- angles -------------------------------------------------------------

// Brings a into [lower, lower + 360) by whole turns (lower is -180 or 0).
// A NaN comes back unchanged; an infinite angle gives lower.
float NormalizeAngle(float a, float lower);
// NormalizeAngle(a, -180): a in [-180, 180).
inline float NormalizeAngle180(float a)
{
    return NormalizeAngle(a, -180.0f);
}
// abs(NormalizeAngle(a - b, -180)), in [0, 180].
float AngleDifference(float a, float b);

// The degree factors are 0.0174532 and 57.2958 exactly as written, so the
// inverse functions overshoot a little (ATan2(0, 1) is 90.00004). Both take
// and give single precision: a library result in radians is rounded to float
// before it is converted.
float Deg2Rad(float a);
float Rad2Deg(float r);
float Sin(float a);
float Cos(float a);
float ATan(float x);
// Direction of the vector (x, y): the x component comes first.
float ATan2(float x, float y);
// Arguments outside [-1, 1] give NaN.
float ASin(float x);
float ACos(float x);

// ---- numbers ------------------------------------------------------------

namespace smp_detail {
// a < b as the helpers compare: two integers are compared in the type of a
// (so an unsigned b is taken as signed), other pairs by the usual rules.
template <class T, class U>
constexpr bool Less(const T& a, const U& b)
{
    if constexpr (std::is_integral_v<T> && std::is_integral_v<U>) {
        return a < static_cast<T>(b);
    } else {
        return a < b;
    }
}
template <class T, class U>
constexpr bool Less2(const U& b, const T& a)
{
    if constexpr (std::is_integral_v<T> && std::is_integral_v<U>) {
        return static_cast<T>(b) < a;
    } else {
        return b < a;
    }
}
}  // namespace smp_detail

// Limits v from above by high, then from below by low (so low wins when
// low > high).
template <class T, class L, class H>
void pose_limitation(T& v, L low, H high)
{
    if (v > high)
        v = static_cast<T>(high);
    if (v < low)
        v = static_cast<T>(low);
}

// The result has the type of the first argument; a float second argument is
// truncated toward zero when the first is an int.
template <class T, class U>
T Min(T a, U b)
{
    return smp_detail::Less(a, b) ? a : static_cast<T>(b);
}

template <class T, class U>
T Max(T a, U b)
{
    return smp_detail::Less2<T, U>(b, a) ? a : static_cast<T>(b);
}

template <class T>
void Swap(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

// pow(a, b) rounded to float.
float Exp(float a, float b);

// Uniform draws. They read one replaceable source that returns integers in
// [0, 2^31), by default the standard generator `rand`.
using UniformSource = int (*)();
// Installs a source (nullptr restores `rand`) and returns the previous one.
UniformSource SetUniformSource(UniformSource source);
// The source's next integer, in [0, 2^31).
int UniformDraw();
// In [0, 1).
float random0_1();
// In [-1, 1).
float random_1_1();

// Real roots of a*x^2 + b*x + c = 0: returns their number. With one root
// only x1 is written; with none nothing is.
int QuadraticFormula(float a, float b, float c, float& x1, float& x2);

// Smooth step from 1 down to 0 across [low, high].
float LowPassFilter(float low, float high, float x);
// Smooth step from 0 up to 1 across [low, high].
float HighPassFilter(float low, float high, float x);

// ---- text scanners ------------------------------------------------------
//
// Each takes the address of a read pointer into a zero-terminated text and
// moves it forward; none of them ever moves past the terminating zero.

// Skips to the next digit or '-', reads an optionally negative decimal
// integer and leaves the pointer after its digits. 0 when the text ends
// first; a value beyond the range of int saturates.
int get_int(const char** p);
int get_int(char** p);

// Skips to the next digit, '-' or '.', reads a decimal number and leaves the
// pointer on the character that ended it. A number with an exponent reads
// as 0. 0 when the text ends first.
float get_float(const char** p);
float get_float(char** p);

// Skips to the next letter. True when the pointer rests on one, false at
// the end of the text.
bool get_word(const char** p);
bool get_word(char** p);

// Skips the letters of the current word, then to the next letter.
bool get_next_word(const char** p);
bool get_next_word(char** p);

// Skips to the next occurrence of ch (staying put when already on it).
// True when found, false when the pointer stopped at the end of the text.
bool advance_to(char ch, const char** p);
bool advance_to(char ch, char** p);
