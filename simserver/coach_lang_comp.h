// Pieces shared by the text parsers: the abstract stream parser and the
// removal of a string token's double quotes.
#pragma once

#include <istream>
#include <string>

namespace ruda {

// A parser that reads everything it needs from one input stream.
class Parser {
public:
    virtual ~Parser() = default;

    // Whether the stream's text was accepted.
    bool parse(std::istream& in) { return doParse(in); }

private:
    virtual bool doParse(std::istream& in) = 0;
};

// s without one leading and one trailing double quote, where present.
std::string stripQuotes(std::string s);

}  // namespace ruda
