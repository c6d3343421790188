#include "serverlink/audiodatamap.h"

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
