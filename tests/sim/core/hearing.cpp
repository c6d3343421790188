/*
 * Collects the messages of a cycle and hands them out at its end. Players' accepted says stay in
 * said_ until deliver_says sends echoes, copies to observers and at most one message per speaking
 * team to each listener. Each of those is paid for from a hearing capacity that refills every
 * cycle. Online coaches' messages pass coach_said's checks and wait in waiting_ (outside play_on,
 * sent a few per cycle) or delayed_ (released at their due time). deliver_coach passes both to
 * players according to their announced clang version range.
 */
#include "core/hearing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/command.h"
#include "core/random.h"

namespace sim {

namespace {

constexpr std::size_t kCoachTextMax = 8154;

// std::strchr also matches the terminating zero, so a '\0' would pass this test, and say_text
// tests for it separately.
bool SayChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::strchr("-  ().+*/?<>_", c) != nullptr;
}

}  // namespace

Hearing::Hearing(World& world, Random& random) : world_(world), random_(random) {}

std::optional<std::string> Hearing::say_text(const std::string& body) const
{
    std::string text = body;
    // Surrounding quotes are dropped before measuring, so "hello" counts as 5 characters against
    // say_msg_size.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (text.empty() || text.size() > static_cast<std::size_t>(world_.params.say_msg_size))
        return std::nullopt;
    for (char c : text)
        if (c == '\0' || !SayChar(c))
            return std::nullopt;
    return text;
}

void Hearing::player_said(int player, const std::string& text)
{
    said_.push_back({player, text});
}

std::string Hearing::coach_said(Side side, const std::string& body)
{
    const Params& p = world_.params;
    const std::string too_many = "(error said_too_many_messages)";
    const std::string bad = "(error illegal_command_form)";
    if (body.size() > kCoachTextMax)
        return bad;
    const auto msg = ParseCommand(body);
    if (!msg)
        return bad;
    static const std::pair<const char*, Kind> kKinds[] = {
        {"define", Define}, {"rule", Rule}, {"delete", Delete},     {"info", Info},
        {"advice", Advice}, {"meta", Meta}, {"freeform", Freeform},
    };
    int kind = -1;
    for (const auto& [word, k] : kKinds)
        if (msg->name == word)
            kind = k;
    // Each kind needs at least one argument. An unknown kind or an unparsable body gets the same
    // error.
    if (kind < 0 || msg->args.empty())
        return bad;
    const std::size_t s = static_cast<std::size_t>(Index(side));
    // This version is matched against each player's clang range in to_players.
    const int version = (kind == Rule || kind == Delete) ? 8 : 7;
    const bool play_on = world_.mode.mode == Mode::PlayOn;
    if (kind == Freeform) {
        const std::string& quoted = msg->args.front();
        if (msg->args.size() != 1 || quoted.size() < 2 || quoted.front() != '"' ||
            quoted.back() != '"' ||
            quoted.size() - 2 > static_cast<std::size_t>(p.say_coach_msg_size))
            return bad;
        // freeforms_ only grows here, so say_coach_cnt_max caps a side's freeforms over the whole
        // run.
        if (freeforms_[s] >= p.say_coach_cnt_max)
            return too_many;
        if (play_on) {
            const int n = world_.playon_cycles;
            // During play_on a freeform needs an open window. With wait 600 and send 20, cycles
            // 600 to 619, 1200 to 1219 and so on accept one, and any cycle before 600 refuses it.
            const bool window = p.freeform_wait_period > 0 && n >= p.freeform_wait_period &&
                                n % p.freeform_wait_period < p.freeform_send_period;
            if (!window)
                return too_many;
        }
        ++freeforms_[s];
        // Its due time is the current time, so the next deliver sends it.
        delayed_.push_back({side, body, version, world_.time});
        return "(ok say)";
    }
    if (!play_on) {
        // Outside play_on no window applies. The message joins waiting_ and is paced by
        // clang_mess_per_cycle instead.
        waiting_.push_back({side, body, version, -1});
        return "(ok say)";
    }
    const std::size_t k = static_cast<std::size_t>(kind);
    // One message per kind and side per clang_win_size cycles. With a window of 300, a rule at
    // time 100 blocks another until time 400.
    if (used_[s][k] && world_.time - last_[s][k] < p.clang_win_size)
        return too_many;
    used_[s][k] = true;
    last_[s][k] = world_.time;
    delayed_.push_back({side, body, version, world_.time + p.clang_mess_delay});
    return "(ok say)";
}

void Hearing::deliver(const std::vector<Client>& clients, const Sink& send)
{
    deliver_says(clients, send);
    deliver_coach(send);
}

void Hearing::deliver_says(const std::vector<Client>& clients, const Sink& send)
{
    const Params& p = world_.params;
    const std::string t = std::to_string(world_.time);
    auto& players = world_.players;
    for (Player& pl : players) {
        // Both per-team capacities refill by hear_inc each cycle, capped at hear_max, before any
        // say is charged.
        for (int& c : pl.hear_capacity)
            c = std::min(c + p.hear_inc, p.hear_max);
    }
    // Echoes, and every say to the online coaches and the listening trainer.
    for (const Said& s : said_) {
        const Player& speaker = players[static_cast<std::size_t>(s.player)];
        if (speaker.client >= 0)
            send(speaker.client, "(hear " + t + " self \"" + s.text + "\")");
        for (const Client& c : clients) {
            // Every say reaches the coaches, and the trainer if its ear is on, whatever the
            // distance. Player clients are served only below.
            if (!c.alive || c.kind == ClientKind::Player ||
                (c.kind == ClientKind::Trainer && !c.ear))
                continue;
            send(c.id, "(hear " + t + " (p \"" + world_.team(speaker.side).name + "\" " +
                           std::to_string(speaker.unum) + ") \"" + s.text + "\")");
        }
    }
    for (std::size_t li = 0; li < players.size(); ++li) {
        Player& listener = players[li];
        if (listener.client < 0)
            continue;
        for (Side side : {Side::Left, Side::Right}) {
            int& capacity = listener.hear_capacity[static_cast<std::size_t>(Index(side))];
            // A listener hears a team only while the capacity covers one hear_decay. With
            // hear_max, hear_inc and hear_decay all 1, that is one message per team per cycle.
            if (capacity < p.hear_decay)
                continue;
            std::vector<const Said*> heard;
            const Said* focused = nullptr;
            for (const Said& s : said_) {
                const Player& sp = players[static_cast<std::size_t>(s.player)];
                // A listener never hears his own say, and only speakers within audio_cut_dist
                // count.
                if (static_cast<std::size_t>(s.player) == li || sp.side != side)
                    continue;
                if ((sp.pos - listener.pos).length() > p.audio_cut_dist)
                    continue;
                heard.push_back(&s);
                if (listener.focus && listener.focus_side == sp.side &&
                    listener.focus_unum == sp.unum)
                    focused = &s;
            }
            if (heard.empty())
                continue;
            // A say from the attended player wins. Otherwise one of the heard says is drawn at
            // random.
            const Said* chosen = focused ? focused
                                         : heard[static_cast<std::size_t>(
                                               random_.below(static_cast<int>(heard.size())))];
            capacity -= p.hear_decay;
            const Player& sp = players[static_cast<std::size_t>(chosen->player)];
            const double dir = NormAngle((sp.pos - listener.pos).dir() - listener.head());
            const std::string who =
                sp.side == listener.side ? "our " + std::to_string(sp.unum) : std::string("opp");
            send(listener.client,
                 "(hear " + t + " " + Int(dir) + " " + who + " \"" + chosen->text + "\")");
        }
    }
    // Says are heard only in the cycle they were made.
    said_.clear();
}

void Hearing::to_players(const CoachMessage& m, const Sink& send)
{
    const std::string head = "(hear " + std::to_string(world_.time) + " online_coach_" +
                             (m.side == Side::Left ? "left " : "right ");
    for (const Player& pl : world_.players) {
        // Players with clang_min at or below zero get no coach messages. A player's clang command
        // sets it to at least 1.
        if (pl.client < 0 || pl.clang_min <= 0)
            continue;
        const bool supported = m.version >= pl.clang_min && m.version <= pl.clang_max;
        send(pl.client, head + (supported ? m.clang : std::string("(unsupported_clang)")) + ")");
    }
}

void Hearing::deliver_coach(const Sink& send)
{
    // Oldest first, at most clang_mess_per_cycle waiting messages per call.
    for (int sent = 0; sent < world_.params.clang_mess_per_cycle && !waiting_.empty(); ++sent) {
        to_players(waiting_.front(), send);
        waiting_.pop_front();
    }
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        // Every delayed message that has come due goes out, in queue order.
        if (it->due <= world_.time) {
            to_players(*it, send);
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sim
