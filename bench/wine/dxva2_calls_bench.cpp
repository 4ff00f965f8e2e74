// Under Wine: what one VCP call through Dimora_API.dll costs beside the same call made straight to
// the fake dxva2.dll in the system directory, so that the library's own work per call shows (the
// seam's way to the loaded dxva2 functions, the binding's handle, the result's conversion).
//
//   bash tests/wine/run_wine.sh --setup xvfb1
//     --system-dll build/windows/tests/wine/system/dxva2.dll
//     -- build/windows/bench/dxva2_calls_bench.exe [DIMORA_API.DLL] [CALLS_PER_ROUND]
// (one command line; build/windows-x64 for x64).
//
// Rounds of the bare call and of the library's call come in adjacent pairs (which one goes first
// alternates), so that a busy machine slows both alike: the library's own cost is the median of the
// pairs' differences; the bare and library columns are the median rounds.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "fake_ddc.h"

namespace {

constexpr int kRounds = 41;
constexpr int kDefaultCalls = 20000;  // below the fake's log limit, cleared before every round
constexpr uint8_t kCode = 0x8A;       // saturation: a plain register of the fake

struct PhysicalMonitor {
  HANDLE handle;
  WCHAR description[128];
};

using SetVcp = BOOL(WINAPI*)(HANDLE, BYTE, DWORD);
using GetVcp = BOOL(WINAPI*)(HANDLE, BYTE, LPDWORD, LPDWORD, LPDWORD);
using GetPhysical = BOOL(WINAPI*)(HMONITOR, DWORD, PhysicalMonitor*);
using DestroyPhysical = BOOL(WINAPI*)(DWORD, PhysicalMonitor*);
using InitMccs = bool(__cdecl*)(int32_t, const wchar_t*, int32_t, int32_t);
using LibrarySet = bool(__cdecl*)(uint32_t, uint32_t);
using LibraryGet = bool(__cdecl*)(uint32_t, uint32_t*, uint32_t*);
using Release = void(__cdecl*)();
using Void = void(__cdecl*)();

double NowNs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart);
}

template <class Fn>
Fn Find(HMODULE module, const char* name) {
  auto proc = module != nullptr ? GetProcAddress(module, name) : nullptr;
  if (proc == nullptr) std::fprintf(stderr, "missing %s\n", name);
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

// Nanoseconds per call of one round of `calls` calls.
template <class Body>
double Round(Void clear_log, int calls, Body body) {
  clear_log();
  const double start = NowNs();
  for (int i = 0; i < calls; ++i) body(static_cast<uint32_t>(i & 63));
  return (NowNs() - start) / calls;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dimora_path = exe;
  dimora_path = dimora_path.substr(0, dimora_path.find_last_of(L'\\')) + L"\\..\\Dimora_API.dll";
  if (argc > 1) dimora_path = argv[1];
  const int calls = argc > 2 ? std::max(1000, _wtoi(argv[2])) : kDefaultCalls;

  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  HMODULE fake = LoadLibraryW((std::wstring(system) + L"\\dxva2.dll").c_str());
  HMODULE dimora = LoadLibraryW(dimora_path.c_str());
  if (fake == nullptr || dimora == nullptr) {
    std::fprintf(stderr, "cannot load the fake dxva2.dll (%p) or %ls (%p)\n",
                 static_cast<void*>(fake), dimora_path.c_str(), static_cast<void*>(dimora));
    return 2;
  }
  const auto reset = Find<Void>(fake, "FakeDdc_Reset");
  const auto clear_log = Find<Void>(fake, "FakeDdc_ClearLog");
  const auto bare_set = Find<SetVcp>(fake, "SetVCPFeature");
  const auto bare_get = Find<GetVcp>(fake, "GetVCPFeatureAndVCPFeatureReply");
  const auto get_physical = Find<GetPhysical>(fake, "GetPhysicalMonitorsFromHMONITOR");
  const auto destroy_physical = Find<DestroyPhysical>(fake, "DestroyPhysicalMonitors");
  const auto init_mccs = Find<InitMccs>(dimora, "init_MCCS");
  const auto kit_set = Find<LibrarySet>(dimora, "Monitor_SET_VCP_code");
  const auto kit_get = Find<LibraryGet>(dimora, "Monitor_Get_VCP_code");
  const auto release = Find<Release>(dimora, "FreePhysicalMonitor");
  if (!reset || !clear_log || !bare_set || !bare_get || !get_physical || !destroy_physical ||
      !init_mccs || !kit_set || !kit_get || !release) {
    return 2;
  }

  reset();
  PhysicalMonitor bare{};
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!get_physical(primary, 1, &bare) || !init_mccs(0, L"\\\\.\\DISPLAY1", 0, 0)) {
    std::fprintf(stderr, "cannot bind the fake monitor\n");
    return 1;
  }

  struct Series {
    std::vector<double> bare, library, difference;
  } sets, gets;
  DWORD type = 0, current = 0, maximum = 0;
  uint32_t kit_current = 0, kit_maximum = 0;
  bool ok = true;
  const auto pair = [&](Series& series, bool keep, bool bare_first, auto bare_body,
                        auto library_body) {
    double b = 0, k = 0;
    if (bare_first) {
      b = Round(clear_log, calls, bare_body);
      k = Round(clear_log, calls, library_body);
    } else {
      k = Round(clear_log, calls, library_body);
      b = Round(clear_log, calls, bare_body);
    }
    if (!keep) return;
    series.bare.push_back(b);
    series.library.push_back(k);
    series.difference.push_back(k - b);
  };
  for (int r = -1; r < kRounds; ++r) {  // round -1 warms up
    const bool keep = r >= 0, bare_first = (r & 1) == 0;
    pair(
        sets, keep, bare_first, [&](uint32_t v) { ok &= bare_set(bare.handle, kCode, v) != 0; },
        [&](uint32_t v) { ok &= kit_set(kCode, v); });
    pair(
        gets, keep, bare_first,
        [&](uint32_t) { ok &= bare_get(bare.handle, kCode, &type, &current, &maximum) != 0; },
        [&](uint32_t) { ok &= kit_get(kCode, &kit_current, &kit_maximum); });
  }
  release();
  destroy_physical(1, &bare);
  if (!ok) {
    std::fprintf(stderr, "a call failed\n");
    return 1;
  }

  std::printf("%d pairs of rounds of %d calls, %s\n", kRounds, calls,
              sizeof(void*) == 8 ? "x64" : "x86");
  std::printf("%-40s %8s %8s %8s %7s\n", "VCP call", "bare ns", "library", "own ns", "ratio");
  const auto row = [](const char* what, const Series& s) {
    const double bare_ns = Median(s.bare), own = Median(s.difference);
    std::printf("%-40s %8.1f %8.1f %8.1f %7.3f\n", what, bare_ns, Median(s.library), own,
                (bare_ns + own) / bare_ns);
  };
  row("SetVCPFeature / Monitor_SET_VCP_code", sets);
  row("GetVCPFeature... / Monitor_Get_VCP_code", gets);
  return 0;
}
