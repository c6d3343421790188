// Texts of a simulation server of today (versions 13 to 19), written after its public
// documentation: the parameter messages, the eighteen player types with their later fields,
// a sense_body of the current form and the later referee words. The team's parsers must read
// every value they know and pass over the rest without noise.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The server_param and player_param messages, whole.
extern const char* const kCurrentServerParam;
extern const char* const kCurrentPlayerParam;
// The eighteen player_type messages, type 0 first.
const std::vector<std::string>& CurrentPlayerTypes();
// A sense_body of cycle 57 with every later field (the values are in the test that reads it).
extern const char* const kCurrentSenseBody;
// Referee words of the later versions that start no play mode of the version-9 rules.
const std::vector<std::string>& CurrentRefereeWords();

// The items "(name value)" of a parameter message body, in order, the value as written
// (a quoted value without its quotes).
std::vector<std::pair<std::string, std::string>> ParameterItems(const std::string& message);

}  // namespace testsupport
