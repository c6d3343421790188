// Fuzz target: the player's whole receive path, as a hostile server would feed
// it. The input is a run of datagrams, one per line (a first line "goalie"
// starts the player as its team's goalie): the first is the reply to the init,
// the next nine finish the handshake, and every later one is handled
// as the receive thread handles it. Each sense_body opens a cycle of the
// control thread, which runs as the control thread runs it (the fold files the
// queued messages up to that sense_body and updates the world, then the
// decision), without its waits, once a few more messages were taken: none to
// three, by the sense_body's length, so that the next sense_body may come
// first and overtake it. A full queue runs the cycle at once. Each
// input starts from the state of a player just started; a clock of our own
// moves a few milliseconds per datagram, so a run never depends on the machine.
// The commands the player decides on are formatted, and go nowhere.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "decision/agent.h"
#include "decision/goalie.h"
#include "foundation/clientparam.h"
#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "serverlink/client.h"
#include "serverlink/messagequeue.h"
#include "serverlink/netif.h"
#include "serverlink/options.h"
#include "serverlink/perceptron.h"
#include "support/player/resetplay.h"
#include "skills/goingthroughspeed.h"
#include "simserver/serverparam.h"
#include "worldmodel/worldmodel.h"

namespace {

// The messages of the handshake after the init reply.
constexpr int kHandshakeMessages = 9;

FakeClock& TheClock()
{
    static FakeClock clock;
    return clock;
}

// The role number and the role map the options gave at start-up.
int start_number = -1;
TRoleMap start_rolemap;

template <class T>
void Reconstruct(T& object)
{
    object.~T();
    ::new (static_cast<void*>(&object)) T();
}

// The datagrams of the input: lines, each cut to what the receive buffer holds.
std::vector<std::string> Datagrams(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> out;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\n')
            continue;
        std::string d(text + start, i - start);
        d = d.substr(0, std::strlen(d.c_str()));  // a zero ends the text as it ends the buffer's
        if (d.size() >= StringBuffer::kSize)
            d.resize(StringBuffer::kSize - 1);
        if (!d.empty())  // empty datagrams never come out of the receive
            out.push_back(std::move(d));
        start = i + 1;
    }
    return out;
}

// One datagram in a heap buffer of exactly its size, so that a read past its
// end shows under the address sanitizer.
struct Datagram {
    explicit Datagram(const std::string& text) : bytes(new char[text.size() + 1])
    {
        std::memcpy(bytes.get(), text.c_str(), text.size() + 1);
    }
    std::unique_ptr<char[]> bytes;
};

// The player as the options left it, before its init. What the start-up loads
// from the data files (the kick planners' tables, the nets, the tactics, the
// role types and the formation, and the standing schemes that hold them) is
// loaded once, at the first start, and kept: loading it again for every input
// would cost far more than the input itself.
void Restart(bool goalie)
{
    ServerParam::instance().setDefaults();
    for (PlayerType& type : wm::playertypes)
        type = PlayerType();
    ClientParam::Number = start_number;
    wm::rolemap = start_rolemap;
    ClientParam::goalie = goalie;
    Agent::MyNumber = 0;
    testsupport::ResetPlay('l');
    Reconstruct(World::stopwatch);
    Perceptron::sensory.Initialize();
}

// What the start-up does once the handshake is through, but for the loading.
void Initialize()
{
    static bool loaded = false;
    if (!loaded) {
        Agent::Initialize();
        loaded = true;
        return;
    }
    wm::InitializeObjs();
    ClientParam::safecatch_width = Goalie::SafeCatchWidth();
    GT_speed_utils::Initialize();
    Perceptron::sensory.Initialize();
}

// The cycle of the control thread opened at a sense_body.
struct ControlCycle {
    bool open = false;
    long opened = 0;  // the count of sense_bodies it folds up to
    int t = 0;
    std::size_t lag = 0;  // messages taken after it before it runs
    std::size_t taken = 0;
};

// The control thread wakes for the sense_body just taken: it opens its cycle.
void OpenCycle(ControlCycle& c, std::size_t lag)
{
    c.open = true;
    c.opened = OpenControlCycle(&c.t);
    c.lag = lag;
    c.taken = 0;
    Stopwatch& sw = World::stopwatch;
    sw.UpdateCycle(c.t);
    sw.TimeNow(3);
    sw.Estimate_correction_factor(static_cast<float>(ServerParam::instance().sim_st));
    wm::situation.LastCtrlCycle = c.t;
}

// The rest of the cycle, without the waits: the fold up to its sense_body, the
// decision. A later sense_body taken meanwhile opens the next cycle at once,
// as the control thread finds its event raised.
void RunCycle(ControlCycle& c)
{
    Stopwatch& sw = World::stopwatch;
    sw.TimeNow(5);
    sw.TimeNow(1);
    Perceptron::sensory.Update(c.opened);
    sw.TimeNow(7);
    Agent::behave();
    sw.TimeNow(8);
    CloseControlCycles();
    c.open = false;
    if (Perceptron::sensory.SensesReceived() > c.opened)
        OpenCycle(c, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The player runs from the source tree, on its shipped options and data.
    if (chdir(RC_SOURCE_DIR) != 0)
        return 0;
    static ScopedClock use(TheClock());
    const char* argv[] = {"player", "-file", "data/player.conf", "-team_name", "A"};
    GetOptions(static_cast<int>(sizeof(argv) / sizeof(argv[0])), argv);
    start_number = ClientParam::Number;
    start_rolemap = wm::rolemap;
    newsenseinfo_event.init();
    newsightinfo_event.init();
    newsoundinfo_event.init();
    Network::sock = nullptr;  // what the player sends goes nowhere
    // Diagnostics of the player go to the standard output; the fuzzer reports on the error output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> datagrams = Datagrams(data, size);
    std::size_t next = 0;
    const bool goalie = !datagrams.empty() && datagrams[0] == "goalie";
    if (goalie)
        ++next;
    if (next >= datagrams.size())
        return 0;
    Restart(goalie);
    Sensory& sensory = Perceptron::sensory;
    {
        const Datagram reply(datagrams[next++]);
        if (!sensory.Parse_initialize_message(reply.bytes.get()))
            return 0;  // the player gives up
    }
    const std::size_t handshake_end = next + kHandshakeMessages;
    for (; next < datagrams.size() && next < handshake_end; ++next) {
        const Datagram d(datagrams[next]);
        sensory.Parse(d.bytes.get());
    }
    if (next < handshake_end)
        return 0;  // the handshake fell short: the player gives up
    Initialize();
    ControlCycle cycle;
    for (; next < datagrams.size(); ++next) {
        TheClock().AdvanceMs(7);
        World::stopwatch.Setcachetime();
        const Datagram d(datagrams[next]);
        HandleMessage(d.bytes.get());
        if (cycle.open)
            ++cycle.taken;
        if (sensory.LastMsgIsSense() && !cycle.open)
            OpenCycle(cycle, datagrams[next].size() % 4);
        while (cycle.open &&
               (cycle.taken > cycle.lag || sensory.QueuedMessages() >= MessageQueue::kCapacity))
            RunCycle(cycle);
        // Before the first sense_body nothing folds; the queue is not left to drop them.
        if (!cycle.open && sensory.QueuedMessages() >= MessageQueue::kCapacity)
            sensory.FileReceived();
    }
    while (cycle.open)
        RunCycle(cycle);
    // What came after the last sense_body is filed as the next fold would.
    sensory.FileReceived();
    return 0;
}
