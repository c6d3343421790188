#pragma once

#include <string>
#include <utility>
#include <vector>

#include "coach/sendcommand.h"
#include "serverlink/bitaudio.h"

class MatchSource;

// Scanners over the text of a server message. Each moves a cursor (a pointer into the
// text) past what it read and never reads past the end of the text.
class ParseString {
public:
    // Skips blanks, double quotes and parentheses, then copies the word up to the end of
    // the text, a newline, a carriage return, a blank, a double quote or a parenthesis.
    // The character that ended the word is consumed unless it is the end of the text.
    // True when the word is not empty.
    static bool get_string(const char** cursor, std::string& word);
    // A team name: after blanks, a quoted name is read up to its closing quote (an empty
    // one as empty); an unquoted one as a word. True when a name was there.
    static bool get_name(const char** cursor, std::string& name);
    // Skips to the next digit or minus sign and reads an optional minus and the digits;
    // 0 at the end of the text. The cursor stops on the first character after them.
    static int get_int(const char** cursor);
    // Skips to the next digit, minus sign or point, then reads up to the next blank,
    // closing parenthesis, newline or comma (where the cursor stops). A minus anywhere
    // makes the number negative; a number in exponent form reads as 0, one beyond the
    // range of float saturates at the largest float.
    static float get_float(const char** cursor);
    // The same, leaving the text's cursor where it was.
    static float get_float(const char* text);
    // As get_float in double precision; the exponent form is read as such. A value
    // beyond the range of double saturates at the largest one (zero stays zero).
    static double get_double(const char** cursor);
};

// Turns every server message into the coach's state: sights become cycles of the match
// history, referee calls the current play mode; the team names, the side, the server's
// parameters, the player types and the type changes are taken in; with eavesdropping on,
// the own players' say messages go to the team-message decoder.
class CRecieveCommand : public CSendCommand {
public:
    CRecieveCommand();
    ~CRecieveCommand() override = default;

    // The end of the start-up exchange: the last player type has been read.
    virtual void OnInitOk() {}
    virtual void OnHearMode() {}
    // The server's notice that an opponent changed its type.
    virtual void OnHearPlayerTypeChanged(int) {}
    // 0 left, 1 right.
    virtual void OnInitSide(int side);

    // Starts a new batch: no cycle parsed yet.
    void ResetParse() { parsed_cycles = 0; }
    // One message as the server sent it.
    void ParseUpdate(const char* text);
    // Every message the source has queued, in order, under its update mutex; then its
    // data-ready event is lowered.
    void ParseQueued(MatchSource& source);

    void ParseSightInf(const char* rest);
    void ParseHearMsg(const char* rest);
    void ParseClientSay(int cycle, int unum, const char* text);
    void ParseTeamNames(const char* rest);
    void CheckBall(const char* rest);
    void ParseServer_Params(const char* rest);
    void ParsePlayer_Params(const char* rest);
    void ParsePlayer_Type(const char* rest);
    void ParsePlayer_TypeChanged(const char* rest, bool acknowledged);
    // mode in the server's numbering.
    void HearMode(int mode);

    // Cycles stored since the last ResetParse.
    int ParsedCycles() const { return parsed_cycles; }
    // The server's play mode, 0 until the first referee call.
    int PlayMode() const { return playmode; }
    // The cycle of the last see or hear message.
    int LastMsgCycle() const { return msgcycle; }
    const rcc::alang::CBitAuditory& Decoder() const { return decoder; }
    // Whether a server_param message has been taken in.
    bool ServerParamsTaken() const { return server_params_taken; }

    // More types than a player's type field can name are not taken.
    static constexpr int MaxPlayerTypes = 32767;

protected:
    int msgcycle = 0;
    // Raised by a play-mode change; the next stored cycle then starts a new segment.
    bool newsegment = false;
    int playmode = 0;
    // (uniform number, type) acknowledged by the server, for the next stored cycle.
    std::vector<std::pair<int, int>> pending_types;
    rcc::alang::CBitAuditory decoder;
    int parsed_cycles = 0;
    bool server_params_taken = false;

private:
    void Unresolved(const char* rest);
};
