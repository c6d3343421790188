/*
 * Turns the simulator's text log into a match's figures, one line at a time: each line starts with
 * the step, the game time and a word, and line() dispatches on that word. Per-player cycle counts
 * are not kept as lines arrive; close_cycles settles each cycle once a line with a later step
 * shows up, using the body commands and freezes gathered for it. Referee words drive mode_ and
 * started_, which decide what later lines count toward. Kick and touch lines feed the passes and
 * shots, and ball positions feed the still-ball and width figures. A caller feeds every line and
 * then calls finish once; print, Failures and NotJudged only read the figures.
 */
#include "summary/matchsummary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "core/command.h"
#include "core/params.h"
#include "core/pitch.h"

namespace sim {

namespace {

// The goals lie on x = +kGoalLine and x = -kGoalLine; the left side attacks toward +x.
constexpr double kGoalLine = kPitchHalfLength;
// The simulator's parameters: the goal mouth and the ball's decay.
const Params kParams;
// Beyond this distance from the centre line the ball counts as played wide.
constexpr double kWide = 10.0;

// Only "l" and "r" map to a side; every caller treats -1 as a line to ignore.
int SideOf(const std::string& letter)
{
    if (letter == "l")
        return 0;
    if (letter == "r")
        return 1;
    return -1;
}

// A positive uniform number of 1 to 11, or 0.
int Unum(const std::string& text)
{
    // strtol must use up the whole text, so "3x", "" and "12" all give 0, which callers take as no
    // player.
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && v >= 1 && v <= 11 ? static_cast<int>(v) : 0;
}

// A set play with the side it names: "free_kick_l" gives free_kick and 0.
bool SidedMode(const std::string& word, std::string* base, int* side)
{
    // The word's length must be exactly the base plus "_" plus one letter, so "free_kick_l"
    // matches and a longer word that begins with a base does not.
    for (const char* b :
         {"kick_off", "kick_in", "free_kick", "corner_kick", "goal_kick", "offside"}) {
        const std::string s(b);
        if (word.size() == s.size() + 2 && word.compare(0, s.size(), s) == 0 &&
            word[s.size()] == '_') {
            *side = SideOf(word.substr(s.size() + 1));
            *base = s;
            return *side >= 0;
        }
    }
    return false;
}

// "goal_l_3": a goal for that side (not a goal kick).
bool GoalWord(const std::string& word, int* side)
{
    // word[6] must be '_' and at least one digit must follow, so "goal_kick_l" (word[6] is 'i') is
    // rejected here and left to SidedMode.
    if (word.size() < 8 || word.compare(0, 5, "goal_") != 0 || word[6] != '_')
        return false;
    for (std::size_t i = 7; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9')
            return false;
    *side = SideOf(word.substr(5, 1));
    return *side >= 0;
}

// Reads numbers up to the first token that is not a finite number, then stops, so "1.5 -2 x 3"
// gives {1.5, -2}. A token with a numeric prefix, such as "3abc", counts as 3.
std::vector<double> Numbers(std::istringstream& in)
{
    std::vector<double> out;
    std::string t;
    while (in >> t) {
        char* end = nullptr;
        const double v = std::strtod(t.c_str(), &end);
        if (end == t.c_str() || !std::isfinite(v))
            break;
        out.push_back(v);
    }
    return out;
}

// Rounds half up in integers: 1 of 3 gives (100 + 1) / 3 = 33%, and 2 of 3 gives 201 / 3 = 67%. A
// whole of 0 gives "-".
std::string Percent(int part, int whole)
{
    return whole > 0 ? std::to_string((part * 100 + whole / 2) / whole) + "%" : "-";
}

std::string Fixed(double v, int decimals)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Indexed by ShotBand, so the order must match its bands of 10 m.
const char* const kBandNames[TeamFigures::kShotBands] = {"under 10 m", "10-20 m", "20-30 m",
                                                         "30 m and more"};

// The team's name as its players gave it, else its side.
std::string TeamName(const MatchFigures& f, int side)
{
    const std::string& n = f.teams[static_cast<std::size_t>(side)].name;
    return n.empty() ? std::string(side == 0 ? "left" : "right") : n;
}

// Whether a's share of play-on cycles with a body command is below b's.
bool Below(const PlayerFigures& a, const PlayerFigures& b)
{
    // Compares with_body/playon shares by cross-multiplying, which avoids dividing by zero; long
    // long keeps the products from overflowing. Equal shares, such as 18 of 20 and 9 of 10 (180
    // against 180), are not below.
    return static_cast<long long>(a.with_body()) * b.playon <
           static_cast<long long>(b.with_body()) * a.playon;
}

}  // namespace

int PlayerFigures::refused_for_mode() const
{
    int n = 0;
    for (const auto& [reason, count] : refused)
        if (MatchSummary::RefusedForMode(reason))
            n += count;
    return n;
}

bool MatchSummary::RefusedForMode(const std::string& reason)
{
    // rfind(prefix, 0) == 0 is a prefix test, so any reason that starts with "no move in " or "no
    // catch in " counts, whatever mode it names.
    return reason.rfind("no move in ", 0) == 0 || reason.rfind("no catch in ", 0) == 0 ||
           reason == "no dash before the kick-off" ||
           reason == "the ball does not move before the kick-off" ||
           reason == "no tackle before the kick-off";
}

MatchSummary::MatchSummary(std::vector<std::string> roles) : roles_(std::move(roles)) {}

// The list has 12 entries so it can be indexed by numbers 1 to 11. The goalie default at 1 holds
// unless slot 1 gives a code. A "slot N:" line arms N, and the first word of the next non-blank
// line becomes its role. A slot outside 1 to 11 disarms, so the line after it is skipped.
std::vector<std::string> MatchSummary::RolesFromFormation(std::istream& in)
{
    std::vector<std::string> roles(12);
    roles[1] = "goalie";
    std::string text;
    int slot = 0;
    while (std::getline(in, text)) {
        int n = 0;
        if (std::sscanf(text.c_str(), "slot %d:", &n) == 1) {
            slot = n >= 1 && n <= 11 ? n : 0;
            continue;
        }
        std::istringstream words(text);
        std::string code;
        if (slot > 0 && (words >> code)) {
            roles[static_cast<std::size_t>(slot)] = code;
            slot = 0;
        }
    }
    return roles;
}

// Takes its argument by value so it can sort without touching the caller's data. {3, 1, 2, 4}
// sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5; an empty list gives 0.
double MatchSummary::Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// 25 m gives band 2, 45 m is capped to band 3, and a negative distance is clamped to 0.
int MatchSummary::ShotBand(double distance)
{
    return std::min(TeamFigures::kShotBands - 1, std::max(0, static_cast<int>(distance / 10.0)));
}

bool MatchSummary::IsShot(int side, double x, double y, double vx, double vy)
{
    // ahead is checked only for its sign: dir * ahead is negative exactly when the ball already
    // lies beyond the goal line it attacks.
    const double dir = side == 0 ? 1.0 : -1.0;
    const double ahead = dir * (kGoalLine - dir * x);  // signed distance to the goal line in x
    const double toward = dir * vx;
    if (toward <= 0.0 || dir * ahead < 0.0)
        return false;
    // Example: a left kick from 20 m before the line with (vx, vy) = (2, 0.2) gives t = 10,
    // at_line = y + 2 and path = 10 * hypot(2, 0.2), about 20.1 m. This is the straight-line
    // distance the ball must roll to reach the line.
    const double t = (kGoalLine - dir * x) / toward;  // in units of the leaving speed
    const double at_line = y + vy * t;
    const double speed = std::hypot(vx, vy);
    const double path = speed * t;
    // The ball rolls speed / (1 - decay) in all; it must get there and between the posts.
    return std::fabs(at_line) <= kParams.goal_width / 2.0 &&
           path <= speed / (1.0 - kParams.ball_decay);
}

// With no roles given, roles_ is empty and every player is shown as "number N".
std::string MatchSummary::role(int unum) const
{
    if (unum >= 0 && static_cast<std::size_t>(unum) < roles_.size() &&
        !roles_[static_cast<std::size_t>(unum)].empty())
        return roles_[static_cast<std::size_t>(unum)];
    return "number " + std::to_string(unum);
}

// read already calls finish. A caller of read must not call finish again, because each call closes
// one more cycle and adds play-on cycles to the connected players.
void MatchSummary::read(std::istream& in)
{
    std::string text;
    while (std::getline(in, text))
        line(text);
    finish();
}

void MatchSummary::close_cycles(int upto)
{
    // The first line only sets the open cycle; there is nothing before it to close.
    if (cycle_ < 0) {
        cycle_ = upto;
        return;
    }
    // Bounded: a damaged cycle count does not make a long loop.
    const int last = std::min(upto, cycle_ + 1000000);
    // Closes cycles cycle_ to last - 1. Each one counts, for every connected player, his play-on,
    // frozen and bodiless cycles, and for each side at most one acted cycle.
    for (int c = cycle_; c < last; ++c) {
        const bool playing = started_ && mode_ != "before_kick_off" && mode_ != "time_over";
        // A cycle without lines of its own opened in the mode the last one left.
        const bool opened_in_playon =
            started_ && (c == cycle_ && opened_ ? open_mode_ : mode_) == "play_on";
        std::array<bool, 2> acted{};
        for (auto& [who, p] : figures_.players) {
            if (!connected_.count(who))
                continue;
            const auto it = body_now_.find(who);
            const int n = it == body_now_.end() ? 0 : it->second;
            // A second body command is counted in any mode of play, even outside play on.
            if (playing && n > 1)
                ++p.second_body;
            if (!opened_in_playon)
                continue;
            if (frozen_now_.count(who)) {
                ++p.frozen;
                continue;
            }
            ++p.playon;
            if (n == 0)
                ++p.without_body;
            else
                acted[static_cast<std::size_t>(who.first)] = true;
        }
        for (std::size_t side = 0; side < acted.size(); ++side)
            if (acted[side])
                ++figures_.teams[side].playon_acted;
        if (started_ && mode_ == "play_on") {
            ++figures_.playon_cycles;
            if (last_.side >= 0)
                ++figures_.teams[static_cast<std::size_t>(last_.side)].possession;
        }
        // Clearing inside the loop means that cycles in a gap with no lines of their own count as
        // without a body command for every connected player.
        body_now_.clear();
        frozen_now_.clear();
    }
    // Sets cycle_ to upto even when the million-cycle cap stopped the loop early, so the skipped
    // cycles are dropped, not closed later.
    cycle_ = std::max(cycle_, upto);
    // Lets the next non-referee line record the mode the new cycle opened in.
    opened_ = false;
}

void MatchSummary::line(const std::string& text)
{
    std::istringstream in(text);
    long steps = 0, time = 0;
    std::string word;
    // Lines with unreadable heads or a step outside 0 to 100000000 are dropped whole, which also
    // keeps the step within int.
    if (!(in >> steps >> time >> word) || steps < 0 || steps > 100000000)
        return;
    // The simulator's own state, apart from the match's cycles.
    if (word == "priority") {
        std::string event;
        std::getline(in >> std::ws, event);
        figures_.priority.event(event, "cycle " + std::to_string(steps));
        return;
    }
    // A line whose step is not above the open cycle is counted into the open cycle.
    if (steps > cycle_)
        close_cycles(static_cast<int>(steps));
    if (word != "referee" && !opened_) {
        open_mode_ = mode_;
        opened_ = true;
    }
    if (time >= 0 && time <= 100000000)
        figures_.time = std::max(figures_.time, static_cast<int>(time));
    std::string a, b;
    if (word == "connect" || word == "reconnect") {
        if (!(in >> a >> b))
            return;
        const int side = SideOf(a), unum = Unum(b);
        if (side < 0 || unum == 0)
            return;
        // Creates the player's entry with zero figures, so he is listed even if nothing else is
        // logged for him.
        figures_.players[{side, unum}];
        connected_.insert({side, unum});
        std::string name;
        // Only the first connect of a side that carries a quoted name sets it; the first and last
        // characters are dropped as the quotes.
        if (word == "connect" && (in >> name) && name.size() >= 2 && name.front() == '"' &&
            figures_.teams[static_cast<std::size_t>(side)].name.empty())
            figures_.teams[static_cast<std::size_t>(side)].name = name.substr(1, name.size() - 2);
    } else if (word == "bye") {
        if (in >> a >> b)
            connected_.erase({SideOf(a), Unum(b)});
    } else if (word == "recv") {
        if (!(in >> a >> b))
            return;
        const int side = SideOf(a), unum = Unum(b);
        std::string command;
        std::getline(in >> std::ws, command);
        if (side >= 0 && unum > 0 && IsBodyCommand(command))
            ++body_now_[{side, unum}];
    } else if (word == "frozen") {
        if (in >> a >> b && SideOf(a) >= 0 && Unum(b) > 0)
            frozen_now_.insert({SideOf(a), Unum(b)});
    } else if (word == "not_carried_out" || word == "refused" || word == "error") {
        if (!(in >> a >> b))
            return;
        const int side = SideOf(a), unum = Unum(b);
        if (side < 0 || unum == 0)
            return;
        std::string rest;
        std::getline(in >> std::ws, rest);
        PlayerFigures& p = figures_.players[{side, unum}];
        if (word == "error") {
            // The error's key is its text up to " for ", or all of it when there is none.
            const std::size_t end = rest.find(" for ");
            ++p.errors[rest.substr(0, end)];
        } else {
            // The refusal's reason is the text after the last ": ", or all of it when there is
            // none.
            const std::size_t colon = rest.rfind(": ");
            ++p.refused[colon == std::string::npos ? rest : rest.substr(colon + 2)];
        }
    } else if (word == "kick" || word == "touch") {
        if (!(in >> a >> b))
            return;
        // A kick needs x, y, vx and vy; a touch needs only x and y, and touch rejects shorter
        // lists.
        touch(word == "kick", SideOf(a), Unum(b), Numbers(in));
    } else if (word == "referee") {
        if (in >> a)
            referee(a, static_cast<int>(time));
    } else if (word == "pos") {
        std::vector<double> ball;
        // Only the ball's entry, "b", is read. Other objects' positions are skipped.
        if (in >> a && a == "b")
            ball = Numbers(in);
        if (ball.size() >= 2 && started_ && mode_ == "play_on") {
            ++figures_.positions;
            ball_at(static_cast<int>(steps), static_cast<int>(time), ball[0], ball[1]);
            if (last_.side >= 0)
                figures_.teams[static_cast<std::size_t>(last_.side)].ball_abs_y.push_back(
                    std::fabs(ball[1]));
        }
    }
}

void MatchSummary::touch(bool kick, int side, int unum, const std::vector<double>& numbers)
{
    if (side < 0 || unum == 0 || numbers.size() < (kick ? 4u : 2u))
        return;
    Touch t;
    t.side = side;
    t.unum = unum;
    t.x = numbers[0];
    t.y = numbers[1];
    t.kick = kick;
    TeamFigures& team = figures_.teams[static_cast<std::size_t>(side)];
    // A pass is a kick followed by a touch from a different player of the same side. Its length is
    // the straight line between the two touch points, and a touch by anyone in between closes the
    // pass.
    if (pass_open_ && last_.side == side && last_.unum != unum) {
        ++team.passes;
        team.pass_length += std::hypot(t.x - last_.x, t.y - last_.y);
        ++team.passes_to[role(unum)];
    }
    if (kick && started_ && IsShot(side, t.x, t.y, numbers[2], numbers[3])) {
        ++team.shots;
        const double gx = side == 0 ? kGoalLine : -kGoalLine;
        // Distance is measured to the centre of the goal aimed at, (gx, 0).
        ++team.shots_by_distance[static_cast<std::size_t>(ShotBand(std::hypot(gx - t.x, t.y)))];
    }
    last_ = t;
    // Only a kick can start a pass, so a touch after a touch never counts as one.
    pass_open_ = kick;
}

void MatchSummary::ball_at(int steps, int time, double x, double y)
{
    // Example: the ball comes to a spot at step 100 and is still within kStillDistance at step
    // 130, giving 30 cycles. Only a strictly longer stay replaces the record, so the earliest of
    // equal stays is kept.
    if (still_since_ >= 0 && std::hypot(x - still_.x, y - still_.y) < kStillDistance) {
        still_.cycles = steps - still_since_;
        if (still_.cycles > figures_.longest_still.cycles)
            figures_.longest_still = still_;
        return;
    }
    still_ = StillBall{0, time, x, y};
    still_since_ = steps;
}

void MatchSummary::referee(const std::string& word, int time)
{
    // Any referee word other than play_on ends a pending pass and the still-ball spot, so neither
    // carries over a stoppage.
    if (word != "play_on") {
        pass_open_ = false;
        still_since_ = -1;
    }
    int side = -1;
    std::string base;
    if (GoalWord(word, &side)) {
        Goal g;
        g.time = time;
        g.side = side;
        // The scorer is whoever touched the ball last, of either side; print calls it an own goal
        // when that side differs from the side the goal counts for.
        g.scorer_side = last_.side;
        g.scorer = last_.unum;
        figures_.goals.push_back(g);
        ++figures_.teams[static_cast<std::size_t>(side)].goals;
        mode_ = "goal";
        return;
    }
    if (word.rfind("goalie_catch_ball_", 0) == 0) {
        // 18 is the length of "goalie_catch_ball_". A catch leaves mode_ unchanged.
        side = SideOf(word.substr(18));
        if (side >= 0) {
            ++figures_.teams[static_cast<std::size_t>(side)].catches;
            catch_free_kick_ = side;
        }
        return;
    }
    if (SidedMode(word, &base, &side)) {
        if (base == "kick_off")
            started_ = true;
        // The free kick that follows a catch is the goalie's, counted as the catch.
        if (!(base == "free_kick" && side == catch_free_kick_))
            ++figures_.teams[static_cast<std::size_t>(side)].modes[base];
        catch_free_kick_ = -1;
        mode_ = word;
        return;
    }
    // Every referee word but a catch clears the pending catch, so only a free kick that comes
    // straight after the catch is skipped. Other unknown words leave mode_ as it was.
    catch_free_kick_ = -1;
    if (word == "play_on" || word == "before_kick_off" || word == "drop_ball")
        mode_ = word;
    else if (word == "time_over") {
        mode_ = word;
        figures_.ended = true;
    }
}

void MatchSummary::finish()
{
    // Closes the open cycle by closing up to the step after it; with no lines read there is
    // nothing to close.
    if (cycle_ >= 0)
        close_cycles(cycle_ + 1);
}

void MatchSummary::print(std::ostream& out) const
{
    const MatchFigures& f = figures_;
    auto name = [&](int side) { return TeamName(f, side); };
    out << "== score\n"
        << name(0) << " " << f.teams[0].goals << " : " << f.teams[1].goals << " " << name(1)
        << (f.ended ? "" : "  (the match did not end)") << "\n";
    out << "== goals\n";
    if (f.goals.empty())
        out << "none\n";
    for (const Goal& g : f.goals) {
        out << "time " << g.time << ": " << name(g.side);
        if (g.scorer_side < 0)
            out << ", nobody touched the ball\n";
        else
            out << (g.scorer_side == g.side ? ", scored by " : ", own goal by ")
                << name(g.scorer_side) << " " << g.scorer << " (" << role(g.scorer) << ")\n";
    }
    static const std::pair<const char*, const char*> kModes[] = {
        {"kick_off", "kick-offs"},  {"kick_in", "kick-ins"},     {"free_kick", "free kicks"},
        {"corner_kick", "corners"}, {"goal_kick", "goal kicks"}, {"offside", "offsides against"}};
    for (int side = 0; side < 2; ++side) {
        const TeamFigures& t = f.teams[static_cast<std::size_t>(side)];
        out << "== team " << name(side) << " (" << (side == 0 ? "left" : "right") << ")\n";
        out << "shots " << t.shots << " (";
        for (int b = 0; b < TeamFigures::kShotBands; ++b)
            out << (b > 0 ? ", " : "") << kBandNames[b] << " "
                << t.shots_by_distance[static_cast<std::size_t>(b)];
        out << ")\n";
        out << "passes completed " << t.passes;
        if (t.passes > 0)
            out << ", mean length " << Fixed(t.pass_length / t.passes, 1) << " m";
        out << "\n  by receiver:";
        for (const auto& [r, n] : t.passes_to)
            out << " " << r << " " << n;
        out << "\n";
        out << "possession " << Percent(t.possession, f.playon_cycles) << " of " << f.playon_cycles
            << " play-on cycles\n";
        // The log gives the ball's position only with --log-positions.
        if (f.positions == 0)
            out << "ball across the width: no positions logged in play-on\n";
        else if (t.ball_abs_y.empty())
            out << "ball across the width in play-on, " << name(side) << " on the ball: never, in "
                << f.positions << " cycles with the ball's position logged\n";
        else {
            const auto wide = std::count_if(t.ball_abs_y.begin(), t.ball_abs_y.end(),
                                            [](double y) { return y > kWide; });
            out << "ball across the width in play-on, " << name(side) << " on the ball: median |y| "
                << Fixed(Median(t.ball_abs_y), 1) << " m, "
                << Percent(static_cast<int>(wide), static_cast<int>(t.ball_abs_y.size())) << " of "
                << t.ball_abs_y.size() << " cycles beyond 10 m\n";
        }
        out << "play modes:";
        for (const auto& [key, label] : kModes) {
            const auto it = t.modes.find(key);
            out << " " << label << " " << (it == t.modes.end() ? 0 : it->second)
                << (key == kModes[5].first ? "" : ",");
        }
        out << "\ngoalie catches " << t.catches << "\n";
        const auto [cycles, with] = TeamBodyShare(f, side);
        out << "play-on player-cycles with a body command: " << Percent(with, cycles) << " of "
            << cycles;
        // Keeps the first player with the lowest share in map order, lowest number first, because
        // Below is strict. Players with no play-on cycles are skipped.
        const std::pair<int, int>* lowest = nullptr;
        for (const auto& [who, p] : f.players)
            if (who.first == side && p.playon > 0 &&
                (lowest == nullptr || Below(p, f.players.at(*lowest))))
                lowest = &who;
        if (lowest != nullptr) {
            const PlayerFigures& p = f.players.at(*lowest);
            out << ", the lowest " << lowest->second << " with " << Percent(p.with_body(), p.playon)
                << " of " << p.playon;
        }
        out << "; play-on cycles with one of its body commands " << t.playon_acted << "\n";
    }
    const StillBall& still = f.longest_still;
    out << "== ball\nlongest still in play-on: ";
    if (still.cycles == 0)
        out << "never still\n";
    else
        out << still.cycles << " cycles from time " << still.time << " at (" << Fixed(still.x, 2)
            << ", " << Fixed(still.y, 2) << ")\n";
    out << "== players (play-on cycles, of them without a body command, frozen by a tackle; "
           "cycles of play with a second one; refused; error replies)\n";
    for (const auto& [who, p] : f.players) {
        int refused = 0, errors = 0;
        for (const auto& r : p.refused)
            refused += r.second;
        for (const auto& e : p.errors)
            errors += e.second;
        out << name(who.first) << " " << who.second << ": play on " << p.playon << ", without "
            << p.without_body << ", frozen " << p.frozen << ", second " << p.second_body
            << ", refused " << refused << ", errors " << errors << "\n";
        for (const auto& [reason, n] : p.refused)
            out << "    refused " << n << ": " << reason << "\n";
        for (const auto& [reply, n] : p.errors)
            out << "    error " << n << ": " << reply << "\n";
    }
}

std::pair<int, int> MatchSummary::TeamBodyShare(const MatchFigures& f, int side)
{
    int cycles = 0, with = 0;
    for (const auto& [who, p] : f.players)
        if (who.first == side) {
            cycles += p.playon;
            with += p.with_body();
        }
    // Team share sums its players' figures, so a player with more cycles weighs more.
    return {cycles, with};
}

std::vector<std::string> MatchSummary::NotJudged(const MatchFigures& f, MatchCheck check)
{
    std::vector<std::string> lines;
    if (check != MatchCheck::strict)
        return lines;
    for (int side = 0; side < 2; ++side) {
        std::string players;
        for (const auto& [who, p] : f.players)
            if (who.first == side && p.playon < kLeastPlayOnJudged)
                players += (players.empty() ? "" : ", ") + std::to_string(who.second) + " (" +
                           std::to_string(p.playon) + (players.empty() ? " play-on cycles)" : ")");
        if (!players.empty())
            lines.push_back("the body-command share of " + TeamName(f, side) + "'s players " +
                            players + ", each under " + std::to_string(kLeastPlayOnJudged));
    }
    return lines;
}

std::vector<std::string> MatchSummary::Failures(const MatchFigures& f, MatchCheck check,
                                                int min_acted, const ProcessorsBusy& processors)
{
    std::vector<std::string> failed;
    // The failed body-command shares: the processors are said once, before the first.
    std::size_t first_share = 0;
    int shares = 0;
    // Remembers where the first failed share sits, so the processors line can be inserted before
    // it after all checks have run.
    auto share_failed = [&](std::string line) {
        if (shares++ == 0)
            first_share = failed.size();
        failed.push_back(std::move(line));
    };
    auto name = [&](int side) { return TeamName(f, side); };
    auto share = [](int part, int whole) { return Fixed(100.0 * part / whole, 1) + "%"; };
    if (check == MatchCheck::strict) {
        if (f.time >= kLeastCyclesForPlayOn && f.playon_cycles == 0)
            failed.push_back("no play on in " + std::to_string(f.time) + " cycles");
        for (const auto& [who, p] : f.players) {
            const int with = p.with_body();
            // Example: 18 of 20 passes (1800 is not under 1800), 17 of 20 fails, and 17 of 19 is
            // not judged.
            if (p.playon >= kLeastPlayOnJudged &&
                with * 100LL < kLeastBodyShare * static_cast<long long>(p.playon))
                share_failed("player " + name(who.first) + " " + std::to_string(who.second) +
                             ": a body command in " + share(with, p.playon) + " of his " +
                             std::to_string(p.playon) + " play-on cycles, under " +
                             std::to_string(kLeastBodyShare) + "%");
        }
    }
    for (const auto& [who, p] : f.players) {
        const int n = p.refused_for_mode();
        if (n > kMostRefusedForMode)
            failed.push_back("player " + name(who.first) + " " + std::to_string(who.second) + ": " +
                             std::to_string(n) + " commands refused for the play mode, over " +
                             std::to_string(kMostRefusedForMode));
    }
    for (int side = 0; side < 2; ++side) {
        const auto [cycles, with] = TeamBodyShare(f, side);
        // 49 of 100 fails and 50 of 100 passes. With the default min_acted of 0, the next check
        // never fails.
        if (cycles > 0 && with * 2LL < cycles)
            share_failed("team " + name(side) + " stopped: a body command in " +
                         share(with, cycles) + " of its " + std::to_string(cycles) +
                         " play-on player-cycles, under half");
        const int acted = f.teams[static_cast<std::size_t>(side)].playon_acted;
        if (acted < min_acted)
            failed.push_back("team " + name(side) + ": body commands in " + std::to_string(acted) +
                             " play-on cycles, under " + std::to_string(min_acted));
    }
    // Inserted only once, at the first share's position, so later share lines and other failures
    // follow it in the order they were found.
    if (shares > 0 && processors.known())
        failed.insert(failed.begin() + static_cast<std::ptrdiff_t>(first_share),
                      (shares == 1
                           ? std::string("the body-command share below")
                           : "the " + std::to_string(shares) + " body-command shares below") +
                          " failed on " + processors.text());
    return failed;
}

}  // namespace sim
