/*
 * Fills variables registered by name with values read from a file, the command line or an option
 * string. add2Maps binds each name to a destination pointer in one of five maps by type: int,
 * real, text, flag, or bool taking on/off. requirePositive, requireRange and passOver attach
 * checks or tell ParseOptions to skip an item. readParams reads "name: value" lines and writes
 * writeConfig's output into a new file when the file is missing; readOptions reads "-name value"
 * pairs; ParseOptions reads "(name value)" items. All three share the Scanner and converters,
 * report to the streams chosen by setReportStreams, and leave a destination untouched when its
 * value is rejected, so names must be registered before reading.
 */
#include "simserver/paramreader.h"

#include "simserver/utility.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These are namespace-level, so every ParamReader shares them: setReportStreams on one reader
// redirects the reports of all readers. Null means std::cout and std::cerr.
std::ostream* g_out = nullptr;
std::ostream* g_err = nullptr;

// Location prefix of the reports that name the reader's own source line.
std::string here(int line)
{
    return "simserver/paramreader.cpp: " + std::to_string(line);
}

// The six characters isspace accepts in the C locale, tested without consulting any locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads a text the way a formatted input stream would, but with a position
// that is always known, so that reports can name their line.
class Scanner {
public:
    // Keeps a reference to the text, so the string must outlive the scanner; each caller here
    // scans a string that lives for the whole read.
    explicit Scanner(const std::string& text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Returns the byte as unsigned char, so bytes above 127 never compare equal to EOF.
    int peek() const { return atEnd() ? EOF : static_cast<unsigned char>(m_text[m_pos]); }
    void drop()
    {
        if (!atEnd())
            ++m_pos;
    }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_text[m_pos])) {
            ++m_pos;
        }
    }

    // Unlike skipBlanks it stops at a line break, so a following peek sees only what is left of
    // the current line.
    void skipSpacesAndTabs()
    {
        while (!atEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }

    // Skips up to and including the next occurrence of c (or to the end).
    void skipPast(char c)
    {
        while (!atEnd() && m_text[m_pos] != c) {
            ++m_pos;
        }
        drop();
    }

    // A blank-delimited word after optional blanks; false when none is left.
    bool word(std::string& out)
    {
        skipBlanks();
        if (atEnd()) {
            return false;
        }
        const std::size_t start = m_pos;
        while (!atEnd() && !isBlank(m_text[m_pos])) {
            ++m_pos;
        }
        out.assign(m_text, start, m_pos - start);
        return true;
    }

    // A decimal integer after optional blanks; nothing is consumed on failure
    // but the blanks. The text consumed is left in `text`.
    bool integer(int& value, std::string& text)
    {
        skipBlanks();
        // The candidate is the longest run of digits and signs, which may hold more than strtol
        // accepts, and only the part strtol parsed is consumed. For "12-3" the candidate is
        // "12-3", strtol stops at the '-', text becomes "12", and "-3" is left to be read.
        const std::size_t length = numberPrefix("0123456789+-");
        const std::string candidate = m_text.substr(m_pos, length);
        if (candidate.empty()) {
            return false;
        }
        errno = 0;
        char* end = nullptr;
        const long parsed = std::strtol(candidate.c_str(), &end, 10);
        // Rejected when strtol parsed nothing (a lone "+"), reported ERANGE, or gave a long
        // outside int, as "3000000000" does where long is wider than int.
        if (end == candidate.c_str() || errno == ERANGE ||
            parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) {
            return false;
        }
        text.assign(candidate.c_str(), static_cast<std::size_t>(end - candidate.c_str()));
        m_pos += text.size();
        value = static_cast<int>(parsed);
        return true;
    }

    // A decimal real after optional blanks; as integer().
    bool real(double& value)
    {
        skipBlanks();
        // Adds the point and the exponent letters to the allowed run; strtod again decides how
        // much of it is a number, so "1.5e" consumes "1.5" and leaves the "e".
        const std::size_t length = numberPrefix("0123456789+-.eE");
        const std::string candidate = m_text.substr(m_pos, length);
        if (candidate.empty()) {
            return false;
        }
        char* end = nullptr;
        const double parsed = std::strtod(candidate.c_str(), &end);
        // An overflowing literal such as "1e999" gives an infinite result and is rejected; the
        // allowed characters cannot spell inf or nan.
        if (end == candidate.c_str() || !std::isfinite(parsed)) {
            return false;
        }
        m_pos += static_cast<std::size_t>(end - candidate.c_str());
        value = parsed;
        return true;
    }

    // Line of the current position, counting from 1.
    int line() const
    {
        // Counts the line breaks before the position, scanning from the start on every call; it is
        // only called when a report is written.
        int n = 1;
        for (std::size_t i = 0; i < m_pos && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++n;
            }
        }
        return n;
    }

private:
    std::size_t numberPrefix(const char* allowed) const
    {
        std::size_t n = 0;
        // The explicit NUL test is needed because strchr also finds the terminator of allowed,
        // which would let an embedded NUL count as a number character.
        while (m_pos + n < m_text.size() && m_text[m_pos + n] != '\0' &&
               std::strchr(allowed, m_text[m_pos + n]) != nullptr) {
            ++n;
        }
        return n;
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

bool convertInt(const std::string& word, int& value)
{
    Scanner scan(word);
    std::string text;
    return scan.integer(value, text);
}

bool convertReal(const std::string& word, double& value)
{
    Scanner scan(word);
    return scan.real(value);
}

// The words of the on/off kind; false when the word is none of them.
bool onOffWord(const std::string& word, bool& value)
{
    if (word == "on" || word == "true") {
        value = true;
        return true;
    }
    if (word == "off" || word == "false") {
        value = false;
        return true;
    }
    return false;
}

// Writes the whole text into a file that must not exist yet.
bool createExclusive(const std::string& path, const std::string& text)
{
    // O_CREAT with O_EXCL makes the open fail when anything already exists at the path, so an
    // existing file is never overwritten; the process umask further limits the mode 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    // write may take only part of the text, so the loop resumes from done; a call interrupted by a
    // signal is retried.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // An error from close also counts as failure.
    if (::close(fd) != 0) {
        ok = false;
    }
    return ok;
}

bool fileMissing(const std::string& path)
{
    struct stat info {};
    // True only when stat fails with ENOENT; a path that exists, or one that cannot be examined
    // for lack of permission, gives false.
    return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

ParamReader::ParamReader() = default;

ParamReader::~ParamReader() = default;

// The streams are not owned and must stay alive while any reader reports; passing null restores
// the standard stream.
void ParamReader::setReportStreams(std::ostream* out, std::ostream* err)
{
    g_out = out;
    g_err = err;
}

std::ostream& ParamReader::reportOut()
{
    return g_out != nullptr ? *g_out : std::cout;
}

std::ostream& ParamReader::reportErr()
{
    return g_err != nullptr ? *g_err : std::cerr;
}

// insert_or_assign lets a later registration of the same name replace the destination in that map.
// The maps are separate, so one name can sit in several; the readers then try the flag map first,
// followed by int, on/off, text and real.
void ParamReader::add2Maps(const std::string& name, DataHolder<int*> holder)
{
    int_map.insert_or_assign(name, holder);
}

void ParamReader::add2Maps(const std::string& name, DataHolder<double*> holder)
{
    double_map.insert_or_assign(name, holder);
}

void ParamReader::add2Maps(const std::string& name, DataHolder<std::string*> holder)
{
    str_map.insert_or_assign(name, holder);
}

// onoff chooses between a parameter that takes an on/off value and a flag that is set to true by
// its name alone, with no value.
void ParamReader::add2Maps(const std::string& name, DataHolder<bool*> holder, bool onoff)
{
    if (onoff) {
        onoff_map.insert_or_assign(name, holder);
    } else {
        bool_map.insert_or_assign(name, holder);
    }
}

void ParamReader::requirePositive(const std::string& name)
{
    // Checked only for int parameters, where a value of zero or less is reported and not stored.
    positive_names.insert(name);
}

bool ParamReader::mustBePositive(const std::string& name) const
{
    return positive_names.count(name) != 0;
}

bool ParamReader::Range::holds(double value) const
{
    // Each end is open or closed on its own: with low 0 open and high 1 closed, 0 fails, 0.5 and 1
    // hold, and text gives "(0, 1]".
    const bool above = low_open ? value > low : value >= low;
    const bool below = high_open ? value < high : value <= high;
    return above && below;
}

std::string ParamReader::Range::text() const
{
    std::ostringstream out;
    out << (low_open ? '(' : '[') << low << ", " << high << (high_open ? ')' : ']');
    return out.str();
}

void ParamReader::requireRange(const std::string& name, const Range& range)
{
    // Consulted only for real parameters; a later call for the same name replaces the range.
    real_ranges.insert_or_assign(name, range);
}

const ParamReader::Range* ParamReader::rangeOf(const std::string& name) const
{
    const auto found = real_ranges.find(name);
    return found != real_ranges.end() ? &found->second : nullptr;
}

void ParamReader::passOver(const std::string& name)
{
    // Only ParseOptions consults this set, skipping such an item with its value; the other readers
    // treat the name like any unregistered one.
    passed_over.insert(name);
}

void ParamReader::removeFromMaps(const std::string& name)
{
    // Only the destination maps are cleared; the positivity, range, pass-over and given-text
    // records for the name remain.
    int_map.erase(name);
    str_map.erase(name);
    bool_map.erase(name);
    onoff_map.erase(name);
    double_map.erase(name);
}

void ParamReader::readParams(const std::string& path)
{
    const std::string p = tildeExpand(path);
    std::ostream& err = reportErr();

    std::ifstream file(p);
    if (!file.is_open()) {
        // Only a file that does not exist is created; one that exists but
        // cannot be read is left alone.
        std::ostringstream config;
        // When the file is missing, the defaults are written to it and the function returns
        // without reading them back, so every destination keeps its current value.
        if (fileMissing(p)) {
            writeConfig(config);
            if (createExclusive(p, config.str())) {
                reportOut() << "created config file, " << p << '\n';
                return;
            }
        }
        // Reached for a file that exists but cannot be opened, or when creating it failed.
        err << "can't open config file, " << p << '\n';
        return;
    }
    // The whole file is read into memory so the scanner can tell the line of each report.
    std::ostringstream whole;
    whole << file.rdbuf();
    const std::string content = whole.str();
    file.close();

    Scanner in(content);
    // Writes "path: line", then the message, the offending word and a closing quote; each message
    // ends in the opening backtick, e.g. "conf: 4: Expecting colon after parameter name, not `='".
    auto report = [&](const char* message, const std::string& word) {
        err << p << ": " << in.line() << message << word << "'\n";
    };

    while (!in.atEnd()) {
        const int next = in.peek();
        // peek does not skip blanks, so the line is skipped whole only when a '#' or line break
        // sits right at the current position.
        if (next == '#' || next == '\n') {
            in.skipPast('\n');
            continue;
        }
        std::string name;
        if (!in.word(name)) {
            break;
        }
        // The colon may end the name ("alpha:") or be the next word ("alpha :").
        bool colon = false;
        if (!name.empty() && name.back() == ':') {
            name.pop_back();
            colon = true;
        }

        // A flag is set to true by its name alone; no colon is required, and anything after it on
        // the line is ignored.
        if (auto flag = bool_map.find(name); flag != bool_map.end()) {
            *flag->second.M_data = true;
            in.skipPast('\n');
            continue;
        }
        if (!colon) {
            std::string word;
            in.word(word);
            // A missing colon rejects the line: "alpha = 3" reports the "=".
            if (word != ":") {
                report(": Expecting colon after parameter name, not `", word);
                in.skipPast('\n');
                continue;
            }
        }

        // failed marks a value that could not be read as its type, and known turns false only for
        // an unregistered name; both are reported below.
        bool failed = false;
        bool known = true;
        if (auto i = int_map.find(name); i != int_map.end()) {
            int value = 0;
            std::string text;
            if (!in.integer(value, text)) {
                failed = true;
            } else if (mustBePositive(name) && value <= 0) {
                // A non-positive value is reported and not stored; the rest of the line is skipped
                // at the end of the loop.
                report(": Expecting a positive value, not `", text);
            } else {
                *i->second.M_data = value;
            }
        } else if (auto o = onoff_map.find(name); o != onoff_map.end()) {
            std::string word;
            bool value = false;
            if (!in.word(word)) {
                failed = true;
            } else if (!onOffWord(word, value)) {
                report(": Expecting `on', `off', `true' or `false', not `", word);
                in.skipPast('\n');
                continue;
            } else {
                *o->second.M_data = value;
            }
        } else if (auto s = str_map.find(name); s != str_map.end()) {
            in.skipSpacesAndTabs();
            if (in.peek() == '"') {
                in.drop();
                std::string value;
                std::string word;
                bool closed = false;
                // A quoted value is rebuilt word by word, joined by single spaces, until a word
                // ends in a quote. Runs of blanks inside the quotes therefore shrink to one, and
                // the value may span lines: the quoted text a   b is stored as "a b", and two
                // adjacent quotes give an empty text.
                while (in.word(word)) {
                    if (!value.empty()) {
                        value += ' ';
                    }
                    value += word;
                    if (word.back() == '"') {
                        closed = true;
                        break;
                    }
                }
                // Without a closing quote, every remaining word of the file is taken and nothing
                // is trimmed.
                if (closed) {
                    value.pop_back();
                }
                *s->second.M_data = value;
                given_texts.insert(name);
            } else {
                std::string word;
                // An unquoted text is the next single word.
                if (in.word(word)) {
                    *s->second.M_data = word;
                    given_texts.insert(name);
                } else {
                    failed = true;
                }
            }
        } else if (auto d = double_map.find(name); d != double_map.end()) {
            double value = 0.0;
            if (!in.real(value)) {
                failed = true;
            } else if (const Range* range = rangeOf(name);
                       range != nullptr && !range->holds(value)) {
                std::ostringstream shown;
                shown << value;
                // The range text goes into the message, e.g. "Expecting a value in [0, 1], not
                // `1.5'".
                report((": Expecting a value in " + range->text() + ", not `").c_str(),
                       shown.str());
            } else {
                *d->second.M_data = value;
            }
        } else {
            known = false;
        }

        if (failed) {
            // The offending word is consumed only so it can be shown in the report.
            std::string word;
            in.word(word);
            report(": Error converting value `", word);
        }
        if (!known) {
            report(": Unrecognized parameter in file `", name);
        }
        // Whatever follows the value on its line is discarded, so each line carries at most one
        // parameter.
        in.skipPast('\n');
    }
}

void ParamReader::readOptions(const int& argc, const char* const* argv)
{
    if (argv == nullptr) {
        return;
    }
    std::ostream& err = reportErr();
    int i = 1;
    while (i < argc) {
        const char* word = argv[i];
        // Null entries, words that do not start with '-' and a lone "-" are stepped over one at a
        // time; the loop starts at 1, past argv[0].
        if (word == nullptr || word[0] != '-' || word[1] == '\0') {
            ++i;
            continue;
        }
        std::string name;
        // The name is the text after the first '-', so "--alpha" looks up "-alpha".
        const std::string rest(word + 1);
        Scanner scan(rest);
        scan.word(name);

        // Flags take no value and consume only their own word.
        if (auto flag = bool_map.find(name); flag != bool_map.end()) {
            *flag->second.M_data = true;
            ++i;
            continue;
        }

        const char* kind = nullptr;
        if (int_map.count(name) != 0) {
            kind = "int";
        } else if (onoff_map.count(name) != 0) {
            kind = "on/off";
        } else if (str_map.count(name) != 0) {
            kind = "string";
        } else if (double_map.count(name) != 0) {
            kind = "real";
        } else {
            // An unknown option consumes only itself, so the word after it is examined next as a
            // possible option.
            ++i;
            continue;
        }

        if (i + 1 >= argc || argv[i + 1] == nullptr) {
            // Without a following word nothing is stored and only the name is consumed.
            err << "Error: Option \"" << name << "\" has no " << kind << " value specified\n";
            ++i;
            continue;
        }
        const std::string value(argv[i + 1]);

        if (auto n = int_map.find(name); n != int_map.end()) {
            int converted = 0;
            if (convertInt(value, converted)) {
                // A non-positive value is reported and not stored, but both words are still
                // consumed.
                if (mustBePositive(name) && converted <= 0) {
                    err << "Error: Option \"" << name << "\" needs a positive int value, not `"
                        << value << "'\n";
                } else {
                    *n->second.M_data = converted;
                }
            }
        } else if (auto o = onoff_map.find(name); o != onoff_map.end()) {
            bool converted = false;
            if (!onOffWord(value, converted)) {
                err << here(__LINE__) << ": Expecting `on', `off', `true' or `false', not `"
                    << value << "' for command line option `" << name << "'\n";
                // Only the name is consumed here, so the rejected value is examined next as a
                // possible option.
                ++i;
                continue;
            }
            *o->second.M_data = converted;
        } else if (auto s = str_map.find(name); s != str_map.end()) {
            *s->second.M_data = value;
            given_texts.insert(name);
        } else if (auto d = double_map.find(name); d != double_map.end()) {
            double converted = 0.0;
            if (convertReal(value, converted)) {
                if (const Range* range = rangeOf(name);
                    range != nullptr && !range->holds(converted)) {
                    err << "Error: Option \"" << name << "\" needs a real value in "
                        << range->text() << ", not `" << value << "'\n";
                } else {
                    *d->second.M_data = converted;
                }
            }
        }
        // Every other registered option consumes its name and value words, whether or not the
        // value was stored.
        i += 2;
    }
}

void ParamReader::ParseOptions(const char* body)
{
    if (body == nullptr) {
        return;
    }
    std::ostream& err = reportErr();
    const std::string text(body);
    Scanner in(text);

    // Items must follow one another directly, as in "(a 1)(b 2)": peek skips nothing, so a blank
    // before an opening parenthesis ends the loop.
    while (in.peek() == '(') {
        in.drop();
        std::string name;
        in.word(name);

        bool known = true;
        bool failed = false;
        // The value is kept only once its item closes: a broken item sets nothing.
        std::function<void()> keep;
        // Flags and on/off parameters both take 1 or 0 here. Any other number is reported and also
        // counted as unknown, so the item is skipped to its ')'.
        auto readBool = [&](bool* member, const char* expecting) {
            int value = 0;
            std::string digits;
            if (!in.integer(value, digits)) {
                failed = true;
            } else if (value == 1 || value == 0) {
                // Captures the destination and the value so the store waits until the item is seen
                // to close.
                keep = [member, value] { *member = value == 1; };
            } else {
                err << here(__LINE__) << expecting << value << "' for option `" << name << "'\n";
                known = false;
            }
        };

        if (auto flag = bool_map.find(name); flag != bool_map.end()) {
            readBool(flag->second.M_data, ": Expecting '1', '0' ");
        } else if (auto i = int_map.find(name); i != int_map.end()) {
            int value = 0;
            std::string digits;
            if (!in.integer(value, digits)) {
                failed = true;
            } else if (mustBePositive(name) && value <= 0) {
                err << here(__LINE__) << ": Expecting a positive value, not `" << value
                    << "' for option `" << name << "'\n";
            } else {
                keep = [member = i->second.M_data, value] { *member = value; };
            }
        } else if (auto o = onoff_map.find(name); o != onoff_map.end()) {
            readBool(o->second.M_data, ": Expecting '1', '0'");
        } else if (auto s = str_map.find(name); s != str_map.end()) {
            std::string value;
            in.skipBlanks();
            if (in.peek() == '"') {
                // A quoted value runs to its closing quote, which is consumed.
                in.drop();
                while (!in.atEnd() && in.peek() != '"') {
                    value += static_cast<char>(in.peek());
                    in.drop();
                }
                in.drop();
            } else {
                // An unquoted text ends at a blank, a ')' or a quote.
                while (!in.atEnd() && in.peek() != ')' && in.peek() != '"' &&
                       !isBlank(static_cast<char>(in.peek()))) {
                    value += static_cast<char>(in.peek());
                    in.drop();
                }
            }
            // A text value is always kept, even an empty one.
            keep = [member = s->second.M_data, value] { *member = value; };
        } else if (auto d = double_map.find(name); d != double_map.end()) {
            double value = 0.0;
            if (!in.real(value)) {
                failed = true;
            } else if (const Range* range = rangeOf(name);
                       range != nullptr && !range->holds(value)) {
                err << here(__LINE__) << ": Expecting a value in " << range->text() << ", not `"
                    << value << "' for option `" << name << "'\n";
            } else {
                keep = [member = d->second.M_data, value] { *member = value; };
            }
        } else if (passed_over.count(name) != 0) {
            // Its value, a quoted text possibly holding a parenthesis, and the
            // item's close.
            in.skipBlanks();
            if (in.peek() == '"') {
                in.drop();
                in.skipPast('"');
            }
            in.skipPast(')');
            continue;
        } else {
            known = false;
        }

        if (!known) {
            err << "Unrecognized parameter on parse options: " << name << '\n';
            // An unknown name skips to the next ')', passing over its value.
            in.skipPast(')');
            continue;
        }
        // The ')' must come right after the value, since the readers leave trailing blanks unread:
        // "(alpha 3 )" is reported as a wrong format and nothing is stored.
        if (!failed && in.peek() == ')') {
            in.drop();
            if (keep) {
                keep();
            }
            continue;
        }
        err << "wrong format in parse string " << name << '\n';
        // After a conversion failure, reading stops; otherwise the loop goes on only if the next
        // character opens another item.
        if (failed) {
            break;
        }
    }
}
