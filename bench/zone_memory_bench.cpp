// Cost of the zone memory on the simulated platform: a restore that moves 50 windows against the
// 50 bare SetWindowPos calls it makes (and against every bare platform call it makes), a restore
// with nothing to move per remembered window. The drop's cost with and without remembered windows
// is in drop_bench.cpp.
//
// The simulator's calls are quiet (counted, not logged), as in the tracker benchmarks, so that
// each costs what the simulator's own work costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "layout/display_id.h"
#include "layout/testing/layout_testing.h"
#include "layout/zone_memory.h"
#include "sim.h"
#include "zonara_api.h"

namespace {

constexpr int kWindows = 50;
constexpr int32_t kSlot = 2;
constexpr int32_t kQuadrants = 8;
constexpr uint32_t kRestoreFlags = plat::kSwpNoZOrder | plat::kSwpNoActivate;

void Quiet() {
  sim::SetQuiet({"GetWindowRect", "SetWindowPos", "IsIconic", "IsZoomed", "GetAncestor",
                 "IsWindowVisible", "GetDisplayConfigBufferSizes", "QueryDisplayConfig",
                 "DisplayConfigGetDeviceInfo", "HeapAlloc", "HeapFree", "EnumDisplayMonitors",
                 "GetMonitorInfoW", "GetForegroundWindow", "GetCursorPos"});
}

// Three displays on four quadrants each and `count` windows in the zones of the third.
std::vector<plat::Window> MakeDesk(int count) {
  sim::Reset();
  zonara::ResetForTesting();
  Quiet();
  sim::AddMonitor(u"\\\\.\\DISPLAY1", {0, 0, 1920, 1080});
  sim::AddMonitor(u"\\\\.\\DISPLAY2", {1920, 0, 3840, 1080});
  sim::AddMonitor(u"\\\\.\\DISPLAY3", {3840, 0, 5760, 1080});
  for (int32_t slot = 0; slot < 3; ++slot) {
    const char16_t name[] = {u'\\', u'\\', u'.', u'\\', u'D', u'I',
                             u'S',  u'P',  u'L', u'A',  u'Y', static_cast<char16_t>(u'1' + slot),
                             u'\0'};
    init_Zonara(slot, name);
    vemo_set_zonara(slot, kQuadrants);
    vemo_set_Customize_shift_1(slot, kQuadrants, 0);
  }
  std::vector<plat::Window> windows;
  for (int i = 0; i < count; ++i) {
    windows.push_back(sim::AddWindow(7, {100, 100, 500, 400}));
    Zonara_MoveWindowToZone(windows.back(), kSlot, 1 + i % 4);
  }
  return windows;
}

// Every iteration moves the third display's vertical split, so that every zone's rectangle
// changes and the restore moves all 50 windows.
void BM_RestoreMovesFifty(benchmark::State& state) {
  MakeDesk(kWindows);
  int32_t shift = 0;
  int64_t moved = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 100 : 0;
    vemo_set_Customize_shift_1(kSlot, kQuadrants, shift);
    moved += Zonara_RestoreWindows();
  }
  if (moved != kWindows * static_cast<int64_t>(state.iterations()))
    state.SkipWithError("the restore did not move every window");
  state.counters["windows"] = kWindows;
}

// The 50 SetWindowPos calls of that restore, made bare, to the same rectangles.
void BM_BareSetWindowPosFifty(benchmark::State& state) {
  const std::vector<plat::Window> windows = MakeDesk(kWindows);
  int32_t shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 100 : 0;
    for (int i = 0; i < kWindows; ++i) {
      benchmark::DoNotOptimize(plat::SetWindowPos(windows[i], nullptr, 3840 + shift, 0, 960 - shift,
                                                  540, kRestoreFlags));
    }
  }
}

// Every platform call of that restore, made bare: reading the display ids, and per window the
// rectangle, the minimized and maximized state, the move and the rectangle it landed on.
void BM_BareCallsOfRestoreFifty(benchmark::State& state) {
  const std::vector<plat::Window> windows = MakeDesk(kWindows);
  int32_t shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 100 : 0;
    zonara::DisplayIds ids;
    benchmark::DoNotOptimize(zonara::ReadDisplayIds(&ids));
    for (int i = 0; i < kWindows; ++i) {
      plat::Rect r;
      plat::GetWindowRect(windows[i], &r);
      benchmark::DoNotOptimize(plat::IsIconic(windows[i]) || plat::IsZoomed(windows[i]));
      plat::SetWindowPos(windows[i], nullptr, 3840 + shift, 0, 960 - shift, 540, kRestoreFlags);
      plat::GetWindowRect(windows[i], &r);
      benchmark::DoNotOptimize(r);
    }
  }
}

// Everything already in its zone: one rectangle query per window, nothing moved.
void BM_RestoreNothingToMove(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  MakeDesk(count);
  int64_t moved = 0;
  for (auto _ : state) moved += Zonara_RestoreWindows();
  if (moved != 0) state.SkipWithError("the restore moved a window in place");
  state.counters["per_window"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_RestoreMovesFifty);
BENCHMARK(BM_BareSetWindowPosFifty);
BENCHMARK(BM_BareCallsOfRestoreFifty);
BENCHMARK(BM_RestoreNothingToMove)->Arg(50)->Arg(256)->ArgName("windows");

BENCHMARK_MAIN();
