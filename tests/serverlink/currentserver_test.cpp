// A server of today through the player's parsers: its parameter messages, its eighteen
// player types, its sense_body and its later referee words; and the player-type handling
// with seven and with eighteen announced types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "serverlink/perceptron.h"
#include "serverlink/sensory.h"
#include "simserver/paramreader.h"
#include "simserver/playerparam.h"
#include "simserver/serverparam.h"
#include "support/currentserver.h"
#include "support/decisionlog.h"
#include "support/diagnostics.h"
#include "support/player/scenario.h"
#include "worldmodel/worldmodel.h"

using testsupport::Diagnostics;

namespace {

// strtod reads the leading number of the text and ignores whatever follows it; text with no number
// gives 0.
double Number(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// A fresh parameter set of either kind with its tables open to the test: it tells for
// every item of a message whether the set keeps it and checks the value kept.
template <class Set>
class Probe : public Set {
public:
    // How many items the set keeps; every kept value must equal the text's.
    int ExpectKept(const std::string& message)
    {
        int kept = 0;
        // Each name and value pair of the message is looked up in the set's tables in a fixed
        // order: int, double, on/off, bool, then string. The first table that holds the name
        // decides how the value is compared.
        for (const auto& [name, value] : testsupport::ParameterItems(message)) {
            if (auto i = this->int_map.find(name); i != this->int_map.end()) {
                EXPECT_EQ(*i->second.M_data, std::atoi(value.c_str())) << name;
            } else if (auto d = this->double_map.find(name); d != this->double_map.end()) {
                EXPECT_NEAR(*d->second.M_data, Number(value), 1e-9) << name;
            } else if (auto o = this->onoff_map.find(name); o != this->onoff_map.end()) {
                // On/off and bool items count as true only for the exact text "1"; any other text
                // is expected to be false.
                EXPECT_EQ(*o->second.M_data, value == "1") << name;
            } else if (auto b = this->bool_map.find(name); b != this->bool_map.end()) {
                EXPECT_EQ(*b->second.M_data, value == "1") << name;
            } else if (auto s = this->str_map.find(name); s != this->str_map.end()) {
                EXPECT_EQ(*s->second.M_data, value) << name;
            } else {
                // Items that no table holds are skipped and not counted, so the count is the
                // number of kept items, not the message's length.
                continue;
            }
            ++kept;
        }
        return kept;
    }
};

class CurrentServer : public ::testing::Test {
protected:
    // Reports from ParamReader go to this fixture's streams, so a test can check that reading
    // printed nothing.
    void SetUp() override { ParamReader::setReportStreams(&out_, &err_); }
    void TearDown() override
    {
        // The report streams are cleared before the fixture's streams go away, so the reader is
        // not left pointing at them.
        ParamReader::setReportStreams(nullptr, nullptr);
        ServerParam::instance().setDefaults();
        // Seven types with pt_max 3 are announced again, so the next test starts from the type
        // count of the older setup.
        Parse("(player_param (player_types 7)(pt_max 3))");
        for (auto& type : wm::playertypes)
            type = PlayerType();
        // The player and every opponent go back to type 0, so a type change made in one test does
        // not carry into the next.
        wm::Self.ChangeType(0);
        for (Player& p : wm::TheirTeam)
            p.ChangeType(0);
    }
    // Every message goes through the shared Perceptron::sensory, so it writes the global world
    // model that the tests read.
    static void Parse(const std::string& msg) { Perceptron::sensory.Parse(msg.c_str()); }
    // server_param, player_param and every player type, as the server sends them.
    std::string ReadParameters()
    {
        // Diagnostics returns what its function printed, so an empty result means no message was
        // complained about.
        return Diagnostics([] {
            Parse(testsupport::kCurrentServerParam);
            // player_param comes before the types because it sets how many type ids are accepted;
            // types beyond that count are dropped.
            Parse(testsupport::kCurrentPlayerParam);
            for (const std::string& type : testsupport::CurrentPlayerTypes())
                Parse(type);
        });
    }

    std::ostringstream out_, err_;
};

}  // namespace

TEST_F(CurrentServer, ParameterMessagesAreReadWithoutNoise)
{
    EXPECT_EQ(ReadParameters(), "");
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(out_.str(), "");

    // Every value a set keeps is the server's; the derived ones as the player derives them.
    Probe<ServerParam> server;
    // The offset skips the 14-character "(server_param " head, so ParseOptions sees only the items
    // of the message.
    server.ParseOptions(testsupport::kCurrentServerParam + 14);
    // This count only covers items whose name the set holds; the rest of the message is skipped.
    EXPECT_EQ(server.ExpectKept(testsupport::kCurrentServerParam), 175);
    // This is the shared instance that ReadParameters filled, not the probe.
    const ServerParam& sp = ServerParam::instance();
    EXPECT_EQ(sp.stamina_max, 8000);
    EXPECT_EQ(sp.game_log_version, 5);
    EXPECT_EQ(sp.log_date_format, "%Y%m%d%H%M%S-");
    EXPECT_NEAR(sp.M_tackle_dist, 2.0, 1e-12);
    EXPECT_NEAR(sp.pspeed_max, 1.0, 1e-6);  // 0.006 x 100 / (1 - 0.4) limits 1.05
    // The kickable area is derived as kickable margin plus 0.085 plus player size, the same sum
    // that is checked for each player type.
    EXPECT_NEAR(sp.kickable_area, 0.7 + 0.085 + 0.3, 1e-9);

    Probe<PlayerParam> player;
    player.ParseOptions(testsupport::kCurrentPlayerParam + 14);
    EXPECT_EQ(player.ExpectKept(testsupport::kCurrentPlayerParam), 23);
    // The world model's type count follows the eighteen announced types, while the older setup
    // announces seven.
    EXPECT_EQ(PlayerParam::instance().playerTypes(), 18);
    EXPECT_EQ(PlayerParam::instance().ptMax(), 1);
    EXPECT_EQ(wm::PlayerTypeCount(), 18);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(CurrentServer, EighteenPlayerTypesAreHeldWithTheirValues)
{
    ASSERT_EQ(ReadParameters(), "");
    const std::vector<std::string>& lines = testsupport::CurrentPlayerTypes();
    // The test relies on the i-th type message carrying id i; the check on "id" below confirms
    // that order.
    ASSERT_EQ(lines.size(), 18u);
    for (std::size_t id = 0; id < lines.size(); ++id) {
        const PlayerType& t = wm::playertypes[id];
        for (const auto& [name, value] : testsupport::ParameterItems(lines[id])) {
            // Values are compared as floats because the type's fields are floats.
            const float v = static_cast<float>(Number(value));
            if (name == "id") {
                EXPECT_EQ(std::atoi(value.c_str()), static_cast<int>(id));
            } else if (name == "player_speed_max") {
                // The lower of the announced and the reachable speed.
                EXPECT_NEAR(
                    t.player_speed_max,
                    std::min(v, 100 * t.dash_power_rate * t.effort_max / (1 - t.player_decay)),
                    1e-5)
                    << id;
            } else if (name == "stamina_inc_max") {
                // stamina_inc_max and extra_stamina are compared within 1e-4 rather than to the
                // last bits of a float.
                EXPECT_NEAR(t.stamina_inc_max, v, 1e-4) << id;
            } else if (name == "player_decay") {
                EXPECT_FLOAT_EQ(t.player_decay, v) << id;
            } else if (name == "inertia_moment") {
                EXPECT_FLOAT_EQ(t.inertia_moment, v) << id;
            } else if (name == "dash_power_rate") {
                EXPECT_FLOAT_EQ(t.dash_power_rate, v) << id;
            } else if (name == "player_size") {
                EXPECT_FLOAT_EQ(t.player_size, v) << id;
            } else if (name == "kickable_margin") {
                EXPECT_FLOAT_EQ(t.kickable_margin, v) << id;
            } else if (name == "kick_rand") {
                EXPECT_FLOAT_EQ(t.kick_rand, v) << id;
            } else if (name == "extra_stamina") {
                EXPECT_NEAR(t.extra_stamina, v, 1e-4) << id;
            } else if (name == "effort_max") {
                EXPECT_FLOAT_EQ(t.effort_max, v) << id;
            } else if (name == "effort_min") {
                EXPECT_FLOAT_EQ(t.effort_min, v) << id;
            }
        }
        // Each type's kickable area is derived from its own size and margin, whatever the message
        // says.
        EXPECT_NEAR(t.kickable_area, t.player_size + t.kickable_margin + 0.085f, 1e-6) << id;
    }
}

namespace {

// One announcement of the server, what it sends of types, and what becomes of a type
// change of the player itself and of a coach's type code for an opponent.
struct TypeCase {
    // The name also becomes the test name of the instance.
    const char* name;
    int announced;
    int self_type;       // change_player_type of the own number to this type
    bool self_changes;   // taken, or dropped with a diagnostic
    int code;            // the coach's type code heard
    int opponent_index;  // the opponent it names (-1: dropped)
    // This is only read when opponent_index is 0 or above.
    int opponent_type;
};

class AnnouncedTypes : public CurrentServer, public ::testing::WithParamInterface<TypeCase> {};

std::string PlayerParamOf(int announced)
{
    // pt_max 1 goes with more than seven types and 3 with seven, as in the two setups that
    // TearDown and the parameter messages produce.
    return "(player_param (player_types " + std::to_string(announced) + ")(pt_max " +
           (announced > 7 ? "1" : "3") + "))";
}

}  // namespace

TEST_P(AnnouncedTypes, TypeIdsAreUsedBelowTheAnnouncedNumberOnly)
{
    const TypeCase& c = GetParam();
    // The own number 4 is the one named in change_player_type below.
    Agent::MyNumber = 4;
    wm::situation.MySide = 'l';
    wm::situation.TheirSide = 'r';
    Parse(testsupport::kCurrentServerParam);
    Parse(PlayerParamOf(c.announced));
    ASSERT_EQ(wm::PlayerTypeCount(), c.announced);
    std::string dropped;
    // All eighteen type messages are sent whatever the announced count, so the ones beyond it must
    // be dropped here.
    dropped = Diagnostics([&] {
        for (const std::string& type : testsupport::CurrentPlayerTypes())
            Parse(type);
    });
    // The types beyond the announced ones are dropped, one diagnostic each.
    EXPECT_EQ(dropped.empty(), c.announced >= 18) << dropped;
    for (int id = c.announced; id < 18; ++id) {
        // The trailing space keeps "player_type 1 " from matching the diagnostic for type 17.
        EXPECT_NE(dropped.find("player_type " + std::to_string(id) + " "), std::string::npos) << id;
        // A dropped type leaves its table entry at the default value.
        EXPECT_EQ(wm::playertypes[id].kickable_margin, PlayerType().kickable_margin) << id;
    }

    const PlayerType& wanted = wm::playertypes[c.self_type];
    // Saved so that a dropped change can be shown to leave the player's values untouched.
    const float before = wm::Self.kickable_area;
    const std::string change =
        Diagnostics([&] { Parse("(change_player_type 4 " + std::to_string(c.self_type) + ")"); });
    if (c.self_changes) {
        EXPECT_EQ(change, "");
        EXPECT_FLOAT_EQ(wm::Self.kickable_area, wanted.kickable_area);
        EXPECT_FLOAT_EQ(wm::Self.player_decay, wanted.player_decay);
        EXPECT_FLOAT_EQ(wm::Self.effort_max, wanted.effort_max);
    } else {
        EXPECT_NE(change.find("dropped"), std::string::npos);
        EXPECT_FLOAT_EQ(wm::Self.kickable_area, before);
    }

    // The log records every channel from here on, so the coach message's effect can be counted
    // below.
    testsupport::DecisionLog log(testsupport::DecisionLog::Channels::All);
    Parse("(hear 10 online_coach_left (define (definea \"O\" (htype " + std::to_string(c.code) +
          "))))");
    // The code is (11 + opponent index) × types per player + type. With eighteen types, 261 is 14
    // × 18 + 9, so opponent 3 gets type 9. With seven types, 119 is 14 × 8 + 7, and type 7 is not
    // below 7, so the code is dropped. A code of 22 × stride names no opponent.
    if (c.opponent_index >= 0) {
        const Player& opponent = wm::TheirTeam[c.opponent_index];
        EXPECT_FLOAT_EQ(opponent.kickable_area, wm::playertypes[c.opponent_type].kickable_area);
        // The log names the opponent as index + 12, so opponent 3 appears as "(c)opp 15 type 9".
        EXPECT_EQ(log.Count("(c)opp " + std::to_string(c.opponent_index + 12) + " type " +
                            std::to_string(c.opponent_type)),
                  1);
    } else {
        EXPECT_EQ(log.Count("(c)type code " + std::to_string(c.code) + " dropped"), 1);
    }
}

// With seven types the codes are those of eight per player, as before; with eighteen the
// stride is eighteen, and type 9 of opponent 4 is (11 + 3) x 18 + 9.
INSTANTIATE_TEST_SUITE_P(
    SevenAndEighteen, AnnouncedTypes,
    ::testing::Values(TypeCase{"Seven", 7, 5, true, (11 + 3) * 8 + 5, 3, 5},
                      TypeCase{"SevenTypeNineDropped", 7, 9, false, (11 + 3) * 8 + 7, -1, 0},
                      TypeCase{"SevenCodeBeyondTheTeam", 7, 6, true, 22 * 8, -1, 0},
                      TypeCase{"Eighteen", 18, 9, true, (11 + 3) * 18 + 9, 3, 9},
                      TypeCase{"EighteenLastType", 18, 17, true, (11 + 10) * 18 + 17, 10, 17},
                      TypeCase{"EighteenCodeBeyondTheTeam", 18, 0, true, 22 * 18, -1, 0}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST_F(CurrentServer, AnnouncedNumbersOutsideTheTableAreBoundedWithADiagnostic)
{
    // An announced count of 40 is beyond the table, so it is bounded to the table's size and the
    // number is reported.
    std::string said = Diagnostics([] { Parse("(player_param (player_types 40))"); });
    EXPECT_NE(said.find("40 player types"), std::string::npos) << said;
    EXPECT_EQ(wm::PlayerTypeCount(), wm::kMaxPlayerTypes);
    // Zero is not taken either: it is reported, and the count stays at the table's size.
    said = Diagnostics([] { Parse("(player_param (player_types 0))"); });
    EXPECT_NE(said.find("0 player types"), std::string::npos) << said;
    EXPECT_EQ(wm::PlayerTypeCount(), wm::kMaxPlayerTypes);
    // The last id of the bound is taken, the next one dropped.
    Parse("(player_param (player_types 40))");
    said = Diagnostics([] {
        Parse("(player_type (id 31)(player_speed_max 1)(stamina_inc_max 40)(player_decay 0.5)"
              "(inertia_moment 7)(dash_power_rate 0.007)(player_size 0.3)(kickable_margin 0.9)"
              "(kick_rand 0.1)(extra_stamina 10)(effort_max 0.9)(effort_min 0.5))");
        // Id 32 carries only one item; it is dropped for its id, not for the fields it lacks.
        Parse("(player_type (id 32)(player_speed_max 1))");
    });
    // The last id inside the bound keeps what its message said.
    EXPECT_FLOAT_EQ(wm::playertypes[31].kickable_margin, 0.9f);
    EXPECT_NE(said.find("player_type 32 "), std::string::npos) << said;
}

TEST_F(CurrentServer, SenseBodyOfTodayIsReadAsBefore)
{
    wm::situation.MySide = 'l';
    // A Sensory of its own is used, and its record is looked up by the message's cycle, 57.
    Sensory s;
    s.Parse(testsupport::kCurrentSenseBody);
    ASSERT_TRUE(s.SensedInfKnown(57));
    const SenseBodyInfo& r = s.GetSenseBodyInfo(57);
    EXPECT_EQ(r.view_width, VW_Wide);
    EXPECT_EQ(r.view_quality, VQ_Low);
    EXPECT_FLOAT_EQ(r.stamina, 6543.5f);
    EXPECT_FLOAT_EQ(r.effort, 0.9f);
    EXPECT_FLOAT_EQ(r.speed, 0.42f);
    EXPECT_FLOAT_EQ(r.speed_dir, -30);
    EXPECT_FLOAT_EQ(r.head_angle, 45);
    EXPECT_EQ(r.kick_count, 3);
    EXPECT_EQ(r.dash_count, 20);
    EXPECT_EQ(r.turn_count, 7);
    EXPECT_EQ(r.say_count, 1);
    EXPECT_EQ(r.turn_neck_count, 9);
    EXPECT_EQ(r.arm_movable, 2);
    EXPECT_EQ(r.arm_expires, 3);
    EXPECT_FLOAT_EQ(r.arm_target.x, 10);
    EXPECT_FLOAT_EQ(r.arm_target.y, -5);
    EXPECT_EQ(r.arm_count, 4);
    EXPECT_EQ(r.focus_target, 7);
    EXPECT_EQ(r.focus_count, 2);
    EXPECT_EQ(r.tackle_expires, 0);
    EXPECT_EQ(r.tackle_count, 1);
}

TEST_F(CurrentServer, LaterRefereeWordsChangeNothing)
{
    Situation& s = wm::situation;
    for (const std::string& word : testsupport::CurrentRefereeWords()) {
        for (const char side : {'l', 'r'}) {
            // A fresh scene is used for each word and side, so one call cannot affect the next.
            testsupport::Scenario scene(100, side, 3);
            s.PlayMode = 17;
            // -1 marks no mode change, so a change in this cycle would show as LastModeChange
            // equal to CurrentTime.
            s.LastModeChange = -1;
            // Reported as an unknown call, as before, and nothing starts.
            Diagnostics([&] { Parse("(hear 100 referee " + word + ")"); });
            // The heard call only takes effect when the mode is updated, so the checks follow this
            // step.
            s.UpdateMode();
            EXPECT_EQ(s.PlayMode, 17) << word;
            EXPECT_NE(s.LastModeChange, s.CurrentTime) << word;
        }
    }
}
