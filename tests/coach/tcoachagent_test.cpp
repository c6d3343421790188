/*
 * Tests how the online coach encodes what it tells players: a coordinate as two printable
 * characters, every position of a cycle as one freeform message, pending player types as a
 * coach-language define, and trained nets as a formation message. The Announcements fixture
 * empties the shared match history, routes each say into a keeping source through
 * WorldModel::matchsrc and captures the console. Agent opens the two maps of pending type changes
 * to the tests. Encoded text is checked by parsing it back with the coach-language parser and
 * decoding coordinates with the players' own demapping.
 */
#include "coach/tcoachagent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "coach/global.h"
#include "coach/matchlog.h"
#include "coachtest.h"
#include "foundation/bpn.h"
#include "receptiontest.h"
#include "serverlink/audiodatamap.h"
#include "simserver/clangaction.h"
#include "simserver/clangdef.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangfreeformmsg.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/coach_lang_par.h"
#include "simserver/playerparam.h"

namespace {

// The values of the characters of a text.
std::vector<int> Values(const std::string& text)
{
    std::vector<int> values;
    // Uses the players' table to read characters back, so the coach's output is checked against
    // what a reader gets.
    for (const char c : text)
        values.push_back(AudioDatamap::map_from_printablechar(c));
    return values;
}

// The message that the coach-language parser builds from text when it is of the kind
// Kind; null otherwise.
template <class Kind>
const Kind* Parsed(ruda::clang::MsgBuilder& builder, const std::string& text)
{
    // The builder keeps the parsed message, so the returned pointer is valid only while that
    // builder lives. A parse error, or a message of another kind, gives null.
    ruda::clang::Parser parser(builder);
    if (parser.parse(text.c_str()) != 0 || builder.getMsg() == nullptr)
        return nullptr;
    // The visitor reports the message's dynamic kind, and the static_cast below is taken only when
    // that kind matches.
    ruda::clang::Msg::ConstTypeExtractor kind;
    builder.getMsg()->accept(kind);
    return kind.isTypeOf<const Kind*>() ? static_cast<const Kind*>(builder.getMsg()) : nullptr;
}

std::string Coded(float coordinate)
{
    // Zero-filled, so the two coded characters are followed by a terminator.
    char out[3] = {};
    CMapping::DualByteMap(coordinate, out);
    return out;
}

TEST(CMapping, CoordinatesInTwoCharactersLowBitsFirst)
{
    struct Case {
        float coordinate;
        int low;
        int high;
    } cases[] = {{-52.5f, 51, 23}, {34.0f, 20, 37},  {52.5f, 13, 40},
                 {-34.0f, 44, 26}, {-0.05f, 0, 32},  {0.0f, 0, 32},
                 {0.7f, 7, 32},    {204.7f, 63, 63}, {-204.8f, 0, 0}};
    for (const Case& c : cases) {
        // The pairs agree with a 12-bit code: the coordinate in tenths, truncated toward zero,
        // plus 2048, split into the low six bits and then the high six. For example, -52.5 gives
        // -525 + 2048 = 1523 = 23 x 64 + 51. -0.05 truncates to 0 and gives 2048 = 32 x 64, and
        // 204.7 gives 4095.
        EXPECT_EQ(Values(Coded(c.coordinate)), (std::vector<int>{c.low, c.high})) << c.coordinate;
    }
    // A small negative value comes back as 0 rather than -0.1, because truncation goes toward
    // zero.
    EXPECT_FLOAT_EQ(AudioDatamap::DualByteDemap(Coded(-0.05f).c_str()), 0.0f);
    // A tenth of a metre, truncated toward zero.
    EXPECT_FLOAT_EQ(AudioDatamap::DualByteDemap(Coded(12.39f).c_str()), 12.3f);
    EXPECT_FLOAT_EQ(AudioDatamap::DualByteDemap(Coded(-12.39f).c_str()), -12.3f);
    EXPECT_EQ(CMapping::map_into_printablechar(-1), '_');
    EXPECT_EQ(CMapping::map_into_printablechar(72), '_');
    EXPECT_EQ(CMapping::map_into_printablechar(63), AudioDatamap::map_into_printablechar(63));
}

TEST(CMapping, CoordinatesBeyondTheCodableRangeAreClampedAndLogged)
{
    coachtest::CommandLog log;
    struct Case {
        float coordinate;
        int code;
    } cases[] = {{204.8f, 4095}, {1e9f, 4095}, {std::numeric_limits<float>::infinity(), 4095},
                 {-204.9f, 0},   {-1e9f, 0},   {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        // Codes are clamped to 0 and 4095. 204.8 would give 2048 + 2048 = 4096 and -204.9 would
        // give -1. Infinity clamps high and NaN clamps low.
        EXPECT_EQ(CMapping::CoordinateCode(c.coordinate), c.code) << c.coordinate;
    }
    EXPECT_EQ(log.Lines().size(), 6u);
    // Inside the range once truncated toward zero.
    EXPECT_EQ(CMapping::CoordinateCode(204.79f), 4095);
    EXPECT_EQ(CMapping::CoordinateCode(-204.85f), 0);
    EXPECT_EQ(CMapping::CoordinateCode(-204.8f), 0);
    EXPECT_EQ(log.Lines().size(), 6u);
}

// The online coach with its pending type changes open to the test.
class Agent : public TCoachAgent {
public:
    using TCoachAgent::mytypechanges;
    using TCoachAgent::opptypechanges;
};

class Announcements : public ::testing::Test {
protected:
    // Each test starts and ends with an empty shared history, and each say lands in source.sent in
    // order.
    Announcements()
    {
        receptiontest::ResetHistory();
        WorldModel::matchsrc = &source;
    }
    ~Announcements() override
    {
        // Cleared before source is destroyed, so the global never points at a dead object.
        WorldModel::matchsrc = nullptr;
        receptiontest::ResetHistory();
    }

    // The message of the only say sent, without "(say " and ")".
    std::string Said() const
    {
        EXPECT_EQ(source.sent.size(), 1u);
        // Returns early, so a wrong count fails the expectation without indexing past the vector.
        if (source.sent.size() != 1)
            return "";
        const std::string& s = source.sent[0];
        EXPECT_EQ(s.rfind("(say ", 0), 0u);
        return s.substr(5, s.size() - 6);
    }

    // A cycle with every player placed on a grid of exactly codable positions; players
    // of uniform number 4 are absent.
    static MatchInf::CycleInf& Cycle(int number)
    {
        MatchInf::CycleInf& c = MatchInf::matchlog.AddCycleInf(number);
        for (int team = 0; team < 2; ++team) {
            for (int k = 0; k < 11; ++k) {
                MatchInf::Player& p = c.teams[team].players[k];
                // Index 3, uniform number 4, is left unset in both teams, so the announcement must
                // code it as absent.
                if (k == 3)
                    continue;
                p.SetNormal();
                // Steps of 2.5, 3.5 and 5.5 plus the team's 0 or 1 keep each coordinate a whole
                // number of tenths, so decoding returns it exactly.
                p.pos = TVector<float>(team == 0 ? -40.0f + 2.5f * k : 40.0f - 3.5f * k,
                                       -30.0f + 5.5f * k + team);
            }
        }
        // Puts the left team's player 1 on the corner (-52.5, 34), the extreme codable position on
        // the pitch.
        c.teams[0].players[0].pos = TVector<float>(-52.5f, 34.0f);
        c.ball.pos = TVector<float>(12.5f, -7.5f);
        return c;
    }

    // The 23 positions of an announcement as a player decodes them.
    static std::vector<TVector<float>> Decode(const std::string& text)
    {
        std::vector<TVector<float>> positions;
        // Skips the letter and the side character, then reads x and y from two characters each. 94
        // characters give (94 - 2) / 4 = 23 positions.
        for (std::size_t at = 2; at + 4 <= text.size(); at += 4) {
            positions.emplace_back(AudioDatamap::DualByteDemap(text.c_str() + at),
                                   AudioDatamap::DualByteDemap(text.c_str() + at + 2));
        }
        return positions;
    }

    coachtest::KeepingSource source;
    coachtest::CapturedConsole console;
    Agent agent;
};

TEST_F(Announcements, PositionsOfCycle130FromTheLeft)
{
    const MatchInf::CycleInf& c = Cycle(130);
    EXPECT_TRUE(agent.AnnounceAllPosition(c));
    const std::string said = Said();

    // The say text is a freeform message of the coach language.
    ruda::clang::MsgBuilder builder;
    const auto* freeform = Parsed<ruda::clang::FreeformMsg>(builder, said);
    ASSERT_NE(freeform, nullptr) << said;
    const std::string text = freeform->getStr();
    EXPECT_EQ(said, "(freeform \"" + text + "\")");

    ASSERT_EQ(text.size(), 94u);
    EXPECT_EQ(text[0], 'a');
    EXPECT_EQ(AudioDatamap::map_from_printablechar(text[1]), 2);
    // The first position is own player 1 at (-52.5, 34): x gives 1523, and y gives 340 + 2048 =
    // 2388 = 37 x 64 + 20.
    EXPECT_EQ(Values(text.substr(2, 4)), (std::vector<int>{51, 23, 20, 37}));
    const std::vector<TVector<float>> positions = Decode(text);
    ASSERT_EQ(positions.size(), 23u);
    for (int k = 0; k < 11; ++k) {
        for (int team = 0; team < 2; ++team) {
            // Positions go by uniform number, own team first, so player k of team t sits at 2k + t
            // and the ball sits last, at 22.
            const TVector<float>& got = positions[2 * k + team];
            if (k == 3) {
                // Absent: the largest code, outside the pitch.
                EXPECT_EQ(text.substr(2 + 4 * (2 * k + team), 4), "))))");
                EXPECT_FLOAT_EQ(got.x, 204.7f);
                EXPECT_FLOAT_EQ(got.y, 204.7f);
            } else {
                EXPECT_NEAR(got.x, c.teams[team].players[k].pos.x, 1e-4) << k << " " << team;
                EXPECT_NEAR(got.y, c.teams[team].players[k].pos.y, 1e-4) << k << " " << team;
            }
        }
    }
    EXPECT_FLOAT_EQ(positions[22].x, 12.5f);
    EXPECT_FLOAT_EQ(positions[22].y, -7.5f);
    // Freeform says are counted apart from coach-language ones, so the clang count stays 0.
    EXPECT_EQ(agent.Freeforminf().count, 1);
    EXPECT_EQ(agent.Clanginf().count, 0);
    // Not shown on the console.
    EXPECT_EQ(console.text(), "");
}

TEST_F(Announcements, TheCoachOnTheRightSendsTheSameHistoryNegated)
{
    // On the right side the right team comes first and each coordinate is negated. Both coaches
    // thus send the picture as seen from their own side.
    WorldModel::SetSide(false);
    const MatchInf::CycleInf& c = Cycle(64);
    agent.AnnounceAllPosition(c);
    const std::string said = Said();
    const std::string text = said.substr(11, said.size() - 13);
    ASSERT_EQ(text.size(), 94u);
    EXPECT_EQ(AudioDatamap::map_from_printablechar(text[1]), 0);
    // The right coach's own player 1 first, then the left team's player 1 at
    // (-52.5, 34) as (52.5, -34).
    EXPECT_EQ(Values(text.substr(6, 4)), (std::vector<int>{13, 40, 44, 26}));
    const std::vector<TVector<float>> positions = Decode(text);
    for (int k = 0; k < 11; ++k) {
        if (k == 3)
            continue;
        EXPECT_NEAR(positions[2 * k].x, -c.teams[1].players[k].pos.x, 1e-4) << k;
        EXPECT_NEAR(positions[2 * k].y, -c.teams[1].players[k].pos.y, 1e-4) << k;
        EXPECT_NEAR(positions[2 * k + 1].x, -c.teams[0].players[k].pos.x, 1e-4) << k;
        EXPECT_NEAR(positions[2 * k + 1].y, -c.teams[0].players[k].pos.y, 1e-4) << k;
    }
    // Index 6 is own player 4, who is absent. It is still coded at the largest value, since
    // absence is not negated.
    EXPECT_EQ(text.substr(2 + 4 * 6, 4), "))))");
    EXPECT_FLOAT_EQ(positions[22].x, -12.5f);
    EXPECT_FLOAT_EQ(positions[22].y, 7.5f);
}

TEST_F(Announcements, TypesOfOpponentsFirstThenOwnPlayersInIndexOrder)
{
    // The maps run from player index to type and are announced in key order, opponents before own
    // players. Opponent codes agree with (11 + index) x 8 + type, and own codes with index x 8 +
    // type. So {0, 5} gives 93 and {3, 4} gives 28.
    agent.opptypechanges = {{9, 2}, {0, 5}, {4, 1}};
    agent.mytypechanges = {{3, 4}, {1, 0}};
    MatchInf::matchlog.AddCycleInf(77);
    // Makes cycle 77 current, which is the cycle that Htypesayinf records.
    WorldModel::cur_inf = MatchInf::matchlog.history.end() - 1;
    EXPECT_TRUE(agent.AnnounceHtypeInf(TCoachAgent::HtypeLimit));
    EXPECT_EQ(Said(), "(define (definea \"O\" (htype 93)) (definea \"O\" (htype 121)) "
                      "(definea \"O\" (htype 162)) (definea \"I\" (htype 8)) "
                      "(definea \"I\" (htype 28)))");
    // Announced entries leave the pending maps, so the next call finds nothing to say.
    EXPECT_TRUE(agent.opptypechanges.empty());
    EXPECT_TRUE(agent.mytypechanges.empty());
    EXPECT_EQ(agent.Htypesayinf().count, 1);
    EXPECT_EQ(agent.Htypesayinf().cycle, 77);
    EXPECT_EQ(agent.Clanginf().count, 1);

    // Nothing pending: nothing said.
    EXPECT_FALSE(agent.AnnounceHtypeInf(TCoachAgent::HtypeLimit));
    EXPECT_EQ(source.sent.size(), 1u);
    EXPECT_EQ(agent.Htypesayinf().count, 1);
}

TEST_F(Announcements, LimitTakesTheLowestOpponentsAndKeepsTheRestPending)
{
    for (int k = 0; k < 11; ++k)
        agent.opptypechanges[k] = k % 7;
    agent.mytypechanges = {{0, 1}};
    EXPECT_TRUE(agent.AnnounceHtypeInf(5));
    EXPECT_EQ(Said(), "(define (definea \"O\" (htype 88)) (definea \"O\" (htype 97)) "
                      "(definea \"O\" (htype 106)) (definea \"O\" (htype 115)) "
                      "(definea \"O\" (htype 124)))");
    EXPECT_EQ(agent.opptypechanges.size(), 6u);
    EXPECT_EQ(agent.opptypechanges.begin()->first, 5);
    // The limit is used up by opponents, so the own change stays pending.
    EXPECT_EQ(agent.mytypechanges.size(), 1u);
}

TEST_F(Announcements, TypesThatCannotBeCodedAreDroppedAndLogged)
{
    coachtest::CommandLog log;
    // Types 8, -1 and 12 are not coded, and index 11 belongs to no own player. Only opponent 2 of
    // type 3 is said, as 13 x 8 + 3 = 107.
    agent.opptypechanges = {{1, 8}, {2, 3}, {3, -1}};
    agent.mytypechanges = {{11, 2}, {4, 12}};
    EXPECT_TRUE(agent.AnnounceHtypeInf(TCoachAgent::HtypeLimit));
    EXPECT_EQ(Said(), "(define (definea \"O\" (htype 107)))");
    EXPECT_TRUE(agent.opptypechanges.empty());
    EXPECT_TRUE(agent.mytypechanges.empty());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 5u);  // four types not announced, then the say
    EXPECT_NE(lines[0].find("type 8 of player 1 not announced"), std::string::npos);

    // Only codes that cannot be announced: nothing said.
    agent.opptypechanges = {{0, 9}};
    // When every pending type is dropped, the call returns false and sends nothing.
    EXPECT_FALSE(agent.AnnounceHtypeInf(TCoachAgent::HtypeLimit));
    EXPECT_EQ(source.sent.size(), 1u);
}

TEST_F(Announcements, WithEighteenTypesEveryTypeIsCodedWithAStrideOfEighteen)
{
    // Changes the global player parameters. Only non-fatal checks come before the restore below,
    // so the restore runs even when one of them fails.
    PlayerParam::instance().ParseOptions("(player_types 18)(pt_max 1)");
    agent.opptypechanges = {{3, 9}, {10, 17}, {4, 18}};
    agent.mytypechanges = {{1, 17}};
    EXPECT_TRUE(agent.AnnounceHtypeInf(TCoachAgent::HtypeLimit));
    // (11 + 3) x 18 + 9, (11 + 10) x 18 + 17 and 1 x 18 + 17; type 18 was not announced.
    EXPECT_EQ(Said(), "(define (definea \"O\" (htype 261)) (definea \"O\" (htype 395)) "
                      "(definea \"I\" (htype 35)))");
    PlayerParam::instance().ParseOptions("(player_types 7)(pt_max 3)");
}

TEST_F(Announcements, FormationMessageOfElevenNetsAsThePlayersRestoreThem)
{
    rcc::FormationLearn& learn = agent.FormationLearner();
    EXPECT_FALSE(learn.IsMsgReady());
    // A net whose training diverged still goes out and fails only its own restore.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Feeds net 6 only NaN inputs, so its printed string contains nan and cannot be restored.
    for (int i = 0; i < 20; ++i)
        learn.learners[6].Add_data(nan, 0, 0, 0);
    learn.learners[6].BatchTrain();
    learn.PrepareMsg();
    EXPECT_TRUE(learn.IsMsgReady());

    agent.Say(learn.Msg());
    const std::string said = Said();
    ruda::clang::MsgBuilder builder;
    const auto* define = Parsed<ruda::clang::DefineMsg>(builder, said);
    ASSERT_NE(define, nullptr) << said;
    const auto& defs = define->getTokens();
    ASSERT_EQ(defs.size(), 11u);
    int k = 0;
    for (const ruda::clang::Def* def : defs) {
        EXPECT_EQ(def->getName(), "Formation-" + std::to_string(k));
        const auto* act = dynamic_cast<const ruda::clang::DefAct*>(def);
        ASSERT_NE(act, nullptr);
        const auto* named = dynamic_cast<const ruda::clang::ActNamed*>(act->getAction());
        ASSERT_NE(named, nullptr);
        const std::string& net = named->getName();
        // Each item of the name ends in one underscore. The count of 4 leading items, 17 numbers
        // and 2 transfer names makes 23.
        EXPECT_EQ(net.rfind("3_2_3_2_", 0), 0u) << net;
        EXPECT_EQ(net.substr(net.size() - 14), "tansig_tansig_") << net;
        std::size_t items = 0;
        for (const char c : net)
            items += c == '_';
        EXPECT_EQ(items, 4u + 17u + 2u) << net;
        BPN restored;
        const bool ok = restored.RestoreNetFromString(net.c_str());
        if (k == 6) {
            EXPECT_NE(net.find("nan"), std::string::npos) << net;
            EXPECT_FALSE(ok);
        } else {
            ASSERT_TRUE(ok) << net;
            std::ostringstream again;
            // Printing the restored net must reproduce the string, so the text carries the whole
            // net.
            restored.PrintSpecial(again);
            EXPECT_EQ(again.str(), net);
        }
        ++k;
    }
    EXPECT_EQ(agent.Clanginf().count, 1);

    // Marking the message said lowers the ready flag and raises the say count.
    learn.Said();
    EXPECT_FALSE(learn.IsMsgReady());
    EXPECT_EQ(learn.Getsaymsyinf().count, 1);
    // Rebuilt, not appended to.
    learn.PrepareMsg();
    EXPECT_EQ(learn.Msg().getTokens().size(), 11u);
}

}  // namespace
