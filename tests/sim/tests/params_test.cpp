// The parameter messages, read back by the project's own parameter readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "core/params.h"
#include "core/random.h"
#include "serverlink/perceptron.h"
#include "simserver/paramreader.h"
#include "simserver/playerparam.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

namespace {

// name -> value from a reader's written configuration ("name: value").
std::map<std::string, std::string> Config(ParamReader& reader)
{
    std::ostringstream out;
    reader.writeConfig(out);
    std::map<std::string, std::string> values;
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto colon = line.find(": ");
        if (colon != std::string::npos)
            values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
}

// Maps the readers' "on"/"off" switches to 1 and 0 so they can be compared with announced numbers;
// any other text goes through strtod, so text with no leading number reads as 0.
double AsNumber(const std::string& text)
{
    if (text == "on")
        return 1;
    if (text == "off")
        return 0;
    return std::strtod(text.c_str(), nullptr);
}

// Routes ParamReader's report streams into out_ and err_ so each test can look for "Unrecognized"
// in err_; TearDown hands back nullptr for both so the static reader keeps no pointer to streams
// that die with the fixture.
class Reports : public ::testing::Test {
protected:
    void SetUp() override { ParamReader::setReportStreams(&out_, &err_); }
    void TearDown() override { ParamReader::setReportStreams(nullptr, nullptr); }
    std::ostringstream out_, err_;
};

}  // namespace

// Each item the server_param message announces must land in the reader: either in its written
// configuration or, for the names the configuration leaves out, in the member listed for it, equal
// within 1e-9.
TEST_F(Reports, ServerParamSetsEveryAnnouncedValue)
{
    const sim::Params p;
    ServerParam& sp = ServerParam::instance();
    // Resets the singleton first so values set by an earlier test cannot pass for parsed ones.
    sp.setDefaults();
    const std::string text = p.server_param_text();
    // rfind at position 0 returning 0 is a prefix check on the whole message.
    ASSERT_EQ(text.rfind("(server_param (", 0), 0u);
    // "(server_param " is 14 characters, so ParseOptions starts at the first inner "(" and never
    // sees the message's own name.
    sp.ParseOptions(text.c_str() + 14);
    EXPECT_EQ(err_.str().find("Unrecognized"), std::string::npos) << err_.str();
    const auto config = Config(sp);
    // The members the written configuration leaves out.
    const std::map<std::string, double> unwritten = {
        {"coach", sp.CoachMode},
        {"coach_w_referee", sp.CwRMode},
        {"control_radius", sp.ctlradius},
        {"effort_init", sp.effort_init},
        {"slow_down_factor", sp.slow_down_factor},
        {"synch_micro_sleep", sp.synch_micro_sleep},
        {"synch_offset", sp.synch_offset},
        {"visible_distance", sp.visdist},
        {"wind_none", sp.win_no},
    };
    // A name found in neither map stops the test. A name in both is checked against the written
    // configuration, so an "on" there compares as 1.
    for (const auto& [name, value] : p.server_items()) {
        const auto it = config.find(name);
        const auto member = unwritten.find(name);
        ASSERT_TRUE(it != config.end() || member != unwritten.end()) << name;
        EXPECT_NEAR(it != config.end() ? AsNumber(it->second) : member->second, value, 1e-9)
            << name;
    }
    // Restores defaults so later tests do not inherit the announced values.
    sp.setDefaults();
}

TEST_F(Reports, PlayerParamSetsEveryAnnouncedValue)
{
    const sim::Params p;
    PlayerParam& pp = PlayerParam::instance();
    const std::string text = p.player_param_text();
    ASSERT_EQ(text.rfind("(player_param (", 0), 0u);
    // "(player_param " is also 14 characters, so the same offset skips the message name.
    pp.ParseOptions(text.c_str() + 14);
    EXPECT_EQ(err_.str().find("Unrecognized"), std::string::npos) << err_.str();
    const auto config = Config(pp);
    // These two are read through accessors because the written configuration has no line for them.
    const std::map<std::string, double> unwritten = {{"pt_max", pp.ptMax()},
                                                     {"random_seed", pp.randomSeed()}};
    for (const auto& [name, value] : p.player_items()) {
        const auto it = config.find(name);
        const auto member = unwritten.find(name);
        ASSERT_TRUE(it != config.end() || member != unwritten.end()) << name;
        EXPECT_NEAR(it != config.end() ? AsNumber(it->second) : member->second, value, 1e-9)
            << name;
    }
}

// Nine messages: server_param, player_param and the seven player types drawn with seed 3, all fed
// whole, names included, to the player's parser.
TEST_F(Reports, ThePlayerReadsAllNineMessages)
{
    sim::Params p = sim::Params::ForStep(20, 150);
    sim::Random random(3);
    const auto types = p.make_types(random, false);
    ASSERT_EQ(types.size(), 7u);
    Perceptron::sensory.Parse(p.server_param_text().c_str());
    Perceptron::sensory.Parse(p.player_param_text().c_str());
    for (const auto& t : types)
        Perceptron::sensory.Parse(sim::PlayerTypeText(t).c_str());
    EXPECT_EQ(err_.str().find("Unrecognized"), std::string::npos) << err_.str();
    EXPECT_EQ(ServerParam::instance().sim_st, 20);
    EXPECT_EQ(ServerParam::instance().half_time, 150);  // in cycles once read
    for (const auto& t : types) {
        const PlayerType& read = wm::playertypes[t.id];
        // The player keeps the lower of the announced and the reachable speed.
        const double reachable = 100 * t.dash_power_rate * t.effort_max / (1 - t.player_decay);
        // The checked type gives reachable = 100 * 0.007494 * 0.9812 / (1 - 0.4554) ≈ 1.350, above
        // the announced 1.1956, so 1.1956 would be kept; a type with a lower reachable speed is
        // expected to be capped at it.
        EXPECT_NEAR(read.player_speed_max, std::min(t.player_speed_max, reachable), 1e-5) << t.id;
        EXPECT_NEAR(read.stamina_inc_max, t.stamina_inc_max, 1e-4) << t.id;
        EXPECT_NEAR(read.player_decay, t.player_decay, 1e-6) << t.id;
        EXPECT_NEAR(read.inertia_moment, t.inertia_moment, 1e-5) << t.id;
        EXPECT_NEAR(read.dash_power_rate, t.dash_power_rate, 1e-7) << t.id;
        EXPECT_NEAR(read.player_size, t.player_size, 1e-6) << t.id;
        EXPECT_NEAR(read.kickable_margin, t.kickable_margin, 1e-6) << t.id;
        EXPECT_NEAR(read.kick_rand, t.kick_rand, 1e-6) << t.id;
        EXPECT_NEAR(read.extra_stamina, t.extra_stamina, 1e-4) << t.id;
        EXPECT_NEAR(read.effort_max, t.effort_max, 1e-6) << t.id;
        EXPECT_NEAR(read.effort_min, t.effort_min, 1e-6) << t.id;
    }
    // The server singleton and the global player types are reset so later tests start from
    // defaults.
    ServerParam::instance().setDefaults();
    for (auto& type : wm::playertypes)
        type = PlayerType();
}

// ForStep(20, 150) gives these announced values: send_step is 30 while the other three steps are
// 20, and half_time is announced as 3 while half_cycles() gives 150; the plain defaults give 3000.
TEST(StepOption, ScalesTheAnnouncedStepsAndTheHalf)
{
    const sim::Params p = sim::Params::ForStep(20, 150);
    EXPECT_EQ(p.simulator_step, 20);
    EXPECT_EQ(p.send_step, 30);
    EXPECT_EQ(p.sense_body_step, 20);
    EXPECT_EQ(p.send_vi_step, 20);
    EXPECT_EQ(p.half_time, 3);
    EXPECT_EQ(p.half_cycles(), 150);
    const std::string text = p.server_param_text();
    // Each item is looked for as a substring, so only its presence in the message is checked, not
    // its order.
    for (const char* item : {"(simulator_step 20)", "(send_step 30)", "(sense_body_step 20)",
                             "(send_vi_step 20)", "(half_time 3)"})
        EXPECT_NE(text.find(item), std::string::npos) << item;
    EXPECT_EQ(sim::Params().half_cycles(), 3000);
}

// Plain is expected to print without an exponent and without trailing zeros, and to print negative
// zero as "0".
TEST(PlainNumbers, HaveNoExponentAndNoTrailingZeros)
{
    const std::pair<double, const char*> cases[] = {
        {0.00001, "0.00001"}, {4000, "4000"}, {-0.002, "-0.002"}, {-0.0, "0"}, {2.7, "2.7"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(sim::Plain(v), text);
}

// For 50 seeds, each of the seven drawn types stays within its range, type 0 keeps speed 1.0, and
// the derived fields follow linear rules.
TEST(Types, DrawsStayWithinTheirRanges)
{
    const sim::Params p;
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        sim::Random random(seed);
        const auto types = p.make_types(random, false);
        ASSERT_EQ(types.size(), 7u);
        EXPECT_EQ(types[0].player_speed_max, 1.0);
        for (const auto& t : types) {
            EXPECT_GE(t.player_speed_max, 1.0);
            EXPECT_LE(t.player_speed_max, 1.2);
            EXPECT_GE(t.dash_power_rate, 0.006);
            EXPECT_LE(t.dash_power_rate, 0.008);
            EXPECT_GE(t.player_decay, 0.4);
            EXPECT_LE(t.player_decay, 0.6);
            EXPECT_GE(t.kickable_margin, 0.7);
            EXPECT_LE(t.kickable_margin, 0.9);
            EXPECT_GE(t.extra_stamina, 0.0);
            EXPECT_LE(t.extra_stamina, 100.0);
            // dash_power_rate is announced with six decimals.
            EXPECT_NEAR(t.stamina_inc_max, 45 - (t.dash_power_rate - 0.006) * 10000, 0.006);
            // E.g. decay 0.5 gives inertia 5 + 25 * 0.1 = 7.5; margin 0.8 gives kick_rand 0.05;
            // extra 50 gives effort_max 0.9 and effort_min 0.5.
            EXPECT_NEAR(t.inertia_moment, 5 + 25 * (t.player_decay - 0.4), 1e-3);
            EXPECT_NEAR(t.kick_rand, 0.5 * (t.kickable_margin - 0.7), 1e-5);
            EXPECT_NEAR(t.effort_max, 1 - 0.002 * t.extra_stamina, 1e-5);
            EXPECT_NEAR(t.effort_min, 0.6 - 0.002 * t.extra_stamina, 1e-5);
            EXPECT_EQ(t.player_size, 0.3);
        }
    }
    // Two generators with the same seed must give identical text for type 3.
    sim::Random a(9), b(9);
    EXPECT_EQ(sim::PlayerTypeText(p.make_types(a, false)[3]),
              sim::PlayerTypeText(p.make_types(b, false)[3]));
    sim::Random c(9);
    // With true, every type's text after its first 18 characters must match the default type's.
    for (const auto& t : p.make_types(c, true))
        EXPECT_EQ(sim::PlayerTypeText(t).substr(18),
                  sim::PlayerTypeText(p.default_type()).substr(18));
}

TEST(Types, TheCheckedType)
{
    const sim::Params p;
    sim::TypeDraw d;
    d.speed = 0.1956;
    d.dash_rate = 0.001494;
    d.decay = 0.0554;
    d.margin = 0.129;
    d.extra = 9.4;
    // The draw is added to the base values: speed 1 + 0.1956, dash rate 0.006 + 0.001494 =
    // 0.007494, stamina 45 - 0.001494 * 10000 = 30.06, inertia 5 + 25 * 0.0554 = 6.385, kick_rand
    // 0.5 * 0.129 = 0.0645, efforts 1 and 0.6 minus 0.002 * 9.4 = 0.0188.
    const sim::PlayerType t = p.derive_type(1, d);
    EXPECT_NEAR(t.player_speed_max, 1.1956, 1e-9);
    EXPECT_NEAR(t.dash_power_rate, 0.007494, 1e-9);
    EXPECT_NEAR(t.stamina_inc_max, 30.06, 1e-9);
    EXPECT_NEAR(t.player_decay, 0.4554, 1e-9);
    EXPECT_NEAR(t.inertia_moment, 6.385, 1e-9);
    EXPECT_NEAR(t.kickable_margin, 0.829, 1e-9);
    EXPECT_NEAR(t.kick_rand, 0.0645, 1e-9);
    EXPECT_NEAR(t.effort_max, 0.9812, 1e-9);
    EXPECT_NEAR(t.effort_min, 0.5812, 1e-9);
}
