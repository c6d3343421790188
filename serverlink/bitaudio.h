// The two programs' readers and writers of the team messages, both on the one code of
// TeamCodec: the player's, which rebuilds what it hears against its world model and says
// what that model knows, and the coach's, which decodes and keeps nothing.
#pragma once

#include <cstring>
#include <string>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "serverlink/teamcodec.h"

// The kinds of announcement the own coach makes; the only one is that of all positions.
enum Audio_Coach_Type : int { ACT_AnnounceAll = 0 };

// The player's team-message codec. Decoding runs in the receive thread and hands what it
// rebuilt to the hearing records of wm::ball and the players; encoding runs in the
// control thread and reads the world model as the last update left it.
class CBitAuditory : public TeamCodec {
public:
    // Each writes one whole item at the end of buffer, or nothing (false).
    // The ball as known: not said when its error gives an accuracy of 4 or more or it
    // was last observed 4 or more cycles ago.
    bool SayBall(CParseBit& buffer);
    // The ball kicked away by this player: its velocity with the kick sent this cycle.
    bool SayPass(CParseBit& buffer);
    // This player keeps the ball: its own position.
    bool SayCtrl(CParseBit& buffer);
    // Player id 1-22 at the say widths; a player known too badly is logged and not said.
    bool SayPlayer(CParseBit& buffer, int id);

    // The own coach's announcement of all positions was heard for that cycle.
    void RecordCoachAnnounce(int cycle) { coach_announce.Setdata(ACT_AnnounceAll, cycle); }
    // An announcement of all positions is recorded for exactly that cycle.
    bool IsCoachAnnouceAll(int cycle) const
    {
        return coach_announce.IsDataKnown(cycle) && coach_announce.Data(cycle) == ACT_AnnounceAll;
    }

    // The server's clock stood still: the speakers and the announcements step back.
    void TimeShift()
    {
        TeamCodec::TimeShift();
        coach_announce.TimeShift();
    }

protected:
    void HearBallPos(const TimedData<NoiseVector>& pos) override;
    void HearBallVel(const TimedData<NoiseVector>& vel) override;
    // Not for the player's own number: it knows where it is.
    void HearPlayerPos(const TimedData<NoiseVector>& pos, int id) override;
    void HearPass(int cycle) override;
    void HearBallController(int id) override;

    bool Reference(int id, TVector<float>& pos, float& delta) const override;
    bool FormationReference(int id, TVector<float>& point) const override;
    bool IsPlayOn() const override;
    bool IsBallForgotten() const override;
    float KickableArea(int id) const override;
    LogInfo* MessageLog() const override;

private:
    TimedDataArray<Audio_Coach_Type, 3> coach_announce;
};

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
    void ProcessMsg(const char* text, int speaker, int cycle) override
    {
        if (text == nullptr)
            return;
        ++messages;
        last_speaker = speaker;
        last_cycle = cycle;
        // The message ends at its closing double quote or with the text.
        const char* end = std::strchr(text, '"');
        last_text.assign(text, end != nullptr ? end : text + std::strlen(text));
        TeamCodec::ProcessMsg(text, speaker, cycle);
    }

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
