/*
 * A fixed-size bit stream for team messages. Writes append bits at total_bits and reads take them
 * from read_pos; both go one bit at a time through the two helpers, so no byte alignment is
 * needed. The capacity follows the server's say size, and the text form maps each six-bit group
 * through AudioDatamap. Add relies on every byte past total_bits being zero, which holds because
 * Clear zeroes the whole buffer and bits are only ever appended.
 */
#include "serverlink/parsebit.h"

#include <cstring>

#include "serverlink/audiodatamap.h"
#include "simserver/serverparam.h"

namespace {

bool BitAt(const unsigned char* bytes, unsigned k)
{
    return ((bytes[k / 8] >> (k % 8)) & 1u) != 0;
}

void SetBit(unsigned char* bytes, unsigned k)
{
    bytes[k / 8] = static_cast<unsigned char>(bytes[k / 8] | (1u << (k % 8)));
}

}  // namespace

void CParseBit::Clear()
{
    total_bits = 0;
    read_pos = 0;
    std::memset(buffer, 0, sizeof buffer);
}

bool CParseBit::Add(const unsigned char* data, unsigned nbits, unsigned reserve)
{
    if (nbits == 0)
        return true;
    if (data == nullptr)
        return false;
    // The sum is taken in 64 bits so that a large nbits or reserve cannot wrap around and slip
    // past the check.
    const unsigned long long needed = static_cast<unsigned long long>(total_bits) + nbits + reserve;
    if (needed > GetMaxSayBits())
        return false;
    // The bits past total_bits are all zero, so OR-ing the new ones in is enough.
    for (unsigned k = 0; k < nbits; ++k) {
        if (BitAt(data, k))
            SetBit(buffer, total_bits + k);
    }
    total_bits += nbits;
    return true;
}

bool CParseBit::Add(const CParseBit& other, unsigned reserve)
{
    return Add(other.buffer, other.total_bits, reserve);
}

bool CParseBit::AddValue(unsigned value, unsigned nbits, unsigned reserve)
{
    if (nbits > 32)
        return false;
    // The bytes go least significant first, matching the stream's bit order, so the low nbits of
    // value become its first bits. For example, value 5 with 3 bits appends 1, 0, 1.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return Add(bytes, nbits, reserve);
}

bool CParseBit::Get(unsigned char* out, unsigned nbits)
{
    // read_pos never passes total_bits, so this subtraction cannot wrap. The check comes first, so
    // a request for zero bits succeeds even with a null out.
    if (nbits > total_bits - read_pos)
        return false;
    if (nbits == 0)
        return true;
    if (out == nullptr)
        return false;
    std::memset(out, 0, (nbits + 7) / 8);
    for (unsigned k = 0; k < nbits; ++k) {
        if (BitAt(buffer, read_pos + k))
            SetBit(out, k);
    }
    read_pos += nbits;
    return true;
}

bool CParseBit::GetValue(unsigned& value, unsigned nbits)
{
    if (nbits > 32)
        return false;
    unsigned char bytes[4] = {0, 0, 0, 0};
    if (!Get(bytes, nbits))
        return false;
    value = static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8 |
            static_cast<unsigned>(bytes[2]) << 16 | static_cast<unsigned>(bytes[3]) << 24;
    return true;
}

std::string CParseBit::TransferToChar()
{
    Rewind();
    std::string text;
    while (BitsLeft() > 0) {
        // The last group may be shorter than six bits: 14 bits give groups of 6, 6 and 2, so three
        // characters.
        const unsigned n = BitsLeft() < CharBits ? BitsLeft() : CharBits;
        unsigned value = 0;
        GetValue(value, n);
        text += AudioDatamap::map_into_printablechar(static_cast<int>(value));
    }
    return text;
}

void CParseBit::LoadFromChar(const char* text)
{
    Clear();
    if (text == nullptr)
        return;
    const unsigned capacity = GetMaxSayBits();
    for (const char* c = text; *c != '\0' && *c != '"' && total_bits < capacity; ++c) {
        const unsigned room = capacity - total_bits;
        // At the capacity limit fewer than six bits are kept, and AddValue takes the character's
        // low bits.
        const unsigned n = room < CharBits ? room : CharBits;
        AddValue(static_cast<unsigned>(AudioDatamap::map_from_printablechar(*c)), n);
    }
}

unsigned CParseBit::GetMaxSayBits()
{
    // Read again on every call, so the capacity follows the server parameters held at that moment.
    // For example, a size of 10 gives 60 bits, and any size of 683 or more is clamped to the
    // buffer's 4096.
    const int size = ServerParam::instance().sayMsgSize();
    if (size <= 0)
        return 0;
    const unsigned long long bits = static_cast<unsigned long long>(size) * CharBits;
    return bits < BufferBits ? static_cast<unsigned>(bits) : BufferBits;
}
