// The server's side of the real player's cycles against the fake server: the
// sight of a scene as the server writes it for either side, a cycle's
// sense_body, and the commands the player sends in the cycle.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "sim/core/command.h"
#include "support/fakeserver.h"

namespace testsupport {

// Whether the text starts with prefix.
bool StartsWith(const std::string& text, const char* prefix);

// The commands of which the server carries out one a cycle, as the test
// simulator judges them.
using sim::IsBodyCommand;

// The texts one a line, for failure messages.
std::string Join(const std::vector<std::string>& texts);

// A team-mate or an opponent in a sight.
struct SeenPlayer {
    const char* team;  // "T" for the own team's name as the handshake gives it
    int number;
    TVector<float> pos;
};

// What a player of the given side at me (own frame) with body and head
// facing `facing` (0: toward their goal) sees, as the server writes it: the
// markers within the normal view width under their names as the server has
// them on that side, the ball and the players given (each within the view
// width only).
std::string Sight(int cycle, char side, const TVector<float>& me, const TVector<float>& ball,
                  const std::vector<SeenPlayer>& players = {}, float facing = 0.0f);

// The server's sense_body of cycle t for a player standing still, the
// counters given (kick, dash, turn, catch are not counted by it: the
// player reads kick, dash, turn, say and turn_neck).
std::string SenseBody(int t, int kicks = 0, int dashes = 0, int turns = 0, int says = 0,
                      int necks = 0);

// The counters a server keeps of one player's commands: of each cycle's
// commands it carries out the first body command, one turn_neck and one say.
class ServerCounts {
public:
    // The commands the player sent in one cycle, in order; in a cycle that a
    // tackle freezes the server carries out no body command.
    void Take(const std::vector<std::string>& cycle, bool frozen = false);
    // The sense_body of cycle t with the counters so far, and with a tackle's
    // freeze that expires after the given number of cycles (this one counted).
    std::string SenseBody(int t, int tackle_expires = 0) const;

private:
    int kicks_ = 0, dashes_ = 0, turns_ = 0, says_ = 0, necks_ = 0;
};

// Whether the text is a turn_neck, which the mediation sends last in a
// cycle when it turns the neck at all.
bool IsTurnNeck(const std::string& text);

// The datagrams of one cycle: sends the sight (none when empty) and then the
// sense_body, and takes what the player sends up to the first for which
// last holds (by default its turn_neck); everything when the time runs out
// without one.
std::vector<std::string> OneCycle(FakeServer& server, const std::string& see,
                                  const std::string& sense,
                                  const std::function<bool(const std::string&)>& last = IsTurnNeck,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The body commands of those datagrams, in order.
std::vector<std::string> BodyCommands(const std::vector<std::string>& sent);

}  // namespace testsupport
