// Reading a client's command: one parenthesised list, bounded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Command {
    std::string name;               // the first word
    std::vector<std::string> args;  // words, quoted strings and nested lists, as written
    std::string body;               // everything between the name and the final ')', trimmed
};

// The command in text (which may end with a zero byte and blanks), or nothing
// when it is not one balanced list that opens with a word.
std::optional<Command> ParseCommand(std::string_view text);

// Whether the text is a command of those the simulator carries out one of a
// cycle, the body commands: dash, turn, kick, catch, move and tackle. It reads
// the name only: a body command with malformed arguments is one too, though
// the match answers it with an error instead of taking it.
bool IsBodyCommand(std::string_view text);

// A finite number written wholly in the token, or nothing.
std::optional<double> Number(const std::string& token);
// A whole number (a real with no fraction), or nothing.
std::optional<int> Integer(const std::string& token);

}  // namespace sim
