// The data files the players of a local match could not read, from their
// programs' output: the players' own diagnostic lines ("TEAM (player N, time
// T): data file F (OPTION) cannot be read: ...", and the like for a weight
// file, a file not in its reader's form and an option file, whose line the
// player writes before he has a team or number, without the head), gathered from
// the files TEAM-N.out and TEAM-N.err that the match scripts write, N the
// order the player was started in (1 the goalie, and his uniform number on
// the test simulator, which numbers players as they join). Each file is said
// once, with the players it concerns: an option file first, since a player
// who could not read his then looked for every data file at its default, a
// path in the folder he was started in.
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

    // The folder the players were started in, where a default path (one that
    // no option named) is looked for; the failures name such a file by it.
    void set_players_folder(const std::string& folder) { players_folder_ = folder; }

    // Players started, by team.
    const std::map<std::string, int>& started() const { return started_; }
    // The files not read, by team and player.
    const std::map<std::pair<std::string, int>, std::set<UnreadFile>>& unread() const
    {
        return unread_;
    }

    // "== data files" and a line per team, each file not read under it with
    // the team's players that did not read it.
    void print(std::ostream& out) const;
    // A failure line for each file not read, with the players it concerns:
    // the option files first ("data/player.conf (-file) not read by all 22
    // players: each then looked for its data files at their defaults in
    // FOLDER"), then the data files, a default one by the path tried.
    std::vector<std::string> failures() const;

private:
    // The players of each file not read, option files first.
    std::vector<std::pair<UnreadFile, std::vector<std::pair<std::string, int>>>> by_file() const;
    // A file as the lines name it.
    std::string shown(const UnreadFile& file) const;

    std::string players_folder_;
    std::map<std::string, int> started_;
    std::map<std::pair<std::string, int>, std::set<UnreadFile>> unread_;
};

}  // namespace sim
