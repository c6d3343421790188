// One say message as the player's team communication composes it, for the tests of both
// programs: the player's tests check that its encoder writes exactly this text from their
// scene, the coach's tests that the coach decodes the same items from it.
#pragma once

namespace testsupport {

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
