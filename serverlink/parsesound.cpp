/*
 * Turns the server's hear messages into world-model updates. Parse_Sound picks the speaker from
 * the first letter after the leading blank. Referee calls go to Parse_Referee_Sound, which tells
 * calls apart by a few fixed letters and queues a play mode through Situation::HearMode, reading
 * the side letter at a fixed place for sided calls. Own-coach text is parsed as coach language:
 * freeform messages carry the position announcement, and define messages carry the opponents'
 * types and formation names. A team-mate's say is passed to the auditory system after
 * heard_speaker and heard_teammate are set.
 */
#include "serverlink/parsesound.h"

#include <cctype>
#include <cstring>
#include <exception>
#include <string>

#include "decision/agent.h"
#include "foundation/log.h"
#include "foundation/smp_func.h"
#include "foundation/stopwatch.h"
#include "serverlink/audiodatamap.h"
#include "serverlink/diagnostic.h"
#include "serverlink/perceptron.h"
#include "simserver/clangaction.h"
#include "simserver/clangdef.h"
#include "simserver/clangdefmsg.h"
#include "simserver/clangfreeformmsg.h"
#include "simserver/clangmsgbuilder.h"
#include "simserver/coach_lang_par.h"
#include "simserver/playerparam.h"
#include "worldmodel/playmode.h"
#include "worldmodel/worldmodel.h"

namespace {

// The heard-text channel of the logs.
constexpr int kHearChannel = 13;
// Every type code of the coach names one of 22 players and a type.
constexpr int kCodedPlayers = 22;
// A ball announced this far from the centre or farther is not taken.
constexpr float kBallAnnounceLimit = 200.0f;

// The character at place i of a text of length n; '\0' past its end.
char At(const char* s, std::size_t n, std::size_t i)
{
    // Any place at or past n reads as '\0', so callers can test a fixed place such as a side
    // letter without first checking the call's length.
    return i < n ? s[i] : '\0';
}

int Mod64(int v)
{
    // The % of C++ keeps the dividend's sign, so adding 64 and taking % again maps negatives into
    // 0..63; for example, -1 gives (-1 + 64) % 64 = 63, which keeps the comparison for cycle - 1
    // valid at cycle 0.
    return ((v % 64) + 64) % 64;
}

// A referee call whose meaning depends on the side letter at a fixed place: the own
// side's mode, the opponents' mode, the mode for any other letter; -1 queues nothing.
// A letter of neither side without a mode of its own reports the call's diagnostic.
struct Sided {
    // Index in the call text of the side letter.
    std::size_t place;
    int own;
    int their;
    // The mode for a letter of neither side, or for the text's end.
    int other;
    // May be null, and then a letter of neither side is passed over silently.
    const char* diagnostic;
};

void HearSided(const char* call, std::size_t n, const Sided& row)
{
    Situation& s = wm::situation;
    // A missing letter ('\0') is kept from matching either side, so a call cut short falls to the
    // other mode.
    const char side = At(call, n, row.place);
    int mode = row.other;
    if (side != '\0' && side == s.MySide)
        mode = row.own;
    else if (side != '\0' && side == s.TheirSide)
        mode = row.their;
    else if (row.other < 0 && row.diagnostic != nullptr)
        my_error("%s", row.diagnostic);
    if (mode >= 0)
        s.HearMode(mode);
}

void HearPenalty(const char* call, std::size_t n)
{
    constexpr std::size_t kPrefix = 8;  // "penalty_"
    // A call no longer than "penalty_" has no word to read.
    if (n <= kPrefix)
        return;
    const char* word = call + kPrefix;
    const std::size_t rest = n - kPrefix;
    std::size_t w = 0;
    // The word ends at '_', ')' or a blank; "penalty_miss_l" gives "miss" with w = 4.
    while (w < rest && word[w] != '_' && word[w] != ')' && word[w] != ' ')
        ++w;
    const std::string name(word, w);
    const struct {
        const char* word;
        std::size_t side_place;
        int own;
    } kWords[] = {{"setup", 6, TeamPlayMode::kOurPenaltySetup},
                  {"ready", 6, TeamPlayMode::kOurPenaltyReady},
                  {"taken", 6, TeamPlayMode::kOurPenaltyTaken},
                  {"miss", 5, TeamPlayMode::kOurPenaltyMiss},
                  {"score", 6, TeamPlayMode::kOurPenaltyScore}};
    for (const auto& k : kWords) {
        if (name != k.word)
            continue;
        // side_place is the word's length plus its underscore: "miss_l" has its letter at 5, and
        // "setup_r" has it at 6.
        const char side = At(word, rest, k.side_place);
        if (side == '\0')
            return;
        // Any letter other than MySide, including one of neither side, queues k.own + 1, the mode
        // that follows the own one; an unlisted word queues nothing.
        wm::situation.HearMode(side == wm::situation.MySide ? k.own : k.own + 1);
        return;
    }
}

void HearGoal(const char* call, std::size_t n)
{
    Situation& s = wm::situation;
    // In "goal_l_3" the scoring side is at place 5.
    const char side = At(call, n, 5);
    if (side == '\0' || (side != s.MySide && side != s.TheirSide)) {
        my_error("referee g..?");
        return;
    }
    s.UpdateScore(side);
    // The kick-off flag is 1 when the own side scored and 0 otherwise, and then the mode becomes
    // before kick-off.
    s.SetKickOffMode(side == s.MySide ? 1 : 0);
    s.HearMode(TeamPlayMode::kBeforeKickOff);
}

// The heard position of an object at cycle t, exact.
TimedData<NoiseVector> Exact(const TVector<float>& p, int t)
{
    return TimedData<NoiseVector>(NoiseVector(p, 0.0f), t);
}

TVector<float> AnnouncedPos(const char* p)
{
    // Each coordinate takes two characters, so one position takes four: x from p and p+1, y from
    // p+2 and p+3.
    return TVector<float>(AudioDatamap::DualByteDemap(p), AudioDatamap::DualByteDemap(p + 2));
}

}  // namespace

// ---- the referee -------------------------------------------------------------

void ParseSoundV7::Parse_Referee_Sound(const char* call)
{
    if (call == nullptr)
        return;
    const std::size_t n = std::strlen(call);
    Situation& s = wm::situation;
    const char second = At(call, n, 1);
    const char fifth = At(call, n, 5);
    // Calls that share a first letter are told apart by their second or fifth letter, and sided
    // calls then read the side at the length of their prefix.
    switch (At(call, n, 0)) {
    case 'b':
        // Only "back_pass_" has 'a' second; its side is at 10, and a letter of neither side still
        // queues the opponents' mode.
        if (second != 'a')
            s.HearMode(TeamPlayMode::kBeforeKickOff);
        else
            HearSided(call, n,
                      {10, TeamPlayMode::kOurBackPass, TeamPlayMode::kTheirBackPass,
                       TeamPlayMode::kTheirBackPass, nullptr});
        break;
    case 'c':
        // "corner_kick_" and "catch_fault_" are both 12 characters long, so both read the side at
        // 12.
        if (second == 'o')
            HearSided(call, n,
                      {12, TeamPlayMode::kOurCornerKick, TeamPlayMode::kTheirCornerKick, -1,
                       "corner_kick_?"});
        else if (second == 'a')
            HearSided(call, n,
                      {12, TeamPlayMode::kOurCatchFault, TeamPlayMode::kTheirCatchFault, -1,
                       "catch_fault_?"});
        else
            my_error("referee c..?");
        break;
    case 'd':
        s.HearMode(TeamPlayMode::kDropBall);
        break;
    case 'f':
        if (fifth == 'k') {
            // A fifth letter 'k' means "free_kick_"; a further 'f' at 10 makes it
            // "free_kick_fault_", with the side at 16.
            if (At(call, n, 10) != 'f')
                HearSided(call, n,
                          {10, TeamPlayMode::kOurFreeKick, TeamPlayMode::kTheirFreeKick, -1,
                           "free_kick_?"});
            else
                HearSided(call, n,
                          {16, TeamPlayMode::kOurFreeKickFault, TeamPlayMode::kTheirFreeKickFault,
                           -1, nullptr});
        } else {
            // Any other f-call queues nothing; only a letter of neither side at 5 reports.
            HearSided(call, n, {5, -1, -1, -1, "referee f..?"});
        }
        break;
    case 'g':
        // The fifth letter tells "goal_kick_" (side at 10) from "goalie_catch_ball_" (side at 18);
        // anything else is read as a goal.
        if (fifth == 'k')
            HearSided(
                call, n,
                {10, TeamPlayMode::kOurGoalKick, TeamPlayMode::kTheirGoalKick, -1, "goal_kick_?"});
        else if (fifth == 'e')
            HearSided(call, n,
                      {18, TeamPlayMode::kOurGoalieCatch, TeamPlayMode::kTheirGoalieCatch, -1,
                       "goalie_catch_ball_?"});
        else
            HearGoal(call, n);
        break;
    case 'h':
        s.HearMode(TeamPlayMode::kHalfTime);
        // At half time the kick-off flag is 1 on the left side; time extended sets it the other
        // way round.
        s.SetKickOffMode(s.MySide == 'l' ? 1 : 0);
        break;
    case 'i':
        // The prefix "indirect_free_kick_" is 19 characters, and a letter of neither side still
        // queues the opponents' mode.
        if (n >= 18 && std::strncmp(call, "indirect_free_kick", 18) == 0)
            HearSided(call, n,
                      {19, TeamPlayMode::kOurIndirectFreeKick, TeamPlayMode::kTheirIndirectFreeKick,
                       TeamPlayMode::kTheirIndirectFreeKick, nullptr});
        else
            my_error("Referee msg ????");
        break;
    case 'k':
        // "kick_in_" puts the side at 8 and "kick_off_" puts it at 9.
        if (fifth == 'i')
            HearSided(call, n,
                      {8, TeamPlayMode::kOurKickIn, TeamPlayMode::kTheirKickIn, -1, "kick_in_?"});
        else if (fifth == 'o')
            HearSided(
                call, n,
                {9, TeamPlayMode::kOurKickOff, TeamPlayMode::kTheirKickOff, -1, "kick_off_?"});
        else
            my_error("referee k..?");
        break;
    case 'o':
        HearSided(call, n,
                  {8, TeamPlayMode::kOurOffside, TeamPlayMode::kTheirOffside, -1, "offside_?"});
        break;
    case 'p':
        // 'l' second means play_on, and 'e' second means a penalty call; a 'p' call with any other
        // second letter is ignored.
        if (second == 'l')
            s.HearMode(TeamPlayMode::kPlayOn);
        else if (second == 'e')
            HearPenalty(call, n);
        break;
    case 't':
        if (fifth == 'u') {
            s.HearMode(TeamPlayMode::kTimeUp);
            // The match's end as the server calls it: what tells a whole match
            // from a server lost before it, whatever the match's length.
            my_error("%s", kTimeUpHeard);
        } else if (fifth == 'e') {
            s.HearMode(TeamPlayMode::kTimeExtended);
            s.SetKickOffMode(s.MySide == 'l' ? 0 : 1);
        } else if (fifth != 'o') {
            my_error("referee t..?");
        }
        break;
    default:
        my_error("Referee msg ????");
    }
}

// ---- who spoke -----------------------------------------------------------------

void ParseSoundV8::Parse_Sound(int cycle, const char* text)
{
    if (text == nullptr)
        return;
    const std::size_t n = std::strlen(text);
    // The text starts with a blank, so place 1 holds the sender's first letter.
    switch (At(text, n, 1)) {
    case 'r': {
        // " referee " before the call.
        constexpr std::size_t kSkip = 9;
        if (n <= kSkip) {
            my_error("Referee msg ????");
            return;
        }
        const char* call = text + kSkip;
        // The trainer's reader does nothing in these classes, so training messages are read and
        // dropped.
        if (std::strncmp(call, "training", 8) == 0)
            Parse_Trainer_Sound(call + 8);
        else if (std::islower(static_cast<unsigned char>(call[0])))
            Parse_Referee_Sound(call);
        else
            my_error("Referee sounds should start with lower case letters!");
        return;
    }
    case 'o': {
        // online_coach_left or online_coach_right; "opp" and the like are not coaches.
        if (At(text, n, 2) != 'n')
            return;
        // In " online_coach_left", "online_coach_" fills places 1 to 13, so the side letter is at
        // 14.
        const char side = At(text, n, 14);
        const bool mine = side != '\0' && side == wm::situation.MySide;
        const bool theirs = side != '\0' && side == wm::situation.TheirSide;
        if (!mine && !theirs) {
            my_error("online_coach_?");
            return;
        }
        // The coach's message begins after the first blank that follows the side word.
        const char* blank = std::strchr(text + 14, ' ');
        if (blank == nullptr)
            return;
        if (mine)
            Parse_My_Coach_Sound(cycle, blank + 1);
        else
            Parse_Their_Coach_Sound(cycle, blank + 1);
        return;
    }
    case 's':
        // My own say, echoed back.
        return;
    default:
        break;
    }

    const PlayerSay say = ReadPlayerSay(text);
    // heard_speaker is set even for a say without a message, but heard_teammate only when there is
    // one.
    if (say.speaker == 0)
        return;
    heard_speaker = say.speaker;
    if (say.message == nullptr)
        return;
    heard_teammate = true;
    Perceptron::auditorysystem.ProcessMsg(say.message, say.speaker, cycle);
}

ParseSoundV8::PlayerSay ParseSoundV8::ReadPlayerSay(const char* text)
{
    PlayerSay say;
    // A player's message: its direction, then "our" and the speaker, or "opp".
    const char* p = text;
    // The direction is read only to step past it.
    get_float(&p);
    const std::size_t left = std::strlen(p);
    // After the direction p is at " our" or " opp"; 'u' at place 2 rules out "opp".
    if (At(p, left, 1) != 'o' || At(p, left, 2) != 'u')
        return say;
    // This steps over the blank, 'o' and 'u', leaving p on the 'r' of "our".
    p += 3;
    if (*p != 'r')
        return say;
    ++p;
    while (*p == ' ')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return say;
    const int speaker = get_int(&p);
    // The agent's own number and numbers off the team give speaker 0.
    if (speaker < 1 || speaker > 11 || speaker == Agent::MyNumber)
        return say;
    say.speaker = speaker;
    // " \"" opens the message; a hear without one ends with ')'.
    if (p[0] != '\0' && p[0] != ')' && p[1] == '"')
        say.message = p + 2;
    return say;
}

bool ParseSoundV8::IsTeammateSay(const char* text)
{
    if (text == nullptr)
        return false;
    const char first = At(text, std::strlen(text), 1);
    // Referee, coach and own says are ruled out by their first letter before the say is read.
    return first != 'r' && first != 'o' && first != 's' && ReadPlayerSay(text).message != nullptr;
}

// ---- the own coach ---------------------------------------------------------------

void ParseSoundV8::Parse_My_Coach_Sound(int cycle, const char* text)
{
    if (text == nullptr)
        return;
    // At most kCoachMessageSize - 1 characters are copied, matching the buffer size with its
    // terminator.
    std::string buffer(text, strnlen(text, kCoachMessageSize - 1));
    // Off with the closing parenthesis of the hear and what follows it.
    for (std::size_t i = buffer.size(); i-- > 1;) {
        const char c = buffer[i];
        buffer.resize(i);
        if (c == ')')
            break;
    }
    try {
        ruda::clang::MsgBuilder builder;
        ruda::clang::Parser parser(builder);
        // A positive result from the parser means failure, and the text is logged unresolved.
        if (parser.parse(buffer.c_str()) > 0) {
            Log::rec.LogAction(kHearChannel, "unresolved coach soud %s", text);
            return;
        }
        const ruda::clang::Msg* msg = builder.getMsg();
        if (msg == nullptr)
            return;
        // The visitor finds the message's concrete type; only freeform and define messages are
        // acted on.
        ruda::clang::Msg::ConstTypeExtractor kind;
        msg->accept(kind);
        if (kind.isTypeOf<const ruda::clang::FreeformMsg*>())
            Parse_My_Freeform(cycle, *kind.get<const ruda::clang::FreeformMsg*>());
        else if (kind.isTypeOf<const ruda::clang::DefineMsg*>())
            Parse_My_DefineMsg(cycle, *kind.get<const ruda::clang::DefineMsg*>());
    } catch (const std::exception&) {
        Log::rec.LogAction(kHearChannel, "unresolved coach soud %s", text);
    }
}

void ParseSoundV8::Parse_My_Freeform(int cycle, const ruda::clang::FreeformMsg& msg)
{
    const std::string& text = msg.getStr();
    // A freeform text starting with 'a' is the position announcement; the letter is skipped.
    if (!text.empty() && text[0] == 'a')
        Coach_AnnounceAll(cycle, text.c_str() + 1);
}

void ParseSoundV8::Coach_AnnounceAll(int cycle, const char* text)
{
    // Announcements are ignored during play on.
    if (wm::situation.PlayMode == TeamPlayMode::kPlayOn || text == nullptr)
        return;
    // Anything shorter than the full 93 characters is rejected before a position is read.
    if (strnlen(text, kAnnounceLength) < static_cast<std::size_t>(kAnnounceLength)) {
        Log::recmsg.LogAction("error parsing coach info");
        return;
    }
    const int code = AudioDatamap::map_from_printablechar(text[0]);
    int t = cycle;
    // The code carries the cycle mod 64, and a match on cycle - 1 takes a message sent the cycle
    // before; at cycle 130, code 2 gives t = 130, code 1 gives t = 129, and any other code is
    // rejected.
    if (code == Mod64(cycle)) {
        t = cycle;
    } else if (code == Mod64(cycle - 1)) {
        t = cycle - 1;
    } else {
        Log::recmsg.LogAction("error parsing coach info");
        return;
    }
    Perceptron::auditorysystem.RecordCoachAnnounce(t);
    Perceptron::sensory.RequestForget();

    const char* p = text + 1;
    for (int number = 1; number <= wm::kTeamSize; ++number) {
        // p moves four characters per position even when one is skipped, so the later positions
        // stay in their places.
        for (int side = 0; side < 2; ++side, p += 4) {
            const TVector<float> pos = AnnouncedPos(p);
            // A position outside the field leaves that player untouched.
            if (!wm::PitchInfo.WithInField(pos))
                continue;
            Player& player = side == 0 ? wm::MyPlayer(number) : wm::TheirPlayer(number);
            player.Parse_HearPos(Exact(pos, t));
        }
    }
    const TVector<float> ball = AnnouncedPos(p);
    // A ball at a distance of 200 or more from the origin is not taken; a ball that is taken gets
    // a zero velocity at t.
    if (ball.mod() < kBallAnnounceLimit) {
        wm::ball.Parse_HearPos(Exact(ball, t));
        wm::ball.Parse_HearVel(Exact(TVector<float>(0.0f, 0.0f), t));
    }
}

void ParseSoundV8::Parse_My_DefineMsg(int, const ruda::clang::DefineMsg& msg)
{
    for (const ruda::clang::Def* def : msg.getTokens()) {
        // Null tokens and tokens other than action definitions are passed over.
        if (def == nullptr)
            continue;
        ruda::clang::Def::ConstTypeExtractor kind;
        def->accept(kind);
        if (kind.isTypeOf<const ruda::clang::DefAct*>())
            Parse_My_DefAct(*kind.get<const ruda::clang::DefAct*>());
    }
}

void ParseSoundV8::Parse_My_DefAct(const ruda::clang::DefAct& def)
{
    const ruda::clang::Action* action = def.getAction();
    if (action == nullptr)
        return;
    ruda::clang::Action::ConstTypeExtractor kind;
    action->accept(kind);
    const std::string& name = def.getName();
    // A definition named "O" that holds a heterogeneous-type action carries a type code.
    if (name == "O" && kind.isTypeOf<const ruda::clang::ActHetType*>()) {
        Parse_Coach_PlayerType(kind.get<const ruda::clang::ActHetType*>()->getPlayerType());
    } else if (name.compare(0, 10, "Formation-") == 0 &&
               kind.isTypeOf<const ruda::clang::ActNamed*>()) {
        // The uniform number follows the ten characters of "Formation-".
        const char* p = name.c_str() + 10;
        const int number = get_int(&p);
        wm::oppformation.InitFormation(number,
                                       kind.get<const ruda::clang::ActNamed*>()->getName().c_str());
    }
}

void ParseSoundV8::Parse_Coach_PlayerType(int code)
{
    const int stride = PlayerParam::instance().typeCodeStride();
    // A code must be non-negative, below 22 strides, and name an announced type in its remainder.
    if (code < 0 || code >= kCodedPlayers * stride || code % stride >= wm::PlayerTypeCount()) {
        Log::rec.LogAction(kHearChannel, "(c)type code %d dropped", code);
        return;
    }
    // With a stride of 20, code 245 gives id 245 / 20 + 1 = 13 and type 245 % 20 = 5.
    const int id = code / stride + 1;
    const int type = code % stride;
    wm::GetPlayer(id).ChangeType(type);
    Log::rec.LogAction(kHearChannel, "(c)opp %d type %d", id, type);
}
