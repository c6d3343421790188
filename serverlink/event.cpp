#include "serverlink/event.h"

#include <cerrno>
#include <chrono>

#include "serverlink/clocktime.h"

void Event::init() { ResetEvent(); }

void Event::destroy() { ResetEvent(); }

void Event::SetEvent() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    flag_ = true;
  }
  cond_.notify_one();
}

void Event::ResetEvent() {
  std::lock_guard<std::mutex> lock(mutex_);
  flag_ = false;
}

bool Event::IsSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  return flag_;
}

int Event::WaitEvent(const timespec* deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (flag_) return 0;
  if (deadline == nullptr) {
    cond_.wait(lock);
    return 0;
  }
  // The deadline lies on the player's clock; the wait itself runs for the
  // time left until then on the steady clock.
  const long long left_us = MicrosecondsUntil(*deadline);
  if (left_us <= 0) return ETIMEDOUT;
  const auto result = cond_.wait_for(lock, std::chrono::microseconds(left_us));
  return result == std::cv_status::timeout ? ETIMEDOUT : 0;
}
