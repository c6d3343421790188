/*
 * Formats the coach's commands and passes each to WorldModel::matchsrc when one is set, writing it
 * to Log::rec as well. The printf-style SendMsg formats into a buffer of CommandSize on the stack
 * and also prints a console line with the field cycle. Say composes into saystream and counts the
 * message by its kind, with its cycle and play mode; the SendMsg without arguments then sends that
 * text and empties the stream. Can_sayclang and Can_sayfreeform compare those counts and cycles
 * with the server's limits and the current play mode.
 */
#include "coach/sendcommand.h"

#include <cstdarg>
#include <cstdio>

#include "coach/client.h"
#include "coach/global.h"
#include "coach/matchlog.h"
#include "coach/matchsource.h"
#include "coach/ocparam.h"
#include "coach/log.h"
#include "simserver/clangfreeformmsg.h"
#include "simserver/clangmsg.h"
#include "simserver/serverparam.h"

namespace {

// The server's number of play on.
constexpr int SendPlayOn = 3;

}  // namespace

void CSendCommand::Saymsginf::Count(MatchInf::MatchLog::History::const_iterator at)
{
    ++count;
    inf = at;
    // The cycle and play mode are copied from the cycle the history gives for at, so later checks
    // read them without going through the iterator.
    const MatchInf::CycleInf& said = MatchInf::matchlog.CycleOrNull(at);
    cycle = said.cycle;
    playmode = said.playmode;
}

void CSendCommand::InitCoach()
{
    const CoachParam& param = CoachParam::instance();
    DisplayMessage("connect ok");
    // The team name runs straight into the version clause: team A with version 15 gives (init
    // A(version 15.00)).
    SendMsg("(init %s(version %.2f))", param.team_name.c_str(), param.CoachVersion);
}

void CSendCommand::InitTrainer()
{
    DisplayMessage("connect ok");
    SendMsg("(init (version %.2f))", CoachParam::instance().CoachVersion);
    SetStart();
}

void CSendCommand::SetStart()
{
    SendMsg("(start)");
}

void CSendCommand::UninitCoach()
{
    SendMsg("(bye)");
    DisplayMessage("disconnected");
}

void CSendCommand::AskTeamNames()
{
    SendMsg("(team_names)");
}

void CSendCommand::SetEye(bool on)
{
    SendMsg(on ? "(eye on)" : "(eye off)");
}

void CSendCommand::SetEar(bool on)
{
    SendMsg(on ? "(ear on)" : "(ear off)");
}

void CSendCommand::ChangePlayerType(const char* team, int unum, int type)
{
    if (team != nullptr && team[0] != '\0') {
        SendMsg("(change_player_type %s %d %d)", team, unum, type);
    } else {
        SendMsg("(change_player_type %d %d)", unum, type);
    }
}

void CSendCommand::SendTeamGraphic(int x, int y, const char* tile)
{
    SendMsg("(team_graphic (%d %d %s))", x, y, tile != nullptr ? tile : "");
}

void CSendCommand::MoveBall(double x, double y, double vx, double vy)
{
    // The third number, between position and velocity, is always 0.00: MoveBall(1, 2, 3, 4) sends
    // (move (ball) 1.00 2.00 0.00 3.00 4.00).
    SendMsg("(move (ball) %.2f %.2f %.2f %.2f %.2f)", x, y, 0.0, vx, vy);
}

void CSendCommand::MovePlayer(const char* team, int unum, double x, double y, double direction,
                              double vx, double vy)
{
    SendMsg("(move (player %s %d) %.2f %.2f %.2f %.2f %.2f)", team != nullptr ? team : "", unum, x,
            y, direction, vx, vy);
}

void CSendCommand::ChangeMode(int)
{
    SendMsg("(change_mode play_on)");
}

void CSendCommand::Recover()
{
    SendMsg("(recover)");
}

void CSendCommand::Say(const ruda::clang::Msg& message)
{
    saystream << "(say " << message << ")";
    ruda::clang::Msg::ConstTypeExtractor kind;
    // The visitor decides the kind: freeform messages count in freeforminf, every other kind in
    // clanginf, and allsayinf counts every say. The counts are taken before SendMsg, which may
    // still drop the message for its length.
    message.accept(kind);
    const MatchInf::MatchLog::History::const_iterator now = WorldModel::cur_inf;
    if (kind.isTypeOf<const ruda::clang::FreeformMsg*>()) {
        freeforminf.Count(now);
    } else {
        clanginf.Count(now);
    }
    allsayinf.Count(now);
    SendMsg();
}

void CSendCommand::SendMsg()
{
    const std::string text = saystream.str();
    saystream.str("");
    // clear resets the stream's state flags, so the next say can be written after the emptying.
    saystream.clear();
    // The limit matches the formatted path, where the terminating zero needs room: 8191 characters
    // are sent, 8192 are not.
    if (text.size() >= static_cast<std::size_t>(CommandSize)) {
        Log::rec.LogAction("say of %zu characters not sent", text.size());
        return;
    }
    if (WorldModel::matchsrc != nullptr)
        WorldModel::matchsrc->SendMsg(text.c_str());
    Log::rec.LogAction("%s", text.c_str());
}

bool CSendCommand::Can_sayclang() const
{
    const MatchInf::CycleInf& now = WorldModel::CurrentCycle();
    // Outside play on, or before any coach-language message was counted, there is no window.
    // Otherwise, with clang_win_size 300 and the last message at cycle 100, cycle 401 passes and
    // cycle 400 does not.
    if (now.playmode != SendPlayOn || clanginf.count == 0)
        return true;
    // Cycle numbers come from the server: their difference is taken without overflow.
    return static_cast<long long>(now.cycle) - clanginf.cycle >
           ServerParam::instance().clang_win_size;
}

bool CSendCommand::Can_sayfreeform() const
{
    return freeforminf.count < ServerParam::instance().say_cnt_max &&
           WorldModel::CurrentCycle().playmode != SendPlayOn;
}

void CSendCommand::SendMsg(const char* format, ...)
{
    char text[CommandSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf gives the length it would have written. A negative result, or one of CommandSize
    // or more, means the text was cut, and the command is then dropped without a log line.
    if (length < 0 || length >= CommandSize)
        return;

    if (WorldModel::matchsrc != nullptr)
        WorldModel::matchsrc->SendMsg(text);
    Log::rec.LogAction("%s", text);
    DisplayMessage("t%d\tSend:%s", WorldModel::Field.cycle, text);
}
