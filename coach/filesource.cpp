/*
 * Replays a text file of server messages. Initialize opens the file named by mat_file_name and
 * clears finished, and LoopGetData hands the finished flag and a one-line reader to the base
 * class's request loop.
 */
#include "coach/filesource.h"

#include "coach/ocparam.h"

FileSource::FileSource() : MatchSource(FileType) {}

bool FileSource::Isfinished()
{
    return finished;
}

bool FileSource::Initialize()
{
    // A file that is already open makes this fail without touching it.
    if (file)
        return false;
    file.reset(std::fopen(CoachParam::instance().mat_file_name.c_str(), "r"));
    if (!file) {
        ReportUnreadFile("mat_file_name", CoachParam::instance().mat_file_name, "message file");
        return false;
    }
    finished = false;
    return true;
}

void FileSource::Uninitialize()
{
    file.reset();
}

bool FileSource::ReadLine()
{
    if (std::fgets(buffer, BufferSize, file.get()) == nullptr)
        return false;
    return true;
}

int FileSource::LoopGetData()
{
    if (!file)
        return -1;
    ServeRequests(finished, [this] { return ReadLine(); });
    return 0;
}
