// The player's three text logs: the decision log, the message log and the
// record of received messages, plus the world-dump stream.
#pragma once

#include <fstream>

#include "foundation/logunit.h"

class Log {
public:
    Log() = delete;

    static constexpr int kFlushLines = 10000000;

    static LogInfo rec;     // decision log
    static LogInfo recmsg;  // message log
    static LogInfo logmat;  // record of received messages, commands sent and raw times
    static std::ofstream logmuse;

    // Opens the logs that the options ask for, under the file names that the
    // option reading made (ClientParam::logfile, recfile, matfile, musefile),
    // making their folder when it is missing. A folder that cannot be made is
    // reported on the diagnostic stream and its logs stay closed.
    static void InitLog();

    // Writes out every log's buffer and flushes the files (before a fast exit).
    static void Flush();
};
