#pragma once

#include <string>

#include "serverlink/teamcodec.h"

namespace rcc {
namespace alang {

// The coach's team-message decoder. The coach hears its own players' say messages and
// decodes them with the players' code, but keeps nothing of what they carry: every result
// operation is empty and nothing is known to rebuild positions against. What it keeps is
// a note of the last message it was given and the items decoded from it (HeardItems).
class CBitAuditory : public TeamCodec {
public:
    // One heard say message of a team-mate: the characters after its opening double
    // quote, the speaker's uniform number and the cycle it was heard in.
    void ProcessMsg(const char* text, int speaker, int cycle) override;

    // How many messages were handed over, and the last of them.
    int Messages() const { return messages; }
    int LastSpeaker() const { return last_speaker; }
    int LastCycle() const { return last_cycle; }
    const std::string& LastText() const { return last_text; }

protected:
    // Results of the decoding; the coach discards them.
    void HearBallPos(const TimedData<NoiseVector>&) override {}
    void HearBallVel(const TimedData<NoiseVector>&) override {}
    void HearPlayerPos(const TimedData<NoiseVector>&, int) override {}
    void HearPass(int) override {}
    void HearBallController(int) override {}

private:
    int messages = 0;
    int last_speaker = 0;
    int last_cycle = 0;
    std::string last_text;
};

}  // namespace alang
}  // namespace rcc
