#include "coach/sendcommand.h"

#include <cstdarg>
#include <cstdio>

#include "coach/client.h"
#include "coach/global.h"
#include "coach/matchlog.h"
#include "coach/matchsource.h"
#include "coach/ocparam.h"
#include "coach/log.h"

void CSendCommand::InitCoach()
{
    const CoachParam& param = CoachParam::instance();
    DisplayMessage("connect ok");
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

void CSendCommand::SendMsg(const char* format, ...)
{
    char text[CommandSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0 || length >= CommandSize)
        return;

    if (WorldModel::matchsrc != nullptr)
        WorldModel::matchsrc->SendMsg(text);
    Log::rec.LogAction("%s", text);
    DisplayMessage("t%d\tSend:%s", WorldModel::Field.cycle, text);
}
