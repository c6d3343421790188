// The announcement of a current server: eighteen types, pt_max 1 and the types the server
// gives before the kick-off; the player's own parsers model the type they are given.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "serverlink/perceptron.h"
#include "simserver/playerparam.h"
#include "simserver/serverparam.h"
#include "simtest.h"
#include "worldmodel/worldmodel.h"

using simtest::Harness;

namespace {

// Match options for a current server: eighteen player types, pt_max 1, and assign_types, which the
// second test shows is what gives field players a type at the start; everything else comes from
// simtest::Options.
sim::MatchOptions CurrentServer()
{
    sim::MatchOptions o = simtest::Options();
    o.params.player_types = 18;
    o.params.pt_max = 1;
    o.assign_types = true;
    return o;
}

// Two full teams, goalies first.
struct Teams {
    std::vector<int> a, b;
};

// Connects team A and team B one player at a time, eleven each, and flags only index 0 as goalie;
// the tests rely on index i holding uniform number i + 1, so teams.a[8] is number 9.
Teams Connect(Harness& h)
{
    Teams t;
    for (int i = 0; i < 11; ++i) {
        t.a.push_back(h.player("A", i == 0));
        t.b.push_back(h.player("B", i == 0));
    }
    return t;
}

// The type a team-mate's notice gives a uniform number; -1 without one.
int Notified(const Harness& h, int client, int unum)
{
    // Each matching notice overwrites type, so the last one counts; with none it stays -1. The
    // head ends in a blank so that number 1 does not match a notice for 10. For
    // "(change_player_type 9 4)", stoi reads "4)" after the head and stops at the parenthesis,
    // giving 4.
    int type = -1;
    const std::string head = "(change_player_type " + std::to_string(unum) + " ";
    for (const std::string& t : h.got(client, head))
        type = std::stoi(t.substr(head.size()));
    return type;
}

}  // namespace

TEST(CurrentServerTypes, FieldPlayersGetDistinctTypesAtTheKickOffAndTheCoachsChoiceStays)
{
    Harness h(CurrentServer());
    const Teams teams = Connect(h);
    const int coach = h.coach("A");
    // Before the start the goalie has one player_type line per type, 18 here, and the same
    // player_param text the simulator builds.
    EXPECT_EQ(h.got(teams.a[0], "(player_type ").size(), 18u);
    EXPECT_EQ(h.last(teams.a[0], "(player_param "), h.match.world().params.player_param_text());
    h.send(coach, "(change_player_type 9 9)");
    EXPECT_EQ(h.last(coach, "(ok "), "(ok change_player_type 9 9)");
    // Nothing is given before the kick-off.
    EXPECT_EQ(h.body(teams.a[3]).type, 0);

    const int trainer = h.trainer();
    h.clear();
    h.send(trainer, "(start)");
    for (const auto* team : {&teams.a, &teams.b}) {
        std::set<int> types;
        for (std::size_t i = 0; i < team->size(); ++i) {
            const sim::Player& p = h.body((*team)[i]);
            if (i == 0) {
                EXPECT_EQ(p.type, 0) << "the goalie keeps the default type";
                continue;
            }
            EXPECT_GT(p.type, 0) << p.unum;
            EXPECT_TRUE(types.insert(p.type).second) << "type " << p.type << " twice";
            // Team-mates hear the type before the kick-off call, opponents the number only.
            const int mate = (*team)[(i + 1) % team->size()];
            // Number 9 of team A expects -1 because the coach set its type before the start; for
            // the last field player (i + 1) % 11 wraps round, so the goalie is the listener.
            EXPECT_EQ(Notified(h, mate, p.unum), (team == &teams.a && p.unum == 9) ? -1 : p.type)
                << p.unum;
        }
    }
    EXPECT_EQ(h.body(teams.a[8]).type, 9);  // the coach's change, not drawn again
    const std::vector<std::string> heard = h.got(teams.a[1]);
    // Both indices start at heard.size(), meaning not seen; notice keeps only the first
    // change_player_type line and kick_off the last kick_off_l line, so the check needs a notice
    // before that kick-off.
    std::size_t notice = heard.size(), kick_off = heard.size();
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (heard[i].rfind("(change_player_type", 0) == 0 && notice == heard.size())
            notice = i;
        if (heard[i].find("referee kick_off_l") != std::string::npos)
            kick_off = i;
    }
    EXPECT_LT(notice, kick_off);
    // A coach change against a type on the field is refused, as pt_max 1 requires.
    h.send(coach, "(change_player_type 9 " + std::to_string(h.body(teams.a[5]).type) + ")");
    EXPECT_EQ(h.last(coach, "(warning "), "(warning max_of_that_type_on_field)");
}

TEST(CurrentServerTypes, WithoutTheOptionNobodyIsGivenATypeAtTheKickOff)
{
    // A default harness announces seven types and sets no assign_types, so after the start every
    // team A player, goalie included, still has type 0.
    Harness h;
    const Teams teams = Connect(h);
    EXPECT_EQ(h.got(teams.a[0], "(player_type ").size(), 7u);
    h.send(h.trainer(), "(start)");
    for (const int c : teams.a)
        EXPECT_EQ(h.body(c).type, 0);
}

TEST(CurrentServerTypes, ThePlayerModelsTheTypeItIsGiven)
{
    Harness h(CurrentServer());
    const int me = h.player("T");
    const int coach = h.coach("T");
    const int mate = h.player("T");
    h.send(coach, "(change_player_type 1 9)");
    h.send(h.trainer(), "(start)");
    const std::vector<std::string> got = h.got(me);
    ASSERT_FALSE(got.empty());
    // The first message must be the initialise message, which sets Agent::MyNumber; the later
    // messages are parsed in order into the world model.
    ASSERT_TRUE(Perceptron::sensory.Parse_initialize_message(got[0].c_str())) << got[0];
    ASSERT_EQ(Agent::MyNumber, 1);
    for (std::size_t i = 1; i < got.size(); ++i)
        Perceptron::sensory.Parse(got[i].c_str());
    ASSERT_EQ(h.body(me).type, 9);
    ASSERT_EQ(wm::PlayerTypeCount(), 18);
    const sim::PlayerType& nine = h.match.world().types.at(9);
    const double ball = h.match.world().params.ball_size;
    EXPECT_NEAR(wm::Self.kickable_area, nine.player_size + nine.kickable_margin + ball, 1e-5);
    EXPECT_NEAR(wm::Self.player_decay, nine.player_decay, 1e-6);
    EXPECT_NEAR(wm::Self.inertia_moment, nine.inertia_moment, 1e-5);
    EXPECT_NEAR(wm::Self.effort_max, nine.effort_max, 1e-6);
    const sim::PlayerType& base = h.match.world().types.at(0);
    // The kickable area of type 0 must differ by more than the tolerance, so the checks above
    // cannot pass with the default type.
    EXPECT_GT(std::abs(wm::Self.kickable_area - (base.player_size + base.kickable_margin + ball)),
              1e-4);

    // The team-mate the server gave a type at the kick-off is modelled with it.
    const int mate_type = h.body(mate).type;
    ASSERT_GT(mate_type, 0);
    const sim::PlayerType& given = h.match.world().types.at(static_cast<std::size_t>(mate_type));
    EXPECT_NEAR(wm::MyTeam[1].kickable_area, given.player_size + given.kickable_margin + ball,
                1e-5);

    // The parameters and the world model are process-wide, so they are reset to seven types,
    // pt_max 3 and default types for the tests that run after this one.
    ServerParam::instance().setDefaults();
    PlayerParam::instance().ParseOptions("(player_types 7)(pt_max 3)");
    wm::SetPlayerTypeCount(7);
    for (auto& type : wm::playertypes)
        type = PlayerType();
    wm::Self.ChangeType(0);
    wm::MyTeam[1].ChangeType(0);
}
