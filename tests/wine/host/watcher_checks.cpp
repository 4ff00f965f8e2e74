// Group "watcher": the foreground watcher of Dimora_API on real window events. Wine raises no
// foreground events itself, so Foreground_Child.exe makes its window foreground and raises the
// event with NotifyWinEvent; the watcher's out-of-context hook gets it in this thread's message
// loop and examines the real foreground process. What reached the monitor comes from the fake
// dxva2's log.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "check.h"
#include "dimora_session.h"
#include "library.h"
#include "support/handshake_child.h"

namespace wine_host {
namespace {

constexpr wchar_t kChildFile[] = L"Foreground_Child.exe";  // mixed case on purpose
constexpr uint32_t kDisplayMode = 0xE2;
constexpr int32_t kDefaultMode = 3;
constexpr int32_t kListedMode = 5;
constexpr DWORD kEventForeground = 0x0003;
constexpr DWORD kEventMinimizeEnd = 0x0017;
constexpr DWORD kEventMoveSizeStart = 0x000A;
constexpr DWORD kChildReadyMs = 15000;
constexpr DWORD kChildExitMs = 5000;
constexpr DWORD kArrivalMs = 3000;  // how long an expected write or callback may take
constexpr DWORD kSettleMs = 400;    // how long to wait for anything unexpected afterwards
constexpr int32_t kCallbackResult = 1234;
constexpr int kExitNotForeground = 4;  // as in foreground_child.cpp

// What the host's callback received, with the number of display-mode writes seen at that moment.
struct Received {
  std::wstring text;  // L"<null>" for a null pointer
  size_t writes_before;
};
std::vector<Received> g_received;
const FakeDxva2* g_fake = nullptr;

void Record(const wchar_t* text) {
  g_received.push_back({text != nullptr ? text : L"<null>",
                        g_fake != nullptr ? FakeWrites(*g_fake, kDisplayMode).size() : 0});
}
int32_t __cdecl CdeclCallback(const wchar_t* text) {
  Record(text);
  return kCallbackResult;
}
// A .NET delegate's convention: the callee pops its argument.
int32_t __stdcall StdcallCallback(const wchar_t* text) {
  Record(text);
  return kCallbackResult;
}

// Runs this thread's message loop (the watcher's events are dispatched in it) until `done()` or
// `ms` have passed.
template <class Done>
void Pump(DWORD ms, Done done) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed < 20 ? ms - elapsed : 20,
                              QS_ALLINPUT);
  }
}

// One Foreground_Child.exe that brought its window forward and raised `event`; ended on scope exit.
class Child {
 public:
  ~Child() { Stop(); }

  bool Start(const Options& options, DWORD event) {
    wintools::HandshakeChild::Launch launch;
    launch.prefix = L"foreground";
    launch.before = {wintools::Widen(Format("%lx", event))};
    if (!child_.Start(JoinPath(options.exe_dir, kChildFile), launch))
      return Check(false, "start Foreground_Child.exe", Format("error %lu", child_.error()));
    // Pump while waiting: the child's event may wait for this thread to take it.
    if (!child_.WaitReady(kChildReadyMs)) {
      return Check(false, "Foreground_Child.exe raised its event",
                   Format("exit code %lu", child_.process().ExitCode()));
    }
    return true;
  }

  // The child's window is the foreground window (the watcher looks at that, not at the event).
  bool IsForeground() const {
    DWORD owner = 0;
    HWND window = GetForegroundWindow();
    if (window != nullptr) GetWindowThreadProcessId(window, &owner);
    return owner == child_.id();
  }

  void Stop() {
    // Pumped while it ends: what its windows send on the way out must not wait for this thread.
    if (child_.running() && child_.Stop() == kExitNotForeground)
      Note("Foreground_Child.exe did not see its window foreground");
  }

 private:
  // ready, stop
  wintools::HandshakeChild child_{kChildExitMs, [](DWORD ms, const std::function<bool()>& until) {
                                    bool held = false;
                                    Pump(ms, [&] { return held = until(); });
                                    return held;
                                  }};
};

struct Scenario {
  const char* name;
  std::vector<std::pair<const wchar_t*, int32_t>> listed;
  DWORD event;
  bool stdcall_callback;
  std::vector<uint32_t> writes;        // to VCP 0xE2
  std::vector<std::wstring> received;  // by the callback
  std::wstring resent;                 // what SetAppNameCallback sends afterwards
};

const Scenario kScenarios[] = {
    {"a listed application comes to the foreground",
     {{L"other.exe", 7}, {L"foreground_child.EXE", kListedMode}},
     kEventForeground,
     false,
     {kListedMode},
     {kChildFile},
     kChildFile},
    {"a restored window of a listed application, __stdcall callback",
     {{L"FOREGROUND_CHILD.exe", kListedMode}},
     kEventMinimizeEnd,
     true,
     {kListedMode},
     {kChildFile},
     kChildFile},
    {"an unlisted application comes to the foreground",
     {{L"other.exe", 7}},
     kEventForeground,
     false,
     {kDefaultMode},
     {},
     kChildFile},
    {"the app list is empty", {}, kEventForeground, false, {}, {}, kChildFile},
    {"a move start is ignored",
     {{L"foreground_child.exe", kListedMode}},
     kEventMoveSizeStart,
     false,
     {},
     {},
     L"<null>"},
};

std::string DescribeReceived(const std::vector<Received>& received) {
  std::string out = "{";
  for (size_t i = 0; i < received.size(); ++i) out += (i ? ", " : "") + Narrow(received[i].text);
  return out + "}";
}

// One scenario on a freshly loaded DLL: bind, list, enable, let the child come forward, check,
// disable (always, before the DLL is unloaded: the hook must not outlive its code).
void RunScenario(const Options& options, Library& dimora, FakeDxva2& f, const Scenario& s) {
  const std::string name = s.name;
  DimoraExports d;
  if (!dimora.Reload() || !d.Resolve(dimora)) return;
  f.FakeDdc_Reset();
  if (!Check(d.init_MCCS(0, kFirstDisplay, 0, 0), name + ": init_MCCS binds DISPLAY1")) return;
  d.SetCallback(s.stdcall_callback ? reinterpret_cast<DimoraCallback>(&StdcallCallback)
                                   : &CdeclCallback);
  for (const auto& [app, mode] : s.listed) d.vemo_set_app_string(app, mode, 0);
  if (!Check(d.vemo_init_windows_evenet_hook(kDefaultMode),
             name + ": the watcher's hook is installed")) {
    d.FreePhysicalMonitor();
    return;
  }
  f.FakeDdc_ClearLog();
  g_received.clear();

  {
    Child child;
    if (child.Start(options, s.event)) {
      const size_t expected = s.writes.size() + s.received.size();
      if (expected > 0) {
        Pump(kArrivalMs,
             [&] { return FakeWrites(f, kDisplayMode).size() + g_received.size() >= expected; });
      }
      Pump(kSettleMs, [] { return false; });
      Check(child.IsForeground(), name + ": the child's window is the foreground window");

      const std::vector<uint32_t> writes = FakeWrites(f, kDisplayMode);
      Check(writes == s.writes, name + ": display-mode writes " + Describe(s.writes),
            "got " + Describe(writes));
      std::vector<std::wstring> texts;
      for (const Received& r : g_received) texts.push_back(r.text);
      Check(texts == s.received, name + ": callbacks " + Format("%zu", s.received.size()),
            "got " + DescribeReceived(g_received));
      if (!g_received.empty()) {
        CheckEq(static_cast<long long>(g_received[0].writes_before),
                static_cast<long long>(s.writes.size()), name + ": the callback follows the write");
      }
      g_received.clear();
      CheckEq(d.SetAppNameCallback(), kCallbackResult,
              name + ": SetAppNameCallback returns the callback's result");
      Check(g_received.size() == 1 && g_received[0].text == s.resent,
            name + ": SetAppNameCallback sends " + Narrow(s.resent),
            "got " + DescribeReceived(g_received));
    }
  }

  Check(d.vemo_unhook_windows_event() != 0, name + ": vemo_unhook_windows_event removes the hook");
  CheckEq(d.vemo_unhook_windows_event(), 0,
          name + ": a second vemo_unhook_windows_event returns 0");
  d.FreePhysicalMonitor();
}

// After disabling, a foreground change reaches nobody.
void CheckDisabled(const Options& options, Library& dimora, FakeDxva2& f) {
  DimoraExports d;
  if (!dimora.Reload() || !d.Resolve(dimora)) return;
  f.FakeDdc_Reset();
  d.init_MCCS(0, kFirstDisplay, 0, 0);
  d.SetCallback(&CdeclCallback);
  d.vemo_set_app_string(L"foreground_child.exe", kListedMode, 0);
  d.vemo_init_windows_evenet_hook(kDefaultMode);
  d.vemo_unhook_windows_event();
  f.FakeDdc_ClearLog();
  g_received.clear();
  {
    Child child;
    if (child.Start(options, kEventForeground)) {
      Pump(kSettleMs, [] { return false; });
      const std::vector<uint32_t> writes = FakeWrites(f, kDisplayMode);
      Check(writes.empty() && g_received.empty(),
            "after vemo_unhook_windows_event a foreground change writes and sends nothing",
            "writes " + Describe(writes) + ", callbacks " + DescribeReceived(g_received));
    }
  }
  d.FreePhysicalMonitor();
}

void RunWatcher(const Options& options) {
  Library dxva2;
  FakeDxva2 f;
  if (!LoadFakeDxva2(dxva2, f)) return;
  g_fake = &f;
  Library dimora;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll"))) return;
  for (const Scenario& s : kScenarios) RunScenario(options, dimora, f, s);
  CheckDisabled(options, dimora, f);
  g_fake = nullptr;
}

const GroupRegistration kWatcher("watcher",
                                 "foreground watcher on events raised by a second process",
                                 RunWatcher);

}  // namespace
}  // namespace wine_host
