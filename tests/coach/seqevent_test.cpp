/*
 * Checks the event manager BE_manager together with the recogniser base BE_recognise. A Recording
 * recogniser records the order in which it is processed and leaves a dribble pending, which Finish
 * hands to Submit. The tests cover registration order, the handover of submitted events, Reset,
 * the cap on stored passes, the log directory, the printed forms and Clone.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "coach/seqevent.h"
#include "coach/seqeventlib.h"
#include "support/fakeserver.h"

using rcc::recg::_BE_event;
using rcc::recg::BE_manager;
using rcc::recg::BE_rec_dribble;
using rcc::recg::BE_rec_pass;
using rcc::recg::BE_recognise;
using rcc::recg::CycleIt;

namespace {

// Notes the order in which it is handed cycles, and builds a pending event from the
// first one on.
class Recording : public BE_recognise {
public:
    // The order vector is shared by reference, so several recognisers record into one sequence.
    Recording(std::vector<int>& order, int name) : order(order), name(name) {}
    void Process(CycleIt) override
    {
        order.push_back(name);
        // State 1 and a pending event leave the recogniser partway through an event.
        state = 1;
        pending = std::make_unique<BE_rec_dribble::_BE_dribble>();
    }
    void Finish() { Submit(std::move(pending)); }

private:
    std::vector<int>& order;
    int name;
};

// Builds a pass with only its passer and receiver set.
std::unique_ptr<BE_rec_pass::_BE_pass> MakePass(int passer, int receiver)
{
    auto pass = std::make_unique<BE_rec_pass::_BE_pass>();
    pass->player = passer;
    pass->receiver = receiver;
    return pass;
}

TEST(EventManager, RecognisersProcessInTheOrderOfRegistration)
{
    std::vector<int> order;
    BE_manager manager;
    auto* first =
        static_cast<Recording*>(manager.RegisterRecognise(std::make_unique<Recording>(order, 1)));
    manager.RegisterRecognise(std::make_unique<Recording>(order, 2));
    // Registering nullptr returns nullptr and adds no recogniser, as the order below shows.
    EXPECT_EQ(manager.RegisterRecognise(nullptr), nullptr);
    manager.Process(CycleIt());
    manager.Process(CycleIt());
    // Each Process call passes the cycle to every recogniser in registration order.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));

    // A submitted event belongs to the manager; the recogniser is idle again.
    ASSERT_EQ(first->GetState(), 1);
    first->Finish();
    EXPECT_EQ(first->GetState(), 0);
    EXPECT_EQ(first->GetPending(), nullptr);
    ASSERT_EQ(manager.Events().size(), 1u);
    EXPECT_EQ(manager.Events()[0]->kind, _BE_event::Dribble);
    // The second recogniser's pending event is freed with the manager.
}

TEST(EventManager, ResetAndAnUnregisteredSubmitFreeTheEvent)
{
    std::vector<int> order;
    Recording alone(order, 1);
    alone.Process(CycleIt());
    ASSERT_NE(alone.GetPending(), nullptr);
    alone.Reset();
    EXPECT_EQ(alone.GetState(), 0);
    EXPECT_EQ(alone.GetPending(), nullptr);
    // Without a manager a finished event is dropped.
    alone.Process(CycleIt());
    // With no manager the submitted event is dropped, and the recogniser still returns to state 0.
    alone.Finish();
    EXPECT_EQ(alone.GetState(), 0);
    // And destruction frees one still pending.
    alone.Process(CycleIt());
}

TEST(EventManager, ThePassStoreKeepsTheFirstThousandPasses)
{
    BE_manager manager;
    auto dribble = std::make_unique<BE_rec_dribble::_BE_dribble>();
    manager.Submit(std::move(dribble));
    // Submitting nullptr adds nothing, so one dribble and 1001 passes give 1002 events.
    manager.Submit(nullptr);
    for (int i = 0; i < 1001; ++i)
        manager.Submit(MakePass(i % 11, (i + 1) % 11));
    EXPECT_EQ(manager.Events().size(), 1002u);
    // The store stops at PassStoreSize, so the last pass is kept only in Events.
    ASSERT_EQ(manager.PassCount(), BE_manager::PassStoreSize);
    // Copies of the whole pass, receiver included.
    const auto& stored = static_cast<const BE_rec_pass::_BE_pass&>(*manager.Passes()[999]);
    EXPECT_EQ(stored.kind, _BE_event::Pass);
    EXPECT_EQ(stored.player, 999 % 11);
    EXPECT_EQ(stored.receiver, 1000 % 11);
    // The stored passes are separate objects, not the submitted events themselves.
    EXPECT_NE(manager.Passes()[0].get(), manager.Events()[1].get());
    EXPECT_EQ(manager.Events()[1001]->player, 1000 % 11);
}

TEST(EventManager, TheLogDirectoryIsKeptAndNothingIsOpened)
{
    testsupport::TempDir dir;
    BE_manager manager;
    // SetLogDir only records the path: a later submit creates no entry in the directory.
    manager.SetLogDir(dir.path());
    manager.Submit(MakePass(1, 2));
    EXPECT_EQ(manager.GetLogDir(), dir.path());
    int entries = 0;
    if (DIR* d = opendir(dir.path().c_str())) {
        while (const dirent* e = readdir(d))
            entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        closedir(d);
    }
    EXPECT_EQ(entries, 0);
}

TEST(EventManager, PrintedForms)
{
    BE_rec_dribble::_BE_dribble dribble;
    dribble.player = 3;
    BE_rec_dribble::_BE_faildribble failed;
    failed.player = 3;
    failed.opponent = 15;
    std::ostringstream out;
    // The pass prints nothing, which leaves the brackets empty.
    out << dribble << " " << failed << " [" << *MakePass(1, 2) << "]";
    EXPECT_EQ(out.str(), "(dribble 3 0 0) (faildribble 3 15 0 0) []");
    // A copy is the whole event of its own kind.
    const std::unique_ptr<_BE_event> copy = failed.Clone();
    EXPECT_EQ(copy->kind, _BE_event::FailDribble);
    EXPECT_EQ(static_cast<const BE_rec_dribble::_BE_faildribble&>(*copy).opponent, 15);
}

}  // namespace
