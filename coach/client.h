#pragma once

#include <pthread.h>

#include <cstdio>

class CoachParam;

// The coach's process: options, start-up, its input and control threads, the console.

// Reads the parameter files named by "-file" and then the command line.
CoachParam& GetOptions(int argc, const char* const* argv);
// Opens the logs, picks and initialises the message source, starts both threads.
bool InitInstance();
// After a failed start: lets the chosen source let go of its connection or file.
void destruction();
// Ends the process: waits for a batch in progress, writes out the logs and the console
// and exits with the status, whatever the threads still wait for.
[[noreturn]] void EndProcess(int status);

// The main thread's pause between two looks at whether the source is finished: one
// second, cut short by the watchdog's alarm for the network source, and by the end of
// the control thread's loop for a replay, so that a replay ends with its last batch.
void AwaitSourceEnd();

// The input thread: the chosen source's receive or replay loop.
void* InfProc(void* arg);
// The control thread: one batch of messages after another until the source is finished.
void* CtrlProc(void* arg);

extern pthread_t siginf;
extern pthread_t sigctrl;

// The coach's console line, printf-style. The last lines are kept in a ring.
void DisplayMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace Console {

constexpr int RingLines = 100;
constexpr int LineSize = 8096;

// Number of lines held in the ring (at most RingLines).
int Count();
// A line of the ring, 0 the latest; null when not held.
const char* Line(int back);
// Where the console goes (standard output by default).
void SetOutput(std::FILE* out);
// Empties the ring.
void Clear();

}  // namespace Console
