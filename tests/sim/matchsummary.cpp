// Prints a local match's summary from the simulator's log, and checks it:
//   matchsummary LOG [FORMATION] [--check strict|stops] [--min-acted N] [--outputs DIR]
//                [--players-folder DIR] [--processors LIST START END] [--relay FILE]
//                [--failure TEXT]...
// FORMATION, a formation file, names the roles by uniform number. --check
// prints the checks the match failed (MatchSummary::Failures) and exits 1 on
// any, then the players' shares a strict check did not judge (NotJudged);
// --min-acted asks each team's body commands in N play-on cycles;
// --outputs reads the players' output files TEAM-N.out and .err in DIR and
// fails the match for each data file a player could not read (--players-folder:
// the folder the players were started in, where they looked for a default
// path); --processors gives the match's affinity list and the simulator's
// readings at its start and its end (sim --counters), which a failed
// body-command share names; --relay the relay's output, whose line "relay
// priority TEXT" the conditions show; each --failure is a failure the caller
// found outside the log, listed first among the checks' failures. Under
// "== conditions", before the checks: the simulator's priority as it ran
// (from the log), the relay's, and the processors; never a failure.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "summary/datafiles.h"
#include "summary/matchsummary.h"

namespace {

int Usage()
{
    std::cerr << "usage: matchsummary LOG [FORMATION] [--check strict|stops] [--min-acted N]"
                 " [--outputs DIR] [--players-folder DIR] [--processors LIST START END]"
                 " [--relay FILE] [--failure TEXT]...\n";
    return 2;
}

// A whole number of at most the given digits, digits only.
bool Digits(const std::string& text, std::size_t digits, int* n)
{
    if (text.empty() || text.size() > digits ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *n = std::atoi(text.c_str());
    return true;
}

// The relay's priority as it ran, from its output; empty when it said none.
std::string RelayPriority(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    const std::string head = "relay priority ";
    while (std::getline(in, line))
        if (line.size() < 400 && line.rfind(head, 0) == 0)
            return line.substr(head.size());
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    std::optional<sim::MatchCheck> check;
    int min_acted = 0;
    std::optional<std::string> outputs;
    std::optional<std::string> players_folder;
    std::optional<std::vector<std::string>> processors;  // LIST START END
    std::optional<std::string> relay;
    std::vector<std::string> found;  // the caller's failures
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--processors") {
            if (i + 3 >= argc || processors)
                return Usage();
            processors = std::vector<std::string>(argv + i + 1, argv + i + 4);
            i += 3;
        } else if (arg == "--relay") {
            if (i + 1 >= argc || relay)
                return Usage();
            relay = argv[++i];
        } else if (arg == "--failure") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Usage();
            found.push_back(argv[++i]);
        } else if (arg == "--outputs" || arg == "--players-folder") {
            std::optional<std::string>& folder = arg == "--outputs" ? outputs : players_folder;
            if (i + 1 >= argc || folder)
                return Usage();
            folder = argv[++i];
        } else if (arg == "--check" || arg == "--min-acted") {
            if (i + 1 >= argc)
                return Usage();
            const std::string value = argv[++i];
            if (arg == "--check" && value == "strict")
                check = sim::MatchCheck::strict;
            else if (arg == "--check" && value == "stops")
                check = sim::MatchCheck::stops;
            else if (arg == "--check" || !Digits(value, 6, &min_acted))  // or a bad count
                return Usage();
        } else if (files.size() < 2 && arg.rfind("--", 0) != 0) {
            files.push_back(arg);
        } else {
            return Usage();
        }
    }
    if (files.empty())
        return Usage();
    std::vector<std::string> roles;
    if (files.size() == 2) {
        std::ifstream formation(files[1]);
        if (!formation) {
            std::cerr << "matchsummary: cannot read " << files[1] << "\n";
            return 2;
        }
        roles = sim::MatchSummary::RolesFromFormation(formation);
    }
    std::ifstream log(files[0]);
    if (!log) {
        std::cerr << "matchsummary: cannot read " << files[0] << "\n";
        return 2;
    }
    sim::DataFileReports reports;
    reports.set_players_folder(players_folder.value_or(""));
    if (outputs && !reports.read_folder(*outputs)) {
        std::cerr << "matchsummary: cannot read the folder " << *outputs << "\n";
        return 2;
    }
    sim::MatchSummary summary(roles);
    summary.read(log);
    summary.print(std::cout);
    if (outputs)
        reports.print(std::cout);
    // The conditions the match ran in: said, never failed.
    sim::ProcessorsBusy busy;
    std::vector<std::string> conditions;
    if (summary.figures().priority.known())
        conditions.push_back("sim: " + summary.figures().priority.text());
    if (relay) {
        const std::string text = RelayPriority(*relay);
        conditions.push_back("relay: " + (text.empty() ? "not said" : text));
    }
    if (processors) {
        const std::vector<std::string>& p = *processors;
        std::ifstream start(p[1]), end(p[2]);
        const long tick = sysconf(_SC_CLK_TCK);
        if (busy.read(p[0], start, end, tick > 0 ? tick : 100))
            conditions.push_back("processors: " + busy.text());
        else
            conditions.push_back("processors: not read (" + p[0] + ", " + p[1] + ", " + p[2] + ")");
    }
    if (!conditions.empty()) {
        std::cout << "== conditions\n";
        for (const std::string& c : conditions)
            std::cout << c << "\n";
    }
    if (!check && min_acted == 0 && !outputs && found.empty())
        return 0;
    std::vector<std::string> failed = std::move(found);
    for (std::string& f : sim::MatchSummary::Failures(
             summary.figures(), check.value_or(sim::MatchCheck::stops), min_acted, busy))
        failed.push_back(std::move(f));
    for (std::string& f : reports.failures())
        failed.push_back(std::move(f));
    std::cout << "== checks\n";
    if (failed.empty())
        std::cout << "passed\n";
    for (const std::string& f : failed)
        std::cout << "failed: " << f << "\n";
    for (const std::string& n :
         sim::MatchSummary::NotJudged(summary.figures(), check.value_or(sim::MatchCheck::stops)))
        std::cout << "not judged: " << n << "\n";
    return failed.empty() ? 0 : 1;
}
