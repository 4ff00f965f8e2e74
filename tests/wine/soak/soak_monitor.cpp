// The soak's monitor part: Dimora_API bound once to the fake dxva2's monitor for the whole run;
// setting calls checked against the monitor's registers, foreground events from two application
// children for the watcher, a monitor that stops answering and answers again, and a foreground
// process that is gone before the watcher looks at it.
#include <windows.h>

#include <cstdint>
#include <string>

#include "dimora_api.h"
#include "fake_dxva2_api.h"
#include "library.h"
#include "soak.h"

namespace soak {
namespace {

constexpr wchar_t kDisplay1[] = L"\\\\.\\DISPLAY1";
constexpr wchar_t kListedFile[] = L"soak_listed.exe";
constexpr wchar_t kUnlistedFile[] = L"soak_unlisted.exe";
constexpr uint32_t kDisplayModeCode = 0xE2;
constexpr uint32_t kBrightnessCode = 0x10;
constexpr int32_t kDefaultMode = 3;
constexpr int32_t kListedMode = 5;
constexpr DWORD kArrivalMs = 3000;  // an expected write or callback
constexpr DWORD kSettleMs = 300;    // anything unexpected after it
constexpr DWORD kChildGoneMs = 10000;
constexpr int kSilentCalls = 200;  // calls made while the monitor does not answer
constexpr int kLogClearEvery = 500;

#define SOAK_DIMORA_EXPORTS(X)                                                                    \
  X(init_MCCS)                                                                                    \
  X(FreePhysicalMonitor) X(Monitor_SET_Brightness) X(Monitor_GET_Brightness)                      \
      X(Monitor_SET_Contrast) X(Monitor_GET_Contrast) X(Monitor_SET_Rgain) X(Monitor_GET_Rgain)   \
          X(Monitor_SET_Ggain) X(Monitor_GET_Ggain) X(Monitor_SET_Bgain) X(Monitor_GET_Bgain)     \
              X(Monitor_SET_Saturation) X(Monitor_GET_Saturation) X(Monitor_SET_SPK_Volume)       \
                  X(Monitor_GET_SPK_Volume) X(Monitor_SET_VCP_code) X(Monitor_Get_VCP_code)       \
                      X(init_AppSync) X(vemo_set_app_string) X(SetCallback) X(SetAppNameCallback) \
                          X(vemo_init_windows_evenet_hook) X(vemo_unhook_windows_event)

struct Dimora {
#define SOAK_DECLARE(name) decltype(&::name) name = nullptr;
  SOAK_DIMORA_EXPORTS(SOAK_DECLARE)
#undef SOAK_DECLARE
  wine_host::Library library;
  wine_host::Library dxva2;
  wine_host::FakeDxva2 fake;

  bool Load(const Options& options) {
    // The fake as the system directory holds it, the same module that Dimora_API binds to.
    if (!dxva2.LoadFromSystem(L"dxva2.dll") || !fake.Resolve(dxva2)) return false;
    if (!library.Load(wine_host::JoinPath(options.dll_dir, L"Dimora_API.dll"))) return false;
    bool ok = true;
#define SOAK_RESOLVE(name) ok = library.Resolve(name, #name) && ok;
    SOAK_DIMORA_EXPORTS(SOAK_RESOLVE)
#undef SOAK_RESOLVE
    return ok;
  }
};

Dimora* g_dimora = nullptr;

// The watcher's callbacks since the last look: how many, and whether each named the listed child.
int g_callbacks = 0;
int g_callbacks_other = 0;

int32_t __cdecl Callback(const wchar_t* text) {
  ++g_callbacks;
  if (text == nullptr || lstrcmpiW(text, kListedFile) != 0) ++g_callbacks_other;
  return 7;
}

// The display-mode writes in the fake's log from entry `from` on: count and the last value.
int ModeWrites(int from, uint32_t* last_value) {
  const wine_host::FakeDxva2& f = g_dimora->fake;
  int n = 0;
  const int count = f.FakeDdc_LogCount();
  for (int i = from; i < count; ++i) {
    FakeDdcCall call{};
    if (f.FakeDdc_LogEntry(i, &call) && std::string(call.op) == "SetVCPFeature" &&
        call.code == kDisplayModeCode) {
      ++n;
      if (last_value != nullptr) *last_value = call.value;
    }
  }
  return n;
}

// One setting call of a rotation over the high-level, single-code and pass-through settings:
// each set is followed by the get of the same setting, which must return what was set.
bool SettingCall(int i) {
  Dimora& d = *g_dimora;
  const uint32_t value = static_cast<uint32_t>((i / 2 * 7) % 101);  // within 0..100
  uint32_t minimum = 0, current = 0xFFFF, maximum = 0;
  const bool set = i % 2 == 0;
  switch ((i / 2) % 8) {
    case 0:
      return set ? d.Monitor_SET_Brightness(value)
                 : d.Monitor_GET_Brightness(&minimum, &current, &maximum) && current == value;
    case 1:
      return set ? d.Monitor_SET_Contrast(value)
                 : d.Monitor_GET_Contrast(&minimum, &current, &maximum) && current == value;
    case 2:
      return set ? d.Monitor_SET_Rgain(value)
                 : d.Monitor_GET_Rgain(&minimum, &current, &maximum) && current == value;
    case 3:
      return set ? d.Monitor_SET_Ggain(value)
                 : d.Monitor_GET_Ggain(&minimum, &current, &maximum) && current == value;
    case 4:
      return set ? d.Monitor_SET_Bgain(value)
                 : d.Monitor_GET_Bgain(&minimum, &current, &maximum) && current == value;
    case 5:
      return set ? d.Monitor_SET_Saturation(value)
                 : d.Monitor_GET_Saturation(&current, &maximum) && current == value;
    case 6:
      return set ? d.Monitor_SET_SPK_Volume(value)
                 : d.Monitor_GET_SPK_Volume(&current, &maximum) && current == value;
    default:
      return set ? d.Monitor_SET_VCP_code(0x14, value)
                 : d.Monitor_Get_VCP_code(0x14, &current, &maximum) && current == value;
  }
}

}  // namespace

bool MonitorLoad(const Options& options) {
  g_dimora = new Dimora;
  if (!g_dimora->Load(options)) return false;
  Dimora& d = *g_dimora;
  d.fake.FakeDdc_Reset();
  d.SetCallback(&Callback);
  return Check(d.init_MCCS(0, kDisplay1, 0, 0), "init_MCCS binds DISPLAY1 for the whole soak") &&
         CheckEq(d.fake.FakeDdc_LiveHandleCount(), 1, "one physical-monitor handle is live");
}

void MonitorUnload() {
  if (g_dimora == nullptr) return;
  Dimora& d = *g_dimora;
  d.vemo_unhook_windows_event();
  d.FreePhysicalMonitor();
  CheckEq(d.fake.FakeDdc_LiveHandleCount(), 0, "after FreePhysicalMonitor no handle is live");
  CheckEq(d.fake.FakeDdc_BadHandleCount(), 0, "no call of the run passed a dead handle");
  delete g_dimora;
  g_dimora = nullptr;
}

void MonitorSettings(int count) {
  Dimora& d = *g_dimora;
  int ok = 0;
  int first_failure = -1;
  for (int i = 0; i < count; ++i) {
    if (SettingCall(i)) {
      ++ok;
    } else if (first_failure < 0) {
      first_failure = i;
    }
    if (i % kLogClearEvery == 0) d.fake.FakeDdc_ClearLog();  // the log's size stays small
  }
  d.fake.FakeDdc_ClearLog();
  CheckEq(ok, count, Format("%d setting calls succeeded, each get returned what was set", count));
  if (first_failure >= 0) Note(Format("first failing setting call: %d", first_failure));
}

void MonitorUnansweringFault() {
  Dimora& d = *g_dimora;
  const char* what = "the monitor stops answering";
  const int live = d.fake.FakeDdc_LiveHandleCount();
  d.fake.FakeDdc_ClearLog();
  d.fake.FakeDdc_SetAnswering(0, 0);
  int failed = 0;
  for (int i = 0; i < kSilentCalls; ++i) failed += SettingCall(i) ? 0 : 1;
  CheckEq(failed, kSilentCalls, Format("%s: all %d setting calls fail", what, kSilentCalls));
  d.fake.FakeDdc_SetAnswering(0, 1);
  // Answering again: the same binding serves, with no new enumeration or handle.
  int ok = 0;
  for (int i = 0; i < 16; ++i) ok += SettingCall(i) ? 1 : 0;
  CheckEq(ok, 16, Format("%s and answers again: setting calls work without a new binding", what));
  uint32_t minimum = 0, current = 0, maximum = 0, reg = 0;
  d.Monitor_SET_Brightness(42);
  d.Monitor_GET_Brightness(&minimum, &current, &maximum);
  d.fake.FakeDdc_GetRegister(0, kBrightnessCode, &reg, nullptr);
  Check(current == 42 && reg == 42, Format("%s: brightness 42 reaches the monitor again", what),
        Format("get %u, register %u", current, reg));
  int enumerations = 0;
  for (int i = 0; i < d.fake.FakeDdc_LogCount(); ++i) {
    FakeDdcCall call{};
    if (d.fake.FakeDdc_LogEntry(i, &call) &&
        std::string(call.op).find("PhysicalMonitors") != std::string::npos)
      ++enumerations;
  }
  CheckEq(enumerations, 0, Format("%s: no physical monitor was enumerated or destroyed", what));
  CheckEq(d.fake.FakeDdc_LiveHandleCount(), live, Format("%s: the same handle stays live", what));
  d.fake.FakeDdc_ClearLog();
}

void MonitorWatcher(const Options& options, int count) {
  Dimora& d = *g_dimora;
  AppChild listed, unlisted;
  if (!listed.Start(options, kListedFile, false) || !unlisted.Start(options, kUnlistedFile, false))
    return;
  d.init_AppSync();
  d.vemo_set_app_string(L"SOAK_LISTED.EXE", kListedMode, 0);
  if (!Check(d.vemo_init_windows_evenet_hook(kDefaultMode), "the watcher's hook is installed"))
    return;
  d.fake.FakeDdc_ClearLog();
  g_callbacks = g_callbacks_other = 0;
  int right = 0, raised = 0, silent_rounds = 0;
  std::string first_failure;
  for (int i = 0; i < count; ++i) {
    const bool is_listed = i % 2 == 0;
    // Now and then the monitor does not answer: the write fails, the listed name still arrives.
    const bool silent = i % 100 == 50;
    if (silent) d.fake.FakeDdc_SetAnswering(0, 0);
    const int log_from = d.fake.FakeDdc_LogCount();
    const int callbacks = g_callbacks;
    raised += (is_listed ? listed : unlisted).Raise() ? 1 : 0;
    uint32_t value = 0;
    const bool arrived = PumpUntil(kArrivalMs, [&] {
      return ModeWrites(log_from, nullptr) >= 1 && g_callbacks >= callbacks + (is_listed ? 1 : 0);
    });
    const int writes = ModeWrites(log_from, &value);
    const uint32_t wanted = is_listed ? kListedMode : kDefaultMode;
    const bool ok =
        arrived && writes == 1 && value == wanted && g_callbacks == callbacks + (is_listed ? 1 : 0);
    if (silent) {
      d.fake.FakeDdc_SetAnswering(0, 1);
      ++silent_rounds;
    }
    if (ok) {
      ++right;
    } else if (first_failure.empty()) {
      first_failure =
          Format("event %d (%s): %d writes, last %u, %d callbacks", i,
                 is_listed ? "listed" : "unlisted", writes, value, g_callbacks - callbacks);
    }
    if (i % kLogClearEvery == kLogClearEvery - 1) d.fake.FakeDdc_ClearLog();
  }
  CheckEq(raised, count, Format("%d foreground events raised by the children", count));
  CheckEq(right, count,
          Format("%d events: one display-mode write each (listed %d, unlisted %d), a callback for "
                 "the listed one (%d with the monitor not answering)",
                 count, kListedMode, kDefaultMode, silent_rounds));
  CheckEq(g_callbacks_other, 0, "every callback named soak_listed.exe");
  if (!first_failure.empty()) Note(first_failure);
  Check(d.vemo_unhook_windows_event() != 0, "the watcher's hook is removed");
  d.fake.FakeDdc_ClearLog();
}

// Foreground events that reached this thread: the soak's own hook beside the watcher's, to show
// that the event of a process that is gone was still delivered (to both hooks alike).
LONG g_foreground_events = 0;
void CALLBACK CountForeground(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  ++g_foreground_events;
}

void MonitorForegroundExitFault(const Options& options) {
  Dimora& d = *g_dimora;
  const char* what = "the foreground process exits before the watcher looks";
  d.init_AppSync();
  d.vemo_set_app_string(kListedFile, kListedMode, 0);
  if (!Check(d.vemo_init_windows_evenet_hook(kDefaultMode), Format("%s: watcher enabled", what)))
    return;
  d.fake.FakeDdc_ClearLog();
  g_callbacks = g_callbacks_other = 0;
  HWINEVENTHOOK counter = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                          CountForeground, 0, 0, WINEVENT_OUTOFCONTEXT);
  g_foreground_events = 0;
  {
    AppChild gone;
    if (gone.Start(options, kListedFile, true)) {
      // Not pumping: the event waits in this thread's queue until the child has ended.
      const bool ended = WaitForSingleObject(gone.process(), kChildGoneMs) == WAIT_OBJECT_0;
      Check(ended, Format("%s: the child ended after raising its event", what));
      PumpFor(kSettleMs);
      Check(g_foreground_events >= 1, Format("%s: its event arrived after it had ended", what),
            "no foreground event reached this thread");
      uint32_t value = 0;
      const int writes = ModeWrites(0, &value);
      // Its window is gone: the watcher finds no foreground window, or one whose process cannot
      // be opened (the default mode then); the listed name never arrives.
      Check(g_callbacks == 0 && (writes == 0 || (writes == 1 && value == kDefaultMode)),
            Format("%s: no callback, at most the default mode written", what),
            Format("%d callbacks, %d writes (last %u)", g_callbacks, writes, value));
      Note(Format("%s: %d display-mode writes", what, writes));
    }
  }
  if (counter != nullptr) UnhookWinEvent(counter);
  // The next application that comes forward is handled as always.
  AppChild next;
  if (next.Start(options, kListedFile, false)) {
    d.fake.FakeDdc_ClearLog();
    const int callbacks = g_callbacks;
    next.Raise();
    uint32_t value = 0;
    PumpUntil(kArrivalMs, [&] { return ModeWrites(0, nullptr) >= 1 && g_callbacks > callbacks; });
    const int writes = ModeWrites(0, &value);
    Check(writes == 1 && value == kListedMode && g_callbacks == callbacks + 1,
          Format("%s: the next listed application gets its mode and its callback", what),
          Format("%d writes (last %u), %d callbacks", writes, value, g_callbacks - callbacks));
  }
  Check(d.vemo_unhook_windows_event() != 0, Format("%s: watcher removed", what));
  d.fake.FakeDdc_ClearLog();
}

std::string MonitorCheckGet() {
  Dimora& d = *g_dimora;
  uint32_t minimum = 0, current = 0, maximum = 0, reg = 0, reg_max = 0;
  // A value the soak's rotation does not leave there by chance.
  d.fake.FakeDdc_SetRegister(0, kBrightnessCode, 77, 100);
  const bool ok = d.Monitor_GET_Brightness(&minimum, &current, &maximum);
  d.fake.FakeDdc_GetRegister(0, kBrightnessCode, &reg, &reg_max);
  d.fake.FakeDdc_ClearLog();
  if (ok && current == reg && maximum == reg_max && reg == 77) return "";
  return Format("get %s %u/%u, monitor %u/%u", ok ? "ok" : "failed", current, maximum, reg,
                reg_max);
}

}  // namespace soak
