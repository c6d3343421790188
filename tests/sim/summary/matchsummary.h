// A local match's figures, read from the simulator's text log line by line:
// the score and the goals, per team shots, passes, possession, play modes,
// the goalie's catches, where across the width the ball was played, the
// longest the ball lay still in play on, per player his play-on cycles, those without a body
// command and those a tackle froze him in, the cycles with a second one, the commands refused
// and the error replies; the simulator's priority as it ran; and the checks a match must pass.
#pragma once

#include <array>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "realtime.h"
#include "summary/processors.h"

namespace sim {

// A player's play-on cycles are those that opened in play on (he was told
// play on before he decided), while he was connected; a cycle in which a
// tackle froze him, and he could send no body command, is none of them.
struct PlayerFigures {
    int playon = 0;                      // play-on cycles
    int without_body = 0;                // of those, the cycles without a body command
    int frozen = 0;                      // play-on cycles a tackle froze him in
    int second_body = 0;                 // cycles of play with more than one
    std::map<std::string, int> refused;  // by reason
    std::map<std::string, int> errors;   // by reply

    // The play-on cycles with a body command.
    int with_body() const { return playon - without_body; }
    // The commands refused for the play mode: a move outside the modes that
    // take one, a dash, kick or tackle before the kick-off, a catch outside
    // play on (not the goalie's move outside his area, nor one too many).
    int refused_for_mode() const;
};

struct TeamFigures {
    static constexpr int kShotBands = 4;  // under 10 m from the goal, 10-20, 20-30, beyond
    std::string name;
    int goals = 0;
    int shots = 0;
    std::array<int, kShotBands> shots_by_distance{};
    int passes = 0;
    double pass_length = 0.0;              // summed, metres
    std::map<std::string, int> passes_to;  // completed passes by the receiver's role
    int possession = 0;                    // play-on cycles with the team on the ball last
    std::map<std::string, int> modes;      // the set plays awarded (offside: called against)
    int catches = 0;
    std::vector<double> ball_abs_y;  // |y| of the ball in play-on cycles of possession
    int playon_acted = 0;            // play-on cycles with a body command of one of its players
};

struct Goal {
    int time = 0;
    int side = 0;          // 0 left, 1 right: the team the goal counts for
    int scorer_side = -1;  // -1: nobody touched the ball
    int scorer = 0;
};

// The ball lying in one spot in play on: nobody plays it.
struct StillBall {
    int cycles = 0;  // cycles it stayed within MatchSummary::kStillDistance of the spot
    int time = 0;    // the game time it came to the spot
    double x = 0.0, y = 0.0;
};

struct MatchFigures {
    std::array<TeamFigures, 2> teams;
    std::vector<Goal> goals;
    std::map<std::pair<int, int>, PlayerFigures> players;  // side, number
    int playon_cycles = 0;
    int positions = 0;  // play-on cycles with the ball's position in the log
    StillBall longest_still;
    bool ended = false;    // time_over was logged
    int time = 0;          // the last game time logged
    PriorityRun priority;  // the simulator's, from its "priority" lines
};

// What a match is checked for: strictly, every player's body commands in play
// on and that play on came at all; or only that no team stopped.
enum class MatchCheck { strict, stops };

class MatchSummary {
public:
    // A ball that stays this close to where it came to rest lies still (the log
    // gives positions to a hundredth).
    static constexpr double kStillDistance = 0.05;

    // roles[k]: the role of number k (index 0 unused); missing roles are shown as numbers.
    explicit MatchSummary(std::vector<std::string> roles = {});

    void line(const std::string& text);
    void read(std::istream& in);
    // Closes the last cycle; call once after the last line.
    void finish();

    const MatchFigures& figures() const { return figures_; }
    void print(std::ostream& out) const;

    // A player must send a body command in this share (in percent) of his play-on cycles,
    static constexpr int kLeastBodyShare = 90;
    // judged once he has this many of them: over fewer, a single cycle missed is a tenth.
    static constexpr int kLeastPlayOnJudged = 20;
    // A match of so many cycles must have play on.
    static constexpr int kLeastCyclesForPlayOn = 300;
    // More commands refused for the play mode than this, and a player has
    // lost track of it.
    static constexpr int kMostRefusedForMode = 3;
    // Whether the simulator's reason for refusing a command is the play mode.
    static bool RefusedForMode(const std::string& reason);
    // The failed checks of a match, each a line naming the player or the team
    // (none: it passed). Strictly: each player's share of play-on cycles with
    // a body command (over kLeastPlayOnJudged of them at least), and play on
    // in a long enough match; always: each
    // player's commands refused for the play mode, at most
    // kMostRefusedForMode, each team's body commands in at least half of its
    // play-on player-cycles, and, when min_acted is given, its body commands
    // in at least that many play-on cycles.
    // The failed body-command shares (a player's under kLeastBodyShare, a team
    // stopped), when the match's processors are known, come after one line
    // that names them: "the 2 body-command shares below failed on the match's
    // processors ...", just before the first.
    static std::vector<std::string> Failures(const MatchFigures& figures, MatchCheck check,
                                             int min_acted = 0,
                                             const ProcessorsBusy& processors = {});
    // Where the strict check did not judge a player's share, for his play-on cycles
    // under kLeastPlayOnJudged: a line for each team with such players ("the body-command
    // share of A's players 2 (12 play-on cycles), 5 (0), each under 20"); none under stops.
    static std::vector<std::string> NotJudged(const MatchFigures& figures, MatchCheck check);
    // The team's play-on player-cycles and those of them with a body command.
    static std::pair<int, int> TeamBodyShare(const MatchFigures& figures, int side);

    // The role codes of a formation file, by uniform number (slot k plays number k).
    static std::vector<std::string> RolesFromFormation(std::istream& in);
    static double Median(std::vector<double> values);
    // The band of a shot's distance from the goal it aims at.
    static int ShotBand(double distance);
    // Whether a kick from (x, y) with the ball leaving at (vx, vy) reaches the goal mouth
    // of the side attacking toward +x (left) or -x (right).
    static bool IsShot(int side, double x, double y, double vx, double vy);

private:
    struct Touch {
        int side = -1;
        int unum = 0;
        double x = 0.0, y = 0.0;
        bool kick = false;
    };

    void close_cycles(int upto);
    void referee(const std::string& word, int time);
    void touch(bool kick, int side, int unum, const std::vector<double>& numbers);
    void ball_at(int steps, int time, double x, double y);
    std::string role(int unum) const;

    std::vector<std::string> roles_;
    MatchFigures figures_;
    std::map<std::pair<int, int>, int> body_now_;  // body commands in the open cycle
    std::set<std::pair<int, int>> frozen_now_;     // frozen by a tackle in the open cycle
    int cycle_ = -1;                               // the open cycle (steps)
    std::string mode_ = "before_kick_off";
    // The mode the open cycle opened in: as it was at the cycle's first line
    // other than the referee's (those before it the players were told before
    // the cycle; later ones come of the cycle's step).
    std::string open_mode_;
    bool opened_ = false;
    bool started_ = false;      // the first kick-off is past
    Touch last_;                // the last touch of the ball
    bool pass_open_ = false;    // the last touch was a kick that may find a team-mate
    int catch_free_kick_ = -1;  // the side whose goalie just caught the ball
    std::set<std::pair<int, int>> connected_;
    StillBall still_;       // the ball's current spot in play on
    int still_since_ = -1;  // the cycle (steps) it came there; -1 outside play on
};

}  // namespace sim
