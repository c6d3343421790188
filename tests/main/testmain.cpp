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

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(std::chrono::seconds bound) : bound_(bound), thread_([this] { Watch(); }) {}

    ~Watchdog() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + "." + info.name();
        deadline_ = std::chrono::steady_clock::now() + bound_;
        running_ = true;
        wake_.notify_all();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        wake_.notify_all();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!running_) {
                wake_.wait(lock);
                continue;
            }
            const auto deadline = deadline_;
            wake_.wait_until(lock, deadline);
            if (running_ && !stop_ && deadline == deadline_ &&
                std::chrono::steady_clock::now() >= deadline) {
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
    bool stop_ = false;
    std::thread thread_;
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
    Watchdog watchdog(Bound());
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(&watchdog);
    const int result = RUN_ALL_TESTS();
    listeners.Release(&watchdog);
    return result;
}
