// Under Wine, with the fake dxva2.dll in the system directory: what monitor sessions buy and cost.
//
//   bash tests/wine/run_wine.sh --setup xvfb1
//     --system-dll build/windows/tests/wine/system/dxva2.dll
//     -- build/windows/bench/sessions_bench.exe [DIMORA_API.DLL] [CALLS_PER_ROUND]
// (one command line; build/windows-x64 for x64).
//
// 1. Three monitors in one exchange time: with the fake's bus latency (reads 40 ms, writes 50 ms),
//    20 brightness writes to each of three physical monitors from three threads through their
//    sessions, against 20 writes to one monitor; the ratio of the two times.
// 2. What a session call costs beside the init_MCCS export of the same setting, both beside the
//    bare fake call: adjacent rounds of each (in turn order), once with the bus latency (a few
//    calls per round) and once without it (many calls per round), so the library's own work shows.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "dimora_api.h"

namespace {

constexpr int kMonitors = 3;
constexpr int kWrites = 20;
constexpr uint32_t kReadMs = 40, kWriteMs = 50;
constexpr int kRuns = 3;
constexpr int kFreeRounds = 21;
constexpr int kDefaultFreeCalls = 5000;
constexpr int kBusRounds = 5;
constexpr int kBusCalls = 4;

struct PhysicalMonitor {
  HANDLE handle;
  WCHAR description[128];
};

using Void = void(__cdecl*)();
using Int = void(__cdecl*)(int);
using Latency = void(__cdecl*)(uint32_t, uint32_t);
using SetBrightness = BOOL(WINAPI*)(HANDLE, DWORD);
using GetPhysical = BOOL(WINAPI*)(HMONITOR, DWORD, PhysicalMonitor*);
using DestroyPhysical = BOOL(WINAPI*)(DWORD, PhysicalMonitor*);
using InitMccs = bool(__cdecl*)(int32_t, const wchar_t*, int32_t, int32_t);
using PartSet = bool(__cdecl*)(uint32_t);
using Open = decltype(&Dimora_OpenSession);
using Close = decltype(&Dimora_CloseSession);
using Set = decltype(&Dimora_SessionSet);

double NowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1e3 / static_cast<double>(frequency.QuadPart);
}

template <class Fn>
Fn Find(HMODULE module, const char* name) {
  auto proc = module != nullptr ? GetProcAddress(module, name) : nullptr;
  if (proc == nullptr) std::fprintf(stderr, "missing %s\n", name);
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Writer {
  Set set;
  DimoraSession session;
  int32_t status = DIMORA_OK;
};

DWORD WINAPI WriteTwenty(void* parameter) {
  auto* w = static_cast<Writer*>(parameter);
  for (int i = 0; i < kWrites && w->status == DIMORA_OK; ++i)
    w->status = w->set(w->session, L"brightness", static_cast<uint32_t>(30 + (i % 40)));
  return 0;
}

// Milliseconds for 20 writes on each of `count` sessions, one thread per session.
double TimeWriters(Set set, DimoraSession* sessions, int count, bool* ok) {
  Writer writers[kMonitors];
  HANDLE threads[kMonitors] = {};
  const double start = NowMs();
  for (int i = 0; i < count; ++i) {
    writers[i] = Writer{set, sessions[i]};
    threads[i] = CreateThread(nullptr, 0, WriteTwenty, &writers[i], 0, nullptr);
  }
  WaitForMultipleObjects(static_cast<DWORD>(count), threads, TRUE, INFINITE);
  const double elapsed = NowMs() - start;
  for (int i = 0; i < count; ++i) {
    CloseHandle(threads[i]);
    *ok = *ok && writers[i].status == DIMORA_OK;
  }
  return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dimora_path = exe;
  dimora_path = dimora_path.substr(0, dimora_path.find_last_of(L'\\')) + L"\\..\\Dimora_API.dll";
  if (argc > 1) dimora_path = argv[1];
  const int free_calls = argc > 2 ? std::max(500, _wtoi(argv[2])) : kDefaultFreeCalls;

  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  HMODULE fake = LoadLibraryW((std::wstring(system) + L"\\dxva2.dll").c_str());
  HMODULE dimora = LoadLibraryW(dimora_path.c_str());
  if (fake == nullptr || dimora == nullptr) {
    std::fprintf(stderr, "cannot load the fake dxva2.dll or %ls\n", dimora_path.c_str());
    return 2;
  }
  const auto reset = Find<Void>(fake, "FakeDdc_Reset");
  const auto clear_log = Find<Void>(fake, "FakeDdc_ClearLog");
  const auto physical_count = Find<Int>(fake, "FakeDdc_SetPhysicalCount");
  const auto latency = Find<Latency>(fake, "FakeDdc_SetReadWriteLatency");
  const auto bare_set = Find<SetBrightness>(fake, "SetMonitorBrightness");
  const auto get_physical = Find<GetPhysical>(fake, "GetPhysicalMonitorsFromHMONITOR");
  const auto destroy_physical = Find<DestroyPhysical>(fake, "DestroyPhysicalMonitors");
  const auto init_mccs = Find<InitMccs>(dimora, "init_MCCS");
  const auto release = Find<Void>(dimora, "FreePhysicalMonitor");
  const auto part_set = Find<PartSet>(dimora, "Monitor_SET_Brightness");
  const auto open = Find<Open>(dimora, "Dimora_OpenSession");
  const auto close = Find<Close>(dimora, "Dimora_CloseSession");
  const auto set = Find<Set>(dimora, "Dimora_SessionSet");
  if (!reset || !clear_log || !physical_count || !latency || !bare_set || !get_physical ||
      !destroy_physical || !init_mccs || !release || !part_set || !open || !close || !set)
    return 2;
  const char* arch = sizeof(void*) == 8 ? "x64" : "x86";
  bool ok = true;

  // 1. Three monitors from three threads against one.
  reset();
  physical_count(kMonitors);
  DimoraSession sessions[kMonitors] = {};
  for (int i = 0; i < kMonitors; ++i)
    ok = ok && open(L"\\\\.\\DISPLAY1", i, &sessions[i]) == DIMORA_OK;
  for (DimoraSession s : sessions) ok = ok && set(s, L"brightness", 50) == DIMORA_OK;  // range read
  latency(kReadMs, kWriteMs);
  std::vector<double> one, three;
  for (int run = 0; run < kRuns && ok; ++run) {
    clear_log();
    one.push_back(TimeWriters(set, sessions, 1, &ok));
    clear_log();
    three.push_back(TimeWriters(set, sessions, kMonitors, &ok));
  }
  for (DimoraSession s : sessions) close(s);
  if (!ok) {
    std::fprintf(stderr, "a session write failed\n");
    return 1;
  }
  const double one_ms = Median(one), three_ms = Median(three);
  std::printf("%s, fake bus latency: reads %u ms, writes %u ms; median of %d runs\n", arch, kReadMs,
              kWriteMs, kRuns);
  std::printf("  %d writes to 1 monitor:                       %8.1f ms\n", kWrites, one_ms);
  std::printf("  %d writes to each of %d monitors, %d threads:   %8.1f ms  (%.3fx one monitor)\n",
              kWrites, kMonitors, kMonitors, three_ms, three_ms / one_ms);

  // 2. A session call, the init_MCCS export and the bare fake call, in adjacent rounds.
  reset();
  PhysicalMonitor bare{};
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  DimoraSession session = nullptr;
  if (!get_physical(primary, 1, &bare) || !init_mccs(0, L"\\\\.\\DISPLAY1", 0, 0) ||
      open(L"\\\\.\\DISPLAY1", 0, &session) != DIMORA_OK ||
      set(session, L"brightness", 50) != DIMORA_OK) {
    std::fprintf(stderr, "cannot bind the fake monitor\n");
    return 1;
  }
  for (const bool bus : {true, false}) {
    latency(bus ? kReadMs : 0, bus ? kWriteMs : 0);
    const int rounds = bus ? kBusRounds : kFreeRounds;
    const int calls = bus ? kBusCalls : free_calls;
    std::vector<double> bare_ms, part_ms, session_ms;
    auto round = [&](auto body) {
      clear_log();
      const double start = NowMs();
      for (int i = 0; i < calls; ++i) body(static_cast<uint32_t>(20 + (i & 63)));
      return (NowMs() - start) / calls;
    };
    for (int r = -1; r < rounds; ++r) {  // round -1 warms up
      const double b = round([&](uint32_t v) { ok &= bare_set(bare.handle, v) != 0; });
      const double p = round([&](uint32_t v) { ok &= part_set(v); });
      const double s =
          round([&](uint32_t v) { ok &= set(session, L"brightness", v) == DIMORA_OK; });
      if (r < 0) continue;
      bare_ms.push_back(b);
      part_ms.push_back(p);
      session_ms.push_back(s);
    }
    const double b = Median(bare_ms), p = Median(part_ms), s = Median(session_ms);
    std::printf("%s, brightness write, %s: median of %d rounds of %d calls\n", arch,
                bus ? "fake bus latency 50 ms" : "no bus latency", rounds, calls);
    std::printf("  bare SetMonitorBrightness   %12.4f ms\n", b);
    std::printf("  Monitor_SET_Brightness      %12.4f ms  (%.4fx bare)\n", p, p / b);
    std::printf(
        "  Dimora_SessionSet           %12.4f ms  (%.4fx bare, %+.2f%% of bare beside the "
        "export)\n",
        s, s / b, (s - p) / b * 100.0);
  }
  close(session);
  release();
  destroy_physical(1, &bare);
  if (!ok) {
    std::fprintf(stderr, "a call failed\n");
    return 1;
  }
  return 0;
}
