#include "foundation/log.h"

#include "foundation/clientparam.h"

LogInfo Log::rec(Log::kFlushLines);
LogInfo Log::recmsg(Log::kFlushLines);
LogInfo Log::logmat(Log::kFlushLines);
std::ofstream Log::logmuse;

namespace {

struct Label {
    int channel;
    const char* text;
};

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

constexpr Label kRecordLabels[] = {{0, "Init"}, {1, "Info"}, {2, "Upda"},
                                   {3, "Exec"}, {4, "Assi"}, {5, "Watch"}};

template <std::size_t N>
void SetLabels(LogInfo& log, const Label (&labels)[N])
{
    for (const Label& label : labels) {
        log.SetLabel(label.channel, label.text);
    }
}

}  // namespace

void Log::InitLog()
{
    if (ClientParam::do_log) {
        rec.AssociateFile(ClientParam::logfile);
        SetLabels(rec, kDecisionLabels);
        if (ClientParam::do_offclient) {
            rec.SetLogOn(26);
            rec.SetLogOn(17);
        }
    }
    if (ClientParam::do_rec) {
        recmsg.AssociateFile(ClientParam::recfile);
        SetLabels(recmsg, kMessageLabels);
        if (ClientParam::do_offclient) {
            recmsg.SetLogOn(0);
            recmsg.SetLogOn(13);
        }
    }
    if (ClientParam::do_mat && !ClientParam::do_offclient) {
        logmat.AssociateFile(ClientParam::matfile);
        logmat.Init_Mutex_Guard();
        SetLabels(logmat, kRecordLabels);
        for (int channel = 0; channel <= 5; ++channel) {
            logmat.SetLogOn(channel);
        }
    }
    if (ClientParam::do_muse_all && ClientParam::do_offclient && !logmuse.is_open()) {
        logmuse.open(ClientParam::musefile, std::ios::out | std::ios::trunc);
    }
}

void Log::Flush()
{
    rec.Flush();
    recmsg.Flush();
    logmat.Flush();
    if (logmuse.is_open()) {
        logmuse.flush();
    }
}
