// Cost of one foreground event in the watcher on the simulated platform: examining the process,
// looking its name up in a full list of 255 names and writing the display mode. The simulated
// platform's own bookkeeping (a lock per call) is included, so this is an upper bound for the
// library's share of the time the host's thread spends per event.
#include <benchmark/benchmark.h>

#include <string>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "monitor/testing/monitor_testing.h"
#include "sim/sim.h"

namespace {

std::u16string NameFor(int i) {
  std::u16string name = u"GameLauncherClient_";
  for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
  return name + u".exe";
}

int32_t Ignore(const dimora_char16*) { return 0; }

// `listed`: the foreground application is the list's last row; otherwise it is not listed.
void RunEvents(benchmark::State& state, bool listed) {
  sim::Reset();
  dimora::ResetForTesting();
  sim::SetQuiet({"GetForegroundWindow", "GetWindowThreadProcessId", "OpenProcess",
                 "QueryFullProcessImageNameW", "PathFindFileNameW", "CloseHandle",
                 "SetVCPFeature"});
  const int display = sim::AddMonitor(u"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1080});
  sim::AddPhysicalMonitor(display);
  init_MCCS(0, u"\\\\.\\DISPLAY1", 0, 0);
  for (int i = 0; i < 255; ++i) vemo_set_app_string(NameFor(i).c_str(), i % 8, 0);
  SetCallback(Ignore);
  vemo_init_windows_evenet_hook(1);
  const std::u16string exe = listed ? NameFor(254) : u"Unlisted.exe";
  sim::AddProcess(100, exe, u"C:\\Program Files\\Games\\" + exe);
  sim::SetForeground(sim::AddWindow(100, {0, 0, 800, 600}));

  for (auto _ : state) sim::RaiseWinEvent(plat::kEventSystemForeground);

  if (sim::CallCount("SetVCPFeature") != static_cast<int>(state.iterations()))
    state.SkipWithError("the watcher did not write once per event");
  vemo_unhook_windows_event();
  FreePhysicalMonitor();
  dimora::ResetForTesting();
  sim::Reset();
}

void BM_ForegroundEventListedLastRow(benchmark::State& state) { RunEvents(state, true); }
BENCHMARK(BM_ForegroundEventListedLastRow);

void BM_ForegroundEventUnlisted(benchmark::State& state) { RunEvents(state, false); }
BENCHMARK(BM_ForegroundEventUnlisted);

}  // namespace

BENCHMARK_MAIN();
