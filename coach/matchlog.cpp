#include "coach/matchlog.h"

namespace MatchInf {
MatchLog matchlog;
}

namespace WorldModel {
MatchInf::MatchLog::History::const_iterator cur_inf = MatchInf::matchlog.history.begin();
MatchInf::MatchLog::History::const_iterator pre_inf = MatchInf::matchlog.history.begin();
FieldInf Field;
}
