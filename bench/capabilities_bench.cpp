// Cost of parsing a capabilities string: a real monitor's full string, and a long E0 list.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "monitor/capabilities_parser.h"

namespace {

// The longest string of the real-monitor samples; its E0 list sits near the end.
constexpr std::string_view kRealString =
    "prot(monitor)type(LCD)model(VX4380)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 0B 0C 10 12 "
    "14(01 08 06 05 04 0B) 16 18 1A 52 60(0F 10 11 12) 62 87 8D(01 02) A5 AC AE B2 B6 C6 C8 CA "
    "CC(01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 12 14 16 17 1A 1E 24) D6(01 04 05) DC(00 01 02 "
    "03 05 08 1F) DF E0(00 01 02 03 14) EC(01 02 03) F6 F7(42 FF) FA(00 01 02) FB FC FD FE(00 "
    "01 02 04) FF)mswhql(1)asset_eep(40)mccs_ver(2.2)";

void BM_ParseRealString(benchmark::State& state) {
  for (auto _ : state) {
    const char* data = kRealString.data();
    benchmark::DoNotOptimize(data);
    benchmark::DoNotOptimize(dimora::ParseCapabilities(data, kRealString.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kRealString.size()));
}
BENCHMARK(BM_ParseRealString);

// An E0 list of `range(0)` tokens cycling through matching and non-matching values.
void BM_ParseLongList(benchmark::State& state) {
  std::string text = "vcp(10 12 E0(";
  const char* tokens[] = {"00 ", "01 ", "02 ", "03 ", "04 ", "05 ", "06 ", "7F  "};
  for (int64_t i = 0; i < state.range(0); ++i) text += tokens[i % 8];
  text += "))";
  for (auto _ : state) {
    const char* data = text.data();
    benchmark::DoNotOptimize(data);
    benchmark::DoNotOptimize(dimora::ParseCapabilities(data, text.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLongList)->Arg(8)->Arg(256)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
