// The main of every test program: GoogleTest's, with a watchdog. CTest runs a
// whole test suite in one process, so the bound of one test is kept here: a
// test that runs longer than RC_TEST_BOUND seconds (240 unless the environment
// says otherwise) ends the process with its name, and no later test waits on it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The watch runs for the whole life of the process and is never destroyed: a
// child forked by a test (a death test, say) ends with the parent's copy of
// it but without its thread, and must not wait for that thread.
class Watch {
public:
    explicit Watch(std::chrono::seconds bound) : bound_(bound)
    {
        std::thread([this] { Run(); }).detach();
    }

    void Start(const ::testing::TestInfo& info)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        deadline_ = std::chrono::steady_clock::now() + bound_;
        running_ = true;
        wake_.notify_all();
    }

    void End()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        wake_.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (!running_) {
                wake_.wait(lock);
                continue;
            }
            const auto deadline = deadline_;
            wake_.wait_until(lock, deadline);
            if (running_ && deadline == deadline_ && std::chrono::steady_clock::now() >= deadline) {
                std::fprintf(stderr, "\n%s ran longer than %lld s: the test program ends here\n",
                             name_.c_str(), static_cast<long long>(bound_.count()));
                std::fflush(stderr);
                std::fflush(stdout);
                std::_Exit(124);
            }
        }
    }

    const std::chrono::seconds bound_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_;
    bool running_ = false;
};

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(Watch& watch) : watch_(watch) {}
    void OnTestStart(const ::testing::TestInfo& info) override { watch_.Start(info); }
    void OnTestEnd(const ::testing::TestInfo&) override { watch_.End(); }

private:
    Watch& watch_;
};

std::chrono::seconds Bound()
{
    const char* text = std::getenv("RC_TEST_BOUND");
    char* end = nullptr;
    const long seconds = text != nullptr ? std::strtol(text, &end, 10) : 0;
    return std::chrono::seconds(text != nullptr && *end == '\0' && seconds > 0 ? seconds : 240);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    static Watch* const watch = new Watch(Bound());
    // GoogleTest owns the listener; it holds nothing that needs the thread.
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(*watch));
    return RUN_ALL_TESTS();
}
