// Prints a local match's summary from the simulator's log:
//   matchsummary LOG [FORMATION]
// FORMATION, a formation file, names the roles by uniform number.
#include <fstream>
#include <iostream>

#include "summary/matchsummary.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: matchsummary LOG [FORMATION]\n";
        return 2;
    }
    std::vector<std::string> roles;
    if (argc == 3) {
        std::ifstream formation(argv[2]);
        if (!formation) {
            std::cerr << "matchsummary: cannot read " << argv[2] << "\n";
            return 2;
        }
        roles = sim::MatchSummary::RolesFromFormation(formation);
    }
    std::ifstream log(argv[1]);
    if (!log) {
        std::cerr << "matchsummary: cannot read " << argv[1] << "\n";
        return 2;
    }
    sim::MatchSummary summary(roles);
    summary.read(log);
    summary.print(std::cout);
    return 0;
}
