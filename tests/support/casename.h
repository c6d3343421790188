// Readable, stable names for the cases of a parameterised test: the case's
// place in its table and the first words of its text, so that a name tells
// which case it is and stays the same from build to build (the default
// printer names a case by its bytes, addresses included).
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

namespace testsupport {

// For instance "07_say_freeform_hi": the index (two digits at least), then the
// text's letters and digits, every other run of characters written as one
// underscore, cut to max_chars. A text without letters or digits is "blank".
inline std::string CaseName(std::size_t index, const std::string& text, std::size_t max_chars = 40)
{
    std::string words;
    bool gap = false;
    for (const char c : text) {
        if (words.size() >= max_chars)
            break;
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            if (gap && !words.empty())
                words += '_';
            words += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (words.empty())
        words = "blank";
    std::string name = std::to_string(index);
    if (name.size() < 2)
        name.insert(0, "0");
    return name + "_" + words;
}

}  // namespace testsupport
