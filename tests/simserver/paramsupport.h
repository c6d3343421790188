/*
 * Test helpers for the ParamReader tests. CapturedReports points the reader's report streams at
 * two string streams for as long as it lives. TempDir makes a private temporary folder and removes
 * it with everything in it. CommandLine turns a list of words into the argc and argv that a reader
 * takes.
 */
#pragma once

#include "simserver/paramreader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace paramtest {

// Sends the readers' notices and reports into strings for one test.
class CapturedReports {
public:
    // The streams are set for every ParamReader at once, so with two instances live, destroying
    // either one resets both streams to null.
    CapturedReports() { ParamReader::setReportStreams(&m_out, &m_err); }
    ~CapturedReports() { ParamReader::setReportStreams(nullptr, nullptr); }
    // A copy would re-register nothing and would leave readers pointing at the original's streams.
    CapturedReports(const CapturedReports&) = delete;
    CapturedReports& operator=(const CapturedReports&) = delete;

    std::string out() const { return m_out.str(); }
    std::string err() const { return m_err.str(); }
    void clear()
    {
        m_out.str("");
        m_err.str("");
    }

private:
    std::ostringstream m_out;
    std::ostringstream m_err;
};

// A fresh folder under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "params-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // If the folder cannot be made, m_path stays empty and file() yields bare relative names.
        if (mkdtemp(buffer.data()) != nullptr) {
            m_path = buffer.data();
        }
    }
    ~TempDir()
    {
        std::error_code ignored;
        // The error_code form keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string path = file(name);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_path;
};

// A command line from words; argv[0] is the program's name.
class CommandLine {
public:
    CommandLine(std::initializer_list<std::string> words) : m_words(words)
    {
        // program goes first as argv[0]; the pointers are taken only after this insert, because
        // inserting can move the strings.
        m_words.insert(m_words.begin(), "program");
        for (const std::string& w : m_words) {
            m_argv.push_back(w.c_str());
        }
    }
    int argc() const { return static_cast<int>(m_argv.size()); }
    // No null entry ends the array, so argc alone gives its length.
    const char* const* argv() const { return m_argv.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<const char*> m_argv;
};

}  // namespace paramtest
