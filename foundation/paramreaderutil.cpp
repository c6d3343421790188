/*
 * Reads option values into the variables that AddItem registers, each row naming an option, its
 * kind, where to store it and, for text, the room there. Option files give one "name value" per
 * line, with the name in the first column; the command line gives "-name value" pairs.
 * GetOptions(argc, argv) reads every "-file" before any other word, so a command-line value wins
 * over a file's. Unmatched names are passed over without a report.
 */
#include "foundation/paramreaderutil.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "foundation/utils.h"

namespace {

bool IsWordEnd(char c)
{
    // A word ends at a blank, a closing parenthesis, a double quote or the end of the text.
    return c == '\0' || c == ')' || c == '"' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A decimal integer at the start of text (after white space); false when
// there is none or it does not fit an int.
bool ParseInt(const char* text, int& value)
{
    // Cleared so an ERANGE left by an earlier call is not taken as this one's. Trailing text is
    // ignored: "12abc" gives 12, while "3000000000" fails and leaves the target as it was.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool ParseFloat(const char* text, float& value)
{
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    if (end == text) {
        return false;
    }
    value = parsed;
    return true;
}

// The command line's reading of a number: 0 when it is not one, an int
// clamped into its range.
int CommandLineInt(const char* text)
{
    // Unlike ParseInt, a bad word still sets the target: "abc" gives 0 and "3000000000" gives
    // INT_MAX.
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text) {
        return 0;
    }
    if (parsed < INT_MIN) {
        return INT_MIN;
    }
    if (parsed > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(parsed);
}

float CommandLineFloat(const char* text)
{
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    return end == text ? 0.0f : parsed;
}

}  // namespace

void OurParamReader::AddItem(const option_t& row)
{
    option_t copy = row;
    // Forces a terminator into the copied name so Find's strcmp stops inside the array.
    copy.name[sizeof(copy.name) - 1] = '\0';
    items_.push_back(copy);
}

const option_t* OurParamReader::Find(const char* name) const
{
    // With duplicate names the first row added wins.
    for (const option_t& row : items_) {
        if (std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

void OurParamReader::StoreString(const option_t& row, const std::string& value)
{
    // row.size counts the terminator, so a size of 8 takes "abcdefg" but refuses "abcdefgh"; a
    // refused value leaves the target unchanged.
    if (row.size <= 0 || value.size() >= static_cast<std::size_t>(row.size)) {
        ReportDiagnostic("option %s: a value of %zu characters is longer than %d, skipped",
                         row.name, value.size(), row.size > 0 ? row.size - 1 : 0);
        return;
    }
    std::memcpy(row.target, value.c_str(), value.size() + 1);
    given_.insert(row.target);
}

std::size_t OurParamReader::ReadString(const char** cursor, char* out, std::size_t size)
{
    // Skips blanks and quotes and reads to the next word end: from ' "abc def"' it reads abc and
    // returns 3. The full length is returned even when out holds less, and the cursor is left at
    // the word's end.
    const char* p = *cursor;
    while (*p != '\0' && (IsBlank(*p) || *p == '"')) {
        ++p;
    }
    const char* start = p;
    while (!IsWordEnd(*p)) {
        ++p;
    }
    const std::size_t length = static_cast<std::size_t>(p - start);
    if (out != nullptr && size > 0) {
        const std::size_t n = length < size ? length : size - 1;
        std::memcpy(out, start, n);
        out[n] = '\0';
    }
    *cursor = p;
    return length;
}

void OurParamReader::ParseItem(const char* line)
{
    // An option name must begin in the first column; an indented line names
    // nothing.
    if (line == nullptr || line[0] == '\0' || IsBlank(line[0])) {
        return;
    }
    // The name runs to the first blank; the value text that follows keeps that blank, which the
    // parsers skip.
    std::size_t name_length = 0;
    while (line[name_length] != '\0' && !IsBlank(line[name_length])) {
        ++name_length;
    }
    const std::string name(line, name_length);
    const option_t* row = Find(name.c_str());
    if (row == nullptr) {
        return;
    }
    const char* value = line + name_length;
    switch (row->kind) {
    case kOptionInt: {
        int parsed = 0;
        // A value that does not parse leaves the target as it was.
        if (ParseInt(value, parsed)) {
            *static_cast<int*>(row->target) = parsed;
        }
        break;
    }
    case kOptionFloat: {
        float parsed = 0.0f;
        if (ParseFloat(value, parsed)) {
            *static_cast<float*>(row->target) = parsed;
        }
        break;
    }
    case kOptionOnOff: {
        char word[16];
        // Only the word's start is compared: "1", "on", "only" and "yes" all give true; anything
        // else, a missing word included, gives false.
        ReadString(&value, word, sizeof(word));
        *static_cast<bool*>(row->target) =
            word[0] == '1' || std::strncmp(word, "on", 2) == 0 || std::strncmp(word, "yes", 3) == 0;
        break;
    }
    case kOptionString: {
        const char* cursor = value;
        const std::size_t length = ReadString(&cursor, nullptr, 0);
        // cursor - length steps back to the word's start, so only the first word is kept: "a b"
        // stores "a".
        StoreString(*row, std::string(cursor - length, length));
        break;
    }
    default:
        break;
    }
}

void OurParamReader::GetOptions(const char* path)
{
    if (path == nullptr) {
        return;
    }
    std::ifstream file(path);
    if (!file) {
        ReportDiagnostic("option file %s cannot be read: its options keep their defaults", path);
        return;
    }
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '\r') {
            continue;
        }
        // Colons become blanks so "name: value" reads like "name value"; a colon inside a string
        // value also ends it there.
        for (char& c : line) {
            if (c == ':') {
                c = ' ';
            }
        }
        ParseItem(line.c_str());
    }
}

void OurParamReader::GetOptions(int argc, const char* const* argv)
{
    if (argv == nullptr) {
        return;
    }
    // A "-file" that is the last word has no name after it and is dropped.
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], "-file") == 0) {
            GetOptions(argv[i + 1]);
        }
    }
    int i = 1;
    while (i < argc) {
        const char* word = argv[i];
        if (word == nullptr || word[0] == '\0') {
            ++i;
            continue;
        }
        if (std::strcmp(word, "-file") == 0) {
            i += 2;
            continue;
        }
        // word + 1 drops the first character whatever it is, normally the dash.
        const option_t* row = Find(word + 1);
        if (row == nullptr) {
            ++i;
            continue;
        }
        const bool has_next = i + 1 < argc && argv[i + 1] != nullptr;
        if (row->kind == kOptionOnOff) {
            // A next word not starting with '-' is the value, true only when exactly "on": "-x
            // off" gives false, and "-x -y" sets x true and reads -y next.
            if (has_next && argv[i + 1][0] != '-') {
                *static_cast<bool*>(row->target) = std::strcmp(argv[i + 1], "on") == 0;
                i += 2;
            } else {
                *static_cast<bool*>(row->target) = true;
                ++i;
            }
            continue;
        }
        if (!has_next) {
            // A value option as the last word has nothing to take.
            ++i;
            continue;
        }
        const char* value = argv[i + 1];
        switch (row->kind) {
        case kOptionInt:
            *static_cast<int*>(row->target) = CommandLineInt(value);
            break;
        case kOptionFloat:
            *static_cast<float*>(row->target) = CommandLineFloat(value);
            break;
        case kOptionString:
            StoreString(*row, value);
            break;
        default:
            break;
        }
        // The value word is skipped even when StoreString refused it.
        i += 2;
    }
}
