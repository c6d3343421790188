#pragma once

#include <string>

// The bits of one team message. Bit k of the stream is bit k mod 8 (the least
// significant first) of byte k / 8; a field of n bits is written and read least
// significant bit first. Six bits make one printable character of the say text.
class CParseBit {
public:
    static constexpr unsigned BufferBytes = 512;
    static constexpr unsigned BufferBits = BufferBytes * 8;
    static constexpr unsigned CharBits = 6;

    CParseBit() { Clear(); }

    // Empties the stream: no bits, read position 0, the buffer zeroed.
    void Clear();
    // The next read starts again at the first bit.
    void Rewind() { read_pos = 0; }
    unsigned GetTotalBits() const { return total_bits; }
    // Bits written and not yet read.
    unsigned BitsLeft() const { return total_bits - read_pos; }
    const unsigned char* GetBufHead() const { return buffer; }

    // Appends the first nbits bits of data. Refused (false, nothing changed) when the
    // stream would then hold more than GetMaxSayBits() - reserve bits. The bits of data
    // beyond nbits are never read; data itself is left as it is.
    bool Add(const unsigned char* data, unsigned nbits, unsigned reserve = 0);
    // Appends all bits of other on the same terms.
    bool Add(const CParseBit& other, unsigned reserve = 0);
    // The low nbits bits of value (at most 32).
    bool AddValue(unsigned value, unsigned nbits, unsigned reserve = 0);

    // Reads the next nbits bits into out, (nbits + 7) / 8 bytes, the unused high bits of
    // the last byte cleared. Refused (false, nothing read, out untouched) when fewer bits
    // are left.
    bool Get(unsigned char* out, unsigned nbits);
    // The next nbits bits (at most 32) as a number.
    bool GetValue(unsigned& value, unsigned nbits);

    // The say text: one character for every six bits from the first, and one for a last
    // shorter group. Reads the stream from its start to its end.
    std::string TransferToChar();
    // Empties the stream, then takes six bits for each character of text up to the first
    // double quote or the end of the text. What passes the capacity is dropped; a
    // character that only partly fits gives its low bits.
    void LoadFromChar(const char* text);

    // The capacity of a say message: the server's say_msg_size characters of six bits,
    // at most the buffer's 4,096 bits, 0 for a size of 0 or less.
    static unsigned GetMaxSayBits();

private:
    unsigned total_bits;
    unsigned read_pos;
    unsigned char buffer[BufferBytes];
};
