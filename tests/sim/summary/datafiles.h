// The data files the players of a local match could not read, from their
// programs' output: the players' own diagnostic lines ("TEAM (player N, time
// T): data file F (OPTION) cannot be read: ...", and the like for a weight
// file, a file not in its reader's form and an option file, whose line the
// player writes before he has a team or number, without the head), gathered from
// the files TEAM-N.out and TEAM-N.err that the match scripts write, N the
// order the player was started in (1 the goalie, and his uniform number on
// the test simulator, which numbers players as they join).
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sim {

// One data file a player reported and could not read or use.
struct UnreadFile {
    std::string path;
    std::string option;  // the option that named it, when the report says

    bool operator<(const UnreadFile& o) const
    {
        return std::tie(path, option) < std::tie(o.path, o.option);
    }
};

class DataFileReports {
public:
    // The file a diagnostic line reports unread, when it reports one.
    static bool FromLine(const std::string& line, UnreadFile* file);

    // Reads one player's output (standard output or error).
    void read(const std::string& team, int player, std::istream& output);
    // Reads every TEAM-N.out and TEAM-N.err of a folder; a player counts as
    // started when his .out is there. False when the folder cannot be read.
    bool read_folder(const std::string& folder);

    // Players started, by team.
    const std::map<std::string, int>& started() const { return started_; }
    // The files not read, by team and player.
    const std::map<std::pair<std::string, int>, std::set<UnreadFile>>& unread() const
    {
        return unread_;
    }

    // "== data files" and a line per team, each file not read under it.
    void print(std::ostream& out) const;
    // A failure line for each player and file not read.
    std::vector<std::string> failures() const;

private:
    std::map<std::string, int> started_;
    std::map<std::pair<std::string, int>, std::set<UnreadFile>> unread_;
};

}  // namespace sim
