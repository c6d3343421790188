// A local match's figures, read from the simulator's text log line by line:
// the score and the goals, per team shots, passes, possession, play modes,
// the goalie's catches, where across the width the ball was played, the
// longest the ball lay still in play on, and per player the cycles without a body command, the
// cycles with a second one, the commands refused and the error replies.
#pragma once

#include <array>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct PlayerFigures {
    int without_body = 0;                // cycles of play without a body command
    int second_body = 0;                 // cycles with more than one
    std::map<std::string, int> refused;  // by reason
    std::map<std::string, int> errors;   // by reply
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
    bool ended = false;  // time_over was logged
};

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
    int cycle_ = -1;                               // the open cycle (steps)
    std::string mode_ = "before_kick_off";
    bool started_ = false;      // the first kick-off is past
    Touch last_;                // the last touch of the ball
    bool pass_open_ = false;    // the last touch was a kick that may find a team-mate
    int catch_free_kick_ = -1;  // the side whose goalie just caught the ball
    std::set<std::pair<int, int>> connected_;
    StillBall still_;       // the ball's current spot in play on
    int still_since_ = -1;  // the cycle (steps) it came there; -1 outside play on
};

}  // namespace sim
