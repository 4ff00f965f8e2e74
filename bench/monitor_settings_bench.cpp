// What a setting export costs on top of the platform call it makes: a high-level getter, a
// single-code setter and a paged getter, each next to the same plat:: calls made directly, over
// the simulated platform with its log silenced and sleeps recorded. Then the wall time of one
// paged call with the real 50 ms select delay.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "monitor/testing/monitor_testing.h"
#include "monitor/vcp_settings.h"
#include "monitor/vcp_settings_table.h"
#include "sim/sim.h"

namespace {

// A bound monitor whose calls are counted but not logged, so the log does not grow.
plat::Handle BindQuietMonitor(bool real_sleep) {
  dimora::ResetForTesting();
  sim::Reset();
  const int display = sim::AddMonitor(u"\\\\.\\DISPLAY1", {0, 0, 1920, 1080});
  const int ddc = sim::AddPhysicalMonitor(display);
  init_MCCS(0, u"\\\\.\\DISPLAY1", 0, 0);
  sim::SetQuiet(
      {"GetMonitorBrightness", "SetVCPFeature", "GetVCPFeatureAndVCPFeatureReply", "Sleep"});
  sim::SetRealSleep(real_sleep);
  sim::ClearLog();
  return sim::Ddc(ddc).handle;
}

void BM_GetBrightness_Direct(benchmark::State& state) {
  const plat::Handle monitor = BindQuietMonitor(false);
  uint32_t minimum = 0, current = 0, maximum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plat::GetMonitorBrightness(monitor, &minimum, &current, &maximum));
  }
  benchmark::DoNotOptimize(current);
}
BENCHMARK(BM_GetBrightness_Direct);

void BM_GetBrightness_Export(benchmark::State& state) {
  BindQuietMonitor(false);
  uint32_t minimum = 0, current = 0, maximum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Monitor_GET_Brightness(&minimum, &current, &maximum));
  }
  benchmark::DoNotOptimize(current);
}
BENCHMARK(BM_GetBrightness_Export);

void BM_SetSaturation_Direct(benchmark::State& state) {
  const plat::Handle monitor = BindQuietMonitor(false);
  uint32_t value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        plat::SetVCPFeature(monitor, dimora::kSettingSaturation.code, ++value));
  }
}
BENCHMARK(BM_SetSaturation_Direct);

void BM_SetSaturation_Export(benchmark::State& state) {
  BindQuietMonitor(false);
  uint32_t value = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Monitor_SET_Saturation(++value));
}
BENCHMARK(BM_SetSaturation_Export);

// The paged getter's platform calls: selector write, the (recorded) select delay, data read.
void BM_GetGammaPaged_Direct(benchmark::State& state) {
  const plat::Handle monitor = BindQuietMonitor(false);
  uint32_t current = 0, maximum = 0;
  for (auto _ : state) {
    plat::SetVCPFeature(monitor, dimora::kSettingGamma.selector, dimora::kSettingGamma.item);
    plat::Sleep(dimora::kSelectDelayMs);
    benchmark::DoNotOptimize(plat::GetVCPFeatureAndVCPFeatureReply(
        monitor, dimora::kSettingGamma.code, nullptr, &current, &maximum));
  }
  benchmark::DoNotOptimize(current);
}
BENCHMARK(BM_GetGammaPaged_Direct);

void BM_GetGammaPaged_Export(benchmark::State& state) {
  BindQuietMonitor(false);
  uint32_t current = 0, maximum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Monitor_GET_Gamma(&current, &maximum));
  benchmark::DoNotOptimize(current);
}
BENCHMARK(BM_GetGammaPaged_Export);

// One paged call with the select delay slept for real: the 50 ms plus the platform's own time.
void BM_GetGammaPaged_RealSleep(benchmark::State& state) {
  BindQuietMonitor(true);
  uint32_t current = 0, maximum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Monitor_GET_Gamma(&current, &maximum));
  sim::SetRealSleep(false);
}
BENCHMARK(BM_GetGammaPaged_RealSleep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
