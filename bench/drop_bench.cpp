// Cost of one drop on the simulated platform: the foreground window placed into a quadrant of the
// first of three displays, with other windows placed before it by Zonara_MoveWindowToZone (which
// the zone memory then holds: 255 fills it but for the dropped window). The simulator's calls are
// quiet (counted, not logged).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "layout/drop_placement.h"
#include "layout/testing/layout_testing.h"
#include "sim.h"
#include "zonara_api.h"

namespace {

void BM_Drop(benchmark::State& state) {
  const auto others = static_cast<int>(state.range(0));
  sim::Reset();
  zonara::ResetForTesting();
  sim::SetQuiet({"GetWindowRect", "SetWindowPos", "IsIconic", "IsZoomed", "GetAncestor",
                 "IsWindowVisible", "GetDisplayConfigBufferSizes", "QueryDisplayConfig",
                 "DisplayConfigGetDeviceInfo", "HeapAlloc", "HeapFree", "EnumDisplayMonitors",
                 "GetMonitorInfoW", "GetForegroundWindow", "GetCursorPos"});
  sim::AddMonitor(u"\\\\.\\DISPLAY1", {0, 0, 1920, 1080});
  sim::AddMonitor(u"\\\\.\\DISPLAY2", {1920, 0, 3840, 1080});
  sim::AddMonitor(u"\\\\.\\DISPLAY3", {3840, 0, 5760, 1080});
  init_Zonara(0, u"\\\\.\\DISPLAY1");
  init_Zonara(1, u"\\\\.\\DISPLAY2");
  init_Zonara(2, u"\\\\.\\DISPLAY3");
  for (int32_t slot = 0; slot < 3; ++slot) vemo_set_zonara(slot, 8);
  for (int i = 0; i < others; ++i)
    Zonara_MoveWindowToZone(sim::AddWindow(8, {0, 0, 10, 10}), 1, 1 + i % 4);
  const plat::Window dragged = sim::AddWindow(9, {100, 100, 500, 400});
  sim::SetForeground(dragged);
  sim::SetCursor(1500, 800);
  for (auto _ : state) zonara::DropPlacement();
  void* window = nullptr;
  if (Zonara_GetLastDrop(&window, nullptr, nullptr) != 1 || window != dragged)
    state.SkipWithError("the drop placed nothing");
}

}  // namespace

BENCHMARK(BM_Drop)->Arg(0)->Arg(255)->ArgName("others");

BENCHMARK_MAIN();
