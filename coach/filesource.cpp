#include "coach/filesource.h"

#include "coach/client.h"
#include "coach/ocparam.h"

FileSource::FileSource() : MatchSource(FileType) {}

bool FileSource::Isfinished()
{
    return finished;
}

bool FileSource::Initialize()
{
    if (file)
        return false;
    file.reset(std::fopen(CoachParam::instance().mat_file_name.c_str(), "r"));
    if (!file) {
        // As the game log: a named file is reported, the default one not.
        if (CoachParam::instance().given("mat_file_name"))
            DisplayMessage("message file %s cannot be read: nothing to replay, the coach ends",
                           CoachParam::instance().mat_file_name.c_str());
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
