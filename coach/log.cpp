/*
 * Sets up the coach's two static text logs from CoachParam and flushes them together; the
 * received-message log is not opened when the source is the message file, and only that log gets a
 * mutex guard.
 */
#include "coach/log.h"

#include "coach/matchsource.h"
#include "coach/ocparam.h"

LogInfo Log::rec(Log::FlushLines);
LogData Log::logmat(Log::FlushLines);

void Log::InitLog()
{
    const CoachParam& param = CoachParam::instance();
    rec.SetPrefixStyle(LogInfo::Prefix::CycleOnly);
    if (param.do_act_log) {
        rec.AssociateFile(param.act_file_name.c_str());
        rec.SetLogOn(0);
    }
    if (param.do_mat_log && param.do_offclient != MatchSource::FileType) {
        logmat.AssociateFile(param.mat_file_name.c_str());
        logmat.Init_Mutex_Guard();
        logmat.SetLogOn(0);
    }
}

void Log::Flush()
{
    rec.Flush();
    logmat.Flush();
}
