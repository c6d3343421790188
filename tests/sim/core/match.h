// A match without sockets: clients connect and send their commands as text,
// and each cycle's step produces what every client is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/actions.h"
#include "core/command.h"
#include "core/hearing.h"
#include "core/params.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/referee.h"
#include "core/simlog.h"
#include "core/world.h"

namespace sim {

struct MatchOptions {
    Params params;
    std::uint64_t seed = 1;
    bool equal_types = false;  // every type the default type
    // As the servers of version 16 and later do: at the first kick-off every field player
    // still of the default type and not changed by its coach gets a type drawn among those
    // its team holds fewer than pt_max of.
    bool assign_types = false;
    bool auto_mode = false;  // kick-off without a trainer
    std::ostream* log = nullptr;
    int log_positions = 0;  // cycles between position lines; 0: none
    int end_time = -1;      // the game time the match ends at; -1: two halves
    int team_size = 11;     // in auto mode, the players per team the kick-off waits for
    // In auto mode the kick-off waits for both teams' online coaches as well as their players.
    bool wait_coaches = false;
    // Called at the end of every cycle, once its state is complete, and once more with
    // the state before the kick-off when the trainer starts the match.
    std::function<void(const World&)> on_cycle;
};

struct Outgoing {
    int client;
    std::string text;
};

enum class InitPort { Player, Trainer, Coach };

struct Connection {
    int client = -1;      // the new client, -1 when refused
    int replaced = -1;    // the client a reconnection took the player from
    std::string refusal;  // the reply when refused (sent from the init port)
};

class Match {
public:
    explicit Match(const MatchOptions& options);

    // An init (or reconnect) datagram at one of the init ports.
    Connection connect(InitPort port, std::string_view text);
    // A datagram from a connected client.
    void receive(int client, std::string_view text);
    // What is to be sent, in order; emptied by the call.
    std::vector<Outgoing> take_output();

    // The simulated time in milliseconds, and the time of the next cycle end or see.
    std::int64_t now_ms() const { return now_ms_; }
    std::int64_t next_event_ms() const;
    // Runs every cycle end and every see due up to ms.
    void advance_to(std::int64_t ms);
    // Runs up to and including the next cycle end.
    void run_cycle();

    bool finished() const { return referee_.finished(); }
    bool alive(int client) const;

    World& world() { return world_; }
    const World& world() const { return world_; }
    Referee& referee() { return referee_; }
    Random& random() { return random_; }
    Actions& actions() { return actions_; }

private:
    Connection connect_player(const Command& cmd);
    Connection reconnect_player(const Command& cmd);
    Connection connect_coach(const Command& cmd);
    Connection connect_trainer(const Command& cmd);
    int new_client(ClientKind kind, Side side, int player);
    void send_parameters(int client);
    void send_substitutions(int client, Side side);

    void player_command(Client& c, const Command& cmd, const std::string& text);
    void coach_command(Client& c, const Command& cmd, const std::string& text);
    void trainer_move(Client& c, const Command& cmd);
    void change_type(Client& c, Side side, int unum, int type, bool trainer);
    // Gives the player its new type (and logs it); then tells the players and the other
    // coach.
    void set_type(Player& p, int type);
    void notify_type(const Player& p);
    void assign_types();

    void step();
    void see(Player& p);

    void send(int client, const std::string& text);
    void error(int client, const std::string& reply, const std::string& text,
               const std::string& reason);
    void log(const std::string& text);
    void announce(const std::string& word);
    std::string who(int client) const;

    MatchOptions options_;
    World world_;
    Random random_;
    SimLog log_;
    Referee referee_;
    Hearing hearing_;
    Physics physics_;
    Actions actions_;
    std::vector<Client> clients_;
    std::vector<Outgoing> out_;
    std::int64_t now_ms_ = 0;
    std::int64_t next_step_ms_ = 0;
    std::vector<std::pair<int, int>> substituted_[2];  // unum, type per side
    bool types_assigned_ = false;
};

}  // namespace sim
