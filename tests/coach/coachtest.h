// Helpers shared by the coach's tests.
#pragma once

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "coach/client.h"
#include "coach/log.h"
#include "coach/matchsource.h"
#include "coach/ocparam.h"
#include "support/fakeserver.h"

namespace coachtest {

using Batch = std::vector<std::string>;

// Runs a replay source's input loop on its own thread and plays the control thread's
// part: one batch per WaitForData until the source is finished.
inline std::vector<Batch> DrainBatches(MatchSource& source, int max_batches = 10000)
{
    std::thread input([&source] { source.LoopGetData(); });
    std::vector<Batch> batches;
    while (static_cast<int>(batches.size()) < max_batches && source.WaitForData()) {
        source.EnterMutexUpdate();
        Batch batch(source.msgqueue.begin(), source.msgqueue.end());
        source.msgqueue.clear();
        source.ResetEvent_data_ready();
        source.ReleaseMutexUpdate();
        batches.push_back(batch);
    }
    input.join();
    return batches;
}

// Console output captured in a temporary file.
class CapturedConsole {
public:
    CapturedConsole() : file_(std::tmpfile())
    {
        Console::SetOutput(file_);
        Console::Clear();
    }
    ~CapturedConsole()
    {
        Console::SetOutput(nullptr);
        Console::Clear();
        std::fclose(file_);
    }
    std::string text()
    {
        std::fflush(file_);
        std::rewind(file_);
        std::string all;
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0)
            all.append(chunk, n);
        return all;
    }

private:
    std::FILE* file_;
};

// A source that keeps what it is asked to send.
class KeepingSource : public MatchSource {
public:
    KeepingSource() : MatchSource(NetType) {}
    bool Isfinished() override { return false; }
    bool Initialize() override { return true; }
    void Uninitialize() override {}
    int LoopGetData() override { return 0; }
    void SendMsg(const char* text) override { sent.emplace_back(text); }
    std::vector<std::string> sent;
};

// The log of commands written into a file of a temporary folder while this lives.
class CommandLog {
public:
    CommandLog()
    {
        Log::rec.CloseFile();
        Log::rec.SetPrefixStyle(LogInfo::Prefix::CycleOnly);
        Log::rec.SetTime(0);
        Log::rec.AssociateFile(dir_.file("coach.act").c_str());
        Log::rec.SetLogOn(0);
    }
    ~CommandLog() { Log::rec.CloseFile(); }
    CommandLog(const CommandLog&) = delete;
    CommandLog& operator=(const CommandLog&) = delete;

    // The lines written so far.
    std::vector<std::string> Lines()
    {
        Log::rec.Flush();
        std::vector<std::string> lines;
        std::string line;
        for (const char c : dir_.read("coach.act")) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

private:
    testsupport::TempDir dir_;
};

// Keeps the coach's keys as they were and puts them back afterwards.
class KeepCoachParam {
public:
    KeepCoachParam() : saved_(Copy(CoachParam::instance())) {}
    ~KeepCoachParam() { Restore(CoachParam::instance(), saved_); }

private:
    struct Values {
        std::string act, mat, log, team, host;
        double version;
        int port, offclient;
        bool change, eavesdrop, graphic, training, act_log, mat_log;
    };
    static Values Copy(const CoachParam& p)
    {
        return {p.act_file_name,
                p.mat_file_name,
                p.log_file_name,
                p.team_name,
                p.host,
                p.CoachVersion,
                p.port,
                p.do_offclient,
                p.init_change_player_type,
                p.eavesdrop,
                p.init_team_graphic,
                p.training,
                p.do_act_log,
                p.do_mat_log};
    }
    static void Restore(CoachParam& p, const Values& v)
    {
        p.act_file_name = v.act;
        p.mat_file_name = v.mat;
        p.log_file_name = v.log;
        p.team_name = v.team;
        p.host = v.host;
        p.CoachVersion = v.version;
        p.port = v.port;
        p.do_offclient = v.offclient;
        p.init_change_player_type = v.change;
        p.eavesdrop = v.eavesdrop;
        p.init_team_graphic = v.graphic;
        p.training = v.training;
        p.do_act_log = v.act_log;
        p.do_mat_log = v.mat_log;
    }
    Values saved_;
};

}  // namespace coachtest
