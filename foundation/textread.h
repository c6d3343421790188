// Reading the team's text data files with the stream operators: values
// separated by white space (line ends included), whole lines, and the rest of
// a line thrown away. Nothing here overruns on a line of any length, and a
// value that fails to read leaves its target as it was.
#pragma once

#include <istream>
#include <string>

// Reads and throws away everything up to and including the next line end.
void SkipLine(std::istream& in);

// Reads the next whole line (without its line end) into line; at the end of
// the stream, or once a read has failed, line stays as it was and the result
// is false.
bool ReadLine(std::istream& in, std::string& line);

// Reads one value with the stream's extraction; on failure the target keeps
// its value (and the stream stays failed, so every later read fails too).
template <class T>
bool ReadValue(std::istream& in, T& value)
{
    T read{};
    if (!(in >> read)) {
        return false;
    }
    value = read;
    return true;
}

// Reads one value and throws away the rest of its line.
template <class T>
bool ReadValueLine(std::istream& in, T& value)
{
    const bool ok = ReadValue(in, value);
    SkipLine(in);
    return ok;
}
