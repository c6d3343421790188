// A server of today through the coach's reception and its type choice: the parameter
// messages and eighteen player types with their later fields, the later referee words, and
// the choice of types under pt_max 1.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coach/playerselect.h"
#include "receptiontest.h"
#include "simserver/paramreader.h"
#include "simserver/playerparam.h"
#include "simserver/serverparam.h"
#include "support/currentserver.h"

using receptiontest::B;
using receptiontest::P;
using receptiontest::Sight;

namespace {

// The coach's parameter set, fresh.
class CoachServerParam : public ServerParam {
public:
    CoachServerParam() { useCoachParamSet(); }
};

class CurrentServer : public receptiontest::Fixture {
protected:
    CurrentServer() { ParamReader::setReportStreams(&out_, &err_); }
    ~CurrentServer() override { ParamReader::setReportStreams(nullptr, nullptr); }

    // The start-up exchange of a current server.
    static std::vector<std::string> StartUp()
    {
        std::vector<std::string> lines = {"(init l ok)", testsupport::kCurrentServerParam,
                                          testsupport::kCurrentPlayerParam};
        for (const std::string& type : testsupport::CurrentPlayerTypes())
            lines.push_back(type);
        lines.push_back("(ok team_names (team l A) (team r B))");
        return lines;
    }

    std::ostringstream out_, err_;
};

}  // namespace

TEST_F(CurrentServer, ParametersAndEighteenTypesAreTakenWithoutNoise)
{
    Replay(StartUp());
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(agent.init_ok, 1);  // after the last of the eighteen types
    EXPECT_EQ(PlayerParam::instance().playerTypes(), 18);
    EXPECT_EQ(PlayerParam::instance().ptMax(), 1);
    ASSERT_EQ(MatchInf::playertypes.size(), 18u);
    const std::vector<std::string>& lines = testsupport::CurrentPlayerTypes();
    for (std::size_t id = 0; id < lines.size(); ++id) {
        std::map<std::string, double> v;
        for (const auto& [name, value] : testsupport::ParameterItems(lines[id]))
            v[name] = std::stod(value);
        const MatchInf::player_type& t = MatchInf::playertypes[id];
        EXPECT_NEAR(t.player_decay, v["player_decay"], 1e-9) << id;
        EXPECT_NEAR(t.stamina_inc_max, v["stamina_inc_max"], 1e-9) << id;
        EXPECT_NEAR(t.inertia_moment, v["inertia_moment"], 1e-9) << id;
        EXPECT_NEAR(t.dash_power_rate, v["dash_power_rate"], 1e-12) << id;
        EXPECT_NEAR(t.player_size, v["player_size"], 1e-9) << id;
        EXPECT_NEAR(t.kickable_margin, v["kickable_margin"], 1e-9) << id;
        EXPECT_NEAR(t.kick_rand, v["kick_rand"], 1e-9) << id;
        EXPECT_NEAR(t.extra_stamina, v["extra_stamina"], 1e-9) << id;
        EXPECT_NEAR(t.effort_max, v["effort_max"], 1e-9) << id;
        EXPECT_NEAR(t.effort_min, v["effort_min"], 1e-9) << id;
        EXPECT_LE(t.player_speed_max, v["player_speed_max"] + 1e-9) << id;
    }
}

TEST_F(CurrentServer, TheCoachSetKeepsItsValuesAndPassesOverTheRestSilently)
{
    CoachServerParam set;
    set.ParseOptions(testsupport::kCurrentServerParam + 14);
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(set.stamina_max, 8000);
    EXPECT_EQ(set.game_log_version, 5);
    EXPECT_DOUBLE_EQ(set.recover_init, 1);  // not the coach's: passed over, the default kept
    EXPECT_DOUBLE_EQ(set.pen_dist_x, 42.5);
    // A name that no server documents is still reported.
    set.ParseOptions("(no_such_parameter 3)");
    EXPECT_EQ(err_.str(), "Unrecognized parameter on parse options: no_such_parameter\n");
}

TEST_F(CurrentServer, LaterRefereeWordsChangeNoPlayMode)
{
    std::vector<std::string> lines = StartUp();
    lines.push_back(Sight(5, {B(0, 0), P("A", 1, -50, 0)}));
    lines.push_back("(hear 5 referee play_on)");
    Replay(lines);
    const int mode = agent.PlayMode();
    for (const std::string& word : testsupport::CurrentRefereeWords()) {
        Replay({"(hear 6 referee " + word + ")"});
        EXPECT_EQ(agent.PlayMode(), mode) << word;
    }
    EXPECT_EQ(err_.str(), "");
}

namespace {

// The choice over the eighteen types of the fixture.
class CurrentTypeChoice : public CurrentServer {
protected:
    std::vector<std::pair<int, int>> Choose(int pt_max)
    {
        Replay(StartUp());
        std::vector<std::pair<int, int>> changes;
        rcc::ChoosePlayerTypes(
            pt_max, [&changes](int unum, int type) { changes.emplace_back(unum, type); });
        return changes;
    }
};

}  // namespace

TEST_F(CurrentTypeChoice, WithPtMaxOneNoTypeGoesToTwoPlayers)
{
    const auto changes = Choose(1);
    std::map<int, int> given;
    std::map<int, int> numbers;
    for (const auto& [unum, type] : changes) {
        EXPECT_NE(unum, 1);
        EXPECT_GT(type, 0);
        EXPECT_LT(type, 18);
        EXPECT_EQ(++given[type], 1) << "type " << type << " to a second player, " << unum;
        EXPECT_EQ(++numbers[unum], 1) << unum;
    }
    // Number 9 keeps the spurt role's first choice; number 2 takes the fast_stamina role's
    // next best when that one went to 9, and number 4 a further one, if one is left.
    const rcc::TypeMask none;
    EXPECT_EQ(changes.at(0),
              std::make_pair(9, rcc::htype_spurt.SelectType(MatchInf::playertypes, none)));
    ASSERT_EQ(numbers.count(2), 1u);
}

TEST_F(CurrentTypeChoice, WithPtMaxThreeTwoAndFourShareTheFirstChoice)
{
    const auto changes = Choose(3);
    std::map<int, int> type_of;
    std::map<int, int> given;
    for (const auto& [unum, type] : changes) {
        type_of[unum] = type;
        EXPECT_LE(++given[type], 3) << type;
    }
    const rcc::TypeMask none;
    const int fast_stamina = rcc::htype_fast_stamina.SelectType(MatchInf::playertypes, none);
    const int spurt = rcc::htype_spurt.SelectType(MatchInf::playertypes, none);
    ASSERT_NE(fast_stamina, 0);
    ASSERT_NE(spurt, 0);
    EXPECT_EQ(type_of[9], spurt);
    // Within the limit of three, whether or not 9 holds the same type.
    EXPECT_EQ(type_of[2], fast_stamina);
    EXPECT_EQ(type_of[4], fast_stamina);
}
