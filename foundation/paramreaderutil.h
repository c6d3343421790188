// The player's option reader: a table of named options, each writing into a
// static of the player's configuration, filled from option files and the
// command line.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

enum OptionKind {
    kOptionInt = 0,
    kOptionFloat = 1,
    kOptionString = 3,  // copied into a character array of `size` bytes
    kOptionOnOff = 4,
    kOptionEnd = 5,  // marks the end of a table
};

// One row of an option table.
struct option_t {
    char name[52];  // without the dash
    void* target;   // the static that receives the value
    int kind;       // an OptionKind
    int size;       // for a string option, the bytes of its target
};

class OurParamReader {
public:
    // Appends a copy of the row.
    void AddItem(const option_t& row);

    // Reads the option files named by "-file", then the command line, which
    // thus wins over the files.
    void GetOptions(int argc, const char* const* argv);
    // Reads one option file; a file that cannot be opened changes nothing
    // and is reported.
    void GetOptions(const char* path);
    // Reads one option line: a name in the first column, then its value.
    void ParseItem(const char* line);

    // Skips blanks, tabs, line ends and double quotes, then copies one word
    // (up to ')', a double quote, a blank, a tab, a line end or the end of the
    // text) into out, at most size - 1 characters, always terminated. Leaves
    // the cursor on the character that ended the word and returns the word's
    // whole length, so a result of size or more means it did not fit.
    static std::size_t ReadString(const char** cursor, char* out, std::size_t size);

    std::size_t NumItems() const { return items_.size(); }
    // Whether an option file or the command line gave the option of this
    // target a value (a default nobody named tells apart from a named path).
    bool Given(const void* target) const { return given_.count(target) > 0; }

private:
    const option_t* Find(const char* name) const;
    // Copies a string value, or reports it and leaves the target when it is
    // longer than the target holds.
    void StoreString(const option_t& row, const std::string& value);

    std::vector<option_t> items_;
    std::unordered_set<const void*> given_;
};
