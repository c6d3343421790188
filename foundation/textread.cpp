/*
 * Implements the line helpers; ReadLine reads into a local string, so a failed read leaves line
 * untouched.
 */
#include "foundation/textread.h"

#include <limits>
#include <utility>

void SkipLine(std::istream& in)
{
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

bool ReadLine(std::istream& in, std::string& line)
{
    std::string read;
    if (!std::getline(in, read)) {
        return false;
    }
    line = std::move(read);
    return true;
}
