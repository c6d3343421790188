#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>

// Common base of the simulator's parameter sets. A derived set registers each
// of its members under its protocol name in the table of the member's kind;
// the base fills the registered members from parameter files, command lines
// and the bodies of the server's parameter messages. Bad entries are reported
// on the report streams and skipped; no reader stops or throws.
class ParamReader {
public:
    // One table entry: the member that receives the value (not owned) and
    // the protocol version that introduced the parameter.
    template <typename T>
    struct DataHolder {
        DataHolder(T data, unsigned int version) : M_data(data), M_version(version) {}
        T M_data;
        unsigned int M_version;
    };

    // The values a registered real parameter may take: from low to high, each
    // end inside the range or (open) not. A value outside is reported and
    // leaves the old value.
    struct Range {
        double low;
        double high;
        bool low_open;
        bool high_open;
        bool holds(double value) const;
        // "(0, 1]", the form the reports name the range in.
        std::string text() const;
    };

    ParamReader(const ParamReader&) = delete;
    ParamReader& operator=(const ParamReader&) = delete;
    virtual ~ParamReader();

    // Reads the body of a server parameter message: items "(name value)"
    // written back to back. An item's value is kept only when the item closes.
    virtual void ParseOptions(const char* body);

    // Reads the set's parameter files and then the command line.
    virtual void getOptions(const int& argc, const char* const* argv) = 0;

    // Writes a complete, commented parameter file of the current values.
    virtual void writeConfig(std::ostream& out) = 0;

    // Registration of the members.
    template <typename T>
    static DataHolder<T*> group(T* member, unsigned int version)
    {
        return DataHolder<T*>(member, version);
    }
    void add2Maps(const std::string& name, DataHolder<int*> holder);
    void add2Maps(const std::string& name, DataHolder<double*> holder);
    void add2Maps(const std::string& name, DataHolder<std::string*> holder);
    void add2Maps(const std::string& name, DataHolder<bool*> holder, bool onoff);

    // Where the readers write their notices (standard output by default) and
    // their reports (standard error by default). A null pointer restores the
    // standard stream.
    static void setReportStreams(std::ostream* out, std::ostream* err);
    static std::ostream& reportOut();
    static std::ostream& reportErr();

    // Whether a parameter file or the command line gave the text parameter
    // a value (a file name nobody named is its default).
    bool given(const std::string& name) const { return given_texts.count(name) > 0; }

protected:
    ParamReader();

    // Reads one parameter file; a file that does not exist is created from
    // the set's writeConfig and not read.
    void readParams(const std::string& path);

    // Reads a whole command line; argv[0] is the program's name.
    void readOptions(const int& argc, const char* const* argv);

    // A registered int parameter named here is used as a divisor or a step
    // length: a value of zero or below is reported and leaves the old value.
    void requirePositive(const std::string& name);

    // A registered real parameter named here must lie in the range.
    void requireRange(const std::string& name, const Range& range);

    // Drops a name from every table (used by a set that knows fewer
    // parameters than the tables were built with).
    void removeFromMaps(const std::string& name);

    // A parameter that a server version documents but this set does not
    // keep: a parameter message's item of that name is passed over without a
    // report. A name registered in a table is read as before.
    void passOver(const std::string& name);

    std::map<std::string, DataHolder<int*>> int_map;
    std::map<std::string, DataHolder<std::string*>> str_map;
    std::map<std::string, DataHolder<bool*>> bool_map;
    std::map<std::string, DataHolder<bool*>> onoff_map;
    std::map<std::string, DataHolder<double*>> double_map;

private:
    bool mustBePositive(const std::string& name) const;
    const Range* rangeOf(const std::string& name) const;

    std::set<std::string> positive_names;
    std::map<std::string, Range> real_ranges;
    std::set<std::string> passed_over;
    std::set<std::string> given_texts;
};
