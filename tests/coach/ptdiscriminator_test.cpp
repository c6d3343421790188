/*
 * Checks the player-type recogniser: PT_inf turns decay observations into a belief per type, a
 * leading type and a confidence, and PT_Discriminator holds one PT_inf per opponent and files each
 * PT_Evidence by its id. SetDecays rewrites the global type table that both read, so each test
 * sets it before a reset, and some change it afterwards on purpose. The replay tests drive the
 * whole reception: a start-up with three types, a reset of the recogniser once init_ok rises, then
 * sights whose moves and velocities give decay evidence that ends up as the types stored in the
 * history.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coach/matchlog.h"
#include "coach/ptdiscriminator.h"
#include "receptiontest.h"

using MatchInf::PT_Discriminator;
using MatchInf::PT_Evidence;
using MatchInf::PT_inf;
using receptiontest::B;
using receptiontest::P;
using receptiontest::Sight;
using receptiontest::StartUp;

namespace {

// Replaces the global type table with default entries whose only set field is the decay. Entry i
// becomes type i, so the vector's size is the number of types that a later Reset sees.
void SetDecays(const std::vector<double>& decays)
{
    MatchInf::playertypes.assign(decays.size(), MatchInf::player_type());
    for (std::size_t i = 0; i < decays.size(); ++i)
        MatchInf::playertypes[i].player_decay = decays[i];
}

// Builds one piece of evidence. Kind defaults to a decay observation; the tests also pass other
// kinds through it, and an unknown kind 7.
PT_Evidence Decay(int id, float value, int kind = PT_Evidence::Decay)
{
    PT_Evidence e;
    e.kind = kind;
    e.id = id;
    e.value = value;
    return e;
}

class TypeRecognition : public receptiontest::Fixture {
protected:
    // A reference to the recogniser inside the global match log. The fixture replaces that log
    // with a fresh one before each test, so every test starts with empty beliefs.
    PT_Discriminator& discriminator = MatchInf::matchlog.ptdiscriminator;
};

TEST_F(TypeRecognition, DecayObservationsMoveBeliefLeaderAndConfidence)
{
    // One observation, with the leading type and the confidence that must follow RecDecay of it.
    struct Step {
        float value;
        int best;
        float confidence;
    };
    // In the expected numbers a unique match starts at 0.25 and rises by 0.15 per matching
    // observation up to a ceiling of 0.99. Type 0 starts at 0.15. A decay shared by two types
    // starts at 0.125 and rises by 0.075, and one shared with type 0 starts at 0.075. Values
    // beyond the tolerance of every decay, such as 0.45 or 0.7, leave type 0 leading at confidence
    // 0.
    const struct {
        const char* name;
        std::vector<double> decays;
        std::vector<Step> steps;
    } cases[] = {
        {"unique match of type 1",
         {0.4, 0.5, 0.6},
         {{0.5f, 1, 0.25f},
          {0.5f, 1, 0.40f},
          {0.5f, 1, 0.55f},
          {0.5f, 1, 0.70f},
          {0.5f, 1, 0.85f},
          {0.5f, 1, 0.99f},
          {0.5f, 1, 0.99f}}},
        {"type 0 matches first", {0.4, 0.5, 0.6}, {{0.4f, 0, 0.15f}, {0.4f, 0, 0.30f}}},
        {"two types of equal decay",
         {0.4, 0.5, 0.5},
         {{0.5f, 1, 0.125f}, {0.5f, 1, 0.2f}, {0.5f, 1, 0.275f}}},
        {"equal decays with type 0", {0.5, 0.5, 0.6}, {{0.5f, 0, 0.075f}, {0.5f, 0, 0.15f}}},
        {"a new leader", {0.4, 0.5, 0.6}, {{0.4f, 0, 0.15f}, {0.5f, 1, 0.25f}}},
        {"a new leader of a shared decay", {0.4, 0.5, 0.5}, {{0.4f, 0, 0.15f}, {0.5f, 1, 0.125f}}},
        {"matches nothing", {0.4, 0.5, 0.6}, {{0.45f, 0, 0.0f}, {0.7f, 0, 0.0f}}},
        {"within the tolerance", {0.4, 0.5, 0.6}, {{0.5008f, 1, 0.25f}, {0.4992f, 1, 0.40f}}},
    };
    for (const auto& c : cases) {
        SetDecays(c.decays);
        PT_inf inf;
        // Reset sizes the belief to the type count, so it must follow SetDecays for the case.
        inf.Reset(static_cast<int>(c.decays.size()));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            inf.RecDecay(c.steps[i].value);
            EXPECT_EQ(inf.GetBestType(), c.steps[i].best) << c.name << ", step " << i;
            EXPECT_NEAR(inf.Getconfidence(), c.steps[i].confidence, 1e-6)
                << c.name << ", step " << i;
        }
    }
}

TEST_F(TypeRecognition, ALeaderOfHighConfidenceThatIsOvertakenDropsToHalfTheShare)
{
    SetDecays({0.4, 0.5, 0.6});
    PT_inf inf;
    inf.Reset(3);
    // Six matching observations bring type 1 to the 0.99 ceiling.
    for (int i = 0; i < 6; ++i)
        inf.RecDecay(0.5f);
    ASSERT_FLOAT_EQ(inf.Getconfidence(), 0.99f);
    int observations = 0;
    // Type 2 is fed until it takes the lead, and the cap of 100 stops the loop if it never does.
    // While type 1 still leads, its confidence must stay above 0.8. The takeover must need more
    // than one observation, and the new leader then holds 0.25, the share of a first unique match.
    while (inf.GetBestType() == 1 && observations < 100) {
        EXPECT_GT(inf.Getconfidence(), 0.8f);
        inf.RecDecay(0.6f);
        ++observations;
    }
    EXPECT_EQ(inf.GetBestType(), 2);
    EXPECT_GT(observations, 1);
    EXPECT_FLOAT_EQ(inf.Getconfidence(), 0.25f);
}

TEST_F(TypeRecognition, ClosenessFallsLinearlyOverTheTolerance)
{
    SetDecays({0.4, 0.5, 0.6});
    PT_inf inf;
    inf.Reset(3);
    // 0.5005 lies 0.0005 from type 1's decay. A closeness of 0.5 there puts zero closeness at an
    // offset of 0.001, and 0.4011 lies beyond that.
    inf.RecDecay(0.5005f);
    // Closeness 0.5 times the share 0.5 of a unique match.
    EXPECT_NEAR(inf.Belief()[1], 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(inf.Belief()[0], 0.0f);
    EXPECT_FLOAT_EQ(inf.Belief()[2], 0.0f);

    // No match leaves the belief of the reset.
    PT_inf fresh;
    fresh.Reset(3);
    fresh.RecDecay(0.4011f);
    EXPECT_EQ(fresh.Belief(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
}

TEST_F(TypeRecognition, ResetOfOneOpponentOrAllWithTheTypesKnownThen)
{
    // Before any reset, every opponent's belief is empty.
    for (int k = 0; k < 11; ++k)
        EXPECT_TRUE(discriminator.GetTypeInf(k).Belief().empty()) << k;
    SetDecays({0.4, 0.5, 0.6});
    // Reset(-1) gives all 11 opponents a belief of 1 per type, with type 0 leading at confidence
    // 0.
    discriminator.Reset(-1);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(discriminator.GetTypeInf(k).Belief(), (std::vector<float>(3, 1.0f))) << k;
        EXPECT_EQ(discriminator.GetTypeInf(k).GetBestType(), 0);
        EXPECT_FLOAT_EQ(discriminator.GetTypeInf(k).Getconfidence(), 0.0f);
    }

    // Evidence for opponent 4 (right 5 while the coach plays on the left), then a reset of
    // that opponent alone, with five types known by then.
    EXPECT_EQ(discriminator.AddEvidence(Decay(15, 0.6f)), 2);
    // AddEvidence answers the opponent's best type after the evidence is taken. Id 16 is opponent
    // 5.
    EXPECT_EQ(discriminator.AddEvidence(Decay(16, 0.5f)), 1);
    SetDecays({0.4, 0.5, 0.6, 0.7, 0.8});
    // Only opponent 4 takes the new table of five types. Opponent 5 keeps its three entries and
    // its lead of type 1.
    discriminator.Reset(4);
    EXPECT_EQ(discriminator.GetTypeInf(4).Belief(), (std::vector<float>(5, 1.0f)));
    EXPECT_EQ(discriminator.GetTypeInf(4).GetBestType(), 0);
    EXPECT_FLOAT_EQ(discriminator.GetTypeInf(4).Getconfidence(), 0.0f);
    EXPECT_EQ(discriminator.GetTypeInf(5).GetBestType(), 1);
    EXPECT_EQ(discriminator.GetTypeInf(5).Belief().size(), 3u);

    // Numbers that name no opponent change nothing.
    discriminator.Reset(11);
    discriminator.Reset(1000);
    EXPECT_EQ(discriminator.GetTypeInf(5).GetBestType(), 1);
    // Indices outside 0 to 10 answer an empty belief rather than any opponent's.
    EXPECT_TRUE(discriminator.GetTypeInf(11).Belief().empty());
    EXPECT_TRUE(discriminator.GetTypeInf(-1).Belief().empty());
}

TEST_F(TypeRecognition, EvidenceThatCannotCountChangesNothingAndAnswersZero)
{
    SetDecays({0.4, 0.5, 0.6});
    // Before the first reset the belief is empty.
    EXPECT_EQ(discriminator.AddEvidence(Decay(12, 0.5f)), 0);
    // Id 12 names opponent 1, whose belief stays empty because no reset has sized it.
    EXPECT_TRUE(discriminator.GetTypeInf(1).Belief().empty());

    discriminator.Reset(-1);
    // Ids -1, 22 and 1000 name no player, so they answer 0 after the reset as well.
    for (const int id : {-1, 22, 1000}) {
        EXPECT_EQ(discriminator.AddEvidence(Decay(id, 0.5f)), 0) << id;
    }
    // Dash and kick-area observations are taken but weigh nothing.
    EXPECT_EQ(discriminator.AddEvidence(Decay(12, 0.5f, PT_Evidence::Dash)), 0);
    EXPECT_EQ(discriminator.AddEvidence(Decay(12, 0.5f, PT_Evidence::Kickarea)), 0);
    EXPECT_EQ(discriminator.AddEvidence(Decay(12, 0.5f, 7)), 0);
    // After all of these, every belief is still the one the reset left.
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(discriminator.GetTypeInf(k).Belief(), (std::vector<float>(3, 1.0f))) << k;
        EXPECT_FLOAT_EQ(discriminator.GetTypeInf(k).Getconfidence(), 0.0f);
    }
}

TEST_F(TypeRecognition, ATypeTableThatChangedAfterTheResetIsWalkedOnlyWhereBothHaveEntries)
{
    SetDecays({0.4, 0.5, 0.6, 0.7, 0.8});
    discriminator.Reset(-1);
    // Shrunk: type 4 is no longer there, type 1 still is.
    SetDecays({0.4, 0.5});
    // 0.8 matches only type 4. The belief still has a slot for it, but the table no longer has the
    // type, so the evidence counts for nothing.
    EXPECT_EQ(discriminator.AddEvidence(Decay(11, 0.8f)), 0);
    EXPECT_FLOAT_EQ(discriminator.GetTypeInf(0).Getconfidence(), 0.0f);
    // 0.5 still matches type 1 in both. The confidence becomes 0.25, as for a unique match, while
    // the belief keeps its five entries.
    EXPECT_EQ(discriminator.AddEvidence(Decay(11, 0.5f)), 1);
    EXPECT_NEAR(discriminator.GetTypeInf(0).Getconfidence(), 0.25f, 1e-6);
    EXPECT_EQ(discriminator.GetTypeInf(0).Belief().size(), 5u);

    // Grown: the belief has no entry for the new types.
    SetDecays({0.4, 0.5});
    discriminator.Reset(-1);
    SetDecays({0.4, 0.5, 0.6, 0.7});
    // 0.7 matches type 3, which the two-entry belief has no slot for, so opponent 2 stays as
    // reset.
    EXPECT_EQ(discriminator.AddEvidence(Decay(13, 0.7f)), 0);
    EXPECT_EQ(discriminator.GetTypeInf(2).Belief(), (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(TypeRecognition, OwnPlayersAnswerTheCurrentCycleAndChangeNoBelief)
{
    SetDecays({0.4, 0.5, 0.6});
    discriminator.Reset(-1);
    // On each side, own and opponent are the two ids of uniform number 4: 3 and 14 with the coach
    // on the left, the other way round on the right.
    const struct {
        bool left;
        int own;
        int opponent;
    } sides[] = {{true, 3, 14}, {false, 14, 3}};
    for (const auto& s : sides) {
        WorldModel::SetSide(s.left);
        // While the history holds only the null cycle, the own player's type there is 0.
        WorldModel::cur_inf = MatchInf::matchlog.history.begin();
        EXPECT_EQ(discriminator.AddEvidence(Decay(s.own, 0.6f)), 0);

        // A stored cycle holds the own player at type 2. AddEvidence then answers that stored type
        // whatever the observed decay, and files nothing.
        MatchInf::CycleInf& cycle = MatchInf::matchlog.AddCycleInf(1);
        cycle.GetP(s.own).type = 2;
        cycle.GetP(s.opponent).type = 1;
        WorldModel::cur_inf = MatchInf::matchlog.history.begin() + 1;
        EXPECT_EQ(discriminator.AddEvidence(Decay(s.own, 0.4f)), 2);
        for (int k = 0; k < 11; ++k) {
            EXPECT_EQ(discriminator.GetTypeInf(k).Belief(), (std::vector<float>(3, 1.0f))) << k;
        }
        // The opponent is estimated, whatever the cycle holds for him.
        EXPECT_EQ(discriminator.AddEvidence(Decay(s.opponent, 0.4f)), 0);
        EXPECT_NEAR(discriminator.GetTypeInf(s.opponent % 11).Getconfidence(), 0.15f, 1e-6);
        // Clears the history and the type table, so both are built again before the other side is
        // tried.
        receptiontest::ResetHistory();
        SetDecays({0.4, 0.5, 0.6});
        discriminator.Reset(-1);
    }
}

// A replayed match whose start-up ends with the reset of the recogniser, as the online
// coach does it.
class TypeReplay : public TypeRecognition {
protected:
    // Replays the start-up and then the sights. All opponents are reset once, after the first
    // batch in which OnInitOk has fired, so the reset sees the three start-up types.
    std::vector<int> Run(const std::vector<std::string>& sights)
    {
        std::vector<std::string> lines = StartUp('l');
        lines.insert(lines.end(), sights.begin(), sights.end());
        bool reset = false;
        const int init_ok = agent.init_ok;
        return Replay(lines, [&] {
            if (agent.init_ok > init_ok && !reset) {
                discriminator.Reset(-1);
                reset = true;
            }
        });
    }
};

TEST_F(TypeReplay, AnOpponentInFreeMotionIsFiledAsHisTypeFromHisFirstEvidence)
{
    // Right 3 moves freely with the decay 0.5 of type 1; left 3, an own player, does the
    // same and keeps his type 0.
    // The velocity seen is the displacement into the cycle times the decay.
    const float moves[] = {0.0f, 0.6f, 0.3f, 0.9f, 0.45f, 1.0f, 0.5f};
    std::vector<std::string> sights;
    float x = 0.0f;
    for (int t = 1; t <= 7; ++t) {
        x += moves[t - 1];
        const float velocity = 0.5f * moves[t - 1];
        sights.push_back(
            Sight(t, {B(0, 0), P("B", 3, x, 5, velocity, 0), P("A", 3, x, -5, velocity, 0)}));
    }
    Run(sights);
    ASSERT_EQ(Stored(), 7u);
    // teams[1].players[2] is right 3, and teams[0].players[2] is left 3.
    EXPECT_EQ(At(1).teams[1].players[2].type, 0);
    for (std::size_t t = 2; t <= 7; ++t) {
        EXPECT_EQ(At(t).teams[1].players[2].type, 1) << "cycle " << t;
        EXPECT_EQ(At(t).teams[0].players[2].type, 0) << "cycle " << t;
    }
    EXPECT_NEAR(discriminator.GetTypeInf(2).Getconfidence(), 0.99f, 1e-3);
    EXPECT_EQ(discriminator.GetTypeInf(2).GetBestType(), 1);
}

TEST_F(TypeReplay, CyclesThatGiveNoEvidence)
{
    // Right 3 moves from x = 0 to x = move between cycle 1 and 2, with a velocity that
    // makes the decay of type 1; between is put between the two cycles.
    const struct {
        const char* name;
        float move;
        float ball_x;
        std::string between;
        bool evidence;
    } cases[] = {
        {"a free move", 0.5f, 0.0f, "", true},
        {"the longest move", 2.0f, 0.0f, "", true},
        {"a move of 0.1", 0.1f, 0.0f, "", false},
        {"a move above 2", 2.01f, 0.0f, "", false},
        {"a ball moved off its model", 0.5f, 0.11f, "", false},
        {"a ball within its model", 0.5f, 0.09f, "", true},
        {"a new segment", 0.5f, 0.0f, "(hear 1 referee free_kick_l)", false},
    };
    for (const auto& c : cases) {
        receptiontest::ResetHistory();
        std::vector<std::string> sights = {Sight(1, {B(0, 0), P("B", 3, 0, 5)})};
        if (!c.between.empty())
            sights.push_back(c.between);
        sights.push_back(Sight(2, {B(c.ball_x, 0), P("B", 3, c.move, 5, 0.5f * c.move, 0)}));
        Run(sights);
        ASSERT_EQ(Stored(), 2u) << c.name;
        const MatchInf::PT_inf& inf = discriminator.GetTypeInf(2);
        // Evidence shows both as a confidence above 0 and as type 1 stored for right 3 in cycle 2.
        EXPECT_EQ(inf.Getconfidence() > 0.0f, c.evidence) << c.name;
        EXPECT_EQ(At(2).teams[1].players[2].type, c.evidence ? 1 : 0) << c.name;
    }
}

}  // namespace
