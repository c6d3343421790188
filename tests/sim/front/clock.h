// The front end's clock: real time by default, a settable one in tests.
#pragma once

#include <chrono>
#include <cstdint>

namespace sim {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now_ms() = 0;
};

class SteadyClock : public Clock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    std::int64_t now_ms() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start_)
            .count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// A clock that runs behind another one when its reader falls behind: one
// reading moves on by at most a given step, and the time it could not make up
// is dropped. A simulator that reads it once between two reads of its clients,
// with the step of one cycle, runs one cycle end at most in between: on a busy
// machine its cycles run a little slower than real time, one at a time with
// the clients' answers read between them, instead of several back to back that
// no client could answer.
class PacedClock : public Clock {
public:
    PacedClock(Clock& inner, std::int64_t max_step_ms) : inner_(inner), max_step_(max_step_ms) {}
    std::int64_t now_ms() override
    {
        std::int64_t t = inner_.now_ms() - behind_;
        if (t > last_ + max_step_) {
            behind_ += t - (last_ + max_step_);
            t = last_ + max_step_;
        }
        last_ = t > last_ ? t : last_;
        return last_;
    }
    // How far it has fallen behind the other clock in all.
    std::int64_t behind_ms() const { return behind_; }

private:
    Clock& inner_;
    std::int64_t max_step_;
    std::int64_t behind_ = 0;
    std::int64_t last_ = 0;
};

class FakeClock : public Clock {
public:
    std::int64_t now_ms() override { return now_; }
    void set(std::int64_t ms) { now_ = ms; }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_ = 0;
};

}  // namespace sim
