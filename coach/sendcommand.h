#pragma once

#include <sstream>
#include <string>

#include "coach/matchlog.h"

namespace ruda {
namespace clang {
class Msg;
}  // namespace clang
}  // namespace ruda

// Formats the coach's commands and hands them to the chosen message source; every
// command goes to the log of commands and, but for the say messages, is shown on the
// console. The say messages are counted by kind, so that the online coach can pace its
// coach-language messages within the server's limits.
class CSendCommand {
public:
    // Room for one formatted command, terminating zero included.
    static constexpr int CommandSize = 8192;

    // One kind of say message as counted so far.
    struct Saymsginf {
        // The cycle of the last counted message, -1 before the first.
        int cycle = -1;
        // The server's play mode of that cycle.
        int playmode = 0;
        int count = 0;
        MatchInf::MatchLog::History::const_iterator inf;

        // Counts one more message, said in the given cycle.
        void Count(MatchInf::MatchLog::History::const_iterator at);
    };

    CSendCommand() = default;
    virtual ~CSendCommand() = default;

    // Online coach: "(init <team>(version <v>))" after "connect ok" on the console.
    void InitCoach();
    // Trainer: "(init (version <v>))" after "connect ok", then the start command.
    void InitTrainer();
    void SetStart();
    // "(bye)", then "disconnected" on the console.
    void UninitCoach();

    void AskTeamNames();
    void SetEye(bool on);
    void SetEar(bool on);
    // Without a team name (null or empty) the server takes the coach's own team.
    void ChangePlayerType(const char* team, int unum, int type);
    // One tile of the team graphic: its column, its row and its picture text.
    void SendTeamGraphic(int x, int y, const char* tile);
    void MoveBall(double x, double y, double vx, double vy);
    void MovePlayer(const char* team, int unum, double x, double y, double direction, double vx,
                    double vy);
    // The server is always asked for play on, whatever the mode given.
    void ChangeMode(int mode);
    void Recover();
    // "(say <message>)", counted by the message's kind.
    void Say(const ruda::clang::Msg& message);

    // printf-style; a command that does not fit CommandSize is not sent.
    void SendMsg(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Sends the composed say message, without a console line, and empties it. One that
    // does not fit CommandSize is not sent.
    void SendMsg();

    // Other coach-language messages: any time outside play on; in play on only when more
    // than clang_win_size cycles have passed since the last one.
    bool Can_sayclang() const;
    // Freeform messages: outside play on, at most say_coach_cnt_max over the whole run.
    bool Can_sayfreeform() const;

    const Saymsginf& Freeforminf() const { return freeforminf; }
    const Saymsginf& Clanginf() const { return clanginf; }
    const Saymsginf& Allsayinf() const { return allsayinf; }

protected:
    Saymsginf freeforminf;
    Saymsginf clanginf;
    Saymsginf allsayinf;
    std::ostringstream saystream;
};
