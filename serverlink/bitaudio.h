#pragma once

#include <string>

namespace rcc {
namespace alang {

// The coach's copy of the players' team-message decoder. The coach hears its own
// players' say messages but keeps nothing of what they carry, so every result operation
// is empty. This copy does not unpack the bits yet: it takes one heard message and keeps
// only a note of the last one it was given.
class CBitAuditory {
public:
    // One heard say message of a team-mate: the characters after its opening double
    // quote, the speaker's uniform number and the cycle it was heard in.
    void ProcessMsg(const char* text, int speaker, int cycle);

    // Results of the decoding; the coach discards them.
    void HearBallPos() {}
    void HearBallVel() {}
    void HearPlayerPos() {}
    void HearPass(int) {}
    void HearBallController(int) {}

    // How many messages were handed over, and the last of them.
    int Messages() const { return messages; }
    int LastSpeaker() const { return last_speaker; }
    int LastCycle() const { return last_cycle; }
    const std::string& LastText() const { return last_text; }

private:
    int messages = 0;
    int last_speaker = 0;
    int last_cycle = 0;
    std::string last_text;
};

}  // namespace alang
}  // namespace rcc
