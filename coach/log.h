#pragma once

#include "foundation/logunit.h"

// The coach's two text logs: the commands sent and the record of received messages.
class Log {
public:
    Log() = delete;

    static constexpr int FlushLines = 10000000;

    // Commands sent (act_file_name); lines begin with "(t<cycle>)".
    static LogInfo rec;
    // Received messages verbatim (mat_file_name), which the message-file source can replay.
    static LogData logmat;

    // Opens the logs that the coach's keys ask for.
    static void InitLog();
    // Writes out both buffers and flushes the files.
    static void Flush();
};
