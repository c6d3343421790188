#pragma once

#include "foundation/geometry.h"

// The printable code of the messages between the coach and its players: 6-bit values
// onto characters that may stand inside a quoted coach-language string. One table for
// both programs: the players' team-message codec and the coach's announcements. With it
// the quantisers of the team messages: coordinates, errors and velocities as small codes.
class AudioDatamap {
public:
    AudioDatamap() = delete;

    // Characters of the table: the 64 of the 6-bit values and eight more.
    static constexpr int TableSize = 72;
    // The character of every value outside the table.
    static constexpr char Unmapped = '_';

    // 0-9 the digits, 10-35 the lower-case letters, 36-61 the upper-case letters,
    // 62 and 63 the parentheses, 64-71 ". + - * / ? < >"; any other value '_'.
    static char map_into_printablechar(int value);
    // The inverse on the table's characters; TableSize for any other character.
    static int map_from_printablechar(char c);

    // A coordinate of the coach's position announcement from its two characters, the low
    // six bits first: (64 x second + first - 2048) / 10.
    static float DualByteDemap(const char* text);

    // A value over [-range / 2, range / 2] as one of levels + 1 codes; values outside are
    // clamped to the end codes. antimap gives the value of a code back.
    static unsigned char map(float v, float range, int levels);
    static float antimap(int code, float range, int levels);

    // x codes 0-127 over the pitch's length, y codes 0-63 over its width.
    static constexpr float XRange = 105.0f;
    static constexpr int XLevels = 127;
    static constexpr float YRange = 68.0f;
    static constexpr int YLevels = 63;

    // The field of n bits a coordinate is said in: the low n bits of its code, of which
    // the a lowest are dropped. The field is bit_len(a, n) bits wide.
    static unsigned char f2c_x(float x, int a, int n);
    static unsigned char f2c_y(float y, int a, int n);
    static int bit_len(int a, int n) { return n - a; }

    // A coordinate rebuilt from its field c and the hearer's own estimate ref: the high
    // bits come from ref, moved by one where the low bits show that ref lies across a
    // boundary. Where that would leave the code range (ref more than half a field range
    // off near an end of the pitch), the nearest code with the heard low bits is taken.
    static float c2f_x(int c, int a, int n, float ref);
    static float c2f_y(int c, int a, int n, float ref);

    // The largest error of an estimate that can rebuild a field of n bits.
    static int Max_ref_delta(int n) { return (1 << (n - 1)) - 1; }
    // An error as an accuracy: below 1.5 gives 0, below 3.5 1, below 7.5 2, below 15.5 3,
    // and so on; accuracy_2_delta(a) = 2^(a + 1) - 1.
    static int delta_2_accuracy(float delta);
    static float accuracy_2_delta(int a);

    // A velocity as a direction code (6 degrees a step, 6 bits) and a speed code (0.1 a
    // step, of which the low 5 bits are said), and back.
    static unsigned char vel_dir_code(const TVector<float>& vel);
    static unsigned char vel_speed_code(const TVector<float>& vel);
    static TVector<float> code_2_vel(int dir_code, int speed_code);

    // Whether the plain player tags of a message said in cycle by the given uniform number
    // name team-mates: the number and the cycle have the same parity.
    static bool SideSpeak(int number, int cycle);
};
