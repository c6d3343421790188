// The coach's shipped files under data/: every key of its option file is one
// the coach knows, and every line of the trainer's start state is read and
// places on the pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "coach/ocparam.h"
#include "coach/trainer.h"

namespace {

// RC_SOURCE_DIR must be defined by the build as a string literal, so the shipped files are read
// from the source tree whatever the working directory is.
const std::string kRoot = RC_SOURCE_DIR;

// Derives from CoachParam only to reach its key maps. A key counts as known when any one of the
// five maps holds it, whatever its value type.
class KnownKeys : public CoachParam {
public:
    bool Knows(const std::string& key) const
    {
        return int_map.count(key) || str_map.count(key) || bool_map.count(key) ||
               onoff_map.count(key) || double_map.count(key);
    }
};

TEST(CoachData, EveryKeyOfCoachConfIsKnown)
{
    std::ifstream in(kRoot + "/data/coach.conf");
    ASSERT_TRUE(in);
    const KnownKeys keys;
    std::string line;
    int read = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Every line that is not empty or a comment must hold the key, then exactly " : ". A line
        // without it stops the test, since no key can be taken from it.
        const std::size_t colon = line.find(" : ");
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_TRUE(keys.Knows(line.substr(0, colon))) << line;
        ++read;
    }
    // Keeps a missing or all-comment file from passing with nothing checked.
    EXPECT_GT(read, 0);
}

TEST(CoachData, EveryStartStateLineIsReadAndOnThePitch)
{
    std::ifstream in(kRoot + "/data/startstate.dat");
    ASSERT_TRUE(in);
    std::string line;
    bool own_first = false;
    bool ball = false;
    while (std::getline(in, line)) {
        const std::optional<StartStateMove> m = ParseStartStateLine(line);
        ASSERT_TRUE(m.has_value()) << line;
        EXPECT_TRUE(std::isfinite(m->x) && std::isfinite(m->y)) << line;
        // 52.5 and 34.0 are half the pitch's length and width, so each placed position must lie on
        // the pitch, its lines included.
        EXPECT_LE(std::fabs(m->x), 52.5) << line;
        EXPECT_LE(std::fabs(m->y), 34.0) << line;
        if (m->kind == StartStateMove::Player && m->own && m->unum == 1)
            own_first = true;
        if (m->kind == StartStateMove::Ball)
            ball = true;
    }
    EXPECT_TRUE(own_first && ball) << "the episode needs the left team's player 1 and the ball";
}

}  // namespace
