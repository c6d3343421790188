#include "serverlink/clocktime.h"

timeval ClockNow() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return now;
}

timespec DeadlineAfter(const timeval& t, long ms) {
  long long usec = static_cast<long long>(t.tv_usec) + static_cast<long long>(ms) * 1000;
  long long sec = static_cast<long long>(t.tv_sec) + usec / 1000000;
  usec %= 1000000;
  if (usec < 0) {
    usec += 1000000;
    sec -= 1;
  }
  timespec deadline{};
  deadline.tv_sec = static_cast<time_t>(sec);
  deadline.tv_nsec = static_cast<long>(usec * 1000);
  return deadline;
}

long long MicrosecondsUntil(const timespec& deadline) {
  const timeval now = ClockNow();
  return (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000000LL +
         (static_cast<long long>(deadline.tv_nsec) / 1000 - now.tv_usec);
}
