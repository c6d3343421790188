/*
 * Turns one line of client text into a Command. The text is cut at its first zero byte and
 * trimmed, and it must be a single parenthesised list. That list yields a name word, the trimmed
 * rest as body, and the rest split into tokens. TokenEnd finds where each token ends, treating a
 * quoted string or a nested list as one token. Number and Integer then read single tokens as plain
 * decimal numbers.
 */
#include "core/command.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the token starting at i (one past it), or npos when a list or a
// quoted string does not close within the text.
std::size_t TokenEnd(std::string_view s, std::size_t i)
{
    if (s[i] == '"') {
        const std::size_t q = s.find('"', i + 1);
        return q == std::string_view::npos ? q : q + 1;
    }
    if (s[i] == '(') {
        // Depth counts only parentheses outside quotes. For (a "x)" b) the quoted ')' is skipped,
        // and the token ends after the last ')'.
        int depth = 0;
        bool quoted = false;
        for (std::size_t j = i; j < s.size(); ++j) {
            const char c = s[j];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '(')
                ++depth;
            else if (!quoted && c == ')' && --depth == 0)
                return j + 1;
        }
        return std::string_view::npos;
    }
    std::size_t j = i;
    // A bare word stops at any blank, parenthesis or quote, so in abc(d the token is abc and (d
    // starts the next one.
    while (j < s.size() && !Blank(s[j]) && s[j] != '(' && s[j] != ')' && s[j] != '"')
        ++j;
    return j;
}

}  // namespace

std::optional<Command> ParseCommand(std::string_view text)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && Blank(text[b]))
        ++b;
    while (e > b && Blank(text[e - 1]))
        --e;
    // At least "()" is needed, and a line that does not open and close with a parenthesis is no
    // command.
    if (e - b < 2 || text[b] != '(' || text[e - 1] != ')')
        return std::nullopt;
    const std::string_view inner = text.substr(b + 1, e - b - 2);
    Command cmd;
    std::size_t i = 0;
    while (i < inner.size() && Blank(inner[i]))
        ++i;
    std::size_t j = i;
    // Name characters are letters, digits, '_' and the apostrophe. For ( "x") no name is read and
    // the text is refused.
    while (j < inner.size() && (std::isalnum(static_cast<unsigned char>(inner[j])) ||
                                inner[j] == '_' || inner[j] == '\''))
        ++j;
    if (j == i)
        return std::nullopt;
    cmd.name = std::string(inner.substr(i, j - i));
    std::size_t body_b = j;
    while (body_b < inner.size() && Blank(inner[body_b]))
        ++body_b;
    std::size_t body_e = inner.size();
    while (body_e > body_b && Blank(inner[body_e - 1]))
        --body_e;
    cmd.body = std::string(inner.substr(body_b, body_e - body_b));
    // The words; a text that does not split into balanced tokens keeps its body only.
    i = j;
    while (i < inner.size()) {
        if (Blank(inner[i])) {
            ++i;
            continue;
        }
        // A ')' left over at top level means the parentheses do not balance. A say still returns,
        // with the tokens read so far in args.
        if (inner[i] == ')')
            return cmd.name == "say" ? std::optional<Command>(cmd) : std::nullopt;
        const std::size_t end = TokenEnd(inner, i);
        if (end == std::string_view::npos || end == i) {
            if (cmd.name == "say")
                return cmd;
            return std::nullopt;
        }
        cmd.args.emplace_back(inner.substr(i, end - i));
        i = end;
    }
    return cmd;
}

bool IsBodyCommand(std::string_view text)
{
    const auto cmd = ParseCommand(text);
    if (!cmd)
        return false;
    for (const char* name : {"dash", "turn", "kick", "catch", "move", "tackle"})
        if (cmd->name == name)
            return true;
    return false;
}

std::optional<double> Number(const std::string& token)
{
    // Tokens over 64 characters are refused before strtod sees them.
    if (token.empty() || token.size() > 64)
        return std::nullopt;
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(begin, &end);
    // The whole token must be consumed, so "12abc" stops early and is refused. A value too large
    // for a double, such as 1e400, sets ERANGE.
    if (end != begin + token.size() || errno == ERANGE || !std::isfinite(v))
        return std::nullopt;
    // Hexadecimal and the words inf/nan are not numbers of the protocol.
    for (char c : token)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    return v;
}

std::optional<int> Integer(const std::string& token)
{
    const auto v = Number(token);
    // 3.0 gives 3. 3.5 has a fraction and 2e9 exceeds the bound of 1e9 that keeps the cast to int
    // in range, so both give nothing.
    if (!v || std::floor(*v) != *v || std::fabs(*v) > 1e9)
        return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace sim
