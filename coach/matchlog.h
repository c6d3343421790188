#ifndef COACH_MATCHLOG_H
#define COACH_MATCHLOG_H

#include <deque>

// The coach's history of the match. For now it holds only the null cycle in front of
// the cycles to come, and the current cycle never leaves it.
namespace MatchInf {

struct CycleInf {
    int cycle = 0;
};

class MatchLog {
public:
    using History = std::deque<CycleInf>;

    MatchLog() : history(1) {}

    // True for a real cycle: after the null cycle and before the end.
    bool IsValidInfo(History::const_iterator it) const
    {
        return it != history.begin() && it != history.end();
    }

    History history;
};

extern MatchLog matchlog;

}  // namespace MatchInf

namespace WorldModel {

struct FieldInf {
    bool goal = false;
    bool outoffield = false;
    int playmode = 0;
    int cycle = 0;
};

extern MatchInf::MatchLog::History::const_iterator cur_inf;
extern MatchInf::MatchLog::History::const_iterator pre_inf;
extern FieldInf Field;

}  // namespace WorldModel

#endif
