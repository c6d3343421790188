/*
 * Tests CParseBit, a bit stream that packs values of given widths into bytes least significant bit
 * first and reads them back in any widths. It also turns the stream into say text and back, one
 * printable character per six bits. Each case first creates a SaySize, whose value sets the
 * capacity GetMaxSayBits reports: six bits per say character, capped at 4096 bits. AddValue, Add
 * and LoadFromChar keep within that capacity. A read position moves forward with GetValue and Get
 * and goes back to the start with Rewind.
 */
#include "serverlink/parsebit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "serverlink/audiodatamap.h"
#include "support/saysize.h"

using testsupport::SaySize;

namespace {

// Reads each width in turn from the current read position; a failed read is reported with its
// width and leaves a 0 in the result.
std::vector<unsigned> Read(CParseBit& bits, const std::vector<unsigned>& widths)
{
    std::vector<unsigned> values;
    for (unsigned w : widths) {
        unsigned v = 0;
        EXPECT_TRUE(bits.GetValue(v, w)) << w;
        values.push_back(v);
    }
    return values;
}

TEST(ParseBit, BitKLiesInByteKDiv8LeastSignificantFirst)
{
    SaySize size(10);
    CParseBit bits;
    ASSERT_TRUE(bits.AddValue(0x5, 3));   // bits 0-2: 1 0 1
    ASSERT_TRUE(bits.AddValue(0x7f, 7));  // bits 3-9
    ASSERT_TRUE(bits.AddValue(0x1, 1));   // bit 10
    EXPECT_EQ(bits.GetTotalBits(), 11u);
    // Bits 0-2 are 1,0,1 and bits 3-7 are ones, so byte 0 is 0b11111101 = 0xfd; bits 8-10 are
    // ones, so byte 1 is 0x07.
    EXPECT_EQ(bits.GetBufHead()[0], 0xfd);
    EXPECT_EQ(bits.GetBufHead()[1], 0x07);
    EXPECT_EQ(bits.GetBufHead()[2], 0x00);
    EXPECT_EQ(Read(bits, {3, 7, 1}), (std::vector<unsigned>{5, 0x7f, 1}));

    // Fields read across byte boundaries in other widths than written.
    bits.Rewind();
    // From bits 1,0,1,1,1,... a 2-bit read gives 0b01 = 1, then bits 2-5 give 0xf and bits 6-10
    // give 0x1f.
    EXPECT_EQ(Read(bits, {2, 4, 5}), (std::vector<unsigned>{1, 0xf, 0x1f}));
}

TEST(ParseBit, AddReadsOnlyItsBitsAndLeavesTheCallersDataAlone)
{
    SaySize size(10);
    CParseBit bits;
    const unsigned char data[2] = {0xff, 0xff};
    // Only 11 bits are copied, so the top five bits of data[1] do not reach the stream.
    ASSERT_TRUE(bits.Add(data, 11));
    EXPECT_EQ(data[0], 0xff);
    EXPECT_EQ(data[1], 0xff);
    EXPECT_EQ(bits.GetBufHead()[1], 0x07);
    ASSERT_TRUE(bits.AddValue(0, 5));
    ASSERT_TRUE(bits.AddValue(1, 1));
    EXPECT_EQ(bits.GetBufHead()[1], 0x07);
    // After 11 + 5 bits, the sixth value lands at bit 16, the lowest bit of byte 2.
    EXPECT_EQ(bits.GetBufHead()[2], 0x01);

    // A stream appended whole, after bits that do not fill a byte.
    CParseBit more;
    ASSERT_TRUE(more.AddValue(0x2, 3));
    ASSERT_TRUE(more.Add(bits));
    // 3 bits of its own plus the 17 of bits, shifted by 3 so they start inside byte 0.
    EXPECT_EQ(more.GetTotalBits(), 20u);
    EXPECT_EQ(Read(more, {3, 11, 5, 1}), (std::vector<unsigned>{2, 0x7ff, 0, 1}));
}

TEST(ParseBit, AddPastTheCapacityAndGetPastTheBitsAreRefused)
{
    // 10 say characters times 6 bits gives 60 bits of capacity.
    SaySize size(10);  // 60 bits
    CParseBit bits;
    ASSERT_TRUE(bits.AddValue(0x3ff, 10));
    const unsigned char before[8] = {bits.GetBufHead()[0], bits.GetBufHead()[1]};
    // The third argument counts toward the limit without being written: 10 + 20 + 31 = 61 is
    // refused, 10 + 20 + 30 = 60 passes, and the total stays 30.
    EXPECT_FALSE(bits.AddValue(0x1f, 20, 31));  // 10 + 20 + 31 > 60
    EXPECT_TRUE(bits.AddValue(0, 20, 30));      // exactly 60
    EXPECT_FALSE(bits.AddValue(1, 31));
    EXPECT_EQ(bits.GetTotalBits(), 30u);
    // before holds the first two bytes and six zeros; the refused adds changed no byte.
    EXPECT_EQ(std::memcmp(bits.GetBufHead(), before, 8), 0);
    EXPECT_TRUE(bits.AddValue(0, 30));
    EXPECT_FALSE(bits.AddValue(1, 1));
    EXPECT_EQ(bits.GetTotalBits(), 60u);

    CParseBit few;
    ASSERT_TRUE(few.AddValue(0x5, 3));
    unsigned char out[2] = {0xaa, 0xaa};
    // Asking for 4 of the 3 bits is refused without touching out or moving the read position.
    EXPECT_FALSE(few.Get(out, 4));
    EXPECT_EQ(out[0], 0xaa);
    EXPECT_EQ(few.BitsLeft(), 3u);
    // A read clears the unused high bits of its last byte and nothing after it.
    EXPECT_TRUE(few.Get(out, 3));
    EXPECT_EQ(out[0], 0x05);
    EXPECT_EQ(out[1], 0xaa);
    EXPECT_FALSE(few.Get(out, 1));
}

TEST(ParseBit, CapacityIsTheSaySizeInSixBitsWithinTheBuffer)
{
    const struct {
        int say_size;
        unsigned bits;
    } cases[] = {{10, 60},    {1, 6},      {0, 0},       {-5, 0},
                 {682, 4092}, {683, 4096}, {4000, 4096}, {INT_MAX, 4096}};
    for (const auto& c : cases) {
        SaySize size(c.say_size);
        EXPECT_EQ(CParseBit::GetMaxSayBits(), c.bits) << c.say_size;
    }
    SaySize none(0);
    CParseBit bits;
    EXPECT_FALSE(bits.AddValue(1, 1));
    // A zero-width add is accepted even with no capacity.
    EXPECT_TRUE(bits.AddValue(1, 0));
    EXPECT_EQ(bits.GetTotalBits(), 0u);
}

TEST(ParseBit, SayTextHasOneCharacterPerSixBitsAndOneForTheRest)
{
    SaySize size(10);
    CParseBit bits;
    EXPECT_EQ(bits.TransferToChar(), "");
    ASSERT_TRUE(bits.AddValue(63, 6));
    ASSERT_TRUE(bits.AddValue(10, 6));
    ASSERT_TRUE(bits.AddValue(1, 6));
    ASSERT_TRUE(bits.AddValue(3, 2));
    const std::string text = bits.TransferToChar();
    // 20 bits make three full six-bit characters plus one for the 2 bits left over, and the values
    // map to 'a', '1' and '3'.
    EXPECT_EQ(text, std::string() + AudioDatamap::map_into_printablechar(63) + "a13");

    CParseBit heard;
    // Reading stops at the quote, so four characters give 24 bits; the last one reads back as 3 in
    // six bits.
    heard.LoadFromChar((text + "\" more").c_str());  // ends at the closing quote
    EXPECT_EQ(heard.GetTotalBits(), 24u);
    EXPECT_EQ(Read(heard, {6, 6, 6, 6}), (std::vector<unsigned>{63, 10, 1, 3}));
}

TEST(ParseBit, HeardTextIsCutAtTheCapacity)
{
    const struct {
        int say_size;
        std::string text;
        unsigned bits;
    } cases[] = {
        {10, std::string(12, 'z'), 60},
        {10, "", 0},
        {0, "abc", 0},
        {4000, std::string(5000, 'z'), 4096},
    };
    for (const auto& c : cases) {
        SaySize size(c.say_size);
        CParseBit bits;
        bits.LoadFromChar(c.text.c_str());
        // 12 characters would be 72 bits, cut to 60; 5000 characters would be 30000, cut to 4096.
        EXPECT_EQ(bits.GetTotalBits(), c.bits) << c.say_size;
    }
    // The character that fits in part gives its low bits: 'z' is 35, 0b100011.
    SaySize size(4000);
    CParseBit bits;
    bits.LoadFromChar(std::string(683, 'z').c_str());
    bits.Rewind();
    unsigned v = 0;
    for (int i = 0; i < 682; ++i)
        ASSERT_TRUE(bits.GetValue(v, 6));
    // 682 whole characters take 4092 bits, so only 4 bits of the 683rd fit: the low four of
    // 0b100011, which is 3.
    ASSERT_TRUE(bits.GetValue(v, 4));
    EXPECT_EQ(v, 3u);
    // A null text empties the stream.
    bits.LoadFromChar(nullptr);
    EXPECT_EQ(bits.GetTotalBits(), 0u);
}

TEST(ParseBit, CharactersOutsideTheAlphabetReadAs72InSixBits)
{
    SaySize size(10);
    CParseBit bits;
    bits.LoadFromChar("#1 ");
    // 72 does not fit in six bits; its low six bits, 72 - 64, give the 8 read back.
    EXPECT_EQ(Read(bits, {6, 6, 6}), (std::vector<unsigned>{8, 1, 8}));
}

}  // namespace
