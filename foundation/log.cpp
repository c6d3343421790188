/*
 * Defines the player's logs and opens them from the options. InitLog makes each requested log's
 * folder through one LogFolders object and opens the file. It then labels the channels from the
 * tables below and turns on the channels that log writes by default. A label only names a channel;
 * the channel stays silent until SetLogOn.
 */
#include "foundation/log.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/clientparam.h"
#include "foundation/utils.h"

// Built with kFlushLines, so CountLine's own fflush comes only after ten million lines; otherwise
// lines reach the file when the buffer nears its block limit, or on Flush.
LogInfo Log::rec(Log::kFlushLines);
LogInfo Log::recmsg(Log::kFlushLines);
LogInfo Log::logmat(Log::kFlushLines);
std::ofstream Log::logmuse;

namespace {

struct Label {
    int channel;
    const char* text;
};

// Channels 0 and 25 have no entry, so a line on either gets the bare "(p..,t..)" prefix without a
// bracketed label.
constexpr Label kDecisionLabels[] = {
    {1, "Sync"},        {2, "SendAction"},    {3, "Time"},        {4, "Mediation"},
    {5, "Positioning"}, {6, "Action"},        {7, "Update"},      {8, "Miss"},
    {9, "Goalie"},      {10, "Coll"},         {11, "Kick"},       {12, "Unk P"},
    {13, "Hear"},       {14, "Interception"}, {15, "Pass"},       {16, "See"},
    {17, "Defense"},    {18, "SetPlay"},      {19, "BUG"},        {20, "Situation"},
    {21, "Dribble"},    {22, "Oa kick"},      {23, "Visual"},     {24, "Def extend"},
    {26, "VDec"},       {27, "VReq"},         {28, "Shoot"},      {29, "HB"},
    {30, "Offside"},    {31, "PR"},           {32, "Evapass"},    {33, "TQ"},
    {34, "Opos"},       {35, "AState"},       {36, "pos scheme"}, {37, "TEAM FORMATION"},
    {38, "Tactic"},
};

constexpr Label kMessageLabels[] = {{1, "Sync"}, {3, "Time"}, {13, "Hear"}, {8, "Miss"}};

// Channels 0 to 5, the same range InitLog turns on for the record log.
constexpr Label kRecordLabels[] = {{0, "Init"}, {1, "Info"}, {2, "Upda"},
                                   {3, "Exec"}, {4, "Assi"}, {5, "Watch"}};

// Taking the array by reference lets N come from the table itself, so a table can grow without a
// count to keep in step.
template <std::size_t N>
void SetLabels(LogInfo& log, const Label (&labels)[N])
{
    for (const Label& label : labels) {
        log.SetLabel(label.channel, label.text);
    }
}

// Makes the folder a log is named into when it is missing: the log folder of
// the options need not exist before the first game. A folder that cannot be
// made is reported once; its logs then stay closed and the player plays on.
class LogFolders {
public:
    void Open(LogInfo& log, const char* name)
    {
        MakeFolderOf(name);
        log.AssociateFile(name);
    }

    void Open(std::ofstream& stream, const char* name)
    {
        MakeFolderOf(name);
        stream.open(name, std::ios::out | std::ios::trunc);
    }

private:
    // parent_path is empty for a bare file name, which then opens in the working folder. tried_
    // holds only the last folder tried, so consecutive logs in one folder cost one attempt and at
    // most one report. The status is read after create_directories, so a folder that already
    // existed passes like a new one.
    void MakeFolderOf(const char* name)
    {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(name).parent_path();
        if (folder.empty() || folder == tried_) {
            return;
        }
        tried_ = folder;
        std::error_code made;
        fs::create_directories(folder, made);
        std::error_code looked;
        const fs::file_status found = fs::status(folder, looked);
        if (fs::is_directory(found)) {
            return;
        }
        const std::string why =
            fs::exists(found) ? "a file of that name is in the way" : made.message();
        ReportDiagnostic("cannot make the log folder %s (%s): its logs are not written",
                         folder.c_str(), why.c_str());
    }

    std::filesystem::path tried_;
};

}  // namespace

void Log::InitLog()
{
    LogFolders folders;
    if (ClientParam::do_log) {
        folders.Open(rec, ClientParam::logfile);
        SetLabels(rec, kDecisionLabels);
        // Off-client runs also turn on channels 26 and 17 of the decision log.
        if (ClientParam::do_offclient) {
            rec.SetLogOn(26);
            rec.SetLogOn(17);
        }
    }
    if (ClientParam::do_rec) {
        folders.Open(recmsg, ClientParam::recfile);
        SetLabels(recmsg, kMessageLabels);
        if (ClientParam::do_offclient) {
            recmsg.SetLogOn(0);
            recmsg.SetLogOn(13);
        }
    }
    if (ClientParam::do_mat && !ClientParam::do_offclient) {
        folders.Open(logmat, ClientParam::matfile);
        logmat.Init_Mutex_Guard();
        SetLabels(logmat, kRecordLabels);
        for (int channel = 0; channel <= 5; ++channel) {
            logmat.SetLogOn(channel);
        }
    }
    // The is_open check keeps a second InitLog from truncating a stream already being written.
    if (ClientParam::do_muse_all && ClientParam::do_offclient && !logmuse.is_open()) {
        folders.Open(logmuse, ClientParam::musefile);
    }
}

// A log that was never opened has no file, and its Flush does nothing.
void Log::Flush()
{
    rec.Flush();
    recmsg.Flush();
    logmat.Flush();
    if (logmuse.is_open()) {
        logmuse.flush();
    }
}
