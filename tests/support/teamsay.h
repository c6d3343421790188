// Team messages for the tests of both programs: a writer of say texts from items, and
// one say message as the player's team communication composes it (the player's tests
// check that its encoder writes exactly this text from their scene, the coach's tests
// that the coach decodes the same items from it).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "serverlink/parsebit.h"

namespace testsupport {

// The say text of one message from a codec whose say side and widths are set: the items
// are written one after the other, then stand behind the range type.
template <class Codec>
std::string ComposeSay(Codec& speaker, int range,
                       const std::vector<std::function<bool(Codec&, CParseBit&)>>& items)
{
    CParseBit stream;
    for (const auto& item : items)
        EXPECT_TRUE(item(speaker, stream));
    speaker.InitSay(static_cast<unsigned char>(range));
    EXPECT_TRUE(speaker.SayBuffer().Add(stream));
    return speaker.SayBuffer().TransferToChar();
}

// The message of the player's encoder.
struct PlayersSay {
    // Number 3 says it in cycle 100 (plain player items then name opponents), under a
    // say_msg_size of 16: the ball, and opponents 1 to 3 at range type 3.
    static constexpr const char* kText = "Pk7gIs1oA2um36H";
    static constexpr int kSpeaker = 3;
    static constexpr int kHeardCycle = 101;
    static constexpr int kSaySize = 16;
    static constexpr const char* kItems = "ball 12 13 14 ";
};

}  // namespace testsupport
