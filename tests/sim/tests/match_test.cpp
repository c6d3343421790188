// The match on the fake clock: cycles and sees, hearing, the coaches and the
// referee's clock, faults, repeatability.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/command.h"
#include "simtest.h"

using simtest::Harness;
using simtest::Options;

namespace {

// Counts the texts that contain part anywhere, not only as a prefix.
int Count(const std::vector<std::string>& texts, const std::string& part)
{
    int n = 0;
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos)
            ++n;
    return n;
}

// A match whose log is kept.
struct LoggedMatch {
    // Static so that the default member initializer of h can call it.
    static sim::MatchOptions WithLog(std::ostream& to)
    {
        auto o = Options();
        o.log = &to;
        return o;
    }
    // Declared before h, so the stream already exists when the harness is built with a pointer to
    // it.
    std::ostringstream log;
    Harness h{WithLog(log)};
};

// The trainer switches the play mode to play_on.
void PlayOn(Harness& h, int trainer)
{
    h.send(trainer, "(change_mode play_on)");
}

}  // namespace

TEST(CycleLoop, OneSenseBodyPerStepAndAStandingClockBeforeKickOff)
{
    Harness h;
    const int p = h.player("A");
    // Before kick-off the clock stands at 0: one second of fake time gives ten sense_body
    // messages, all at time 0.
    h.match.advance_to(1000);
    h.collect_now();
    const auto bodies = h.got(p, "(sense_body");
    ASSERT_EQ(bodies.size(), 10u);
    for (const std::string& b : bodies)
        EXPECT_EQ(b.rfind("(sense_body 0 ", 0), 0u) << b;
    const int t = h.trainer();
    // After the trainer's start the time moves, so the third cycle's sense_body reports 3.
    h.send(t, "(start)");
    h.clear();
    h.cycle(3);
    const auto after = h.got(p, "(sense_body");
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].rfind("(sense_body 3 ", 0), 0u) << after[2];
}

TEST(CycleLoop, SeeIntervalsByViewMode)
{
    // Intervals in ms: narrow halves the normal 150 and wide doubles it, and low quality halves
    // again, with 75 / 2 giving 37.
    const struct {
        const char* view;
        int interval;
    } cases[] = {{"(change_view normal high)", 150}, {"(change_view narrow high)", 75},
                 {"(change_view wide high)", 300},   {"(change_view narrow low)", 37},
                 {"(change_view wide low)", 150},    {"(change_view normal low)", 75}};
    for (const auto& c : cases) {
        Harness h;
        const int p = h.player("A");
        h.send(p, c.view);
        std::vector<std::int64_t> at;
        // Steps one millisecond at a time so each see's exact time is recorded. At least five sees
        // are required before the spacing is checked.
        for (std::int64_t ms = 1; ms <= 3000; ++ms) {
            h.match.advance_to(ms);
            h.collect_now();
            if (!h.got(p, "(see ").empty())
                at.push_back(ms);
            h.clear();
        }
        ASSERT_GE(at.size(), 5u) << c.view;
        for (std::size_t i = 1; i < at.size(); ++i)
            EXPECT_EQ(at[i] - at[i - 1], c.interval) << c.view << " at " << at[i];
    }
}

// A view change between two sees governs the very next one: it comes one interval
// of the new view after the last see, or at once where that moment has passed.
TEST(CycleLoop, AViewChangeBetweenTwoSeesMovesTheNextOne)
{
    // With after 100 and narrow high, 75 ms have already passed when the change arrives, so the
    // next see comes at once, 100 ms after the second see; the later ones follow every 75.
    const struct {
        const char* start;  // the view of the first sees
        int after;          // milliseconds after the second see that the changes come
        std::vector<const char*> changes;
        int next;      // from the second see to the next one
        int interval;  // from then on
    } cases[] = {
        {"(change_view normal high)", 0, {"(change_view narrow high)"}, 75, 75},
        {"(change_view normal high)", 0, {"(change_view wide high)"}, 300, 300},
        {"(change_view normal high)", 0, {"(change_view normal low)"}, 75, 75},
        {"(change_view normal high)", 40, {"(change_view narrow high)"}, 75, 75},
        {"(change_view normal high)", 100, {"(change_view narrow high)"}, 100, 75},
        {"(change_view narrow high)", 10, {"(change_view wide high)"}, 300, 300},
        {"(change_view wide high)", 30, {"(change_view narrow low)"}, 37, 37},
        {"(change_view wide high)", 0, {"(change_view normal)"}, 150, 150},
        // The cycle's second view change is not carried out and moves nothing.
        {"(change_view normal high)",
         0,
         {"(change_view normal high)", "(change_view narrow high)"},
         150,
         150},
    };
    for (const auto& c : cases) {
        Harness h;
        const int p = h.player("A");
        h.send(p, c.start);
        std::vector<std::int64_t> at;
        std::int64_t change_at = -1;
        auto record = [&](std::int64_t ms) {
            h.collect_now();
            if (!h.got(p, "(see ").empty())
                at.push_back(ms);
            h.clear();
        };
        // Stops once five sees are recorded, or after 4000 ms.
        for (std::int64_t ms = 1; ms <= 4000 && at.size() < 5; ++ms) {
            h.match.advance_to(ms);
            record(ms);
            // change_at is set once, right after the second see is recorded; with after 0 the
            // changes go in within that same millisecond.
            if (at.size() == 2 && change_at < 0)
                change_at = ms + c.after;
            if (ms == change_at) {
                for (const char* v : c.changes)
                    h.send(p, v);
                // As the front does after every datagram: what is due goes out.
                h.match.advance_to(ms);
                record(ms);
            }
        }
        // Five sees: two before the change, the moved one, and two more that check the new
        // interval.
        ASSERT_EQ(at.size(), 5u) << c.changes.back();
        EXPECT_EQ(at[2] - at[1], c.next) << c.changes.back() << " after " << c.after;
        for (std::size_t i = 3; i < at.size(); ++i)
            EXPECT_EQ(at[i] - at[i - 1], c.interval) << c.changes.back() << " at " << at[i];
    }
}

TEST(Hearing, Forms_Range_AndTheCoach)
{
    // The positions fix both direction and range; each hearer's direction is relative to its own
    // body facing.
    Harness h;
    const int a1 = h.player("A");
    const int a2 = h.player("A");
    const int b1 = h.player("B");
    const int b2 = h.player("B");
    const int coach = h.coach("A");
    h.body(a1).pos = {0, 0};
    h.body(a2).pos = {0, 10};  // straight below: 90 degrees for a body facing 0
    h.body(a2).body = 0;
    h.body(b1).pos = {30, 0};
    h.body(b1).body = 90;
    h.body(b2).pos = {60, 0};  // 60 m away
    h.clear();
    h.send(a1, "(say hello)");
    h.cycle();
    // The speaker hears itself as self. A teammate gets a direction and the speaker's unum, an
    // opponent gets only opp, and the coach gets team and unum; b2 at 60 m hears nothing.
    EXPECT_EQ(h.got(a1, "(hear"), std::vector<std::string>{"(hear 0 self \"hello\")"});
    EXPECT_EQ(h.got(a2, "(hear"), std::vector<std::string>{"(hear 0 -90 our 1 \"hello\")"});
    ASSERT_EQ(h.got(b1, "(hear").size(), 1u);
    // b1 faces 90 and the speaker at the origin lies at 180 degrees from it, which is 90 relative
    // to its body.
    EXPECT_EQ(h.got(b1, "(hear")[0], "(hear 0 90 opp \"hello\")");
    EXPECT_TRUE(h.got(b2, "(hear").empty());
    EXPECT_EQ(h.got(coach, "(hear"), std::vector<std::string>{"(hear 0 (p \"A\" 1) \"hello\")"});
}

TEST(Hearing, OneMessagePerTeamAndAttention)
{
    // Runs once without and once with attention to teammate 3. Each of the 20 rounds must give
    // exactly one teammate message and one opponent message.
    for (bool attend : {false, true}) {
        Harness h;
        const int listener = h.player("A");
        const int s2 = h.player("A");
        const int s3 = h.player("A");
        const int opp = h.player("B");
        // c is the client index, so each client stands at its own spot along y.
        for (int c : {listener, s2, s3, opp})
            h.body(c).pos = {0, 5.0 * c};
        // Client order makes s3 the third A player, unum 3.
        if (attend)
            h.send(listener, "(attentionto our 3)");
        for (int round = 0; round < 20; ++round) {
            h.clear();
            h.send(s2, "(say from2)");
            h.send(s3, "(say from3)");
            h.send(opp, "(say fromopp)");
            h.cycle();
            const auto heard = h.got(listener, "(hear");
            ASSERT_EQ(heard.size(), 2u) << round;
            EXPECT_EQ(Count(heard, " our "), 1);
            EXPECT_EQ(Count(heard, " opp \"fromopp\""), 1);
            if (attend) {
                // With attention set, the one teammate message heard is from3 in every round.
                EXPECT_EQ(Count(heard, "our 3 \"from3\""), 1);
            }
        }
    }
}

TEST(Hearing, SayLimits)
{
    // At most ten characters: eleven are refused, as are a semicolon, an empty say and an
    // eleven-character quoted text. Quotes and brackets inside the message are taken.
    const struct {
        const char* say;
        bool accepted;
    } cases[] = {{"(say 0123456789)", true},      {"(say 01234567890)", false},
                 {"(say \"quoted\")", true},      {"(say a(b)c)", true},
                 {"(say semi;colon)", false},     {"(say)", false},
                 {"(say \"0123456789x\")", false}};
    for (const auto& c : cases) {
        Harness h;
        const int p = h.player("A");
        h.clear();
        h.send(p, c.say);
        // A refusal comes back as soon as the say is sent. An accepted say is heard by the speaker
        // itself after the next cycle.
        const bool refused = !h.got(p, "(error illegal_command_form)").empty();
        EXPECT_EQ(refused, !c.accepted) << c.say;
        h.cycle();
        EXPECT_EQ(h.got(p, "(hear 0 self").size(), c.accepted ? 1u : 0u) << c.say;
    }
}

TEST(CoachLanguage, FreeformOnlyToPlayersWhoAskedForIt)
{
    Harness h;
    const int asked = h.player("A");
    const int silent = h.player("A");
    const int coach = h.coach("A");
    // The player states the clang versions it takes; it gets an ok, and its coach is told which
    // versions it asked for.
    h.send(asked, "(clang (ver 7 8))");
    EXPECT_EQ(h.last(asked, "(ok clang"), "(ok clang (ver 7 8))");
    EXPECT_EQ(h.last(coach, "(clang"), "(clang (ver (p \"A\" 1) 7 8))");
    h.clear();
    h.send(coach, "(say (freeform \"hello team\"))");
    EXPECT_EQ(h.last(coach, "(ok say"), "(ok say)");
    h.cycle();
    // Only the player that sent clang hears the freeform. Team A is on the left, so it arrives as
    // online_coach_left.
    EXPECT_EQ(h.got(asked, "(hear 0 online_coach_left"),
              std::vector<std::string>{"(hear 0 online_coach_left (freeform \"hello team\"))"});
    EXPECT_TRUE(h.got(silent, "(hear 0 online_coach").empty());
}

TEST(CoachLanguage, VersionsOutsideTheRangeAreUnsupported)
{
    Harness h;
    const int p = h.player("A");
    const int coach = h.coach("A");
    h.send(p, "(clang (ver 7 7))");
    h.clear();
    h.send(coach, "(say (rule (on 1 2)))");
    h.cycle();
    // With the range 7 to 7, the player hears unsupported_clang in place of the rule.
    EXPECT_EQ(h.last(p, "(hear 0 online"), "(hear 0 online_coach_left (unsupported_clang))");
}

TEST(CoachLanguage, PlayOnDelaysAndWindows)
{
    Harness h;
    const int p = h.player("A");
    const int coach = h.coach("A");
    const int trainer = h.trainer();
    h.send(p, "(clang (ver 7 8))");
    h.send(trainer, "(start)");
    PlayOn(h, trainer);
    h.clear();
    // In play_on one message goes through and the next one is refused at once.
    h.send(coach, "(say (define (definec \"x\" (true))))");
    EXPECT_EQ(h.last(coach, "(ok say"), "(ok say)");
    h.send(coach, "(say (define (definec \"y\" (true))))");
    EXPECT_EQ(h.last(coach, "(error"), "(error said_too_many_messages)");
    h.cycle(49);
    EXPECT_TRUE(h.got(p, "(hear").empty());
    h.cycle();
    // The define is delivered 50 cycles after it was said: nothing after 49 cycles, then heard at
    // time 50.
    EXPECT_EQ(h.got(p, "(hear 50 online_coach_left (define").size(), 1u);
    // A second define once the window has passed.
    h.cycle(250);
    h.clear();
    h.send(coach, "(say (define (definec \"z\" (true))))");
    EXPECT_EQ(h.last(coach, "(ok say"), "(ok say)");
    // Freeform in play_on: refused before 600 cycles of play, taken inside the window.
    h.send(coach, "(say (freeform \"now\"))");
    EXPECT_EQ(h.last(coach, "(error"), "(error said_too_many_messages)");
    // At 600 cycles of play_on (50 + 250 + 300) the freeform is taken; 25 cycles later it is
    // refused again.
    h.cycle(300);
    h.clear();
    h.send(coach, "(say (freeform \"now\"))");
    EXPECT_EQ(h.last(coach, "(ok say"), "(ok say)");
    h.cycle(25);
    h.clear();
    h.send(coach, "(say (freeform \"late\"))");
    EXPECT_EQ(h.last(coach, "(error"), "(error said_too_many_messages)");
}

TEST(Coaches, InitEyeAndTeamNames)
{
    Harness h;
    const int a = h.player("A");
    h.player("B");
    h.body(a).pos = {-10, 5};
    const int ca = h.coach("A");
    const int cb = h.coach("B");
    const int t = h.trainer();
    // Coaches and the trainer get the same ten-datagram handshake as a player: init, server_param,
    // player_param and the seven player types.
    ASSERT_EQ(h.got(ca).size(), 10u);
    EXPECT_EQ(h.got(ca)[0], "(init l ok)");
    EXPECT_EQ(h.got(cb)[0], "(init r ok)");
    EXPECT_EQ(h.got(ca)[1].rfind("(server_param ", 0), 0u);
    EXPECT_EQ(h.got(ca)[9].rfind("(player_type (id 6)", 0), 0u);
    ASSERT_EQ(h.got(t).size(), 10u);
    EXPECT_EQ(h.got(t)[0], "(init ok)");
    // A second coach for A and a coach for a team not in the match are refused with the same
    // error.
    EXPECT_EQ(h.match.connect(sim::InitPort::Coach, "(init A(version 7.00))").refusal,
              "(error no_such_team_or_already_have_coach)");
    EXPECT_EQ(h.match.connect(sim::InitPort::Coach, "(init C(version 7.00))").refusal,
              "(error no_such_team_or_already_have_coach)");
    h.clear();
    h.send(cb, "(eye on)");
    EXPECT_EQ(h.last(cb, "(ok"), "(ok eye on)");
    h.send(cb, "(eye sideways)");
    EXPECT_EQ(h.last(cb, "(error"), "(error illegal_mode)");
    // Only the coach with its eye on gets see_global, one each cycle.
    h.cycle(3);
    const auto global = h.got(cb, "(see_global");
    ASSERT_EQ(global.size(), 3u);
    // Player A1 appears at the position set above; a new player's body faces 90.
    EXPECT_NE(global[0].find("((p \"A\" 1) -10 5 0 0 90 0)"), std::string::npos) << global[0];
    EXPECT_TRUE(h.got(ca, "(see_global").empty());
    h.send(ca, "(team_names)");
    EXPECT_EQ(h.last(ca, "(ok team_names"), "(ok team_names (team l A) (team r B))");
}

TEST(Coaches, SubstitutionWarnings)
{
    Harness h;
    // The goalie takes unum 1, and five more A players take 2 to 6.
    h.player("A", true);
    for (int i = 0; i < 5; ++i)
        h.player("A");
    const int b = h.player("B");
    const int coach = h.coach("A");
    const int coach_b = h.coach("B");
    const int t = h.trainer();
    h.clear();
    h.send(coach, "(change_player_type 3 2)");
    EXPECT_EQ(h.last(coach, "(ok"), "(ok change_player_type 3 2)");
    // The other team's player and coach learn which unum changed, but not its new type.
    EXPECT_EQ(h.last(b, "(change_player_type"), "(change_player_type 3)");
    EXPECT_EQ(h.last(coach_b, "(change_player_type"), "(change_player_type 3)");
    h.send(coach, "(change_player_type 1 2)");
    EXPECT_EQ(h.last(coach, "(warning"), "(warning cannot_change_goalie)");
    h.send(coach, "(change_player_type 9 2)");
    EXPECT_EQ(h.last(coach, "(warning"), "(warning no_such_player)");
    h.send(t, "(start)");
    // A substitution is refused during play_on; a free kick allows substitutions again.
    PlayOn(h, t);
    h.send(coach, "(change_player_type 3 2)");
    EXPECT_EQ(h.last(coach, "(warning"), "(warning cannot_sub_while_playon)");
    h.send(t, "(change_mode free_kick_l)");
    h.clear();
    for (int unum : {2, 3, 4})
        h.send(coach, "(change_player_type " + std::to_string(unum) + " 1)");
    EXPECT_EQ(h.got(coach, "(ok change_player_type").size(), 3u);
    h.send(coach, "(change_player_type 5 1)");
    // The next change is refused with no_subs_left.
    EXPECT_EQ(h.last(coach, "(warning"), "(warning no_subs_left)");
    // A player connecting later learns of the changes.
    h.clear();
    // A player joining later is told of the changes: three messages for the three players changed
    // (2, 3 and 4), although unum 3 was changed twice.
    const int late = h.player("A");
    EXPECT_EQ(h.got(late, "(change_player_type").size(), 3u);
}

TEST(Coaches, TheFourthPlayerOfOneType)
{
    Harness h;
    for (int i = 0; i < 5; ++i)
        h.player("A");
    const int coach = h.coach("A");
    // Three players of type 4 are allowed, and a fourth is refused.
    for (int unum : {1, 2, 3})
        h.send(coach, "(change_player_type " + std::to_string(unum) + " 4)");
    h.clear();
    h.send(coach, "(change_player_type 4 4)");
    EXPECT_EQ(h.last(coach, "(warning"), "(warning max_of_that_type_on_field)");
}

TEST(RefereeClock, AutoKickOffHalvesAndTheEnd)
{
    auto o = Options(100);
    // 20 ms cycles and 100-cycle halves keep the test short.
    o.params = sim::Params::ForStep(20, 100);  // 2 s halves: 100 cycles of 20 ms
    o.params.kick_off_wait = 5;
    o.params.connect_wait = 10;
    o.params.game_over_wait = 3;
    o.auto_mode = true;
    Harness h(o);
    const int p = h.player("A");
    const int q = h.player("B");
    const int coach = h.coach("B");
    auto referee = [&](int client) { return h.got(client, "(hear"); };
    // Nothing is heard for 14 cycles and the kick-off comes in the 15th, which here equals
    // connect_wait plus kick_off_wait.
    h.cycle(14);
    EXPECT_TRUE(referee(p).empty());
    h.cycle();
    EXPECT_EQ(referee(p), std::vector<std::string>{"(hear 0 referee kick_off_l)"});
    EXPECT_EQ(referee(coach), referee(p));
    h.send(h.trainer(), "(change_mode play_on)");
    h.clear();
    // A hundred cycles of play end the half. The clock then stands at 100 through the second
    // half's kick-off for the right team.
    h.cycle(100);
    EXPECT_EQ(referee(q), (std::vector<std::string>{"(hear 100 referee half_time)",
                                                    "(hear 100 referee before_kick_off)"}));
    h.clear();
    h.cycle(5);
    EXPECT_EQ(referee(p), std::vector<std::string>{"(hear 100 referee kick_off_r)"});
    EXPECT_EQ(h.last(p, "(sense_body").rfind("(sense_body 100 ", 0), 0u);
    h.clear();
    // The second half ends at 200, and finished() turns true only after game_over_wait more
    // cycles.
    h.cycle(100);
    EXPECT_EQ(referee(coach), (std::vector<std::string>{"(hear 200 referee time_up)",
                                                        "(hear 200 referee time_over)"}));
    EXPECT_FALSE(h.match.finished());
    h.cycle(3);
    EXPECT_TRUE(h.match.finished());
}

// In auto mode the kick-off comes kick_off_wait cycles after both teams are complete:
// their players, and with wait_coaches their online coaches too, whoever comes last.
TEST(RefereeClock, AutoKickOffWaitsForTheCoachesOnlyWhenAsked)
{
    const struct {
        const char* name;
        bool wait_coaches;
        int team_size;
        std::vector<std::string> joins;  // one a cycle: "A", "B" a player, "cA", "cB" a coach
        int kick_off;                    // the cycles run when kick_off_l comes; -1: never
    } cases[] = {
        {"players only", false, 1, {"A", "B"}, 5},
        {"the coaches not awaited", false, 1, {"A", "B", "cA", "cB"}, 5},
        {"the coaches after the players", true, 1, {"A", "B", "cA", "cB"}, 7},
        {"a coach before the other team's player", true, 1, {"A", "cA", "B", "cB"}, 7},
        {"a player after the coaches", true, 2, {"A", "A", "B", "cA", "cB", "B"}, 9},
        {"one coach missing", true, 1, {"A", "B", "cB"}, -1},
    };
    // Each case joins one client per cycle, and kick_off is the loop index n in which the first
    // client heard kick_off_l. With kick_off_wait 4 it is the index of the last needed join plus
    // 4: B at 1 gives 5, cB at 3 gives 7, and the second B at 5 gives 9.
    for (const auto& c : cases) {
        auto o = Options(100);
        o.params.kick_off_wait = 4;
        // connect_wait 1000 lies far beyond the 30 cycles run, so the missing-coach case must see
        // no kick-off at all.
        o.params.connect_wait = 1000;
        o.auto_mode = true;
        o.team_size = c.team_size;
        o.wait_coaches = c.wait_coaches;
        Harness h(o);
        int first = -1;
        int kick_off = -1;
        for (int n = 0; n < 30 && kick_off < 0; ++n) {
            if (n < static_cast<int>(c.joins.size())) {
                const std::string& j = c.joins[static_cast<std::size_t>(n)];
                // A name starting with c joins a coach for the team named after it.
                const int client = j[0] == 'c' ? h.coach(j.substr(1)) : h.player(j);
                ASSERT_GE(client, 0) << c.name << ": " << j;
                if (first < 0)
                    first = client;
            }
            h.cycle();
            if (!h.got(first, "(hear 0 referee kick_off_l)").empty())
                kick_off = n;
        }
        EXPECT_EQ(kick_off, c.kick_off) << c.name;
    }
}

// The trainer's start right after a join, before any cycle ended: the moment before
// the kick-off is still recorded, once, and the record then goes on cycle by cycle.
TEST(RefereeClock, AStartBeforeTheFirstCycleStillRecordsTimeZero)
{
    auto o = Options();
    std::vector<std::pair<int, sim::Mode>> recorded;
    // Records each cycle's time and mode as the match reports them.
    o.on_cycle = [&recorded](const sim::World& w) { recorded.emplace_back(w.time, w.mode.mode); };
    std::ostringstream log;
    o.log = &log;
    o.log_positions = 1;
    Harness h(o);
    const int trainer = h.trainer();
    h.player("A");
    // The start comes before any cycle has ended.
    h.send(trainer, "(start)");
    // The positions of time 0 are in the log as well.
    EXPECT_NE(log.str().find(" 0 pos b "), std::string::npos) << log.str();
    h.cycle(2);
    // Two cycles give three records: time 0 before kick-off, recorded on the start, then times 1
    // and 2.
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0], std::make_pair(0, sim::Mode::BeforeKickOff));
    EXPECT_EQ(recorded[1].first, 1);
    EXPECT_EQ(recorded[2].first, 2);
    // Once kicked off, a second start records nothing outside the cycles.
    h.send(trainer, "(start)");
    EXPECT_EQ(recorded.size(), 3u);
}

TEST(Robustness, MalformedCommandsGetTheDocumentedReplyAndPlayGoesOn)
{
    const struct {
        std::string text;
        const char* reply;  // "" for none
    } cases[] = {
        {"", "(error illegal_command_form)"},
        {"(", "(error illegal_command_form)"},
        {"()", "(error illegal_command_form)"},
        {"dash 10", "(error illegal_command_form)"},
        {"(fly 3)", "(error unknown command)"},
        {"(synch_see)", "(error unknown command)"},  // no synchronous sees here
        {"(dash)", "(error illegal_command_form)"},
        {"(dash 1e400)", "(error illegal_command_form)"},
        {"(dash inf)", "(error illegal_command_form)"},
        {"(dash 0x10)", "(error illegal_command_form)"},
        {"(dash 100000)", ""},
        {"(kick 500 -900)", ""},
        {"(turn_neck -1000)", ""},
        {"(change_view huge high)", "(error illegal_command_form)"},
        {"(attentionto our 99)", "(error illegal_command_form)"},
        {"(attentionto our 1)", "(error illegal_command_form)"},
        {"(clang (ver x 8))", "(error illegal_command_form)"},
        {"(move 1 2 3)", "(error illegal_command_form)"},
        {std::string("(dash \xff\xfe)"), "(error illegal_command_form)"},
        {std::string(5000, '('), "(error illegal_command_form)"},
        {"(say %s%n%s)", "(error illegal_command_form)"},
    };
    // A fresh match per case, so one bad command cannot affect the next; the reply must come at
    // once and be the only one.
    for (const auto& c : cases) {
        Harness h;
        const int p = h.player("A");
        h.clear();
        h.send(p, c.text);
        const auto replies = h.got(p);
        // An empty reply marks commands taken without any answer, such as out-of-range dash or
        // kick powers. substr(0, 40) keeps the 5000-bracket text out of failure messages.
        if (*c.reply == '\0')
            EXPECT_TRUE(replies.empty()) << c.text.substr(0, 40);
        else
            EXPECT_EQ(replies, std::vector<std::string>{c.reply}) << c.text.substr(0, 40);
        // Play goes on: the next cycle still sends one sense_body, and the player's position stays
        // finite.
        h.cycle();
        EXPECT_EQ(h.got(p, "(sense_body").size(), 1u);
        EXPECT_TRUE(h.body(p).pos.finite());
    }
}

TEST(Robustness, CoachAndTrainerFaults)
{
    // Player type ids run 0 to 6, so type 7 is refused as malformed. Only the trainer has start,
    // so from a coach it is an unknown command.
    const struct {
        bool trainer;
        std::string text;
        const char* reply;
    } cases[] = {
        {true, "(move (ball) 1)", "(error illegal_command_form)"},
        {true, "(move (rocket) 1 2)", "(error illegal_object_form)"},
        {true, "(move (player A 9) 1 2)", "(error illegal_object_form)"},
        {true, "(move (ball) nan 2)", "(error illegal_command_form)"},
        {true, "(change_mode kick_off_x)", "(error illegal_mode)"},
        {true, "(change_player_type C 1 1)", "(warning no_team_found)"},
        {true, "(change_player_type A 9 1)", "(warning no_such_player)"},
        {true, "(check_ball)", "(ok check_ball 0 in_field)"},
        {true, "(recover)", "(ok recover)"},
        {true, "(ear on)", "(ok ear on)"},
        {false, "(start)", "(error unknown command)"},
        {false, "(say (freeform \"" + std::string(200, 'a') + "\"))",
         "(error illegal_command_form)"},
        {false, "(say (nonsense 1))", "(error illegal_command_form)"},
        {false, "(say (define " + std::string(9000, 'x') + "))", "(error illegal_command_form)"},
        {false, "(team_graphic (32 0 \"x\"))", "(error illegal_command_form)"},
        {false, "(team_graphic (3 7 \"x\" \"y\"))", "(ok team_graphic 3 7)"},
        {false, "(change_player_type 1 7)", "(error illegal_command_form)"},
    };
    // Each case expects exactly one reply, whether ok, warning or error.
    for (const auto& c : cases) {
        Harness h;
        h.player("A");
        const int client = c.trainer ? h.trainer() : h.coach("A");
        h.clear();
        h.send(client, c.text);
        EXPECT_EQ(h.got(client), std::vector<std::string>{c.reply}) << c.text.substr(0, 60);
    }
}

TEST(Handshake, PlayerInitRepliesAndRefusals)
{
    Harness h;
    // A 17-character team name, a name with a slash and version 5 are all refused as malformed.
    EXPECT_EQ(
        h.match.connect(sim::InitPort::Player, "(init Toolongteamname16 (version 9.2))").refusal,
        "(error illegal_command_form)");
    EXPECT_EQ(h.match.connect(sim::InitPort::Player, "(init A/B (version 9.2))").refusal,
              "(error illegal_command_form)");
    EXPECT_EQ(h.match.connect(sim::InitPort::Player, "(init A (version 5))").refusal,
              "(error illegal_command_form)");
    const int g = h.player("A", true);
    EXPECT_EQ(h.got(g)[0], "(init l 1 before_kick_off)");
    // With a goalie already in team A, a second goalie is refused. After B joins, a third team is
    // refused, and after unums 2 to 11 so is a twelfth A player.
    EXPECT_EQ(h.match.connect(sim::InitPort::Player, "(init A (version 9.2) (goalie))").refusal,
              "(error no_more_team_or_player_or_goalie)");
    h.player("B");
    EXPECT_EQ(h.match.connect(sim::InitPort::Player, "(init C (version 9.2))").refusal,
              "(error no_more_team_or_player_or_goalie)");
    for (int i = 2; i <= 11; ++i)
        h.player("A");
    EXPECT_EQ(h.match.connect(sim::InitPort::Player, "(init A (version 9.2))").refusal,
              "(error no_more_team_or_player_or_goalie)");
    h.clear();
    // A reconnect replaces the client holding unum 4, and replaced names that client; collect_now
    // then gathers the handshake.
    const auto back = h.match.connect(sim::InitPort::Player, "(reconnect A 4)");
    ASSERT_GE(back.client, 0);
    EXPECT_NE(back.replaced, -1);
    h.collect_now();
    EXPECT_EQ(h.got(back.client)[0], "(reconnect l before_kick_off)");
    EXPECT_EQ(h.got(back.client).size(), 10u);
    EXPECT_EQ(h.match.connect(sim::InitPort::Player, "(reconnect A 12)").refusal,
              "(error reconnect)");
    // A reconnect to a team not in the match gets the same error as a refused init.
    EXPECT_EQ(h.match.connect(sim::InitPort::Player, "(reconnect Z 1)").refusal,
              "(error no_more_team_or_player_or_goalie)");
}

TEST(Repeatability, OneSeedAndOneScriptGiveOneLog)
{
    // Runs one scripted match with noise on and returns its whole log; the same seed must give a
    // byte-equal log.
    auto run = [](std::uint64_t seed) {
        std::ostringstream log;
        auto o = Options();
        o.seed = seed;
        o.params.noise = true;
        o.log = &log;
        o.log_positions = 5;
        Harness h(o);
        const int a = h.player("A");
        const int b = h.player("B");
        const int t = h.trainer();
        h.send(a, "(move -60 0)");
        h.send(b, "(move -20 10)");
        h.cycle(2);
        h.send(t, "(start)");
        for (int i = 0; i < 30; ++i) {
            h.send(a, "(turn 20)");
            // The dash follows the turn in the same cycle, so it is logged as not carried out.
            h.send(a, "(dash 80)");
            h.send(b, "(say hi)");
            // Each round moves the fake time on by 100 ms.
            h.match.advance_to(h.match.now_ms() + 100);
        }
        return log.str();
    };
    const std::string first = run(5);
    EXPECT_EQ(first, run(5));
    EXPECT_NE(first.find("not_carried_out l 1 (dash 80): a second body command in the cycle"),
              std::string::npos);
    EXPECT_NE(first.find("referee kick_off_l"), std::string::npos);
    EXPECT_NE(first.find("pos b 0 0; l 1 "), std::string::npos);
}

// What the summary and the player's tests count as a body command is what the
// match carries out one of a cycle: each well-formed text, then a turn in the
// same cycle.
TEST(Commands, TheBodyCommandsAreThoseTheMatchCarriesOutOneOfACycle)
{
    const struct {
        const char* text;
        bool body;
    } cases[] = {
        {"(dash 100)", true},          {"(turn 30)", true},       {"(kick 50 0)", true},
        {"(catch 0)", true},           {"(move -10 0)", true},    {"(tackle 50)", true},
        {"( dash 100 )", true},        {"(turn_neck 30)", false}, {"(say hi)", false},
        {"(change_view wide)", false}, {"(pointto 10 0)", false}, {"(attentionto our 2)", false},
        {"(dashes 100)", false},       {"(dash 100", false},
    };
    // A fresh logged match per case: the text is sent, then (turn 0). If the text is a body
    // command, the turn is the cycle's second and is logged as not carried out.
    for (const auto& k : cases) {
        LoggedMatch m;
        const int p = m.h.player("A");
        m.h.send(p, k.text);
        m.h.send(p, "(turn 0)");
        const bool second =
            m.log.str().find("not_carried_out l 1 (turn 0): a second body command in the cycle") !=
            std::string::npos;
        EXPECT_EQ(second, k.body) << k.text << "\n" << m.log.str();
        // IsBodyCommand must agree with what the match did. Spaces inside the brackets are
        // allowed; a longer name or a missing bracket makes it no body command.
        EXPECT_EQ(sim::IsBodyCommand(k.text), k.body) << k.text;
    }
}

// Each of these goes once in a cycle: the first is carried out, the second is logged
// as not carried out, and the next cycle takes one again.
TEST(Commands, OneOfEachPerCycleCommandAndTheNextCycleTakesOneAgain)
{
    const struct {
        const char* first;
        const char* second;
        const char* reason;
    } cases[] = {
        {"(turn_neck 10)", "(turn_neck 20)", "a second turn_neck in the cycle"},
        {"(say a)", "(say b)", "a second say in the cycle"},
        {"(change_view wide)", "(change_view narrow)", "a second change_view in the cycle"},
        {"(attentionto our 2)", "(attentionto off)", "a second attentionto in the cycle"},
        {"(attentionto off)", "(attentionto our 2)", "a second attentionto in the cycle"},
        {"(attentionto our 2)", "(attentionto our 2)", "a second attentionto in the cycle"},
    };
    for (const auto& k : cases) {
        LoggedMatch m;
        const int p = m.h.player("A");
        // A second A player, unum 2, gives attentionto our 2 a teammate to attend to.
        m.h.player("A");
        m.h.send(p, k.first);
        m.h.send(p, k.second);
        const std::string refused =
            std::string("not_carried_out l 1 ") + k.second + ": " + k.reason;
        EXPECT_NE(m.log.str().find(refused), std::string::npos) << k.second << "\n" << m.log.str();
        m.h.cycle();
        // Clearing the log after the cycle leaves only what the resent command logs, which must
        // include nothing not carried out.
        m.log.str("");
        m.h.send(p, k.second);
        EXPECT_EQ(m.log.str().find("not_carried_out"), std::string::npos) << k.second << "\n"
                                                                          << m.log.str();
    }
}
