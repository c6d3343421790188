// The coach-language parser with the message builder: messages per second over a
// corpus of realistic messages, and the time of one message whose single token is
// 1,000, 4,000 or 8,000 characters long.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "simserver/clangmsgbuilder.h"
#include "simserver/coach_lang_par.h"
#include "support/report.h"

namespace {

// Info, advice, define, rule, delete and freeform messages as a coach sends them, and
// tactic texts of the kind the player carries built in: 60 to 400 characters each.
const std::vector<std::string>& Corpus()
{
    static const std::vector<std::string> corpus = {
        "(info (6000 (and (playm play_on) (bowner opp {0})) (do our {2 3 4} (mark {9 10 11})))"
        " (clear))",
        "(info (300 (bpos (rec (pt -52.5 -34) (pt -36 34))) (do our {1} (pos (pt -50 0))) "
        "(do our {2 3} (home (rec (pt -45 -10) (pt -35 10))))))",
        "(advice (6000 (playm play_on) (do our {2 4} (bto (rec (pt 0 0) (pt 1 1)) {pd}))))",
        "(advice (6000 (and (playm play_on) (bowner our {1 2}) (ppos opp {3} 1 11 "
        "(rec (pt 0 0) (pt 10 10)))) (do our {2 4} (bto (tri (pt 0 0) (pt 1 0) (pt 0 1)) "
        "{pdcs}) (htype 3))))",
        "(advice (100 (and (playm ko_our) (time < 3000)) (dont opp {0} (pos (pt ball))) "
        "(do our {7 8 9 10 11} (pos (rec (pt 0 -30) (pt 30 30))))))",
        "(define (definec \"Danger\" (and (bpos (rec (pt -52.5 -20) (pt -36 20))) "
        "(bowner opp {0}))) (definer \"Box\" (rec (pt 36 -20) (pt 52.5 20))) "
        "(definea \"Clear\" (clear (null))))",
        "(define (definec \"c\" (((2 + 3) < (sta (pvar 1))))) "
        "(definer \"r\" ((pt 1 2) + ((pt 3 4) * (pt 5 6)))) "
        "(definer \"s\" (arc (pt ball) 0 10 -45 90)))",
        "(define (definerule Defense1 model ((and (playm play_on) (bowner opp {0})) "
        "(do our {2 3 4 5} (mark {9 10 11})))) (definerule Attack1 direc ((bpos "
        "\"Box\") (do our {9} (shoot)) (do our {10 11} (pos \"Box\")))))",
        "(rule (on (Defense1 Defense2 Midfield3)) (off (Attack1 Attack2 Attack3 Attack4)) "
        "(on Counter7))",
        "(delete (Defense1 Defense2 Attack1 Attack2 Attack3 Midfield1 Midfield2 Counter7))",
        "(freeform \"formation 433 opponents press high keep the ball low and switch play "
        "to the wide players after two passes\")",
        "(hear 1200 online_coach_left 1190 (advice (6000 (playm play_on) (do our {6 7 8} "
        "(pass {9 10 11})))))",
        "(tactic ((name \"DoubleAhead\") (pnum 2) (condition (time < 3000)) (stagenum 1) "
        "(priority 0.9)) ((clear) (10 (true) (do (pvar 1) (pass (pvar 2))))) "
        "(succ (bowner our {0}) fail (bowner opp {0}) else (playm play_on)))",
        "(tactic ((name \"WingPlay\") (pnum 3) (condition (and (playm play_on) (bpos (rec "
        "(pt 0 -34) (pt 52.5 -15))))) (stagenum 2) (priority 0.7)) ((clear) (20 (true) "
        "(do (pvar 1) (dribble (rec (pt 30 -34) (pt 52.5 -20))))) (10 (true) (do (pvar 2) "
        "(pos (pt 40 -5))))) ((clear) (10 (true) (do (pvar 1) (pass (pvar 3))))) "
        "(succ (bpos (rec (pt 36 -20) (pt 52.5 20))) fail (bowner opp {0}) else (false)))",
    };
    return corpus;
}

// One parse with a builder of its own, as the programs parse each message.
bool Parse(const std::string& text)
{
    ruda::clang::MsgBuilder builder;
    ruda::clang::Parser parser(builder);
    return parser.parse(text.c_str()) == 0 && builder.getMsg() != nullptr;
}

void CheckCorpus()
{
    for (const std::string& text : Corpus()) {
        if (text.size() < 60 || text.size() > 400 || !Parse(text)) {
            std::fprintf(stderr, "clang_parse: corpus message refused: %s\n", text.c_str());
            std::exit(1);
        }
    }
}

void CorpusMessages(benchmark::State& state)
{
    const std::vector<std::string>& corpus = Corpus();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Parse(corpus[next]));
        next = (next + 1) % corpus.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CorpusMessages)->Name("clang parse: corpus message")->Unit(benchmark::kMicrosecond);

// A condition definition whose name is one token of the given length (a freeform text
// could not be as long: the server's limit for coach messages holds for it).
void LongToken(benchmark::State& state)
{
    const std::size_t length = static_cast<std::size_t>(state.range(0));
    const std::string words = "KeepTheBall_";
    std::string token(length, '"');
    for (std::size_t i = 1; i + 1 < length; ++i)
        token[i] = words[i % words.size()];
    const std::string text = "(define (definec " + token + " (true)))";
    if (!Parse(text)) {
        state.SkipWithError("the long token was refused");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Parse(text));
}
BENCHMARK(LongToken)
    ->Name("clang parse: one token of")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    CheckCorpus();
    return bench::RunRegistered(argc, argv);
}
