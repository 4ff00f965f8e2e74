#include "sequence_report.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace sequence {

bool g_verbose = false;

namespace {

constexpr int kTraceSteps = 64;
std::vector<std::string> g_trace;  // the current input's steps, last kTraceSteps of them
int g_step_index = 0;

// A step that takes longer than this has hung: the longest bounded wait in the libraries is 2 s,
// the rest is slack for a loaded machine that does not schedule a thread for a while.
constexpr uint64_t kStepBoundMs = 10000;
std::atomic<uint64_t> g_step_started_ms{0};  // 0 between steps

void Watchdog() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint64_t started = g_step_started_ms.load();
    if (started != 0 && NowMs() - started > kStepBoundMs) {
      std::fprintf(stderr, "\n==== step %d hung for more than %llu ms\n", g_step_index,
                   static_cast<unsigned long long>(kStepBoundMs));
      for (const std::string& line : g_trace) std::fprintf(stderr, "  %s\n", line.c_str());
      std::fflush(stderr);
      std::abort();
    }
  }
}

}  // namespace

void Trace(const char* format, ...) {
  char line[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (g_trace.size() == kTraceSteps) g_trace.erase(g_trace.begin());
  g_trace.push_back(std::to_string(g_step_index) + ": " + line);
  if (g_verbose) std::fprintf(stderr, "%s\n", g_trace.back().c_str());
}

void Fail(const char* format, ...) {
  std::fprintf(stderr, "\n==== invariant broken: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n==== steps:\n");
  for (const std::string& line : g_trace) std::fprintf(stderr, "  %s\n", line.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

int StepIndex() { return g_step_index; }
void NextStep() { ++g_step_index; }
void StepStarted() { g_step_started_ms = NowMs(); }
void StepEnded() { g_step_started_ms = 0; }
void StartWatchdog() { std::thread(Watchdog).detach(); }

void ResetReport() {
  g_trace.clear();
  g_step_index = 0;
}

}  // namespace sequence
