#pragma once

#include <atomic>
#include <cstdio>
#include <memory>

#include "coach/matchsource.h"

// Replays a text file of recorded server messages, one line per request.
class FileSource : public MatchSource {
public:
    FileSource();

    bool Isfinished() override;
    // Opens mat_file_name; false when a file is already open or it cannot be opened.
    bool Initialize() override;
    void Uninitialize() override;
    int LoopGetData() override;

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // Reads one line of at most BufferSize - 1 characters, its newline included when it fits.
    // False at the end of the file or on a read error.
    bool ReadLine();

    std::unique_ptr<std::FILE, FileCloser> file;
    std::atomic<bool> finished{false};
};
