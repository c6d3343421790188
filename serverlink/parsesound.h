// The hear parser. Until it is built it reads nothing; the flag of a heard
// team-mate's message stays down.
#pragma once

class ParseSoundV8 {
public:
    virtual ~ParseSoundV8() = default;
    virtual void Parse_Sound(int /*time*/, const char* /*msg*/) {}

    // Raised by Parse_Sound when the hear carried a team-mate's message.
    bool heard_teammate = false;
};
