/*
 * Runs one match on a millisecond clock. Clients connect through connect, their lines enter
 * through receive, and everything to be sent collects in out_ until take_output empties it. Each
 * client is an index into clients_, and a player client also points to a Player in the World.
 * Player commands are checked here, and body and neck commands are stored on the Player for
 * actions_ to carry out during step. advance_to interleaves steps, one every simulator_step
 * milliseconds, with each connected player's sees. step runs actions, physics, the referee,
 * stamina, hearing and the per-cycle messages in a fixed order.
 */
#include "core/match.h"

#include <algorithm>
#include <cmath>

#include "core/pitch.h"
#include "core/sensors.h"

namespace sim {

namespace {

constexpr std::size_t kTeamNameMax = 15;

// Team names are 1 to 15 letters, digits, '-' or '_'.
bool ValidTeamName(const std::string& name)
{
    if (name.empty() || name.size() > kTeamNameMax)
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return false;
    return true;
}

// The version of "(version V)" among the arguments, or nothing.
std::optional<double> VersionOf(const std::vector<std::string>& args, bool* goalie)
{
    // Only nested lists count. A later (version V) replaces an earlier one, and a (goalie) list
    // sets the flag when a pointer is given.
    std::optional<double> version;
    for (const std::string& a : args) {
        const auto inner = ParseCommand(a);
        if (!inner)
            continue;
        if (inner->name == "version" && inner->args.size() == 1)
            version = Number(inner->args[0]);
        else if (inner->name == "goalie" && goalie != nullptr)
            *goalie = true;
    }
    return version;
}

}  // namespace

Match::Match(const MatchOptions& options)
    : options_(options), random_(options.seed), log_(options.log),
      referee_(world_, [this](const std::string& word) { announce(word); }),
      hearing_(world_, random_), physics_(world_, random_),
      actions_(
          world_, random_, referee_,
          [this](const Player& p, const std::string& text) {
              log("not_carried_out " + std::string(1, Letter(p.side)) + " " +
                  std::to_string(p.unum) + " " + text);
          },
          [this](const Player& p, const std::string& reply, const std::string& text) {
              error(p.client, reply, text, "refused at the step");
          })
{
    // Params are set before make_types is called on them, and the types draw on random_, seeded
    // from options.seed.
    world_.params = options.params;
    world_.types = world_.params.make_types(random_, options.equal_types);
    referee_.auto_mode = options.auto_mode;
    referee_.end_time = options.end_time;
    referee_.team_size = options.team_size;
    referee_.wait_coaches = options.wait_coaches;
    // Every touch, with the ball's spot and, for a kick, the speed it leaves with.
    referee_.on_touch = [this](const Player& p, bool kicked) {
        const Ball& b = world_.ball;
        std::string text = std::string(kicked ? "kick " : "touch ") + Letter(p.side) + " " +
                           std::to_string(p.unum) + " " + Plain(b.pos.x, 2) + " " +
                           Plain(b.pos.y, 2);
        if (kicked) {
            // The logged leaving speed is the velocity plus the pending acceleration.
            const Vec leaving = b.vel + b.acc;
            text += " " + Plain(leaving.x, 2) + " " + Plain(leaving.y, 2);
        }
        log(text);
    };
    // The first step falls at simulator_step milliseconds, not at zero.
    next_step_ms_ = world_.params.simulator_step;
    log("start seed " + std::to_string(options.seed) + " step " +
        std::to_string(world_.params.simulator_step) + " half " +
        std::to_string(world_.params.half_cycles()));
    for (const PlayerType& t : world_.types)
        log("type " + PlayerTypeText(t));
}

// ---------------------------------------------------------------------------
// Connections

Connection Match::connect(InitPort port, std::string_view text)
{
    // Each port accepts its own init. Only the player port takes reconnect, and every other name
    // is refused as unknown.
    const auto cmd = ParseCommand(text);
    Connection refused;
    refused.refusal = "(error illegal_command_form)";
    if (!cmd) {
        log("refused init " + std::string(text.substr(0, 200)) + ": not a command");
        return refused;
    }
    Connection result;
    if (port == InitPort::Player && cmd->name == "init")
        result = connect_player(*cmd);
    else if (port == InitPort::Player && cmd->name == "reconnect")
        result = reconnect_player(*cmd);
    else if (port == InitPort::Coach && cmd->name == "init")
        result = connect_coach(*cmd);
    else if (port == InitPort::Trainer && cmd->name == "init")
        result = connect_trainer(*cmd);
    else
        result.refusal = "(error unknown command)";
    // Refusals are logged with at most 200 characters of the offending text.
    if (result.client < 0)
        log("refused init " + std::string(text.substr(0, 200)) + ": " + result.refusal);
    return result;
}

int Match::new_client(ClientKind kind, Side side, int player)
{
    Client c;
    // Ids are positions in clients_. Entries are never removed, only marked dead, so an id stays
    // valid for who and alive.
    c.id = static_cast<int>(clients_.size());
    c.kind = kind;
    c.side = side;
    c.player = player;
    clients_.push_back(c);
    return c.id;
}

Connection Match::connect_player(const Command& cmd)
{
    Connection r;
    bool goalie = false;
    const auto version = VersionOf(cmd.args, &goalie);
    // A player needs a valid team name first and a (version V) of at least 7. Without (goalie) he
    // joins as a field player.
    if (cmd.args.empty() || !ValidTeamName(cmd.args[0]) || !version || *version < 7.0) {
        r.refusal = "(error illegal_command_form)";
        return r;
    }
    const std::string& name = cmd.args[0];
    // An unknown name takes the left slot if it is free, then the right. A third team name is
    // refused.
    std::optional<Side> known = world_.side_of(name);
    if (!known && world_.teams[0].name.empty())
        known = Side::Left;
    else if (!known && world_.teams[1].name.empty())
        known = Side::Right;
    if (!known) {
        r.refusal = "(error no_more_team_or_player_or_goalie)";
        return r;
    }
    const Side side = *known;
    Team& team = world_.team(side);
    // At most 11 players and one goalie per team.
    if (team.players >= 11 || (goalie && team.goalie)) {
        r.refusal = "(error no_more_team_or_player_or_goalie)";
        return r;
    }
    team.name = name;
    Player p;
    p.side = side;
    p.unum = ++team.players;
    p.goalie = goalie;
    team.goalie = team.goalie || goalie;
    p.version = static_cast<int>(*version);
    // Players line up along y = -37, 3 metres apart, all facing 90 degrees. Left unum 4 starts at
    // (-12, -37) and right unum 4 at (12, -37).
    const double x = 3.0 * p.unum;
    p.pos = side == Side::Left ? Vec{-x, -37.0} : Vec{x, -37.0};
    p.body = 90.0;
    actions_.refresh(p);
    p.hear_capacity = {{world_.params.hear_max, world_.params.hear_max}};
    // The first see is due at the moment of the next step.
    p.next_see_ms = next_step_ms_;
    // The index is taken before the push, so it names the new entry in world_.players.
    const int index = static_cast<int>(world_.players.size());
    r.client = new_client(ClientKind::Player, side, index);
    p.client = r.client;
    world_.players.push_back(p);
    log("connect " + who(r.client) + " \"" + name + "\"" + (goalie ? " goalie" : "") + " version " +
        Plain(*version, 2));
    send(r.client, std::string("(init ") + Letter(side) + " " + std::to_string(p.unum) + " " +
                       world_.mode.name() + ")");
    send_parameters(r.client);
    send_substitutions(r.client, side);
    return r;
}

Connection Match::reconnect_player(const Command& cmd)
{
    Connection r;
    if (cmd.args.size() != 2 || !ValidTeamName(cmd.args[0]) || !Integer(cmd.args[1])) {
        r.refusal = "(error illegal_command_form)";
        return r;
    }
    const auto known = world_.side_of(cmd.args[0]);
    if (!known) {
        r.refusal = "(error no_more_team_or_player_or_goalie)";
        return r;
    }
    const Side side = *known;
    // Reconnecting is refused during play_on.
    if (world_.mode.mode == Mode::PlayOn) {
        r.refusal = "(can't reconnect)";
        return r;
    }
    Player* p = world_.find(side, *Integer(cmd.args[1]));
    if (p == nullptr) {
        r.refusal = "(error reconnect)";
        return r;
    }
    const int index = static_cast<int>(p - world_.players.data());
    // The previous client, if any, is marked dead and its id returned in replaced. The Player
    // keeps his state.
    r.replaced = p->client;
    if (r.replaced >= 0)
        clients_[static_cast<std::size_t>(r.replaced)].alive = false;
    r.client = new_client(ClientKind::Player, side, index);
    p->client = r.client;
    p->next_see_ms = next_step_ms_;
    // last_see_ms is reset, so a change_view before the first new see does not reschedule from the
    // old client's sees.
    p->last_see_ms = -1;
    log("reconnect " + who(r.client));
    send(r.client, std::string("(reconnect ") + Letter(side) + " " + world_.mode.name() + ")");
    send_parameters(r.client);
    send_substitutions(r.client, side);
    return r;
}

Connection Match::connect_coach(const Command& cmd)
{
    Connection r;
    const auto version = VersionOf(cmd.args, nullptr);
    // The refusal is preset and only cleared once a coach is accepted, so each early return
    // carries it.
    r.refusal = "(error no_such_team_or_already_have_coach)";
    if (cmd.args.empty() || !ValidTeamName(cmd.args[0]))
        return r;
    const auto known = world_.side_of(cmd.args[0]);
    // A coach can only join a team that already has a name, and only one coach per team.
    if (!known)
        return r;
    const Side side = *known;
    Team& team = world_.team(side);
    if (team.coach >= 0)
        return r;
    r.refusal.clear();
    r.client = new_client(ClientKind::OnlineCoach, side, -1);
    team.coach = r.client;
    log("connect " + who(r.client) + " \"" + cmd.args[0] + "\"");
    send(r.client, std::string("(init ") + Letter(side) + " ok)");
    // Parameters go only to coaches that announce version 7 or higher.
    if (version && *version >= 7.0)
        send_parameters(r.client);
    return r;
}

Connection Match::connect_trainer(const Command& cmd)
{
    Connection r;
    // Only one live trainer at a time.
    for (const Client& c : clients_)
        if (c.alive && c.kind == ClientKind::Trainer) {
            r.refusal = "(error no_such_team_or_already_have_coach)";
            return r;
        }
    const auto version = VersionOf(cmd.args, nullptr);
    r.client = new_client(ClientKind::Trainer, Side::Left, -1);
    // A trainer with no (version V) is marked old_protocol. Its first command of any kind then
    // starts the match in coach_command.
    clients_[static_cast<std::size_t>(r.client)].old_protocol = !version;
    log("connect " + who(r.client));
    send(r.client, "(init ok)");
    if (version && *version >= 7.0)
        send_parameters(r.client);
    return r;
}

void Match::send_parameters(int client)
{
    send(client, world_.params.server_param_text());
    send(client, world_.params.player_param_text());
    for (const PlayerType& t : world_.types)
        send(client, PlayerTypeText(t));
}

void Match::send_substitutions(int client, Side side)
{
    // Every substitution so far is replayed. Own-side entries carry the type, the other side's
    // only the number.
    for (Side s : {Side::Left, Side::Right})
        for (const auto& [unum, type] : substituted_[Index(s)])
            send(client, "(change_player_type " + std::to_string(unum) +
                             (s == side ? " " + std::to_string(type) : std::string()) + ")");
}

bool Match::alive(int client) const
{
    return client >= 0 && static_cast<std::size_t>(client) < clients_.size() &&
           clients_[static_cast<std::size_t>(client)].alive;
}

// ---------------------------------------------------------------------------
// Commands

void Match::receive(int client, std::string_view text)
{
    if (!alive(client))
        return;
    Client& c = clients_[static_cast<std::size_t>(client)];
    // Text after a zero byte is dropped. With no zero byte, find gives npos and the whole text is
    // kept.
    const std::size_t zero = text.find('\0');
    const std::string line(text.substr(0, zero));
    log("recv " + who(client) + " " + line);
    const auto cmd = ParseCommand(line);
    if (!cmd) {
        error(client, "(error illegal_command_form)", line, "not a command");
        return;
    }
    // Trainers and online coaches share coach_command.
    if (c.kind == ClientKind::Player)
        player_command(c, *cmd, line);
    else
        coach_command(c, *cmd, line);
}

void Match::player_command(Client& c, const Command& cmd, const std::string& text)
{
    Player& p = world_.players[static_cast<std::size_t>(c.player)];
    const Params& prm = world_.params;
    const std::string& n = cmd.name;
    // A missing argument reads as no number, so wrong arity and bad numbers take the same path.
    auto num = [&](std::size_t i) -> std::optional<double> {
        return i < cmd.args.size() ? Number(cmd.args[i]) : std::nullopt;
    };
    auto bad = [&](const std::string& reason) {
        error(c.id, "(error illegal_command_form)", text, reason);
    };
    auto not_carried = [&](const std::string& reason) {
        log("not_carried_out " + who(c.id) + " " + text + ": " + reason);
    };
    auto body = [&](BodyCommand::Kind kind, double a, double b) {
        // Only the first body command of a cycle is kept, and actions_.carry_out runs it at the
        // next step.
        if (p.body_cmd) {
            not_carried("a second body command in the cycle");
            return;
        }
        p.body_cmd = BodyCommand{kind, a, b, text};
    };

    if (n == "dash" || n == "turn" || n == "catch" || n == "tackle") {
        const auto a = num(0);
        if (!a || cmd.args.size() != 1)
            return bad("needs one number");
        // Values are clipped, not refused: with maxpower 100, (dash 150) is stored as a dash of
        // 100.
        if (n == "dash")
            body(BodyCommand::Dash, Clip(*a, prm.minpower, prm.maxpower), 0);
        else if (n == "turn")
            body(BodyCommand::Turn, Clip(*a, prm.minmoment, prm.maxmoment), 0);
        else if (n == "catch")
            body(BodyCommand::Catch, Clip(*a, -180, 180), 0);
        else
            body(BodyCommand::Tackle, Clip(*a, 0, prm.maxpower), 0);
    } else if (n == "kick" || n == "move") {
        const auto a = num(0);
        const auto b = num(1);
        if (!a || !b || cmd.args.size() != 2)
            return bad("needs two numbers");
        if (n == "kick")
            body(BodyCommand::Kick, Clip(*a, 0, prm.maxpower), Clip(*b, -180, 180));
        else
            body(BodyCommand::Move, Clip(*a, -1e4, 1e4), Clip(*b, -1e4, 1e4));
    } else if (n == "turn_neck") {
        const auto a = num(0);
        if (!a || cmd.args.size() != 1)
            return bad("needs one number");
        // One turn_neck per cycle. It is stored apart from the body command, so both may come in
        // the same cycle.
        if (p.neck_cmd)
            return not_carried("a second turn_neck in the cycle");
        p.neck_cmd = Clip(*a, prm.minneckmoment, prm.maxneckmoment);
    } else if (n == "say") {
        const auto said = hearing_.say_text(cmd.body);
        if (!said)
            return bad("not a message of at most " + std::to_string(prm.say_msg_size) +
                       " characters of the say alphabet");
        // A second say is only logged and gets no reply.
        if (p.said)
            return not_carried("a second say in the cycle");
        p.said = true;
        ++p.counts.say;
        hearing_.player_said(c.player, *said);
    } else if (n == "change_view") {
        if (cmd.args.empty() || cmd.args.size() > 2)
            return bad("needs a width and a quality");
        const std::string& w = cmd.args[0];
        // Width maps narrow, normal and wide to 0, 1 and 2. The quality stays as it was when
        // omitted, and it is checked before the width.
        const int width = w == "narrow" ? 0 : w == "normal" ? 1 : w == "wide" ? 2 : -1;
        bool high = p.high;
        if (cmd.args.size() == 2) {
            if (cmd.args[1] != "high" && cmd.args[1] != "low")
                return bad("unknown quality");
            high = cmd.args[1] == "high";
        }
        if (width < 0)
            return bad("unknown width");
        if (p.view_changed)
            return not_carried("a second change_view in the cycle");
        p.view_changed = true;
        p.width = width;
        p.high = high;
        ++p.counts.change_view;
        // The see still to come follows the new view: one new interval after the last
        // see, or at once where that moment has passed.
        if (p.last_see_ms >= 0)
            p.next_see_ms = std::max(now_ms_, p.last_see_ms + prm.see_interval(width, high));
    } else if (n == "pointto") {
        // pointto off ends the pointing at once, whatever the ban.
        if (cmd.args.size() == 1 && cmd.args[0] == "off") {
            p.pointing = false;
            p.point_expires = 0;
            return;
        }
        const auto d = num(0);
        const auto a = num(1);
        if (!d || !a || cmd.args.size() != 2)
            return bad("needs a distance and a direction");
        if (p.point_ban > 0 || p.pointed)
            return not_carried("the arm cannot move yet");
        p.pointed = true;
        p.pointing = true;
        // The target is fixed in world coordinates from the current position and head direction,
        // so it stays put as the player moves.
        p.point_target = p.pos + Vec::Polar(Clip(*d, 0, 1e4), p.head() + Clip(*a, -180, 180));
        p.point_expires = prm.point_to_duration;
        p.point_ban = prm.point_to_ban;
        ++p.counts.pointto;
    } else if (n == "attentionto") {
        const bool off = cmd.args.size() == 1 && cmd.args[0] == "off";
        std::optional<Side> side;
        int unum = 0;
        if (!off) {
            if (cmd.args.size() != 2 || !Integer(cmd.args[1]))
                return bad("needs a team and a number");
            const std::string& t = cmd.args[0];
            // The team may be our, opp, a side word or a team name. The target must be another
            // player with a connected client.
            if (t == "our")
                side = p.side;
            else if (t == "opp")
                side = Other(p.side);
            else if (t == "l" || t == "left")
                side = Side::Left;
            else if (t == "r" || t == "right")
                side = Side::Right;
            else
                side = world_.side_of(t);
            unum = *Integer(cmd.args[1]);
            const Player* target = side ? world_.find(*side, unum) : nullptr;
            if (target == nullptr || target == &p || target->client < 0)
                return bad("no such player to attend to");
        }
        if (p.attended)
            return not_carried("a second attentionto in the cycle");
        p.attended = true;
        p.focus = !off;
        // attentionto off clears focus but leaves the last focus_side and focus_unum in place.
        if (side) {
            p.focus_side = *side;
            p.focus_unum = unum;
        }
        ++p.counts.attentionto;
    } else if (n == "clang") {
        const auto ver = cmd.args.size() == 1 ? ParseCommand(cmd.args[0]) : std::nullopt;
        if (!ver || ver->name != "ver" || ver->args.size() != 2 || !Integer(ver->args[0]) ||
            !Integer(ver->args[1]))
            return bad("needs (ver MIN MAX)");
        // Both bounds are clamped to 1..1000. The player gets the range back, and his team's live
        // coach is told of it.
        const int lo = std::clamp(*Integer(ver->args[0]), 1, 1000);
        const int hi = std::clamp(*Integer(ver->args[1]), 1, 1000);
        p.clang_min = lo;
        p.clang_max = hi;
        const std::string range = std::to_string(lo) + " " + std::to_string(hi);
        send(c.id, "(ok clang (ver " + range + "))");
        const int coach = world_.team(p.side).coach;
        if (alive(coach))
            send(coach, "(clang (ver (p \"" + world_.team(p.side).name + "\" " +
                            std::to_string(p.unum) + ") " + range + "))");
    } else if (n == "compression") {
        // Compression is never turned on, and the player only gets a warning.
        send(c.id, "(warning compression_unsupported)");
    } else if (n == "synch_see") {
        error(c.id, "(error unknown command)", text, "no synchronous sees");
    } else if (n == "ear") {
        const auto mode = cmd.args.size() == 1 ? ParseCommand(cmd.args[0]) : std::nullopt;
        if (!mode || (mode->name != "on" && mode->name != "off"))
            return bad("needs (on|off [TEAM] [TYPE])");
        // The player's ear command changes nothing. Only an unknown team name in it is answered,
        // with an error, and a valid one gets no reply.
        if (!mode->args.empty()) {
            const std::string& t = mode->args[0];
            const bool known = t == "our" || t == "opp" || t == "l" || t == "r" || t == "left" ||
                               t == "right" || world_.side_of(t);
            if (!known)
                error(c.id, "(error no team with name " + (ValidTeamName(t) ? t : "?") + ")", text,
                      "unknown team");
        }
    } else if (n == "sense_body") {
        // A sense_body on request is answered at once, apart from the one sent at every step.
        send(c.id, SenseBodyText(world_, p));
    } else if (n == "score") {
        send(c.id, "(score " + std::to_string(world_.time) + " " +
                       std::to_string(world_.team(p.side).score) + " " +
                       std::to_string(world_.team(Other(p.side)).score) + ")");
    } else if (n == "bye") {
        // After bye the Player stays in the world without a client, and a reconnect can take him
        // again.
        log("bye " + who(c.id));
        c.alive = false;
        p.client = -1;
    } else if (n == "done") {
    } else {
        error(c.id, "(error unknown command)", text, "unknown command");
    }
}

void Match::coach_command(Client& c, const Command& cmd, const std::string& text)
{
    const bool trainer = c.kind == ClientKind::Trainer;
    const std::string& n = cmd.name;
    auto bad = [&](const std::string& reason) {
        error(c.id, "(error illegal_command_form)", text, reason);
    };
    if (trainer && c.old_protocol) {
        c.old_protocol = false;
        referee_.kick_off();
    }
    if (text.size() > 8154 + 7)
        return bad("longer than a coach may write");
    if (n == "eye") {
        if (cmd.args.size() != 1 || (cmd.args[0] != "on" && cmd.args[0] != "off"))
            return error(c.id, "(error illegal_mode)", text, "eye needs on or off");
        c.eye = cmd.args[0] == "on";
        send(c.id, "(ok eye " + cmd.args[0] + ")");
    } else if (n == "look") {
        send(c.id, "(ok look " + std::to_string(world_.time) + " " + GlobalObjects(world_) + ")");
    } else if (n == "team_names") {
        std::string t = "(ok team_names";
        for (Side s : {Side::Left, Side::Right})
            if (!world_.team(s).name.empty())
                t += std::string(" (team ") + Letter(s) + " " + world_.team(s).name + ")";
        send(c.id, t + ")");
    } else if (n == "say") {
        if (cmd.body.empty())
            return bad("nothing to say");
        // A trainer's say is taken as a referee word and announced to every live client.
        if (trainer) {
            send(c.id, "(ok say)");
            announce(cmd.body);
            return;
        }
        const std::string reply = hearing_.coach_said(c.side, cmd.body);
        // Hearing's replies that begin with (error go through error, so they are logged.
        if (reply.rfind("(error", 0) == 0)
            return error(c.id, reply, text, "coach message refused");
        send(c.id, reply);
    } else if (n == "change_player_type") {
        if (trainer) {
            // The trainer names a team and skips the substitution limits, which change_type
            // applies to coaches only.
            if (cmd.args.size() != 3 || !Integer(cmd.args[1]) || !Integer(cmd.args[2]))
                return bad("needs TEAM UNUM TYPE");
            const auto side = world_.side_of(cmd.args[0]);
            if (!side)
                return send(c.id, "(warning no_team_found)");
            change_type(c, *side, *Integer(cmd.args[1]), *Integer(cmd.args[2]), true);
        } else {
            if (cmd.args.size() != 2 || !Integer(cmd.args[0]) || !Integer(cmd.args[1]))
                return bad("needs UNUM TYPE");
            change_type(c, c.side, *Integer(cmd.args[0]), *Integer(cmd.args[1]), false);
        }
    } else if (n == "bye") {
        log("bye " + who(c.id));
        c.alive = false;
        // Clearing team.coach lets another coach connect for that side.
        if (!trainer)
            world_.team(c.side).coach = -1;
    } else if (n == "done") {
    } else if (!trainer && n == "team_graphic") {
        const auto tile = cmd.args.size() == 1 ? ParseCommand(cmd.args[0]) : std::nullopt;
        const auto x = tile ? Integer(tile->name) : std::nullopt;
        const auto y = tile && !tile->args.empty() ? Integer(tile->args[0]) : std::nullopt;
        // The tile is a list whose first word is X and whose arguments are Y and at least one more
        // token. (3 2 "...") gives tile (3, 2), and nothing of the graphic is stored.
        if (!x || !y || *x < 0 || *x > 31 || *y < 0 || *y > 7 || tile->args.size() < 2)
            return bad("needs (X Y \"XPM\" ...)");
        send(c.id, "(ok team_graphic " + std::to_string(*x) + " " + std::to_string(*y) + ")");
    } else if (trainer && n == "start") {
        send(c.id, "(ok start)");
        // A start that comes before any cycle ended with the teams in would leave the
        // moment before the kick-off out of the log and the record: write it first.
        if (world_.mode.mode == Mode::BeforeKickOff) {
            if (options_.log_positions > 0)
                log_.positions(world_);
            if (options_.on_cycle)
                options_.on_cycle(world_);
        }
        referee_.kick_off();
    } else if (trainer && n == "change_mode") {
        if (cmd.args.size() != 1)
            return bad("needs a play mode");
        const auto mode = PlayMode::FromName(cmd.args[0]);
        if (!mode)
            return error(c.id, "(error illegal_mode)", text, "unknown play mode");
        send(c.id, "(ok change_mode)");
        // The ok is queued before the referee acts, so it comes ahead of anything the referee
        // announces.
        referee_.change_mode(*mode);
    } else if (trainer && n == "move") {
        trainer_move(c, cmd);
    } else if (trainer && n == "check_ball") {
        const Vec b = world_.ball.pos;
        const double edge = kPitchHalfLength;
        std::string where = "in_field";
        // A goal needs |y| under half the goal width beyond a goal line. Any other spot past an
        // edge is out_of_field.
        if (std::fabs(b.y) < world_.params.goal_width / 2 && b.x < -edge)
            where = "goal_l";
        else if (std::fabs(b.y) < world_.params.goal_width / 2 && b.x > edge)
            where = "goal_r";
        else if (std::fabs(b.x) > edge || std::fabs(b.y) > kPitchHalfWidth)
            where = "out_of_field";
        send(c.id, "(ok check_ball " + std::to_string(world_.time) + " " + where + ")");
    } else if (trainer && n == "recover") {
        // Every player gets stamina back and full hearing capacity, as at a half's start.
        for (Player& p : world_.players) {
            actions_.refresh(p);
            p.hear_capacity = {{world_.params.hear_max, world_.params.hear_max}};
        }
        send(c.id, "(ok recover)");
    } else if (trainer && n == "ear") {
        if (cmd.args.size() != 1 || (cmd.args[0] != "on" && cmd.args[0] != "off"))
            return error(c.id, "(error illegal_mode)", text, "ear needs on or off");
        c.ear = cmd.args[0] == "on";
        send(c.id, "(ok ear " + cmd.args[0] + ")");
    } else {
        error(c.id, "(error unknown command)", text, "unknown command");
    }
}

void Match::trainer_move(Client& c, const Command& cmd)
{
    // Errors log this fixed text instead of the command.
    const std::string text = "(move ...)";
    if (cmd.args.size() < 3)
        return error(c.id, "(error illegal_command_form)", text, "needs an object and a spot");
    const auto obj = ParseCommand(cmd.args[0]);
    std::vector<double> v;
    // Up to five values follow the object. Two set the spot, three add the body direction, and
    // five add a velocity. Four values, or more than five, are refused.
    for (std::size_t i = 1; i < cmd.args.size() && i < 6; ++i) {
        const auto x = Number(cmd.args[i]);
        if (!x)
            return error(c.id, "(error illegal_command_form)", text, "not a number");
        v.push_back(*x);
    }
    if (cmd.args.size() > 6 || v.size() == 4)
        return error(c.id, "(error illegal_command_form)", text, "wrong number of values");
    // Spots are clipped to ±57.5 by ±39, and velocities to ±10 per axis.
    const Vec pos{Clip(v[0], -57.5, 57.5), Clip(v[1], -39, 39)};
    const Vec vel = v.size() == 5 ? Vec{Clip(v[3], -10, 10), Clip(v[4], -10, 10)} : Vec{};
    if (obj && obj->name == "ball" && obj->args.empty()) {
        world_.ball.pos = pos;
        world_.ball.vel = vel;
        // The ball ignores the direction value and loses any pending acceleration.
        world_.ball.acc = {};
    } else if (obj && obj->name == "player" && obj->args.size() == 2 && Integer(obj->args[1])) {
        const auto side = world_.side_of(obj->args[0]);
        Player* p = side ? world_.find(*side, *Integer(obj->args[1])) : nullptr;
        if (p == nullptr)
            return error(c.id, "(error illegal_object_form)", text, "no such player");
        p->pos = pos;
        p->vel = vel;
        if (v.size() >= 3)
            p->body = NormAngle(v[2]);
    } else {
        return error(c.id, "(error illegal_object_form)", text, "unknown object");
    }
    send(c.id, "(ok move)");
}

void Match::change_type(Client& c, Side side, int unum, int type, bool trainer)
{
    const Params& prm = world_.params;
    // The type index must exist, for trainers and coaches alike.
    if (type < 0 || type >= static_cast<int>(world_.types.size()))
        return error(c.id, "(error illegal_command_form)", "(change_player_type ...)",
                     "no such type");
    Player* p = world_.find(side, unum);
    Team& team = world_.team(side);
    const std::string tail = std::to_string(unum) + " " + std::to_string(type);
    auto warn = [&](const std::string& w) {
        log("refused " + who(c.id) + " change_player_type " + tail + ": " + w);
        send(c.id, "(warning " + w + ")");
    };
    if (p == nullptr)
        return warn("no_such_player");
    // The match counts as started once the clock has run, the second half has come or the mode has
    // left before_kick_off. Until then a coach's change costs no substitution.
    const bool started =
        world_.time > 0 || world_.half > 1 || world_.mode.mode != Mode::BeforeKickOff;
    if (!trainer) {
        if (world_.mode.mode == Mode::PlayOn)
            return warn("cannot_sub_while_playon");
        if (p->goalie)
            return warn("cannot_change_goalie");
        if (started && team.subs >= prm.subs_max)
            return warn("no_subs_left");
        if (type != 0) {
            // Type 0 is never limited. Other types may be held by at most pt_max teammates, not
            // counting the player being changed: with pt_max 1, a type a teammate holds is
            // refused.
            int same = 0;
            for (const Player& o : world_.players)
                if (o.side == side && &o != p && o.type == type)
                    ++same;
            if (same >= prm.pt_max)
                return warn("max_of_that_type_on_field");
        }
        if (started)
            ++team.subs;
    }
    set_type(*p, type);
    send(c.id, trainer ? "(ok change_player_type " + team.name + " " + tail + ")"
                       : "(ok change_player_type " + tail + ")");
    // Clients hear of the change only after the requester's ok.
    notify_type(*p);
}

void Match::set_type(Player& p, int type)
{
    const Side side = p.side;
    const int unum = p.unum;
    p.type = type;
    // A changed player starts with stamina, recovery and effort as at a half's start.
    actions_.refresh(p);
    auto& subs = substituted_[Index(side)];
    // Only the latest type per number is kept, moved to the end of the list that
    // send_substitutions replays and assign_types checks.
    subs.erase(std::remove_if(subs.begin(), subs.end(),
                              [unum](const std::pair<int, int>& s) { return s.first == unum; }),
               subs.end());
    subs.emplace_back(unum, type);
    log("change_player_type " + std::string(1, Letter(side)) + " " + std::to_string(unum) + " " +
        std::to_string(type));
}

void Match::notify_type(const Player& p)
{
    const Side side = p.side;
    const int unum = p.unum;
    const std::string tail = std::to_string(unum) + " " + std::to_string(p.type);
    // Teammates learn the new type, opponents only the number. The other side's live coach hears
    // the number too, while the requester already has its ok.
    for (const Player& o : world_.players)
        if (o.client >= 0)
            send(o.client,
                 "(change_player_type " + (o.side == side ? tail : std::to_string(unum)) + ")");
    const int other_coach = world_.team(Other(side)).coach;
    if (alive(other_coach))
        send(other_coach, "(change_player_type " + std::to_string(unum) + ")");
}

void Match::assign_types()
{
    // Set first, so the assignment runs only once, on the first kick_off_ word.
    types_assigned_ = true;
    const int count = static_cast<int>(world_.types.size());
    for (Side side : {Side::Left, Side::Right}) {
        std::vector<int> held(static_cast<std::size_t>(count), 0);
        // held counts the side's players per type, so the draw respects pt_max.
        for (const Player& o : world_.players)
            if (o.side == side && o.type >= 0 && o.type < count)
                ++held[static_cast<std::size_t>(o.type)];
        const auto& subs = substituted_[Index(side)];
        for (Player& p : world_.players) {
            const int unum = p.unum;
            const bool changed =
                std::any_of(subs.begin(), subs.end(),
                            [unum](const std::pair<int, int>& s) { return s.first == unum; });
            // Only field players still on type 0 that no coach or trainer has changed get a random
            // type.
            if (p.side != side || p.goalie || p.type != 0 || changed)
                continue;
            std::vector<int> open;
            for (int t = 1; t < count; ++t)
                if (held[static_cast<std::size_t>(t)] < world_.params.pt_max)
                    open.push_back(t);
            // When every type above 0 is full, the rest of that side keep type 0.
            if (open.empty())
                break;
            const int type =
                open[static_cast<std::size_t>(random_.below(static_cast<int>(open.size())))];
            ++held[static_cast<std::size_t>(type)];
            set_type(p, type);
            notify_type(p);
        }
    }
}

// ---------------------------------------------------------------------------
// The cycle

std::int64_t Match::next_event_ms() const
{
    // The next moment anything happens: the step, or the earliest see of a connected player.
    std::int64_t next = next_step_ms_;
    for (const Player& p : world_.players)
        if (p.client >= 0)
            next = std::min(next, p.next_see_ms);
    return next;
}

void Match::advance_to(std::int64_t ms)
{
    // The loop stops once the match is finished, even before ms.
    while (!finished()) {
        const std::int64_t next = next_event_ms();
        if (next > ms)
            break;
        // now_ms_ never goes back.
        now_ms_ = std::max(now_ms_, next);
        // When a step and a see fall on the same ms, the step runs first. With both at 100, the
        // step runs, next_event_ms gives 100 again, and the see follows.
        if (next_step_ms_ <= next) {
            step();
            next_step_ms_ += world_.params.simulator_step;
            continue;
        }
        for (Player& p : world_.players)
            if (p.client >= 0 && p.next_see_ms <= next)
                see(p);
    }
    // The clock ends at ms even when no event fell on it.
    now_ms_ = std::max(now_ms_, ms);
}

void Match::run_cycle()
{
    // Runs everything due up to the next step's moment, including that step and any see due at the
    // same ms.
    advance_to(next_step_ms_);
}

void Match::see(Player& p)
{
    send(p.client, SeeText(world_, p, random_));
    p.last_see_ms = now_ms_;
    // The next see follows the current view's interval.
    p.next_see_ms = now_ms_ + world_.params.see_interval(p.width, p.high);
}

void Match::step()
{
    // One cycle runs commands, physics, the referee's judgement on the touches, stamina, clocks,
    // the half change and then messages, in that order. Moving a stage changes what the later ones
    // see.
    world_.kicked = false;
    for (Player& p : world_.players) {
        // Told apart from a cycle in which the player sent nothing.
        if (p.client >= 0 && Actions::Frozen(p))
            log("frozen " + who(p.client));
        actions_.carry_out(p);
    }
    const auto touchers = physics_.step(referee_.ball_free());
    referee_.judge(touchers);
    for (Player& p : world_.players)
        actions_.end_cycle(p);
    const int half = world_.half;
    ++world_.steps;
    const Mode m = world_.mode.mode;
    // Before the kick-off and after time_over, steps still count but game time stands still.
    // playon_cycles counts only play_on cycles and feeds the freeform windows.
    if (m != Mode::BeforeKickOff && m != Mode::TimeOver)
        ++world_.time;
    if (m == Mode::PlayOn)
        ++world_.playon_cycles;
    referee_.clock();
    // When referee_.clock has moved to a new half, every player's stamina is restored.
    if (world_.half != half)
        for (Player& p : world_.players)
            actions_.refresh(p);
    hearing_.deliver(clients_, [this](int client, const std::string& t) { send(client, t); });
    // Every connected player gets a sense_body after each step, after the hear messages.
    for (Player& p : world_.players)
        if (p.client >= 0)
            send(p.client, SenseBodyText(world_, p));
    const std::string global =
        "(see_global " + std::to_string(world_.time) + " " + GlobalObjects(world_) + ")";
    // Coaches and the trainer with eye on get the whole field every step.
    for (const Client& c : clients_)
        if (c.alive && c.kind != ClientKind::Player && c.eye)
            send(c.id, global);
    // Positions are logged every log_positions steps, for example every 10th step with 10.
    if (options_.log_positions > 0 && world_.steps % options_.log_positions == 0)
        log_.positions(world_);
    if (options_.on_cycle)
        options_.on_cycle(world_);
}

// ---------------------------------------------------------------------------
// Output and log

std::vector<Outgoing> Match::take_output()
{
    std::vector<Outgoing> out;
    // Swapping empties out_ for the next batch.
    out.swap(out_);
    return out;
}

void Match::send(int client, const std::string& text)
{
    // Messages to dead or unknown clients are dropped.
    if (alive(client))
        out_.push_back({client, text});
}

void Match::error(int client, const std::string& reply, const std::string& text,
                  const std::string& reason)
{
    log("error " + who(client) + " " + reply + " for " + text.substr(0, 200) + ": " + reason);
    send(client, reply);
}

void Match::log(const std::string& text)
{
    log_.line(world_, text);
}

void Match::announce(const std::string& word)
{
    // Types are assigned before the kick-off word is sent, so the change_player_type messages come
    // before it in the output.
    if (options_.assign_types && !types_assigned_ && word.rfind("kick_off_", 0) == 0)
        assign_types();
    log("referee " + word);
    // time_over also logs the final score.
    if (word == "time_over")
        log("score " + world_.teams[0].name + " " + std::to_string(world_.teams[0].score) + " " +
            world_.teams[1].name + " " + std::to_string(world_.teams[1].score));
    // The referee's word goes to every live client, players and coaches alike.
    const std::string text = "(hear " + std::to_string(world_.time) + " referee " + word + ")";
    for (const Client& c : clients_)
        if (c.alive)
            send(c.id, text);
}

std::string Match::who(int client) const
{
    // Unknown ids print as ?.
    if (client < 0 || static_cast<std::size_t>(client) >= clients_.size())
        return "?";
    const Client& c = clients_[static_cast<std::size_t>(client)];
    switch (c.kind) {
    case ClientKind::Player: {
        const Player& p = world_.players[static_cast<std::size_t>(c.player)];
        return std::string(1, Letter(p.side)) + " " + std::to_string(p.unum);
    }
    case ClientKind::OnlineCoach:
        return std::string("coach ") + Letter(c.side);
    case ClientKind::Trainer:
        return "trainer";
    }
    return "?";
}

}  // namespace sim
