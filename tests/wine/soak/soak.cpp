// soak.exe: the real DLLs under Wine for a long run. Ten rounds, each with a tenth of the work
// (enable/teardown cycles, real drags, setting calls, watcher events) and the faults; after each
// round a checkpoint prints the process's thread count, working set and pagefile usage and checks
// that a drag and a get still give the right answers. It passes when every check passed, the
// thread count is back at its baseline at every checkpoint, and memory from the first checkpoint
// to the last grew by no more than kMemoryGrowthBound.
//
//   soak.exe [--short] [--rounds N] [--faults LIST] [--xrandr-dir DIR] [--dll-dir DIR]
//
// --short does a tenth of the full soak (same ten checkpoints, a tenth of the work in each round,
// the slow layout faults in every other round).
// --faults takes a comma-separated list of destroyed, killed, display, unanswering and exited (all
// when not given), to look at one fault alone. --xrandr-dir names the folder of the display agent
// (xrandr_agent.sh): with it, the soak also switches a display off and on with xrandr (needs the
// dummy2 setup). DIR is a Windows path or a Unix path (starting with '/'). run_soak.sh runs it; see
// tests/wine/README.md.
#include <windows.h>
// After windows.h, which it needs (only for the record type).
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "common/paths.h"
#include "host_config.h"
#include "library.h"
#include "soak.h"
#include "support/console.h"

namespace soak {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Growth of working set and of pagefile usage allowed from the first checkpoint to the last.
constexpr SIZE_T kMemoryGrowthBound = 1024 * 1024;
constexpr DWORD kThreadsBackMs = 3000;

struct Memory {
  SIZE_T working_set = 0;
  SIZE_T pagefile = 0;
};

// K32GetProcessMemoryInfo from kernel32, where Windows 7 and later (and Wine) have it.
Memory ProcessMemory() {
  using Fn = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
  static const Fn get = reinterpret_cast<Fn>(reinterpret_cast<void (*)(void)>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "K32GetProcessMemoryInfo")));
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (get == nullptr || !get(GetCurrentProcess(), &counters, sizeof counters)) return {};
  return {counters.WorkingSetSize, counters.PagefileUsage};
}

struct Checkpoint {
  int threads;
  Memory memory;
  DWORD elapsed_ms;
};

long Kib(SIZE_T bytes) { return static_cast<long>(bytes / 1024); }
long DeltaKib(SIZE_T now, SIZE_T then) {
  return static_cast<long>((static_cast<long long>(now) - static_cast<long long>(then)) / 1024);
}

// Where the time goes, summed over the rounds.
enum Phase {
  kCycles,
  kDrags,
  kDestroyed,
  kKilled,
  kDisplay,
  kSettings,
  kUnanswering,
  kExited,
  kEvents
};
constexpr const char* kPhaseNames[] = {
    "cycles",        "drags",    "destroyed window",      "killed mid-drag",
    "display off",   "settings", "monitor not answering", "process gone",
    "watcher events"};
DWORD g_phase_ms[std::size(kPhaseNames)] = {};

template <class Body>
void Timed(Phase phase, Body body) {
  const DWORD start = GetTickCount();
  body();
  g_phase_ms[phase] += GetTickCount() - start;
}

bool Wanted(const Options& options, const std::string& fault) {
  return options.faults.empty() ||
         ("," + options.faults + ",").find("," + fault + ",") != std::string::npos;
}

int Run(const Options& options) {
  const DWORD start = GetTickCount();
  const Workload& w = options.per_round;
  Note(
      Format("soak: %d rounds of %d enable/teardown cycles, %d drags, %d setting calls, %d "
             "watcher events; display fault %s",
             options.rounds, w.cycles, w.drags, w.settings, w.events,
             options.display_fault ? "on" : "off (no --xrandr-dir)"));
  const int threads_at_start = ThreadsOfThisProcess();
  if (!InstallMarkHook() || !LayoutLoad(options) || !MonitorLoad(options)) return kExitFailed;
  // Warm-up, so that what Wine creates lazily on first use is in the baseline: one cycle, one
  // drag, one watcher event, the slow faults. (32-bit Wine's heap grows once by about 330 KiB
  // around the second destroyed window, never again: measured.)
  LayoutCycles(1, ThreadsOfThisProcess());
  LayoutDrags(options, 1);
  MonitorWatcher(options, 2);
  for (int i = 0; i < 2 && Wanted(options, "destroyed"); ++i) LayoutDestroyedWindowFault(options);
  if (options.display_fault && Wanted(options, "display")) LayoutDisplayFault(options);
  LayoutEndRound();
  PumpFor(200);
  const int baseline = ThreadsOfThisProcess();
  Note(Format("threads: %d at start, baseline %d after loading and warming up", threads_at_start,
              baseline));

  std::vector<Checkpoint> checkpoints;
  for (int round = 1; round <= options.rounds; ++round) {
    Note(Format("---- round %d/%d ----", round, options.rounds));
    Timed(kCycles, [&] { LayoutCycles(w.cycles, baseline); });
    Timed(kDrags, [&] { LayoutDrags(options, w.drags); });
    // The slow faults (seconds each) come every round in the full soak, every other round in the
    // short one.
    if (!options.short_soak || round % 2 == 1) {
      if (Wanted(options, "destroyed"))
        Timed(kDestroyed, [&] { LayoutDestroyedWindowFault(options); });
      if (Wanted(options, "killed")) Timed(kKilled, [&] { LayoutKilledDragFault(options); });
      if (options.display_fault && Wanted(options, "display"))
        Timed(kDisplay, [&] { LayoutDisplayFault(options); });
    }
    Timed(kSettings, [&] { MonitorSettings(w.settings / 2); });
    if (Wanted(options, "unanswering")) Timed(kUnanswering, [&] { MonitorUnansweringFault(); });
    Timed(kSettings, [&] { MonitorSettings(w.settings - w.settings / 2); });
    if (Wanted(options, "exited")) Timed(kExited, [&] { MonitorForegroundExitFault(options); });
    Timed(kEvents, [&] { MonitorWatcher(options, w.events); });

    // Checkpoint: the functional checks, then the counters with everything torn down.
    const std::string drag = LayoutCheckDrag(options);
    const std::string get = MonitorCheckGet();
    LayoutEndRound();
    PumpUntil(kThreadsBackMs, [&] { return ThreadsOfThisProcess() <= baseline; });
    const Checkpoint c{ThreadsOfThisProcess(), ProcessMemory(), GetTickCount() - start};
    checkpoints.push_back(c);
    std::printf(
        "CHECKPOINT %d/%d: threads %d (baseline %d), working set %ld KiB, pagefile %ld KiB, "
        "drag %s, get %s, %lu s\n",
        round, options.rounds, c.threads, baseline, Kib(c.memory.working_set),
        Kib(c.memory.pagefile), drag.empty() ? "ok" : drag.c_str(),
        get.empty() ? "ok" : get.c_str(), c.elapsed_ms / 1000);
    CheckEq(c.threads, baseline,
            Format("checkpoint %d: the thread count is at its baseline", round));
    Check(drag.empty(), Format("checkpoint %d: a drag reports the right codes", round), drag);
    Check(get.empty(), Format("checkpoint %d: a get returns the monitor's value", round), get);
  }
  MonitorUnload();
  LayoutUnload();
  RemoveMarkHook();

  if (!checkpoints.empty()) {
    const Memory& first = checkpoints.front().memory;
    const Memory& last = checkpoints.back().memory;
    SIZE_T top_ws = 0, top_pf = 0;
    for (const Checkpoint& c : checkpoints) {
      top_ws = c.memory.working_set > top_ws ? c.memory.working_set : top_ws;
      top_pf = c.memory.pagefile > top_pf ? c.memory.pagefile : top_pf;
    }
    std::printf(
        "SUMMARY: %lu s; working set %ld -> %ld KiB (%+ld KiB, highest %ld), pagefile %ld -> %ld "
        "KiB (%+ld KiB, highest %ld); bound %ld KiB\n",
        (GetTickCount() - start) / 1000, Kib(first.working_set), Kib(last.working_set),
        DeltaKib(last.working_set, first.working_set), Kib(top_ws), Kib(first.pagefile),
        Kib(last.pagefile), DeltaKib(last.pagefile, first.pagefile), Kib(top_pf),
        Kib(kMemoryGrowthBound));
    Check(first.working_set > 0 && first.pagefile > 0, "the memory counters read nonzero");
    // Growth is measured to the highest checkpoint after the first, so that a rise that fell
    // back by chance at the last one still counts.
    Check(top_ws <= first.working_set + kMemoryGrowthBound,
          "working set grew by at most 1 MiB after the first checkpoint",
          Format("%+ld KiB", DeltaKib(top_ws, first.working_set)));
    Check(top_pf <= first.pagefile + kMemoryGrowthBound,
          "pagefile usage grew by at most 1 MiB after the first checkpoint",
          Format("%+ld KiB", DeltaKib(top_pf, first.pagefile)));
  }
  std::string phases;
  for (size_t i = 0; i < std::size(kPhaseNames); ++i)
    phases += Format("%s%s %.1f s", i ? ", " : "", kPhaseNames[i], g_phase_ms[i] / 1000.0);
  std::printf("TIME: %s\n", phases.c_str());
  std::printf("%d passed, %d failed\n", wine_host::Passed(), wine_host::Failed());
  return wine_host::Failed() == 0 ? 0 : kExitFailed;
}

}  // namespace
}  // namespace soak

int wmain(int argc, wchar_t** argv) {
  using namespace soak;
  wintools::PrepareCheckProgram(wine_host::ReportCrash);
  Options options;
  options.dll_dir = wintools::WindowsPath(wintools::Widen(WINE_HOST_DEFAULT_DLL_DIR));
  options.exe_dir = wine_host::DirectoryOf(wine_host::ModulePath(nullptr));
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == L"--short") {
      Workload& w = options.per_round;
      w = {w.cycles / 10, w.drags / 10, w.settings / 10, w.events / 10};
      options.short_soak = true;
    } else if (arg == L"--rounds" && has_value) {
      options.rounds = _wtoi(argv[++i]);
    } else if (arg == L"--xrandr-dir" && has_value) {
      options.xrandr_dir = wintools::WindowsPath(argv[++i]);
      options.display_fault = true;
    } else if (arg == L"--faults" && has_value) {
      options.faults = Narrow(argv[++i]);
    } else if (arg == L"--dll-dir" && has_value) {
      options.dll_dir = wintools::WindowsPath(argv[++i]);
    } else {
      std::printf(
          "usage: soak.exe [--short] [--rounds N] [--faults LIST] [--xrandr-dir DIR] "
          "[--dll-dir DIR]\n");
      return kExitUsage;
    }
  }
  if (options.rounds < 1) return kExitUsage;
  return Run(options);
}
