// Says and what is heard of them: players' messages under the hearing
// capacity and attention, and the online coaches' coach-language messages
// under their windows and delays.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/world.h"

namespace sim {

class Random;

class Hearing {
public:
    using Sink = std::function<void(int client, const std::string& text)>;

    Hearing(World& world, Random& random);

    // A player's accepted say of this cycle (text without quotes).
    void player_said(int player, const std::string& text);
    // The text of a player's say command, or nothing when it is not a valid message.
    std::optional<std::string> say_text(const std::string& body) const;

    // An online coach's (say BODY); the reply to send it.
    std::string coach_said(Side side, const std::string& body);

    // At the end of a cycle: the says and due coach messages to their listeners.
    void deliver(const std::vector<Client>& clients, const Sink& send);

private:
    struct Said {
        int player;
        std::string text;
    };
    struct CoachMessage {
        Side side;
        std::string clang;
        int version;
        int due;  // game time it goes out; -1: at the next cycles, one per cycle
    };
    enum Kind { Define, Rule, Delete, Info, Advice, Meta, Freeform, Kinds };

    void deliver_says(const std::vector<Client>& clients, const Sink& send);
    void deliver_coach(const Sink& send);
    void to_players(const CoachMessage& m, const Sink& send);

    World& world_;
    Random& random_;
    std::vector<Said> said_;
    std::deque<CoachMessage> waiting_;              // outside play_on, one per cycle
    std::deque<CoachMessage> delayed_;              // play_on messages with their due time
    std::array<std::array<int, Kinds>, 2> last_{};  // play_on time of the last message per kind
    std::array<std::array<bool, Kinds>, 2> used_{};
    std::array<int, 2> freeforms_{{0, 0}};
};

}  // namespace sim
