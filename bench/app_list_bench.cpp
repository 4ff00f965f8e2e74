// Cost of the app list operations on a full list of 255 names: the foreground watcher's lookup
// (worst cases: the last row, or a name that is not listed), an update, and a removal that moves
// every later row.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "monitor/app_list.h"

namespace {

// Names share a long prefix so that each comparison runs deep before it differs.
std::u16string NameFor(int i) {
  std::u16string name = u"GameLauncherClient_";
  for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
  return name + u".exe";
}

std::unique_ptr<dimora::AppList> FullList() {
  auto list = std::make_unique<dimora::AppList>();
  dimora::Clear(*list);
  for (int i = 0; i < dimora::kAppListMaxCount; ++i) {
    dimora::AddOrUpdate(*list, NameFor(i).c_str(), i % 8, 0, 0);
  }
  return list;
}

void FindIn(benchmark::State& state, const std::u16string& query) {
  const auto list = FullList();
  for (auto _ : state) {
    const char16_t* name = query.c_str();
    benchmark::DoNotOptimize(name);
    benchmark::DoNotOptimize(dimora::Find(*list, name));
  }
}

void BM_FindLastRow(benchmark::State& state) { FindIn(state, u"gamelauncherclient_254.EXE"); }
BENCHMARK(BM_FindLastRow);

void BM_FindAbsent(benchmark::State& state) { FindIn(state, u"GameLauncherClient_999.exe"); }
BENCHMARK(BM_FindAbsent);

void BM_UpdateLastRow(benchmark::State& state) {
  const auto list = FullList();
  const std::u16string name = NameFor(254);
  int32_t mode = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dimora::AddOrUpdate(*list, name.c_str(), ++mode & 7, 0, 0));
  }
}
BENCHMARK(BM_UpdateLastRow);

// Removes the first row (254 rows move down) and appends it again, keeping the list full.
void BM_RemoveFirstAndAppend(benchmark::State& state) {
  const auto list = FullList();
  for (auto _ : state) {
    const std::u16string first(list->app_list[0].file_name);
    benchmark::DoNotOptimize(dimora::Remove(*list, first.c_str()));
    benchmark::DoNotOptimize(dimora::AddOrUpdate(*list, first.c_str(), 1, 0, 0));
  }
}
BENCHMARK(BM_RemoveFirstAndAppend);

}  // namespace

BENCHMARK_MAIN();
