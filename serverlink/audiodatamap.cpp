#include "serverlink/audiodatamap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/containers.h"
#include "foundation/smp_func.h"

namespace {

constexpr char kTable[AudioDatamap::TableSize + 1] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ().+-*/?<>";

}  // namespace

char AudioDatamap::map_into_printablechar(int value)
{
    if (value < 0 || value >= TableSize)
        return Unmapped;
    return kTable[value];
}

int AudioDatamap::map_from_printablechar(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return 10 + (c - 'a');
    if (c >= 'A' && c <= 'Z')
        return 36 + (c - 'A');
    for (int value = 62; value < TableSize; ++value) {
        if (kTable[value] == c)
            return value;
    }
    return TableSize;
}

float AudioDatamap::DualByteDemap(const char* text)
{
    const int low = map_from_printablechar(text[0]);
    // A text that ends after its first character has no second one to read.
    const int high = text[0] != '\0' ? map_from_printablechar(text[1]) : TableSize;
    return static_cast<float>(64 * high + low - 2048) / 10.0f;
}

unsigned char AudioDatamap::map(float v, float range, int levels)
{
    // A NaN fails every comparison and ends as code 0.
    const float s = std::min(std::max(v / range + 0.5f, 0.0f), 1.0f) * static_cast<float>(levels);
    if (!(s > 0.0f))
        return 0;
    return static_cast<unsigned char>(static_cast<int>(s + 0.5f) & 0xff);
}

float AudioDatamap::antimap(int code, float range, int levels)
{
    return (static_cast<float>(code) / static_cast<float>(levels) - 0.5f) * range;
}

namespace {

unsigned char Field(unsigned char code, int a, int n)
{
    if (a < 0 || n < 1 || n > 8 || a >= n)
        return 0;
    return static_cast<unsigned char>((code & ((1 << n) - 1)) >> a);
}

// The code whose low n bits, a of them dropped, are c, and whose high bits are those of
// ref's code, moved by one when ref's low bits lie more than half a field range from c
// (at exactly half only when move_at_half).
float Rebuild(int c, int a, int n, float ref, float range, int levels, bool move_at_half)
{
    const int r = AudioDatamap::map(ref, range, levels);
    if (a < 0 || n < 1 || n > 7 || a >= n)
        return AudioDatamap::antimap(r, range, levels);
    int hi = r >> n;
    const int low = (r & ((1 << n) - 1)) >> a;
    c &= (1 << (n - a)) - 1;
    const int d = std::abs(low - c);
    const int half = 1 << (n - a - 1);
    if (move_at_half ? d >= half : d > half)
        hi += low > c ? 1 : -1;
    // The highest code is all ones, so every high part up to levels >> n gives a code.
    hi = std::clamp(hi, 0, levels >> n);
    return AudioDatamap::antimap((hi << n) | (c << a), range, levels);
}

}  // namespace

unsigned char AudioDatamap::f2c_x(float x, int a, int n)
{
    return Field(map(x, XRange, XLevels), a, n);
}

unsigned char AudioDatamap::f2c_y(float y, int a, int n)
{
    return Field(map(y, YRange, YLevels), a, n);
}

float AudioDatamap::c2f_x(int c, int a, int n, float ref)
{
    return Rebuild(c, a, n, ref, XRange, XLevels, false);
}

float AudioDatamap::c2f_y(int c, int a, int n, float ref)
{
    return Rebuild(c, a, n, ref, YRange, YLevels, true);
}

int AudioDatamap::delta_2_accuracy(float delta)
{
    double x = std::round(static_cast<double>(delta)) + 1.0;
    int halvings = 0;
    // An infinite error would halve for ever; every accuracy from 4 on is too coarse to say.
    while (x > 2.0 && halvings < 64) {
        x /= 2.0;
        ++halvings;
    }
    return halvings;
}

float AudioDatamap::accuracy_2_delta(int a)
{
    return std::ldexp(1.0f, a + 1) - 1.0f;
}

unsigned char AudioDatamap::vel_dir_code(const TVector<float>& vel)
{
    const float steps = NormalizeAngle(vel.Angle(), 0.0f) / 6.0f;
    if (!(steps >= 0.0f))
        return 0;
    return static_cast<unsigned char>(std::min(steps, 63.0f));
}

unsigned char AudioDatamap::vel_speed_code(const TVector<float>& vel)
{
    const float steps = vel.mod() / 0.1f;
    if (!std::isfinite(steps) || steps < 0.0f)
        return 0;
    return static_cast<unsigned char>(std::fmod(std::floor(steps), 32.0f));
}

TVector<float> AudioDatamap::code_2_vel(int dir_code, int speed_code)
{
    return Polar2Vector(static_cast<float>(speed_code) * 0.1f, static_cast<float>(dir_code) * 6.0f);
}

bool AudioDatamap::SideSpeak(int number, int cycle)
{
    return CycleSlot(number, 2) == CycleSlot(cycle, 2);
}
