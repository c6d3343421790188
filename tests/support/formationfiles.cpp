/*
 * Writes the text of role-type and formation files from plain structs. Each role-type record
 * becomes a name line, a reference line, an attack grid and a defence grid, both made by calling
 * the record's point function at the 9 × 7 inner ball positions, and a closing line from tail;
 * RoleTypeFile pads the list with fillers up to 19 records. FormationFile::Text writes the name,
 * six header values, ten slot blocks labelled 2 to 11 and the pass matrix.
 */
#include "support/formationfiles.h"

#include <cstdio>
#include <sstream>

namespace testsupport {

RoleTypeRecord Constant(const std::string& name, GridPoint at, GridPoint reference)
{
    RoleTypeRecord record;
    record.name = name;
    record.reference = reference;
    // The position is captured by value, so the record keeps working after the caller's variables
    // are gone.
    record.point = [at](int, float, float) { return at; };
    return record;
}

namespace {

// Nine x values by seven y values make the 63 sample positions of each grid.
constexpr float kInnerX[] = {-44, -36, -24, -12, 0, 12, 24, 36, 44};
constexpr float kInnerY[] = {-30, -20, -9, 0, 9, 20, 30};

// Values with enough digits that the reader gets the float back exactly.
std::string Number(float v)
{
    char text[64];
    // Nine significant digits bring any float back exactly; 0.1f is written as 0.100000001.
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(v));
    return text;
}

void WriteGrid(std::ostringstream& out, const RoleTypeRecord& record, int kind)
{
    // x is the outer loop: all seven y values of x = -44 come first, each line being ball x, ball
    // y, position x, position y.
    for (const float bx : kInnerX) {
        for (const float by : kInnerY) {
            const GridPoint p = record.point(kind, bx, by);
            out << Number(bx) << ' ' << Number(by) << ' ' << Number(p.x) << ' ' << Number(p.y)
                << '\n';
        }
    }
}

}  // namespace

std::string RoleTypeText(const std::vector<RoleTypeRecord>& records)
{
    std::ostringstream out;
    for (const RoleTypeRecord& record : records) {
        out << record.name << '\n'
            << Number(record.reference.x) << ' ' << Number(record.reference.y)
            << " reference position\n"
            << "attack: ball x, ball y, position x, position y\n";
        // Kind 0 is asked for the attack grid and kind 1 for the defence grid, in that order.
        WriteGrid(out, record, 0);
        out << "defence: ball x, ball y, position x, position y\n";
        WriteGrid(out, record, 1);
        // With the default tail the line reads "0 1 kept".
        out << Number(record.tail[0]) << ' ' << Number(record.tail[1]) << " kept\n";
    }
    return out.str();
}

std::string RoleTypeFile(const std::vector<RoleTypeRecord>& records)
{
    std::vector<RoleTypeRecord> all = records;
    // Padding only adds records: with 3 given, fillers "filler3" to "filler18" follow, each placed
    // at (0, 0) by the default point function; more than 19 records are all written.
    while (all.size() < 19) {
        RoleTypeRecord filler;
        filler.name = "filler" + std::to_string(all.size());
        all.push_back(filler);
    }
    return RoleTypeText(all);
}

std::string FormationFile::Text() const
{
    std::ostringstream out;
    out << name << '\n'
        << Number(header_real[0]) << " header real 1\n"
        << Number(header_real[1]) << " header real 2\n";
    // Header integers are numbered from 1 in the text although k counts from 0.
    for (int k = 0; k < 4; ++k) {
        out << header_int[k] << " header int " << k + 1 << '\n';
    }
    for (int s = 0; s < 10; ++s) {
        const FormationSlot& slot = slots[s];
        // Array slot s is labelled s + 2, so slots[0] is written as "slot 2" and slots[9] as "slot
        // 11".
        out << "slot " << s + 2 << '\n'
            << slot.type << '\n'
            << Number(slot.base.x) << " base x\n"
            << Number(slot.base.y) << " base y\n"
            << slot.long_dribble << " long dribble\n";
        // All four kept values are written, one per line.
        for (const int kept : slot.kept) {
            out << kept << " kept\n";
        }
        out << slot.run_offset << " run offset\n"
            << Number(slot.attackness) << " attackness\n"
            << Number(slot.defendness) << " defendness\n"
            << "end of slot\n";
    }
    out << "pass recommendations\n";
    // One line per passer slot, each value followed by a space, the last one included.
    for (const auto& row : pass) {
        for (const int v : row) {
            out << v << ' ';
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace testsupport
