// The perception part's class of static members.
#pragma once

class Perceptron {
public:
    Perceptron() = delete;

    static constexpr int kTeamNameSize = 30;

    // The own team name (at most 29 characters) and its length.
    static char MyTeamName[kTeamNameSize];
    static int MyTeamNameLen;
};
