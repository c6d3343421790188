#include "summary/datafiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sim {

namespace {

// The option an option file is named by.
const char kOptionFile[] = "-file";

// The text of s between the prefix and the first end after it, when s begins
// with the prefix and holds the end.
bool Between(const std::string& s, const std::string& prefix, const std::string& end,
             std::string* part, std::size_t* after)
{
    if (s.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::size_t at = s.find(end, prefix.size());
    if (at == std::string::npos || at == prefix.size())
        return false;
    *part = s.substr(prefix.size(), at - prefix.size());
    *after = at + end.size();
    return true;
}

// "TEAM-N.out" or "TEAM-N.err": the team, the number and whether it is the .out.
bool OutputName(const std::string& name, std::string* team, int* player, bool* out)
{
    const std::size_t dot = name.rfind('.');
    const std::size_t dash = name.rfind('-', dot);
    if (dot == std::string::npos || dash == std::string::npos || dash == 0)
        return false;
    const std::string kind = name.substr(dot + 1);
    const std::string number = name.substr(dash + 1, dot - dash - 1);
    if ((kind != "out" && kind != "err") || number.empty() || number.size() > 2 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *team = name.substr(0, dash);
    *player = std::atoi(number.c_str());
    *out = kind == "out";
    return *player >= 1;
}

}  // namespace

bool DataFileReports::FromLine(const std::string& line, UnreadFile* file)
{
    std::string path, option, rest;
    std::size_t after = 0;
    // The option file is read before the player knows his team or number:
    // that line comes without a head, or with one.
    const std::string option_file = "option file ";
    // The player's diagnostic: "TEAM (player N, time T): MESSAGE".
    const std::size_t head = line.find(" (player ");
    const std::size_t colon = line.find("): ");
    const bool headed = head != std::string::npos && colon != std::string::npos && colon > head;
    if (!headed && line.compare(0, option_file.size(), option_file) != 0)
        return false;
    const std::string message = headed ? line.substr(colon + 3) : line;
    if (Between(message, "data file ", " (", &path, &after)) {
        const std::string tail = message.substr(after);
        if (!Between(tail, "", ") cannot ", &option, &after))
            return false;
        *file = {path, option};
        return true;
    }
    for (const char* prefix : {"load weight file ", "load weightfile "})
        if (Between(message, prefix, " failed", &path, &after)) {
            *file = {path, ""};
            return true;
        }
    if (Between(message, option_file, " cannot be read", &path, &after)) {
        *file = {path, kOptionFile};
        return true;
    }
    return false;
}

void DataFileReports::read(const std::string& team, int player, std::istream& output)
{
    std::string line;
    UnreadFile file;
    while (std::getline(output, line))
        if (FromLine(line, &file))
            unread_[{team, player}].insert(file);
}

bool DataFileReports::read_folder(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(folder, error), end;
    if (error)
        return false;
    for (; it != end; it.increment(error)) {
        if (error)
            return false;
        std::string team;
        int player = 0;
        bool out = false;
        if (!it->is_regular_file() ||
            !OutputName(it->path().filename().string(), &team, &player, &out))
            continue;
        if (out)
            ++started_[team];
        std::ifstream in(it->path());
        read(team, player, in);
    }
    return true;
}

std::vector<std::pair<UnreadFile, std::vector<std::pair<std::string, int>>>>
DataFileReports::by_file() const
{
    std::map<UnreadFile, std::vector<std::pair<std::string, int>>> players;
    for (const auto& [who, unread] : unread_)
        for (const UnreadFile& f : unread)
            players[f].push_back(who);
    std::vector<std::pair<UnreadFile, std::vector<std::pair<std::string, int>>>> files;
    for (const bool option_file : {true, false})
        for (const auto& [file, who] : players)
            if ((file.option == kOptionFile) == option_file)
                files.emplace_back(file, who);
    return files;
}

std::string DataFileReports::shown(const UnreadFile& file) const
{
    std::string path = file.path;
    if (file.option.empty() && !players_folder_.empty() && path.compare(0, 1, "/") != 0)
        path = players_folder_ + (players_folder_.back() == '/' ? "" : "/") + path;
    return path + (file.option.empty() ? "" : " (" + file.option + ")");
}

void DataFileReports::print(std::ostream& out) const
{
    const auto files = by_file();
    out << "== data files\n";
    for (const auto& [team, players] : started_) {
        int count = 0;
        for (const auto& [file, who] : files)
            count +=
                std::any_of(who.begin(), who.end(), [&](const auto& w) { return w.first == team; });
        out << team << ": " << players << (players == 1 ? " player" : " players")
            << " started with -file data/player.conf, ";
        if (count == 0)
            out << "every data file read\n";
        else
            out << count << " data file" << (count == 1 ? "" : "s") << " not read\n";
        for (const auto& [file, who] : files) {
            std::vector<int> numbers;
            for (const auto& [t, n] : who)
                if (t == team)
                    numbers.push_back(n);
            if (numbers.empty())
                continue;
            out << "  " << shown(file) << ": ";
            if (static_cast<int>(numbers.size()) == players && players > 1) {
                out << "all " << players << " players\n";
                continue;
            }
            out << (numbers.size() == 1 ? "player" : "players");
            for (const int n : numbers)
                out << " " << n;
            out << "\n";
        }
    }
}

std::vector<std::string> DataFileReports::failures() const
{
    int all = 0;
    for (const auto& [team, players] : started_)
        all += players;
    std::vector<std::string> failed;
    for (const auto& [file, who] : by_file()) {
        std::string players;
        if (static_cast<int>(who.size()) == all && all > 1) {
            players = "all " + std::to_string(all) + " players";
        } else {
            players = who.size() == 1 ? "player" : "players";
            std::string team;
            for (const auto& [t, n] : who) {
                players +=
                    (t == team ? " " : (team.empty() ? " " : ", ") + t + " ") + std::to_string(n);
                team = t;
            }
        }
        if (file.option == kOptionFile)
            failed.push_back(
                shown(file) + " not read by " + players + ": " + (who.size() == 1 ? "it" : "each") +
                " then looked for its data files at their defaults in " +
                (players_folder_.empty() ? "the folder it was started in" : players_folder_));
        else
            failed.push_back("data file " + shown(file) + " not read by " + players);
    }
    return failed;
}

}  // namespace sim
