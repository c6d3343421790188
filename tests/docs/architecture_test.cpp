// The map of the code in ARCHITECTURE.md against the tree: every path in
// backticks exists, every name in backticks is an identifier of the sources,
// so that the map cannot silently rot. A span with a blank in it is a command
// or a text, not a name, and is left alone. The benchmarks' page,
// docs/benchmarks.md, is checked the same way. The test names (`Suite.Test`)
// and the GoogleTest filters that ARCHITECTURE.md, README.md and the
// benchmarks' page give are checked against what the test programs
// themselves list, so that a name a filter cannot run fails here.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/fakeserver.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = RC_SOURCE_DIR;

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Span {
    int line = 0;
    std::string text;
};

// The code spans of a markdown text: a run of n backticks up to the next run
// of exactly n, outside fenced blocks. A run without its closing run is text.
std::vector<Span> CodeSpans(const std::string& doc)
{
    std::vector<Span> spans;
    std::istringstream lines(doc);
    std::string line;
    int number = 0;
    bool fenced = false;
    // Spans may run over a line break; the text is gathered here.
    std::string open_text;
    int open_line = 0;
    std::size_t open_run = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::size_t first = line.find_first_not_of(' ');
        if (open_run == 0 && first != std::string::npos && line.compare(first, 3, "```") == 0) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] != '`') {
                if (open_run > 0)
                    open_text += line[i];
                ++i;
                continue;
            }
            std::size_t run = 0;
            while (i + run < line.size() && line[i + run] == '`')
                ++run;
            if (open_run == 0) {
                open_run = run;
                open_line = number;
                open_text.clear();
            } else if (run == open_run) {
                spans.push_back({open_line, open_text});
                open_run = 0;
            } else {
                open_text.append(run, '`');
            }
            i += run;
        }
        if (open_run > 0)
            open_text += ' ';
    }
    return spans;
}

bool IdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Every identifier and the whole text of the sources under a root: C++,
// the scanner and grammar, CMake and the scripts. Build folders, hidden
// folders and the skipped folder are left out.
class SourceIndex {
public:
    SourceIndex(const fs::path& root, const fs::path& skip)
    {
        const fs::path skip_abs = skip.empty() ? fs::path() : fs::weakly_canonical(skip);
        fs::recursive_directory_iterator it(root), end;
        for (; it != end; ++it) {
            const fs::path& p = it->path();
            const std::string name = p.filename().string();
            if (it->is_directory()) {
                if (name.rfind("build", 0) == 0 || name[0] == '.' ||
                    (!skip_abs.empty() && fs::weakly_canonical(p) == skip_abs))
                    it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && IsSource(p))
                Add(ReadWhole(p));
        }
    }

    bool HasIdentifier(const std::string& word) const { return all_.count(word) > 0; }

    bool HasText(const std::string& text) const
    {
        for (const std::string& t : texts_)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Whether one file holds every one of the identifiers.
    bool HaveTogether(const std::vector<std::string>& words) const
    {
        for (const auto& file : files_) {
            bool all = true;
            for (const std::string& w : words)
                all = all && file.count(w) > 0;
            if (all)
                return true;
        }
        return false;
    }

    std::size_t Files() const { return texts_.size(); }

private:
    static bool IsSource(const fs::path& p)
    {
        static const std::unordered_set<std::string> kExtensions = {
            ".h", ".cpp", ".cc", ".hpp", ".ll", ".yy", ".cmake", ".py", ".sh"};
        if (p.filename() == "CMakeLists.txt" || kExtensions.count(p.extension().string()) > 0)
            return true;
        // The scripts have no extension.
        return p.parent_path().filename() == "scripts" && p.extension().empty();
    }

    void Add(std::string text)
    {
        std::unordered_set<std::string> words;
        for (std::size_t i = 0; i < text.size();) {
            if (IdentifierStart(text[i]) && (i == 0 || !IdentifierChar(text[i - 1]))) {
                std::size_t j = i;
                while (j < text.size() && IdentifierChar(text[j]))
                    ++j;
                words.insert(text.substr(i, j - i));
                i = j;
            } else {
                ++i;
            }
        }
        all_.insert(words.begin(), words.end());
        files_.push_back(std::move(words));
        texts_.push_back(std::move(text));
    }

    std::unordered_set<std::string> all_;
    std::vector<std::unordered_set<std::string>> files_;
    std::vector<std::string> texts_;
};

// The parts of a name such as Sensory::Parse, wm::ball.update or
// Suite.Case, with a trailing "()" allowed; empty when the text is no name.
std::vector<std::string> NameParts(std::string text)
{
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "()") == 0)
        text.resize(text.size() - 2);
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IdentifierStart(text[i]))
            return {};
        std::size_t j = i;
        while (j < text.size() && IdentifierChar(text[j]))
            ++j;
        parts.push_back(text.substr(i, j - i));
        if (j == text.size())
            break;
        if (text.compare(j, 2, "::") == 0)
            i = j + 2;
        else if (text[j] == '.')
            i = j + 1;
        else
            return {};
        if (i == text.size())
            return {};
    }
    return parts;
}

bool HasFileExtension(const std::string& text)
{
    static const char* const kExtensions[] = {".md",   ".cpp",  ".h",   ".txt",  ".py",
                                              ".conf", ".json", ".yy",  ".ll",   ".sh",
                                              ".out",  ".err",  ".log", ".cmake"};
    for (const char* e : kExtensions) {
        const std::size_t n = std::char_traits<char>::length(e);
        if (text.size() > n && text.compare(text.size() - n, n, e) == 0)
            return true;
    }
    return false;
}

// Whether the path, relative to the root, names something in the tree; a
// star in the last part matches any file of that folder.
bool PathExists(const fs::path& root, std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const fs::path p = root / path;
    if (path.find('*') == std::string::npos)
        return fs::exists(p);
    const fs::path folder = p.parent_path();
    if (folder.string().find('*') != std::string::npos || !fs::is_directory(folder))
        return false;
    const std::string pattern = p.filename().string();
    for (const auto& entry : fs::directory_iterator(folder))
        if (fnmatch(pattern.c_str(), entry.path().filename().c_str(), 0) == 0)
            return true;
    return false;
}

struct Outcome {
    std::vector<std::string> problems;  // one line per missing item
    int checked = 0;                    // paths and names looked up
};

// A test's name as GoogleTest runs it: "Suite.Test", a parameterised
// suite with its prefix ("BothSides/Suite.Test/Left").
using TestList = std::set<std::string>;

// Whether a span names a test: a capitalised identifier, one dot, an
// identifier, maybe with a parameterised suite's "Prefix/" and a
// parameterised test's "/Suffix"; no file name.
bool IsTestName(std::string text)
{
    if (HasFileExtension(text) || text.find("::") != std::string::npos ||
        text.find('(') != std::string::npos)
        return false;
    const std::size_t slash = text.find('/');
    const std::size_t dot = text.find('.');
    if (slash != std::string::npos && slash < dot) {
        const std::vector<std::string> prefix = NameParts(text.substr(0, slash));
        if (prefix.size() != 1)
            return false;
        text.erase(0, slash + 1);
    }
    const std::size_t suffix = text.find('/');
    if (suffix != std::string::npos) {
        if (NameParts(text.substr(suffix + 1)).size() != 1)
            return false;
        text.resize(suffix);
    }
    const std::vector<std::string> parts = NameParts(text);
    return parts.size() == 2 && text.find("..") == std::string::npos &&
           std::isupper(static_cast<unsigned char>(parts[0][0]));
}

// Whether a GoogleTest filter ("POSITIVE[-NEGATIVE]", patterns joined by
// ':') selects the test.
bool FilterSelects(const std::string& filter, const std::string& test)
{
    const auto any = [&test](const std::string& patterns) {
        std::istringstream in(patterns);
        std::string pattern;
        while (std::getline(in, pattern, ':'))
            if (!pattern.empty() && fnmatch(pattern.c_str(), test.c_str(), 0) == 0)
                return true;
        return false;
    };
    const std::size_t dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    const bool in = positive.empty() || any(positive);
    return in && (dash == std::string::npos || !any(filter.substr(dash + 1)));
}

// The filter of a command such as "PROGRAM --gtest_filter=Suite.*", or empty.
std::string FilterOf(const std::string& command)
{
    static const std::string kOption = "--gtest_filter=";
    const std::size_t at = command.find(kOption);
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + kOption.size();
    return command.substr(from, command.find_first_of(" \t", from) - from);
}

// Checks the test names and the filters of the doc's code spans against the
// tests the programs list: a name must be listed as written, a filter must
// select at least one test.
Outcome CheckTestNames(const std::string& doc, const std::string& doc_name, const TestList& tests)
{
    Outcome out;
    for (const Span& span : CodeSpans(doc)) {
        const std::string& s = span.text;
        const std::string where = doc_name + ":" + std::to_string(span.line) + ": `" + s + "`: ";
        const std::string filter = FilterOf(s);
        if (!filter.empty()) {
            ++out.checked;
            bool selects = false;
            for (const std::string& test : tests)
                selects = selects || FilterSelects(filter, test);
            if (!selects)
                out.problems.push_back(where + "the filter runs no test");
            continue;
        }
        if (!IsTestName(s))
            continue;
        ++out.checked;
        if (tests.count(s) > 0)
            continue;
        // A listed name that holds it, e.g. with a parameterised suite's prefix.
        std::string like;
        for (const std::string& test : tests)
            if (like.empty() && test.find(s) != std::string::npos)
                like = test;
        out.problems.push_back(where + "no test program lists this test" +
                               (like.empty() ? "" : "; it runs as " + like));
    }
    return out;
}

// The tests a GoogleTest program lists (--gtest_list_tests): a suite line in
// the first column ("Suite." and maybe a comment), its tests indented.
void AddListedTests(const std::string& program, TestList& tests, std::string& problems)
{
    const std::string command = "'" + program + "' --gtest_list_tests 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        problems += "  cannot run " + program + "\n";
        return;
    }
    std::string listing;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        listing.append(buffer, read);
    if (pclose(pipe.release()) != 0) {
        problems += "  " + program + " --gtest_list_tests failed\n";
        return;
    }
    std::istringstream lines(listing);
    std::string line;
    std::string suite;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        const std::string word = line.substr(line.find_first_not_of(' '));
        const std::string name = word.substr(0, word.find_first_of(" \t"));
        if (line[0] != ' ')
            suite = name;  // with its dot
        else if (!suite.empty())
            tests.insert(suite + name);
    }
}

// The tests of every test program the build registered (one path a line in
// the file CMake writes).
TestList ListedTests(std::string& problems)
{
    TestList tests;
    std::ifstream list(RC_TEST_PROGRAMS_FILE);
    std::string program;
    while (std::getline(list, program))
        if (!program.empty())
            AddListedTests(program, tests, problems);
    return tests;
}

// Checks each code span of doc: a path must exist under root, a name must
// appear in the sources (a qualified one as written, or all its parts in one
// file). Test names are left to CheckTestNames, and paths of the build tree
// to the build.
Outcome CheckDocument(const std::string& doc, const std::string& doc_name, const fs::path& root,
                      const SourceIndex& index)
{
    Outcome out;
    for (const Span& span : CodeSpans(doc)) {
        const std::string& s = span.text;
        if (s.empty() || s.find_first_of(" \t") != std::string::npos || IsTestName(s))
            continue;
        const std::string where = doc_name + ":" + std::to_string(span.line) + ": `" + s + "`: ";
        // What a build makes (build/release/player) is not in the tree.
        if (s.rfind("build/", 0) == 0)
            continue;
        if (s[0] == '/') {
            ++out.checked;
            out.problems.push_back(where + "a machine path; name paths from the repository's root");
            continue;
        }
        const bool path_like = s.find('/') != std::string::npos || HasFileExtension(s);
        if (path_like || PathExists(root, s)) {
            ++out.checked;
            if (!PathExists(root, s))
                out.problems.push_back(where + "no such file or folder in the tree");
            continue;
        }
        const std::vector<std::string> parts = NameParts(s);
        if (parts.empty())
            continue;  // an option, a message text, a number
        ++out.checked;
        if (parts.size() == 1) {
            if (!index.HasIdentifier(parts[0]))
                out.problems.push_back(where + "no identifier of that name in the sources");
            continue;
        }
        std::string bare = s;
        if (bare.size() > 2 && bare.compare(bare.size() - 2, 2, "()") == 0)
            bare.resize(bare.size() - 2);
        if (index.HasText(bare) || index.HaveTogether(parts))
            continue;
        std::string missing;
        for (const std::string& p : parts)
            if (!index.HasIdentifier(p))
                missing += (missing.empty() ? "" : ", ") + p;
        out.problems.push_back(where + (missing.empty()
                                            ? "its parts are never found in one source file"
                                            : "no identifier " + missing + " in the sources"));
    }
    return out;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += "  " + l + "\n";
    return text;
}

}  // namespace

TEST(ArchitectureMap, EveryBacktickedPathAndNameIsInTheTree)
{
    const fs::path root(kRoot);
    const std::string doc = ReadWhole(root / "ARCHITECTURE.md");
    ASSERT_FALSE(doc.empty()) << "ARCHITECTURE.md is missing at the repository's root";
    const SourceIndex index(root, root / "tests" / "docs");
    ASSERT_GT(index.Files(), 100u) << "the sources were not found under " << kRoot;
    const Outcome out = CheckDocument(doc, "ARCHITECTURE.md", root, index);
    EXPECT_TRUE(out.problems.empty())
        << out.problems.size()
        << " item(s) of ARCHITECTURE.md are not in the tree; rename them in the document "
           "(or take a name that may change out of backticks):\n"
        << Lines(out.problems);
    // The map is checked item by item, not skipped as a whole.
    EXPECT_GE(out.checked, 100) << "only " << out.checked << " paths and names were checked";
}

TEST(ArchitectureMap, EveryTestNameAndFilterOfTheDocumentsRunsATest)
{
    std::string problems;
    const TestList tests = ListedTests(problems);
    ASSERT_EQ(problems, "") << "the test programs could not all be listed:\n" << problems;
    ASSERT_GT(tests.size(), 500u) << "the test programs were not found (" RC_TEST_PROGRAMS_FILE ")";
    int checked = 0;
    for (const char* name : {"ARCHITECTURE.md", "README.md", "docs/benchmarks.md"}) {
        const Outcome out = CheckTestNames(ReadWhole(fs::path(kRoot) / name), name, tests);
        checked += out.checked;
        EXPECT_TRUE(out.problems.empty())
            << out.problems.size() << " test name(s) or filter(s) of " << name
            << " run nothing; write them as --gtest_list_tests lists them:\n"
            << Lines(out.problems);
    }
    EXPECT_GE(checked, 20) << "only " << checked << " test names and filters were checked";
}

TEST(ArchitectureMap, TheReadmeLinksIt)
{
    const std::string readme = ReadWhole(fs::path(kRoot) / "README.md");
    EXPECT_NE(readme.find("](ARCHITECTURE.md)"), std::string::npos)
        << "README.md has no link to ARCHITECTURE.md";
    EXPECT_NE(readme.find("](docs/benchmarks.md)"), std::string::npos)
        << "README.md has no link to docs/benchmarks.md";
}

// The benchmarks' page: its paths and names (the programs, the report's
// helpers, the functions timed) are in the tree, as the map's are.
TEST(ArchitectureMap, EveryBacktickedPathAndNameOfTheBenchmarksPageIsInTheTree)
{
    const fs::path root(kRoot);
    const std::string doc = ReadWhole(root / "docs" / "benchmarks.md");
    ASSERT_FALSE(doc.empty()) << "docs/benchmarks.md is missing";
    const SourceIndex index(root, root / "tests" / "docs");
    const Outcome out = CheckDocument(doc, "docs/benchmarks.md", root, index);
    EXPECT_TRUE(out.problems.empty())
        << out.problems.size() << " item(s) of docs/benchmarks.md are not in the tree:\n"
        << Lines(out.problems);
    EXPECT_GE(out.checked, 10) << "only " << out.checked << " paths and names were checked";
}

// The check itself, on a small tree in a temporary folder: what it accepts,
// what it reports, and what it leaves alone.
TEST(ArchitectureCheck, PathsAndNamesOfASmallTree)
{
    testsupport::TempDir dir;
    const fs::path root(dir.path());
    fs::create_directories(root / "src");
    fs::create_directories(root / "build" / "gen");
    std::ofstream(root / "src" / "alpha.cpp")
        << "class Alpha {\n  void Beta();\n};\nvoid Alpha::Beta() {}\nAlpha alpha_one;\n";
    std::ofstream(root / "src" / "gamma.h") << "int Gamma;\nstruct Holder { int inner; };\n";
    std::ofstream(root / "src" / "notes.md") << "Omega\n";
    std::ofstream(root / "CMakeLists.txt") << "add_library(alphalib src/alpha.cpp)\n";
    // Build folders are not sources.
    std::ofstream(root / "build" / "gen" / "made.cpp") << "int Generated;\n";
    const SourceIndex index(root, fs::path());

    struct Case {
        const char* span;
        bool reported;  // a problem is expected
        bool checked;   // it counts as a path or name
    };
    const Case cases[] = {
        {"src/alpha.cpp", false, true},
        {"src/", false, true},
        {"src/*.cpp", false, true},
        {"CMakeLists.txt", false, true},
        {"src/missing.cpp", true, true},
        {"src/*.py", true, true},
        {"missing.md", true, true},
        {"/elsewhere/alpha.cpp", true, true},
        {"Alpha", false, true},
        {"Alpha::Beta", false, true},
        {"Alpha::Beta()", false, true},
        {"alpha_one.Beta", false, true},
        {"alphalib", false, true},
        {"Holder::inner", false, true},
        {"Alpha::Gamma", true, true},
        {"Alpha::Delta", true, true},
        {"Delta", true, true},
        {"Alph", true, true},
        {"Omega", true, true},
        {"Generated", true, true},
        {"scripts/run player", false, false},
        {"build/release/player", false, false},
        {"-file", false, false},
        {"(init l 3 play_on)", false, false},
        {"100", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        const std::string doc = std::string("Text with `") + c.span + "` in it.\n";
        const Outcome out = CheckDocument(doc, "DOC.md", root, index);
        EXPECT_EQ(out.problems.size(), c.reported ? 1u : 0u) << Lines(out.problems);
        EXPECT_EQ(out.checked, c.checked ? 1 : 0);
    }

    // Each report names the document's line and the item. Fenced blocks are
    // not read; double backticks hold a span with a backtick; a span broken
    // over two lines holds a blank, like a command, and an unclosed backtick
    // is plain text.
    const std::string doc = "`Alpha` and `Delta`\n"
                            "```\n`Epsilon`\n```\n"
                            "`` Alpha`s `` then `src/gone.h`\n"
                            "`Alpha::\nBeta` and `Zeta\n";
    const Outcome out = CheckDocument(doc, "DOC.md", root, index);
    ASSERT_EQ(out.problems.size(), 2u) << Lines(out.problems);
    EXPECT_EQ(out.problems[0], "DOC.md:1: `Delta`: no identifier of that name in the sources");
    EXPECT_EQ(out.problems[1], "DOC.md:5: `src/gone.h`: no such file or folder in the tree");
}

// The check of test names and filters against a small list.
TEST(ArchitectureCheck, TestNamesAndFiltersAgainstAList)
{
    const TestList tests = {"Suite.Case", "Suite.Other", "BothSides/Scene.Case/Left",
                            "BothSides/Scene.Case/Right", "Data/Gen.Run/tool"};
    struct Case {
        const char* span;
        bool reported;
        bool checked;
    };
    const Case cases[] = {
        {"Suite.Case", false, true},
        {"Suite.Missing", true, true},
        {"Scene.Case", true, true},  // listed only with the suite's prefix
        {"Gen.Run", true, true},
        {"BothSides/Scene.Case/Left", false, true},
        {"Data/Gen.Run/tool", false, true},
        {"Data/Gen.Run/other", true, true},
        {"src/alpha.cpp", false, false},
        {"CMakeLists.txt", false, false},
        {"NAME.out", false, false},
        {"Team.log", false, false},
        {"tests/docs/", false, false},
        {"wm::ball.update", false, false},
        {"alpha_one.Beta", false, false},
        {"Alpha::Beta()", false, false},
        {"prog --gtest_filter=Suite.*", false, true},
        {"prog --gtest_filter=Scene.*", true, true},
        {"prog --gtest_filter=*/Scene.*", false, true},
        {"prog --gtest_filter=Suite.*-Suite.C*:Suite.O*", true, true},
        {"prog --gtest_filter=Suite.*-Suite.C* --gtest_repeat=2", false, true},
        {"prog --gtest_filter=-Suite.*", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        const std::string doc = std::string("Run `") + c.span + "` now.\n";
        const Outcome out = CheckTestNames(doc, "DOC.md", tests);
        EXPECT_EQ(out.problems.size(), c.reported ? 1u : 0u) << Lines(out.problems);
        EXPECT_EQ(out.checked, c.checked ? 1 : 0);
    }
    const Outcome out = CheckTestNames("Line one\n`Scene.Case`\n", "DOC.md", tests);
    ASSERT_EQ(out.problems.size(), 1u);
    EXPECT_EQ(out.problems[0], "DOC.md:2: `Scene.Case`: no test program lists this test; it runs "
                               "as BothSides/Scene.Case/Left");
}
