// Cost of one tracker pass, the pure decision over ten slots: a pass that reports nothing, one
// that rebuilds an unchanged code, and one whose zone changes (a code sent). Global operator
// new/delete are replaced with counting versions; a pass must allocate nothing, so a benchmark
// whose timed loop allocates reports an error instead of a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "layout/layout_state.h"
#include "layout/testing/layout_testing.h"
#include "layout/notification.h"
#include "layout/tracker.h"
#include "layout/tracker_pass.h"
#include "zonara_api.h"

#include "counting_allocator.h"

namespace {

using zonara::DragFields;
using zonara::PassResult;
using zonara::PassSample;

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1040;
constexpr plat::Rect kStart{100, 100, 500, 400};

// Ten displays side by side, each on template 8 (four quadrants) with shifts.
void MakeDesk() {
  zonara::ResetForTesting();
  for (int32_t j = 0; j < zonara::kSlotCount; ++j) {
    zonara::State().WorkingArea[j].store({j * kWidth, 0, (j + 1) * kWidth, kHeight});
    vemo_set_Customize_shift_1(j, 8, 37);
    vemo_set_Customize_shift_2(j, 8, -23);
    vemo_set_zonara(j, 14);  // the customised layout: template 8 with its shifts
  }
}

DragFields Moving() {
  DragFields f;
  f.start_rect = kStart;
  return f;
}

void Finish(benchmark::State& state, int64_t before, int64_t sends) {
  const int64_t allocations = g_allocations - before;
  state.counters["allocs"] = static_cast<double>(allocations);
  state.counters["sends/pass"] =
      benchmark::Counter(static_cast<double>(sends), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("the pass allocated during the timed loop");
}

// The window has moved, the cursor lies outside every work area: all ten slots are tested and
// nothing is built or sent.
void BM_PassOutsideEveryWorkArea(benchmark::State& state) {
  MakeDesk();
  DragFields fields = Moving();
  const PassSample sample{true, {5 * kWidth, kHeight + 50}, {140, 150, 540, 450}};
  const int64_t before = g_allocations;
  int64_t sends = 0;
  for (auto _ : state) {
    const PassResult r = zonara::TrackerPass(sample, fields);
    sends += r.sends;
    benchmark::DoNotOptimize(r);
  }
  Finish(state, before, sends);
}

// A resize or a straight move: the pass stops at the edge comparison.
void BM_PassNotMoved(benchmark::State& state) {
  MakeDesk();
  DragFields fields = Moving();
  const PassSample sample{true, {500, 500}, {140, 100, 540, 400}};
  const int64_t before = g_allocations;
  int64_t sends = 0;
  for (auto _ : state) {
    const PassResult r = zonara::TrackerPass(sample, fields);
    sends += r.sends;
    benchmark::DoNotOptimize(r);
  }
  Finish(state, before, sends);
}

// The cursor stays in one zone of the last slot: the code is rebuilt (it becomes last_message)
// but not sent.
void BM_PassSameZone(benchmark::State& state) {
  MakeDesk();
  DragFields fields = Moving();
  const PassSample sample{true, {9 * kWidth + 1500, 800}, {140, 150, 540, 450}};
  zonara::TrackerPass(sample, fields);
  const int64_t before = g_allocations;
  int64_t sends = 0;
  for (auto _ : state) {
    const PassResult r = zonara::TrackerPass(sample, fields);
    sends += r.sends;
    benchmark::DoNotOptimize(r);
  }
  Finish(state, before, sends);
}

// The cursor alternates between two zones of the last slot: every pass reports its code.
void BM_PassReporting(benchmark::State& state) {
  MakeDesk();
  DragFields fields = Moving();
  const PassSample samples[2] = {{true, {9 * kWidth + 1500, 800}, {140, 150, 540, 450}},
                                 {true, {9 * kWidth + 300, 200}, {141, 151, 541, 451}}};
  const int64_t before = g_allocations;
  int64_t sends = 0;
  unsigned i = 0;
  for (auto _ : state) {
    const PassResult r = zonara::TrackerPass(samples[i++ & 1], fields);
    sends += r.sends;
    benchmark::DoNotOptimize(r);
  }
  Finish(state, before, sends);
}

// The committing pass as the tracker thread runs it (lock, commit, last_message, the generation
// check before the send), with no callback registered.
void BM_CommittedPassReporting(benchmark::State& state) {
  MakeDesk();
  zonara::WinEventProc(nullptr, plat::kEventSystemMoveSizeStart, nullptr, 0, 0, 0, 0);
  zonara::TrackerLocal local;
  zonara::RunTrackerPass({true, {0, 0}, kStart}, local);  // captures the start rectangle
  const PassSample samples[2] = {{true, {9 * kWidth + 1500, 800}, {140, 150, 540, 450}},
                                 {true, {9 * kWidth + 300, 200}, {141, 151, 541, 451}}};
  const int64_t before = g_allocations;
  unsigned i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(zonara::RunTrackerPass(samples[i++ & 1], local));
  Finish(state, before, 0);
  zonara::ResetForTesting();
}

BENCHMARK(BM_PassOutsideEveryWorkArea);
BENCHMARK(BM_PassNotMoved);
BENCHMARK(BM_PassSameZone);
BENCHMARK(BM_PassReporting);
BENCHMARK(BM_CommittedPassReporting);

}  // namespace

BENCHMARK_MAIN();
