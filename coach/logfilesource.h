#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "coach/matchsource.h"

// Replays a game log of version 3: each record that matters becomes the text of the server
// message an online coach would have received at that point, one message per request.
class LogFileSource : public MatchSource {
public:
    // Room for a team name; a name of this length has no terminator in the log.
    static constexpr int TeamNameSize = 16;

    LogFileSource();

    bool Isfinished() override;
    // The one game log version read.
    static constexpr int ReadVersion = 3;

    // Opens log_file_name and reads its header; false when a file is already open, it
    // cannot be opened, it ends before its four header bytes, or its header names
    // another version than 3 (in the last two cases the console names the file and
    // what it found).
    bool Initialize() override;
    void Uninitialize() override;
    int LoopGetData() override;

    // Produces the next message into the message buffer; false at the end of the replay.
    bool Serialize(std::FILE* file);
    void LoadUnixLogVersion3(std::FILE* file);
    // Reads one record; false when it produced a message or the replay ends.
    bool ReadCycleUnixVersion3(std::FILE* file);

    // The version of the four header bytes of a game log: the binary version byte after
    // "ULG", or the digit of a text header ("ULG4", "ULG5"); -1 without "ULG".
    static int HeaderVersion(const unsigned char header[4]);

    // Degrees, rounded half away from zero, of a direction stored as fixed-point radians.
    static int DirectionDegrees(std::int32_t fixed);
    // Name of a play-mode number, or null outside 0 to 39.
    static const char* PlayModeName(int mode);

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    bool ReadShow(std::FILE* file);
    bool ReadMessage(std::FILE* file);
    bool ReadPlayMode(std::FILE* file);
    bool ReadTeams(std::FILE* file);
    bool ReadPlayerType(std::FILE* file);
    // Puts a produced message into the message buffer; one that does not fit is dropped.
    bool Produce(const std::string& text);

    std::unique_ptr<std::FILE, FileCloser> file;
    std::atomic<bool> finished{false};
    std::string team_l;
    std::string team_r;
    bool init_reply_pending = false;
    // Whether a team record of two names has been read (and the side said where needed).
    bool sides_said = false;
    int previous_playmode = 0;
    int show_time = 0;
    int max_show_time = 0;
};
