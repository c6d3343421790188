/*
 * Copies the raw bytes of each option target whose kind has a known size at construction, and
 * writes them back on destruction, so a test can change options freely.
 */
#include "support/player/optionsnapshot.h"

#include <cstring>

#include "serverlink/options.h"

namespace testsupport {

namespace {

std::size_t TargetSize(const option_t& row)
{
    switch (row.kind) {
    case kOptionInt:
        return sizeof(int);
    case kOptionFloat:
        return sizeof(float);
    case kOptionOnOff:
        return sizeof(bool);
    case kOptionString:
        // A string target is a buffer of the row's size.
        return static_cast<std::size_t>(row.size);
    default:
        // Unknown kinds give 0 and are not saved.
        return 0;
    }
}

}  // namespace

OptionSnapshot::OptionSnapshot()
{
    // The table ends at a row whose name is empty.
    for (const option_t* row = option_table; row->name[0] != '\0'; ++row) {
        const std::size_t size = TargetSize(*row);
        if (size > 0)
            saved_.push_back(
                {row->target, std::string(static_cast<const char*>(row->target), size)});
    }
}

OptionSnapshot::~OptionSnapshot()
{
    for (const Saved& s : saved_)
        std::memcpy(s.target, s.bytes.data(), s.bytes.size());
}

}  // namespace testsupport
