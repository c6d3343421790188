#pragma once

// The printable code of the messages between the coach and its players: 6-bit values
// onto characters that may stand inside a quoted coach-language string. One table for
// both programs: the players' team-message codec and the coach's announcements.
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
};
