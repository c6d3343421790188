// Prints a local match's summary from the simulator's log, and checks it:
//   matchsummary LOG [FORMATION] [--check strict|stops] [--min-acted N] [--outputs DIR]
//                [--players-folder DIR] [--machine LOAD_START LOAD_END PROCESSORS ALL] [--failure
//                TEXT]...
// FORMATION, a formation file, names the roles by uniform number. --check
// prints the checks the match failed (MatchSummary::Failures) and exits 1 on
// any; --min-acted asks each team's body commands in N play-on cycles;
// --outputs reads the players' output files TEAM-N.out and .err in DIR and
// fails the match for each data file a player could not read (--players-folder:
// the folder the players were started in, where they looked for a default
// path); --machine gives
// the machine's one-minute load at the start and the end of the match, and
// the processors the match had of the machine's, which a failed body-command
// share names; each --failure is a failure the caller found outside the log,
// listed first among the checks' failures.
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
    std::cerr
        << "usage: matchsummary LOG [FORMATION] [--check strict|stops] [--min-acted N]"
           " [--outputs DIR] [--players-folder DIR] [--machine LOAD_START LOAD_END PROCESSORS ALL]"
           " [--failure TEXT]...\n";
    return 2;
}

// A load average as /proc/loadavg gives it: a number from 0, finite.
bool Load(const std::string& text, double* load)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0 ||
        v > 1e6)
        return false;
    *load = v;
    return true;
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

// A count of processors: 1 to 99999.
bool Count(const std::string& text, int* n)
{
    return Digits(text, 5, n) && *n >= 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    std::optional<sim::MatchCheck> check;
    int min_acted = 0;
    std::optional<std::string> outputs;
    std::optional<std::string> players_folder;
    sim::MachineLoad machine;
    std::vector<std::string> found;  // the caller's failures
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--machine") {
            if (i + 4 >= argc || machine.known || !Load(argv[i + 1], &machine.start) ||
                !Load(argv[i + 2], &machine.end) || !Count(argv[i + 3], &machine.processors) ||
                !Count(argv[i + 4], &machine.all_processors))
                return Usage();
            machine.known = true;
            i += 4;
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
    if (!check && min_acted == 0 && !outputs && found.empty())
        return 0;
    std::vector<std::string> failed = std::move(found);
    for (std::string& f : sim::MatchSummary::Failures(
             summary.figures(), check.value_or(sim::MatchCheck::stops), min_acted, machine))
        failed.push_back(std::move(f));
    for (std::string& f : reports.failures())
        failed.push_back(std::move(f));
    std::cout << "== checks\n";
    if (failed.empty())
        std::cout << "passed\n";
    for (const std::string& f : failed)
        std::cout << "failed: " << f << "\n";
    return failed.empty() ? 0 : 1;
}
