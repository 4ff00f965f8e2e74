// Cost of the zone geometry: the tracker's ten-slot hover scan and the drop's visit for every
// template, one drop rectangle, and the host's zone calls (a zone's rectangle, the code at a
// point) through the library's state as a host fills it. Global operator new/delete are replaced
// with counting versions; a benchmark whose timed loop allocates reports an error instead of a
// time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "counting_allocator.h"
#include "layout/geometry.h"
#include "layout/testing/layout_testing.h"
#include "sim.h"
#include "zonara_api.h"

namespace {

using zonara::DropBox;
using zonara::Purpose;
using zonara::SlotGeometry;

constexpr int kSlots = 10;
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1040;
constexpr int kPoints = 1024;  // a power of two

struct Desk {
  SlotGeometry slots[kSlots];
  plat::Rect custom[4];
  plat::Point points[kPoints];
};

// Ten displays side by side, all on one template with shifts of both signs, and cursor points
// spread over the whole desktop (a few on the edges and outside it). With `last_slot` every
// point lies in slot 9, so every scan tests all ten work areas.
Desk MakeDesk(int32_t template_id, bool last_slot) {
  Desk d{};
  for (int j = 0; j < kSlots; ++j) {
    d.slots[j].work = {j * kWidth, 0, (j + 1) * kWidth, kHeight};
    d.slots[j].template_id = template_id;
    d.slots[j].shift_1 = (j % 2 == 0) ? 37 : -41;
    d.slots[j].shift_2 = (j % 3 == 0) ? -23 : 19;
  }
  d.custom[0] = {100, 100, 900, 700};
  d.custom[1] = {800, 0, 1920, 1040};
  d.custom[2] = {9 * kWidth, 0, 9 * kWidth + 960, 1040};
  d.custom[3] = {9 * kWidth + 900, 500, 10 * kWidth, 1040};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int32_t>((seed >> 8) % range);
  };
  for (plat::Point& p : d.points) {
    const int32_t x0 = last_slot ? 9 * kWidth : 0;
    const int32_t span = last_slot ? kWidth : kSlots * kWidth;
    p = {x0 + next(static_cast<uint32_t>(span)), next(kHeight + 20) - 10};
  }
  return d;
}

void FinishAllocationCheck(benchmark::State& state, int64_t before) {
  const int64_t allocations = g_allocations - before;
  state.counters["allocs"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("the geometry allocated during the timed loop");
}

// The tracker's scan: the first slot whose work area holds the cursor decides, except that a
// template-14 slot only records its zone and lets the scan go on.
void BM_HoverScan(benchmark::State& state) {
  const auto template_id = static_cast<int32_t>(state.range(0));
  const Desk desk = MakeDesk(template_id, state.range(1) != 0);
  const int64_t before = g_allocations;
  uint32_t i = 0;
  int64_t visited = 0;
  for (auto _ : state) {
    const plat::Point p = desk.points[i++ & (kPoints - 1)];
    int32_t hover_slot = -1;
    int32_t hover_zone = 0;
    for (int j = 0; j < kSlots; ++j) {
      ++visited;
      const SlotGeometry& slot = desk.slots[j];
      if (!zonara::StrictlyInside(slot.work, p.x, p.y)) continue;
      const int32_t zone = zonara::HitTestZone(slot, desk.custom, p.x, p.y, Purpose::kHover);
      if (slot.template_id == 14) {
        if (zone != 0) {
          hover_slot = j;
          hover_zone = zone;
        }
        continue;
      }
      hover_slot = j;
      hover_zone = zone;
      break;
    }
    benchmark::DoNotOptimize(hover_slot);
    benchmark::DoNotOptimize(hover_zone);
  }
  FinishAllocationCheck(state, before);
  state.counters["slots/scan"] =
      benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
}

// The drop's visit: every slot, and a drop rectangle for each slot that has a zone there.
void BM_DropScan(benchmark::State& state) {
  const auto template_id = static_cast<int32_t>(state.range(0));
  const Desk desk = MakeDesk(template_id, state.range(1) != 0);
  const int64_t before = g_allocations;
  uint32_t i = 0;
  for (auto _ : state) {
    const plat::Point p = desk.points[i++ & (kPoints - 1)];
    DropBox placed{};
    for (int j = 0; j < kSlots; ++j) {
      const SlotGeometry& slot = desk.slots[j];
      if (!zonara::StrictlyInside(slot.work, p.x, p.y)) continue;
      const int32_t zone = zonara::HitTestZone(slot, desk.custom, p.x, p.y, Purpose::kDrop);
      if (zone != 0) zonara::DropRect(slot, desk.custom, zone, &placed);
    }
    benchmark::DoNotOptimize(placed);
  }
  FinishAllocationCheck(state, before);
}

// One drop rectangle, cycling through the template's zones.
void BM_DropRect(benchmark::State& state) {
  const auto template_id = static_cast<int32_t>(state.range(0));
  const Desk desk = MakeDesk(template_id, false);
  const int32_t zones = zonara::ZoneCount(template_id);
  const int64_t before = g_allocations;
  int32_t zone = 0;
  int j = 0;
  for (auto _ : state) {
    zone = zone == zones ? 1 : zone + 1;
    j = j == kSlots - 1 ? 0 : j + 1;
    DropBox box{};
    benchmark::DoNotOptimize(zonara::DropRect(desk.slots[j], desk.custom, zone, &box));
    benchmark::DoNotOptimize(box);
  }
  FinishAllocationCheck(state, before);
}

// The same desk registered in the library on the simulated desktop, through the exports.
Desk RegisterDesk(int32_t template_id, bool last_slot) {
  const Desk d = MakeDesk(template_id, last_slot);
  sim::Reset();
  zonara::ResetForTesting();
  for (int j = 0; j < kSlots; ++j) {
    const std::u16string name = u"\\\\.\\DISPLAY" + std::u16string(1, char16_t(u'0' + j));
    sim::AddMonitor(name, d.slots[j].work);
    init_Zonara(j, name.c_str());
    if (template_id == 14) continue;
    vemo_set_zonara(j, template_id);
    vemo_set_Customize_shift_1(j, template_id, d.slots[j].shift_1);
    vemo_set_Customize_shift_2(j, template_id, d.slots[j].shift_2);
  }
  for (int row = 0; row < 4; ++row) {
    const plat::Rect& r = d.custom[row];
    for (int j = 0; template_id == 14 && j < kSlots; ++j)
      vemo_set_CustomizeTemplate(j, 14, row, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  return d;
}

// Zonara_GetZoneRect, cycling through the slots and the template's zones.
void BM_GetZoneRect(benchmark::State& state) {
  const auto template_id = static_cast<int32_t>(state.range(0));
  RegisterDesk(template_id, false);
  const int32_t zones = zonara::ZoneCount(template_id);
  const int64_t before = g_allocations;
  int32_t zone = 0;
  int32_t j = 0;
  for (auto _ : state) {
    zone = zone == zones ? 1 : zone + 1;
    j = j == kSlots - 1 ? 0 : j + 1;
    ZonaraRect r;
    benchmark::DoNotOptimize(Zonara_GetZoneRect(j, zone, &r));
    benchmark::DoNotOptimize(r);
  }
  FinishAllocationCheck(state, before);
}

// Zonara_GetZoneCodeAt: the tracker's scan and the code's text, over the desk's points.
void BM_GetZoneCodeAt(benchmark::State& state) {
  const auto template_id = static_cast<int32_t>(state.range(0));
  const Desk desk = RegisterDesk(template_id, state.range(1) != 0);
  const int64_t before = g_allocations;
  uint32_t i = 0;
  for (auto _ : state) {
    const plat::Point p = desk.points[i++ & (kPoints - 1)];
    zonara_char16 code[8];
    benchmark::DoNotOptimize(Zonara_GetZoneCodeAt(p.x, p.y, code, 8));
    benchmark::DoNotOptimize(code);
  }
  FinishAllocationCheck(state, before);
}

void AllTemplates(benchmark::internal::Benchmark* b) {
  b->ArgNames({"template", "last_slot"});
  for (int64_t t = 1; t <= 14; ++t) {
    b->Args({t, 0});
    b->Args({t, 1});
  }
}

BENCHMARK(BM_HoverScan)->Apply(AllTemplates);
BENCHMARK(BM_DropScan)->Apply(AllTemplates);
BENCHMARK(BM_DropRect)->DenseRange(1, 14)->ArgName("template");
BENCHMARK(BM_GetZoneRect)->DenseRange(1, 14)->ArgName("template");
BENCHMARK(BM_GetZoneCodeAt)->Apply(AllTemplates);

}  // namespace

BENCHMARK_MAIN();
