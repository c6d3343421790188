// The hear messages: referee calls become play modes, the own coach's coach-language
// messages are read for the position announcement, the opponents' player types and their
// formation nets, and a team-mate's say text goes to the team-message decoder.
#pragma once

namespace ruda {
namespace clang {
class FreeformMsg;
class DefineMsg;
class DefAct;
}  // namespace clang
}  // namespace ruda

// The diagnostic a player writes when it hears the referee's time_up, the
// match's end: scripts/start-team tells a whole match by it.
constexpr const char kTimeUpHeard[] = "the referee's time_up: the match is over";

// The protocol-7 layer: who spoke. Runs in the fold of the control thread.
class ParseSoundV7 {
public:
    virtual ~ParseSoundV7() = default;

    // The protocol-7 readers of a whole hear and of the own coach are never used; the
    // protocol-8 layer replaces them.
    virtual void Parse_Sound(int /*cycle*/, const char* /*text*/) {}
    // The referee's word: call points at it. Recognised calls queue their play mode.
    virtual void Parse_Referee_Sound(const char* call);
    // The trainer and the other side's coach are not listened to.
    virtual void Parse_Trainer_Sound(const char* /*text*/) {}
    virtual void Parse_My_Coach_Sound(int /*cycle*/, const char* /*text*/) {}
    virtual void Parse_Their_Coach_Sound(int /*cycle*/, const char* /*text*/) {}
};

class ParseSoundV8 : public ParseSoundV7 {
public:
    // One hear message: text points just behind its cycle number.
    void Parse_Sound(int cycle, const char* text) override;
    // The own coach's message (it still carries the closing parenthesis of the hear).
    void Parse_My_Coach_Sound(int cycle, const char* text) override;

    void Parse_My_Freeform(int cycle, const ruda::clang::FreeformMsg& msg);
    // The position announcement after its letter a: the cycle code, then 23 positions
    // of four characters (own player and opponent of each number 1 to 11, the ball).
    void Coach_AnnounceAll(int cycle, const char* text);
    void Parse_My_DefineMsg(int cycle, const ruda::clang::DefineMsg& msg);
    void Parse_My_DefAct(const ruda::clang::DefAct& def);
    // (11 + k) x stride + type for opponent k, the stride that of
    // PlayerParam::typeCodeStride(): the player id code / stride + 1 changes
    // type. A type the server did not announce is dropped.
    void Parse_Coach_PlayerType(int code);

    // A player's say in a hear's text behind its cycle (the direction first):
    // the team-mate who spoke (0 for none, or me) and his message behind its
    // opening quote (null for none).
    struct PlayerSay {
        int speaker = 0;
        const char* message = nullptr;
    };
    static PlayerSay ReadPlayerSay(const char* text);
    // Whether a hear's text behind its cycle carries a team-mate's message;
    // the receive thread tells the control thread of it at once.
    static bool IsTeammateSay(const char* text);

    // Raised by Parse_Sound when the hear carried a team-mate's message; the perception
    // lowers it before each hear.
    bool heard_teammate = false;
    // The uniform number of the last team-mate heard.
    int heard_speaker = 0;

    // The cycle code and the 92 coordinate characters of a position announcement.
    static constexpr int kAnnounceLength = 93;
    // The coach's messages are read into a buffer of this size, the terminator included.
    static constexpr int kCoachMessageSize = 8192;
};
