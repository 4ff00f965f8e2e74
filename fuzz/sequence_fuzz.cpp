// libFuzzer target over both libraries at once, linked against the simulated platform. An input is
// a sequence of steps: a call of one export with in-range, boundary or hostile arguments, a
// platform fault armed for the next calls, a change of the desktop (cursor, windows, a monitor
// that stops answering), a hook event, or a turn of the tracker thread (serial threads: the
// thread runs only when a step hands it the turn, so every input replays exactly). After each step
// and after the host's teardown at the end, the invariants that hold whatever the host did are
// checked; a broken one traps with the steps that led to it.
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "zonara_api.h"
// Both libraries export vemo_unhook_windows_event; the fuzz build renames the monitor library's.
#define vemo_unhook_windows_event dimora_vemo_unhook_windows_event
#include "dimora_api.h"
#undef vemo_unhook_windows_event

#include "layout/layout_state.h"
#include "layout/notification.h"
#include "layout/tracker.h"
#include "monitor/monitor_context.h"
#include "sim.h"

namespace {

// ---- failure reporting and the step bound ----

constexpr int kTraceSteps = 64;
std::vector<std::string> g_trace;  // the current input's steps, last kTraceSteps of them
int g_step_index = 0;
bool g_verbose = false;  // SEQUENCE_FUZZ_TRACE=1: every step and message to stderr as it happens

void Trace(const char* format, ...) {
  char line[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  if (g_trace.size() == kTraceSteps) g_trace.erase(g_trace.begin());
  g_trace.push_back(std::to_string(g_step_index) + ": " + line);
  if (g_verbose) std::fprintf(stderr, "%s\n", g_trace.back().c_str());
}

[[noreturn]] void Fail(const char* format, ...) {
  std::fprintf(stderr, "\n==== invariant broken: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n==== steps:\n");
  for (const std::string& line : g_trace) std::fprintf(stderr, "  %s\n", line.c_str());
  std::fflush(stderr);
  __builtin_trap();
}

// A step that takes longer than this has hung: the longest bounded wait in the libraries is 2 s,
// the rest is slack for a loaded machine that does not schedule a thread for a while.
constexpr uint64_t kStepBoundMs = 10000;
std::atomic<uint64_t> g_step_started_ms{0};  // 0 between steps

uint64_t NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void Watchdog() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint64_t started = g_step_started_ms.load();
    if (started != 0 && NowMs() - started > kStepBoundMs) {
      std::fprintf(stderr, "\n==== step %d hung for more than %llu ms\n", g_step_index,
                   static_cast<unsigned long long>(kStepBoundMs));
      for (const std::string& line : g_trace) std::fprintf(stderr, "  %s\n", line.c_str());
      std::fflush(stderr);
      std::abort();
    }
  }
}

// ---- reading the input ----

constexpr int32_t kInterestingInts[] = {
    0,   1,   -1,   2,    3,     4,    5,      6,      7,      8,       9,         10,        11,
    12,  13,  14,   15,   16,    99,   127,    128,    255,    256,     1920,      1080,      960,
    540, 100, -100, 3840, -1920, 1040, 0x7FFF, 0x8000, 0xFFFF, 0x10000, INT32_MAX, INT32_MIN,
};
constexpr int kInterestingCount = sizeof(kInterestingInts) / sizeof(kInterestingInts[0]);

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t Raw32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return v;
  }
  // A boundary value, a small number or any 32 bits.
  int32_t Int() {
    const uint8_t b = Byte();
    if (b < kInterestingCount) return kInterestingInts[b];
    if (b < 0xF0) return b - kInterestingCount;
    return static_cast<int32_t>(Raw32());
  }
  uint32_t U32() { return static_cast<uint32_t>(Int()); }
  bool Flag() { return (Byte() & 1) != 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// ---- text arguments: exact-size heap buffers, so that reading past one is a sanitizer finding
// ----

std::vector<std::vector<char16_t>> g_texts;  // the current step's buffers

const char16_t* Text(const std::u16string& text, bool terminated = true) {
  std::vector<char16_t> buffer(text.begin(), text.end());
  if (terminated) buffer.push_back(u'\0');
  g_texts.push_back(std::move(buffer));
  return g_texts.back().data();
}

const char16_t* DeviceName(Input& in, const char** label) {
  static const char* const kLabels[] = {
      "null",     "DISPLAY1",  "DISPLAY2",  "DISPLAY3",         "display1",   "empty",
      "DISPLAY9", "254 units", "255 units", "255 unterminated", "1000 units", "DISPLAY1 + tail"};
  const int choice = in.Byte() % 12;
  *label = kLabels[choice];
  switch (choice) {
    case 0:
      return nullptr;
    case 1:
      return Text(u"\\\\.\\DISPLAY1");
    case 2:
      return Text(u"\\\\.\\DISPLAY2");
    case 3:
      return Text(u"\\\\.\\DISPLAY3");
    case 4:
      return Text(u"\\\\.\\display1");
    case 5:
      return Text(u"");
    case 6:
      return Text(u"\\\\.\\DISPLAY9");
    case 7:
      return Text(std::u16string(254, u'A'));
    case 8:
      return Text(std::u16string(255, u'A'));
    case 9:
      return Text(std::u16string(255, u'A'), false);
    case 10:
      return Text(std::u16string(1000, u'D'));
    default:
      return Text(std::u16string(u"\\\\.\\DISPLAY1\0junk", 17));
  }
}

const char16_t* AppName(Input& in, const char** label) {
  static const char* const kLabels[] = {
      "null",  "game.exe",  "GAME.EXE",  "Game.exe",         "editor.exe",  "other.exe",
      "empty", "259 units", "260 units", "260 unterminated", "e-acute.exe", "locked.exe"};
  const int choice = in.Byte() % 12;
  *label = kLabels[choice];
  switch (choice) {
    case 0:
      return nullptr;
    case 1:
      return Text(u"game.exe");
    case 2:
      return Text(u"GAME.EXE");
    case 3:
      return Text(u"Game.exe");
    case 4:
      return Text(u"editor.exe");
    case 5:
      return Text(u"other.exe");
    case 6:
      return Text(u"");
    case 7:
      return Text(std::u16string(259, u'x'));
    case 8:
      return Text(std::u16string(260, u'x'));
    case 9:
      return Text(std::u16string(260, u'x'), false);
    case 10:
      return Text(u"\u00e9.exe");
    default:
      return Text(u"locked.exe");
  }
}

size_t Units(const char16_t* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != u'\0') ++n;
  return n;
}

// ---- the desktop every input starts from ----

constexpr plat::Rect kLeft{0, 0, 1920, 1040};
constexpr plat::Rect kRight{1920, 0, 3840, 1040};

struct Desk {
  std::vector<plat::Window> windows;
  int ddc_count = 0;
};
Desk g_desk;

void BuildDesktop() {
  g_desk = Desk{};
  sim::Unlocked().fresh_physical_handles = true;
  const int d1 = sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft, {0, 0, 1920, 1080});
  const int d2 = sim::AddMonitor(u"\\\\.\\DISPLAY2", kRight, {1920, 0, 3840, 1080});
  sim::AddMonitor(u"\\\\.\\DISPLAY3", kLeft, {0, 0, 1920, 1080});  // a clone of DISPLAY1
  sim::AddPhysicalMonitor(d1);
  sim::AddPhysicalMonitor(d2);
  sim::AddPhysicalMonitor(d2);
  g_desk.ddc_count = 3;
  for (int i = 0; i < 3; ++i) {
    sim::DdcMonitor& m = sim::Ddc(i);
    m.brightness[1] = 40 + i;
    m.contrast[1] = 60 + i;
    for (uint8_t code : {0x04, 0x10, 0x12, 0x62, 0x8A, 0xD6, 0xE2, 0xE3, 0xE4, 0xE5})
      m.vcp[code] = {static_cast<uint32_t>(code + i), 100};
    for (uint32_t item = 0; item <= 6; ++item) m.page_e0[item] = {item * 10 + i, 100};
    for (uint32_t item = 0; item <= 2; ++item) m.page_e7[item] = {item * 20 + i, 100};
    for (uint32_t chunk = 0; chunk <= 5; ++chunk) m.serial_chunks[chunk] = {0x4100 + chunk, 0};
  }
  sim::Ddc(0).capabilities =
      "(prot(monitor)type(lcd)vcp(02 04 10 12 62 8A D6 E0(00 01 02 04 05)"
      " E2 E3 E4 E5)mccs_ver(2.2))";
  sim::Ddc(1).capabilities = "vcp(10 E0(04 05";
  sim::Ddc(2).capabilities = "(prot(monitor)vcp(10 12))";

  sim::AddProcess(10, u"game.exe", u"C:\\Games\\game.exe");
  sim::AddProcess(11, u"editor.exe", u"C:\\Tools\\editor.exe");
  sim::AddProcess(12, u"locked.exe", u"C:\\Locked\\locked.exe", false);
  sim::AddProcess(13, u"deep.exe", u"C:\\" + std::u16string(300, u'd') + u"\\deep.exe");
  sim::AddProcess(14, u"GAME.EXE", u"D:\\GAME.EXE");
  const plat::Window w1 = sim::AddWindow(10, {100, 100, 500, 400});
  g_desk.windows.push_back(w1);
  g_desk.windows.push_back(sim::AddWindow(11, {2000, 100, 2600, 500}));
  g_desk.windows.push_back(sim::AddWindow(10, {50, 50, 150, 150}, false, w1));  // owned, hidden
  g_desk.windows.push_back(sim::AddWindow(12, {300, 300, 700, 700}));
  g_desk.windows.push_back(sim::AddWindow(13, {400, 400, 800, 800}));
  g_desk.windows.push_back(sim::AddWindow(14, {2200, 200, 2600, 600}));
  sim::SetForeground(w1);
  sim::SetCursor(200, 200);

  sim::With([](sim::Desktop& d) {
    sim::SimDisplayDevice adapter1{
        u"\\\\.\\DISPLAY1", u"Adapter", plat::kDisplayDeviceActive, u"", {}};
    adapter1.monitors.push_back({u"\\\\.\\DISPLAY1\\Monitor0",
                                 u"Monitor",
                                 plat::kDisplayDeviceActive,
                                 u"MONITOR\\" MAKER_PNP_ID_TEXT u"2701\\{4d36e96e}\\0001",
                                 {}});
    sim::SimDisplayDevice adapter2{
        u"\\\\.\\DISPLAY2", u"Adapter", plat::kDisplayDeviceActive, u"", {}};
    adapter2.monitors.push_back({u"\\\\.\\DISPLAY2\\Monitor0",
                                 u"Monitor",
                                 plat::kDisplayDeviceActive,
                                 u"MONITOR\\ABC0001\\{x}\\0002",
                                 {}});
    d.adapters = {adapter1, adapter2};
  });
}

// ---- what the host's callbacks do ----

enum class ZonaraReaction : uint8_t {
  kNone,
  kTeardown,        // vemo_unhook_windows_event from inside the callback
  kUnhookLayouts,   // vemo_unhook_Zonara_event
  kSendAgain,       // Zonara_SetAppNameCallback (re-entrant)
  kForgetCallback,  // Zonara_SetCallback(null)
  kUnhookInput,     // vemo_unhook_KB_event and vemo_unhook_Mouse_event
  kWaitForHost,     // waits for the host's thread to handle a message (SendMessage, Invoke)
  kCount
};
enum class DimoraReaction : uint8_t {
  kNone,
  kRelease,         // FreePhysicalMonitor
  kUnhook,          // the watcher's teardown
  kEmptyList,       // init_AppSync
  kSendAgain,       // SetAppNameCallback (re-entrant)
  kForgetCallback,  // SetCallback(null)
  kBindAgain,       // init_MCCS on DISPLAY2
  kCount
};

std::atomic<uint8_t> g_zonara_reaction{0};
uint32_t g_host_thread = 0;  // the fuzzer's own thread, the host's UI thread
std::atomic<uint8_t> g_dimora_reaction{0};
std::atomic<int32_t> g_callback_results{0};
thread_local int t_callback_depth = 0;
thread_local int32_t t_last_result = 0;
thread_local bool t_null_allowed = false;  // inside a "send again" export, before any message
thread_local bool t_resending = false;     // inside a "send again" export
// A drag's "000" reached the host during a move end, and no move start came since: no zone code
// of the tracker may follow (the tracker commits and sends only while its drag is open).
bool g_in_move_end = false;
bool g_after_drop = false;
int32_t g_expected_monitor_index = -1;

int32_t ZONARA_CALL ZonaraHost(const zonara_char16* text);
int32_t DIMORA_CALL DimoraHost(const dimora_char16* text);

bool IsZoneCodeOrMessage(const char16_t* text) {
  const size_t n = Units(text, 40);
  if (n >= 40) return false;
  const std::u16string s(text, n);
  if (s == u"HKEY" || s == u"ESC" || s == u"mouseclick" || s == u"000") return true;
  if (n < 3) return false;
  for (char16_t c : s)
    if (!(c == u'-' || (c >= u'0' && c <= u'9'))) return false;
  return true;
}

int32_t ZonaraSendAgain() {
  const bool saved = t_null_allowed;
  bool any = false;
  zonara::LastMessageForTesting(&any);
  t_null_allowed = !any;
  const bool was_resending = std::exchange(t_resending, true);
  const int32_t result = Zonara_SetAppNameCallback();
  t_resending = was_resending;
  t_null_allowed = saved;
  return result;
}

int32_t ZONARA_CALL ZonaraHost(const zonara_char16* text) {
  if (text == nullptr) {
    if (!t_null_allowed) Fail("the layout callback received a null text outside a resend");
  } else if (!IsZoneCodeOrMessage(text)) {
    Fail("the layout callback received a text that is no message");
  } else if (!t_resending && text[0] != u'H' && text[0] != u'E' && text[0] != u'm') {
    const bool host_thread = plat::GetCurrentThreadId() == g_host_thread;
    if (host_thread && g_in_move_end && std::u16string(text) == u"000") g_after_drop = true;
    if (!host_thread && g_after_drop) Fail("a zone code of the tracker after the drag's \"000\"");
  }
  const int32_t result = ++g_callback_results;
  if (g_verbose) {
    std::string narrow;
    for (size_t k = 0; text != nullptr && text[k] != u'\0'; ++k)
      narrow += static_cast<char>(text[k]);
    Trace("  layout callback \"%s\"", text == nullptr ? "(null)" : narrow.c_str());
  }
  if (t_callback_depth < 2) {
    ++t_callback_depth;
    switch (static_cast<ZonaraReaction>(g_zonara_reaction.load())) {
      case ZonaraReaction::kNone:
        break;
      case ZonaraReaction::kTeardown:
        vemo_unhook_windows_event();
        break;
      case ZonaraReaction::kUnhookLayouts:
        vemo_unhook_Zonara_event();
        break;
      case ZonaraReaction::kSendAgain:
        ZonaraSendAgain();
        break;
      case ZonaraReaction::kForgetCallback:
        Zonara_SetCallback(nullptr);
        break;
      case ZonaraReaction::kUnhookInput:
        vemo_unhook_KB_event();
        vemo_unhook_Mouse_event();
        break;
      case ZonaraReaction::kWaitForHost: {
        // What the host's window procedure does with the message: it reads the library's state.
        const auto on_host_thread = [] { (void)vemo_get_zonara_template(0); };
        if (plat::GetCurrentThreadId() == g_host_thread)
          on_host_thread();  // SendMessage to a window of one's own thread is a plain call
        else
          sim::SendToThread(g_host_thread, on_host_thread, 1000);
        break;
      }
      case ZonaraReaction::kCount:
        break;
    }
    --t_callback_depth;
  }
  t_last_result = result;
  return result;
}

bool CallInitMccs(int32_t index, const char16_t* name, int32_t select, int32_t physical);

int32_t DimoraSendAgain() {
  const bool saved = t_null_allowed;
  t_null_allowed = !dimora::Context().app_name_present;
  const int32_t result = SetAppNameCallback();
  t_null_allowed = saved;
  return result;
}

int32_t DIMORA_CALL DimoraHost(const dimora_char16* text) {
  if (text == nullptr) {
    if (!t_null_allowed) Fail("the monitor callback received a null text outside a resend");
  } else if (Units(text, dimora::kAppNameUnits) >= dimora::kAppNameUnits) {
    Fail("the monitor callback received an unterminated name");
  }
  const int32_t result = ++g_callback_results;
  if (g_verbose) {
    std::string narrow;
    for (size_t k = 0; text != nullptr && text[k] != u'\0'; ++k)
      narrow += static_cast<char>(text[k]);
    Trace("  monitor callback \"%s\"", text == nullptr ? "(null)" : narrow.c_str());
  }
  if (t_callback_depth < 2) {
    ++t_callback_depth;
    switch (static_cast<DimoraReaction>(g_dimora_reaction.load())) {
      case DimoraReaction::kNone:
        break;
      case DimoraReaction::kRelease:
        FreePhysicalMonitor();
        break;
      case DimoraReaction::kUnhook:
        dimora_vemo_unhook_windows_event();
        break;
      case DimoraReaction::kEmptyList:
        init_AppSync();
        break;
      case DimoraReaction::kSendAgain:
        DimoraSendAgain();
        break;
      case DimoraReaction::kForgetCallback:
        SetCallback(nullptr);
        break;
      case DimoraReaction::kBindAgain:
        CallInitMccs(1, u"\\\\.\\DISPLAY2", 1, 1);
        break;
      case DimoraReaction::kCount:
        break;
    }
    --t_callback_depth;
  }
  t_last_result = result;
  return result;
}

// ---- monitor writes: every one must have been asked for by an export called in the step ----

struct AllowedWrite {
  std::string op;
  int64_t handle;
  int64_t code;                 // code or gain type; -1 for SetMonitorBrightness/Contrast
  std::vector<int64_t> values;  // any of these
  bool used = false;
};
std::vector<AllowedWrite> g_allowed;

int64_t Num(plat::Handle handle) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle));
}

void Allow(const char* op, plat::Handle monitor, int64_t code, std::vector<int64_t> values) {
  if (monitor == nullptr) return;
  g_allowed.push_back({op, Num(monitor), code, std::move(values)});
}

const std::set<std::string>& DdcOps() {
  static const std::set<std::string> ops = {"SetMonitorBrightness",
                                            "GetMonitorBrightness",
                                            "SetMonitorContrast",
                                            "GetMonitorContrast",
                                            "SetMonitorRedGreenOrBlueGain",
                                            "GetMonitorRedGreenOrBlueGain",
                                            "SetVCPFeature",
                                            "GetVCPFeatureAndVCPFeatureReply",
                                            "GetCapabilitiesStringLength",
                                            "CapabilitiesRequestAndCapabilitiesReply"};
  return ops;
}

bool IsWrite(const std::string& op) {
  return op == "SetVCPFeature" || op == "SetMonitorBrightness" || op == "SetMonitorContrast" ||
         op == "SetMonitorRedGreenOrBlueGain";
}

void CheckWrites() {
  for (const sim::Call& call : sim::Log()) {
    if (g_verbose && (DdcOps().count(call.op) || call.op == "SetWindowPos"))
      Trace("  %s", sim::ToString(call).c_str());
    if (!IsWrite(call.op)) continue;
    const int64_t handle = call.args.at(0);
    const bool has_code = call.op == "SetVCPFeature" || call.op == "SetMonitorRedGreenOrBlueGain";
    const int64_t code = has_code ? call.args.at(1) : -1;
    const int64_t value = call.args.back();
    bool matched = false;
    for (AllowedWrite& a : g_allowed) {
      if (a.used || a.op != call.op || a.handle != handle || a.code != code) continue;
      bool value_ok = a.values.empty();
      for (int64_t v : a.values)
        value_ok = value_ok || static_cast<uint32_t>(v) == static_cast<uint32_t>(value);
      if (!value_ok) continue;
      a.used = true;
      matched = true;
      break;
    }
    if (!matched) Fail("a monitor write nobody asked for: %s", sim::ToString(call).c_str());
  }
}

// DDC/CI calls logged from `first` on.
int DdcCallsSince(size_t first) {
  int n = 0;
  for (const sim::Call& call : sim::LogFrom(first)) n += DdcOps().count(call.op) ? 1 : 0;
  return n;
}

// ---- faults ----

std::set<std::string> g_armed;  // operations made to fail during this input

// Every platform operation that can fail for reasons outside the caller's control. Releases of
// handles the library owns (CloseHandle, DestroyPhysicalMonitors, UnhookWindowsHookEx,
// FreeLibrary) and SetEvent, ResetEvent and ResumeThread on the library's own valid handles do not
// fail on Windows and are left out: a fault there could only be answered by leaking or retrying.
const char* const kFaultOps[] = {
    "SetWinEventHook",
    "UnhookWinEvent",
    "SetWindowsHookExW",
    "GetForegroundWindow",
    "GetCursorPos",
    "GetWindowRect",
    "SetWindowPos",
    "ShowWindow",
    "EnumWindows",
    "GetWindowThreadProcessId",
    "GetWindow",
    "IsWindowVisible",
    "EnumDisplayMonitors",
    "GetMonitorInfoW",
    "EnumDisplayDevicesW",
    "GetDisplayConfigBufferSizes",
    "QueryDisplayConfig",
    "CreateThread",
    "CreateEventW",
    "WaitForSingleObject",
    "MsgWaitForSingleObject",
    "AddModuleReference",
    "HeapAlloc",
    "CreateToolhelp32Snapshot",
    "Process32FirstW",
    "Process32NextW",
    "OpenProcess",
    "QueryFullProcessImageNameW",
    "GetNumberOfPhysicalMonitorsFromHMONITOR",
    "GetPhysicalMonitorsFromHMONITOR",
    "SetMonitorBrightness",
    "GetMonitorBrightness",
    "SetMonitorContrast",
    "GetMonitorContrast",
    "SetMonitorRedGreenOrBlueGain",
    "GetMonitorRedGreenOrBlueGain",
    "SetVCPFeature",
    "GetVCPFeatureAndVCPFeatureReply",
    "GetCapabilitiesStringLength",
    "CapabilitiesRequestAndCapabilitiesReply",
};
constexpr int kFaultOpCount = sizeof(kFaultOps) / sizeof(kFaultOps[0]);

bool Armed(std::initializer_list<const char*> ops) {
  for (const char* op : ops)
    if (g_armed.count(op)) return true;
  return false;
}

// The bound monitor answers and no DDC/CI fault was armed: the exports must succeed.
bool MonitorClean(plat::Handle monitor) {
  if (monitor == nullptr) return false;
  const int index = sim::DdcIndexOf(monitor);
  if (index < 0 || sim::Ddc(index).unresponsive) return false;
  for (const std::string& op : DdcOps())
    if (g_armed.count(op)) return false;
  return true;
}

// ---- the exports of the monitor library, with their documented results checked ----

bool CallInitMccs(int32_t index, const char16_t* name, int32_t select, int32_t physical) {
  const bool args_ok = index >= 0 && name != nullptr && Units(name, 255) < 255;
  const plat::Handle before = dimora::PrimaryMonitor();
  const bool bound = init_MCCS(index, name, select, physical);
  if (args_ok) g_expected_monitor_index = index;
  const plat::Handle after = dimora::PrimaryMonitor();
  // Refused arguments change nothing, an earlier binding included.
  if (!args_ok && (bound || after != before)) Fail("init_MCCS acted on refused arguments");
  if (args_ok && bound != (after != nullptr))
    Fail("init_MCCS returned %d with primary %p", bound, static_cast<void*>(after));
  if (bound) {
    // The display of that exact name, and the physical monitor the flag and index pick.
    const std::u16string wanted(name, Units(name, 255));
    int expected = -1;
    sim::With([&](sim::Desktop& d) {
      for (const sim::SimMonitor& m : d.monitors) {
        if (m.device != wanted || m.physical.empty()) continue;
        const int count = static_cast<int>(m.physical.size());
        const bool pick = count > 1 && select == 1 && physical >= 0 && physical < count;
        expected = m.physical[pick ? physical : 0];
      }
    });
    if (sim::DdcIndexOf(after) != expected)
      Fail("init_MCCS bound monitor %d, expected %d", sim::DdcIndexOf(after), expected);
  }
  return bound;
}

struct RangeSetting {
  const char* name;
  bool (*set)(uint32_t);
  bool (*get)(uint32_t*, uint32_t*, uint32_t*);
  const char* set_op;
  int64_t gain;  // -1: no gain type
};
const RangeSetting kRangeSettings[] = {
    {"Brightness", Monitor_SET_Brightness, Monitor_GET_Brightness, "SetMonitorBrightness", -1},
    {"Contrast", Monitor_SET_Contrast, Monitor_GET_Contrast, "SetMonitorContrast", -1},
    {"Rgain", Monitor_SET_Rgain, Monitor_GET_Rgain, "SetMonitorRedGreenOrBlueGain", 0},
    {"Ggain", Monitor_SET_Ggain, Monitor_GET_Ggain, "SetMonitorRedGreenOrBlueGain", 1},
    {"Bgain", Monitor_SET_Bgain, Monitor_GET_Bgain, "SetMonitorRedGreenOrBlueGain", 2},
};

struct CodeSetting {
  const char* name;
  uint8_t code;
  bool (*set)(uint32_t);              // null: read-only
  bool (*get)(uint32_t*, uint32_t*);  // null: write-only
};
bool FactoryReset(uint32_t) { return Monitor_Set_FactoryReset(); }
const CodeSetting kCodeSettings[] = {
    {"Saturation", 0x8A, Monitor_SET_Saturation, Monitor_GET_Saturation},
    {"SPK_Volume", 0x62, Monitor_SET_SPK_Volume, Monitor_GET_SPK_Volume},
    {"FactoryReset", 0x04, FactoryReset, nullptr},
    {"PowerModeControl", 0xD6, Monitor_Set_PowerModeControl, nullptr},
    {"DisplayMode", 0xE2, Monitor_Set_DisplayMode, Monitor_GET_DisplayMode},
    {"BlackBoost", 0xE5, Monitor_Set_BlackBoost, Monitor_GET_BlackBoost},
    {"SupportDisplayMode", 0xE3, nullptr, Monitor_Query_SupportDisplayMode},
    {"ModelCategory", 0xE4, nullptr, Monitor_Query_ModelCategory},
};

struct PagedSetting {
  const char* name;
  uint8_t selector, item, data;
  bool (*set)(uint32_t);  // null: read-only
  bool (*get)(uint32_t*, uint32_t*);
  uint8_t dimora::MonitorContext::*gate;
};
const PagedSetting kPagedSettings[] = {
    {"KeyLock", 0xE0, 0, 0xE1, Monitor_Set_KeyLock, Monitor_GET_KeyLock,
     &dimora::MonitorContext::supports_key_lock},
    {"PowerKey", 0xE0, 1, 0xE1, Monitor_Set_PowerKey, Monitor_GET_PowerKey,
     &dimora::MonitorContext::supports_power_key},
    {"PowerIndicator", 0xE0, 2, 0xE1, Monitor_Set_PowerIndicator, Monitor_GET_PowerIndicator,
     &dimora::MonitorContext::supports_power_indicator},
    {"SN_number", 0xE0, 3, 0xE1, nullptr, Monitor_GET_SN_number, nullptr},
    {"OD", 0xE0, 4, 0xE1, Monitor_Set_OD, Monitor_GET_OD, nullptr},
    {"RefreshRate", 0xE0, 5, 0xE1, Monitor_Set_RefreshRate, Monitor_GET_RefreshRate, nullptr},
    {"AimType", 0xE0, 6, 0xE1, Monitor_Set_AimType, Monitor_GET_AimType, nullptr},
    {"BlueLight", 0xE7, 0, 0xE8, Monitor_Set_BlueLight, Monitor_GET_BlueLight, nullptr},
    {"Gamma", 0xE7, 1, 0xE8, Monitor_Set_Gamma, Monitor_GET_Gamma, nullptr},
    {"ColorTemp", 0xE7, 2, 0xE8, Monitor_Set_ColorTemp, Monitor_GET_ColorTemp, nullptr},
};

// An unbound library answers every monitor operation with 0 and no DDC/CI traffic.
void CheckUnbound(plat::Handle monitor, size_t log_before, bool result, const char* name) {
  if (monitor != nullptr) return;
  if (result) Fail("%s returned true with no monitor bound", name);
  if (DdcCallsSince(log_before) != 0) Fail("%s talked to a monitor with none bound", name);
}

// Output pointers: null or a value to be overwritten.
uint32_t* Out(Input& in, uint32_t& slot) {
  slot = 0xDEADBEEF;
  return in.Flag() ? &slot : nullptr;
}

void MonitorStep(Input& in, uint8_t op) {
  const plat::Handle monitor = dimora::PrimaryMonitor();
  const size_t log_before = sim::LogSize();
  dimora::MonitorContext& c = dimora::Context();
  switch (op) {
    case 0: {
      const char* label;
      const int32_t index = in.Int();
      const char16_t* name = DeviceName(in, &label);
      const int32_t select = in.Int();
      const int32_t physical = in.Int();
      Trace("init_MCCS(%d, %s, %d, %d)", index, label, select, physical);
      CallInitMccs(index, name, select, physical);
      break;
    }
    case 1:
      Trace("FreePhysicalMonitor()");
      FreePhysicalMonitor();
      if (dimora::PrimaryMonitor() != nullptr) Fail("still bound after FreePhysicalMonitor");
      break;
    case 2: {
      Trace("Vemo_get_Monitor_index()");
      const int32_t index = Vemo_get_Monitor_index();
      if (index != g_expected_monitor_index)
        Fail("Vemo_get_Monitor_index %d, expected %d", index, g_expected_monitor_index);
      break;
    }
    case 3: {
      const RangeSetting& s = kRangeSettings[in.Byte() % 5];
      const uint32_t value = in.U32();
      Trace("Monitor_SET_%s(%u)", s.name, value);
      Allow(s.set_op, monitor, s.gain, {value});
      const bool ok = s.set(value);
      CheckUnbound(monitor, log_before, ok, s.name);
      if (MonitorClean(monitor) && !ok) Fail("Monitor_SET_%s failed on a clean monitor", s.name);
      break;
    }
    case 4: {
      const RangeSetting& s = kRangeSettings[in.Byte() % 5];
      uint32_t mn, cur, mx;
      uint32_t* pmn = Out(in, mn);
      uint32_t* pcur = Out(in, cur);
      uint32_t* pmx = Out(in, mx);
      Trace("Monitor_GET_%s(%d%d%d)", s.name, pmn != nullptr, pcur != nullptr, pmx != nullptr);
      const bool ok = s.get(pmn, pcur, pmx);
      CheckUnbound(monitor, log_before, ok, s.name);
      if (MonitorClean(monitor) && !ok) Fail("Monitor_GET_%s failed on a clean monitor", s.name);
      if (ok) {
        const sim::DdcMonitor& m = sim::Ddc(sim::DdcIndexOf(monitor));
        const bool brightness = std::strcmp(s.set_op, "SetMonitorBrightness") == 0;
        const uint32_t* v = s.gain < 0 ? (brightness ? m.brightness : m.contrast) : m.gain[s.gain];
        if ((pmn && mn != v[0]) || (pcur && cur != v[1]) || (pmx && mx != v[2]))
          Fail("Monitor_GET_%s gave values the monitor does not hold", s.name);
      }
      break;
    }
    case 5: {
      const CodeSetting& s = kCodeSettings[in.Byte() % 8];
      const uint32_t value = in.U32();
      if (s.set == nullptr) break;
      Trace("Monitor_Set_%s(%u)", s.name, value);
      Allow("SetVCPFeature", monitor, s.code, {s.code == 0x04 ? 1 : value});
      const bool ok = s.set(value);
      CheckUnbound(monitor, log_before, ok, s.name);
      if (MonitorClean(monitor) && !ok) Fail("Monitor_Set_%s failed on a clean monitor", s.name);
      break;
    }
    case 6: {
      const CodeSetting& s = kCodeSettings[in.Byte() % 8];
      if (s.get == nullptr) break;
      uint32_t cur, mx;
      uint32_t* pcur = Out(in, cur);
      uint32_t* pmx = Out(in, mx);
      Trace("Monitor_GET_%s(%d%d)", s.name, pcur != nullptr, pmx != nullptr);
      const bool ok = s.get(pcur, pmx);
      CheckUnbound(monitor, log_before, ok, s.name);
      if (MonitorClean(monitor) && !ok) Fail("Monitor_GET_%s failed on a clean monitor", s.name);
      if (ok) {
        const auto v = sim::Ddc(sim::DdcIndexOf(monitor)).vcp[s.code];
        if ((pcur && cur != v.first) || (pmx && mx != v.second))
          Fail("Monitor_GET_%s gave values the monitor does not hold", s.name);
      }
      break;
    }
    case 7: {
      const uint32_t code = in.Flag() ? in.Byte() : in.U32();
      const uint32_t value = in.U32();
      Trace("Monitor_SET_VCP_code(0x%x, %u)", code, value);
      Allow("SetVCPFeature", monitor, code & 0xFF, {value});
      const bool ok = Monitor_SET_VCP_code(code, value);
      CheckUnbound(monitor, log_before, ok, "Monitor_SET_VCP_code");
      if (MonitorClean(monitor) && !ok) Fail("Monitor_SET_VCP_code failed on a clean monitor");
      break;
    }
    case 8: {
      const uint32_t code = in.Flag() ? in.Byte() : in.U32();
      uint32_t cur, mx;
      uint32_t* pcur = Out(in, cur);
      uint32_t* pmx = Out(in, mx);
      const bool bcb = in.Flag();
      Trace("Monitor_Get_VCP_code%s(0x%x, %d%d)", bcb ? "_BCB" : "", code, pcur != nullptr,
            pmx != nullptr);
      const bool ok =
          bcb ? Monitor_Get_VCP_code_BCB(code, pcur, pmx) : Monitor_Get_VCP_code(code, pcur, pmx);
      CheckUnbound(monitor, log_before, ok, "Monitor_Get_VCP_code");
      if (MonitorClean(monitor) && !ok) Fail("Monitor_Get_VCP_code failed on a clean monitor");
      const uint8_t low = static_cast<uint8_t>(code);
      if (ok && low != 0xE1 && low != 0xE8) {
        const auto v = sim::Ddc(sim::DdcIndexOf(monitor)).vcp[low];
        if ((pcur && cur != v.first) || (pmx && mx != v.second))
          Fail("Monitor_Get_VCP_code gave values the monitor does not hold");
      }
      if (!ok && monitor == nullptr && ((pcur && cur != 0xDEADBEEF) || (pmx && mx != 0xDEADBEEF)))
        Fail("Monitor_Get_VCP_code wrote the host's outputs with no monitor bound");
      break;
    }
    case 9: {
      const PagedSetting& s = kPagedSettings[in.Byte() % 10];
      const uint32_t value = in.U32();
      if (s.set == nullptr) break;
      Trace("Monitor_Set_%s(%u)", s.name, value);
      Allow("SetVCPFeature", monitor, s.selector, {s.item});
      Allow("SetVCPFeature", monitor, s.data, {value});
      const bool ok = s.set(value);
      CheckUnbound(monitor, log_before, ok, s.name);
      if (MonitorClean(monitor) && !ok) Fail("Monitor_Set_%s failed on a clean monitor", s.name);
      break;
    }
    case 10: {
      const PagedSetting& s = kPagedSettings[in.Byte() % 10];
      uint32_t cur, mx;
      uint32_t* pcur = Out(in, cur);
      uint32_t* pmx = Out(in, mx);
      const bool gated = s.gate != nullptr && c.*s.gate == 0;
      Trace("Monitor_GET_%s(%d%d)%s", s.name, pcur != nullptr, pmx != nullptr,
            gated ? " gated" : "");
      Allow("SetVCPFeature", monitor, s.selector, {s.item});
      const bool ok = s.get(pcur, pmx);
      CheckUnbound(monitor, log_before, ok, s.name);
      if (gated) {
        if (ok || DdcCallsSince(log_before) != 0 || (pcur && cur != 0) || (pmx && mx != 0))
          Fail("Monitor_GET_%s behind a closed gate answered or talked to the monitor", s.name);
      } else if (MonitorClean(monitor) && !ok) {
        Fail("Monitor_GET_%s failed on a clean monitor", s.name);
      }
      break;
    }
    case 11: {
      Trace("Monitor_Get_VCP_Support_List()");
      const bool ok = Monitor_Get_VCP_Support_List();
      CheckUnbound(monitor, log_before, ok, "Monitor_Get_VCP_Support_List");
      break;
    }
    case 12: {
      bool od = true, rr = true;
      const bool pod = in.Flag(), prr = in.Flag();
      Trace("Monitor_Decode_VCP_String(%d%d)", pod, prr);
      const bool ok = Monitor_Decode_VCP_String(pod ? &od : nullptr, prr ? &rr : nullptr);
      CheckUnbound(monitor, log_before, ok, "Monitor_Decode_VCP_String");
      if ((pod && od != (c.supports_od != 0)) || (prr && rr != (c.supports_refresh_rate != 0)))
        Fail("Monitor_Decode_VCP_String outputs differ from the flags");
      if (!ok && (c.supports_od || c.supports_refresh_rate))
        Fail("Monitor_Decode_VCP_String failed but left flags set");
      break;
    }
    case 13: {
      uint32_t cur, mx;
      uint32_t* pcur = Out(in, cur);
      uint32_t* pmx = Out(in, mx);
      const int32_t chunk = in.Int();
      const uint32_t delay = in.Byte();
      Trace("Monitor_Get_SN(%d%d, %d, %u)", pcur != nullptr, pmx != nullptr, chunk, delay);
      Allow("SetVCPFeature", monitor, 0xE0, {3});
      Allow("SetVCPFeature", monitor, 0xE1, {static_cast<uint32_t>(chunk)});
      const int32_t ok = Monitor_Get_SN(pcur, pmx, chunk, delay);
      if (ok != 0 && ok != 1) Fail("Monitor_Get_SN returned %d", ok);
      CheckUnbound(monitor, log_before, ok != 0, "Monitor_Get_SN");
      break;
    }
    case 14: {
      Trace("vemo_query_monitor_model_name()");
      const bool found = vemo_query_monitor_model_name();
      if (!found && !Armed({"EnumDisplayDevicesW"})) Fail("the maker's monitor was not found");
      break;
    }
    case 15:
      Trace("init_AppSync()");
      init_AppSync();
      if (c.apps.app_count != 0) Fail("init_AppSync left rows");
      break;
    case 16: {
      const char* label;
      const char16_t* name = AppName(in, &label);
      const int32_t mode = in.Int();
      const int32_t keep = in.Int();
      Trace("vemo_set_app_string(%s, %d, %d)", label, mode, keep);
      const int32_t before = c.apps.app_count;
      const bool listed = vemo_set_app_string(name, mode, keep);
      const bool refused = name == nullptr || Units(name, 260) >= 260;
      if (refused && (listed || c.apps.app_count != before))
        Fail("vemo_set_app_string took a refused name");
      if (c.apps.app_count < 0 || c.apps.app_count > dimora::kAppListMaxCount)
        Fail("app_count %d out of range", c.apps.app_count);
      break;
    }
    case 17: {
      const char* label;
      const char16_t* name = AppName(in, &label);
      Trace("vemo_delete_AppfromList(%s)", label);
      const int32_t before = c.apps.app_count;
      const bool removed = vemo_delete_AppfromList(name);
      if (c.apps.app_count != before - (removed ? 1 : 0)) Fail("delete changed the count wrongly");
      break;
    }
    case 18:
      Trace("print_App_list()");
      print_App_list();
      break;
    case 19: {
      const bool set = in.Flag();
      Trace("SetCallback(%s)", set ? "host" : "null");
      const intptr_t result = SetCallback(set ? DimoraHost : nullptr);
      if (result != (set ? reinterpret_cast<intptr_t>(&DimoraHost) : 0))
        Fail("SetCallback did not return its argument");
      break;
    }
    case 20: {
      Trace("SetAppNameCallback()");
      const bool registered = c.notify != nullptr;
      t_last_result = 0;
      const int32_t result = DimoraSendAgain();
      if (!registered && result != 0)
        Fail("SetAppNameCallback without callback returned %d", result);
      if (registered && result != t_last_result)
        Fail("SetAppNameCallback lost the callback's result");
      break;
    }
    case 21: {
      const int32_t mode = in.Int();
      Trace("vemo_init_windows_evenet_hook(%d)", mode);
      const bool ok = vemo_init_windows_evenet_hook(mode);
      if (ok != c.win_event_hook.valid()) Fail("the watcher's result does not match its hook");
      if (!ok && !Armed({"SetWinEventHook"})) Fail("the watcher's hook was refused");
      break;
    }
    case 22: {
      Trace("dimora vemo_unhook_windows_event()");
      const bool had = c.win_event_hook.valid();
      const int32_t result = dimora_vemo_unhook_windows_event();
      if (!had && result != 0) Fail("the watcher's unhook without a hook returned %d", result);
      if (result != 0 && result != 1) Fail("the watcher's unhook returned %d", result);
      break;
    }
    default: {
      Trace("GetCurrentDisplayConfig()");
      const bool clone = GetCurrentDisplayConfig();
      bool topology_clone = false;
      sim::With(
          [&](sim::Desktop& d) { topology_clone = d.config_topology == plat::kTopologyClone; });
      if (clone && !topology_clone) Fail("clone reported for a topology that is not");
      break;
    }
  }
}
constexpr int kMonitorSteps = 24;

// ---- the exports of the layout library ----

bool g_layouts_enabled = false;  // enabled since the last teardown
bool g_keyboard_hooked = false, g_mouse_hooked = false;
std::set<int32_t> g_registered;  // slots ever passed to a successful init_Zonara

void LayoutStep(Input& in, uint8_t op) {
  switch (op) {
    case 0:
    case 1:
    case 2:
    case 3: {
      const int32_t slot = in.Int();
      const int32_t tmpl = in.Int();
      const int32_t shift = in.Int();
      static const char* const kNames[] = {"vemo_set_zonara", "vemo_set_zonara_forCustomize",
                                           "vemo_set_Customize_shift_1",
                                           "vemo_set_Customize_shift_2"};
      Trace("%s(%d, %d, %d)", kNames[op], slot, tmpl, shift);
      if (op == 0) vemo_set_zonara(slot, tmpl);
      if (op == 1) vemo_set_zonara_forCustomize(slot, tmpl);
      if (op == 2) vemo_set_Customize_shift_1(slot, tmpl, shift);
      if (op == 3) vemo_set_Customize_shift_2(slot, tmpl, shift);
      break;
    }
    case 4: {
      const int32_t slot = in.Int(), tmpl = in.Int(), row = in.Int();
      const int32_t x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
      Trace("vemo_set_CustomizeTemplate(%d, %d, %d, %d, %d, %d, %d)", slot, tmpl, row, x, y, w, h);
      vemo_set_CustomizeTemplate(slot, tmpl, row, x, y, w, h);
      break;
    }
    case 5: {
      const int32_t slot = in.Int();
      Trace("vemo_get_zonara_template(%d)", slot);
      const int32_t t = vemo_get_zonara_template(slot);
      if (!zonara::ValidSlot(slot) && t != 0) Fail("template %d for slot %d out of range", t, slot);
      break;
    }
    case 6: {
      const int32_t slot = in.Int();
      Trace("vemo_get_WorkingArea(%d)", slot);
      const plat::Rect r{vemo_get_WorkingArea_Left(slot), vemo_get_WorkingArea_Top(slot),
                         vemo_get_WorkingArea_Right(slot), vemo_get_WorkingArea_Bottom(slot)};
      const bool zero = r == plat::Rect{};
      if ((!zonara::ValidSlot(slot) || !g_registered.count(slot)) && !zero)
        Fail("a work area for slot %d that was never registered", slot);
      if (!zero && !(r == kLeft) && !(r == kRight)) Fail("a work area no display has");
      break;
    }
    case 7:
      Trace("vemo_detect_if_Win10()");
      vemo_detect_if_Win10(in.Int());
      break;
    case 8: {
      const int32_t slot = in.Int();
      const char* label;
      const char16_t* name = DeviceName(in, &label);
      Trace("init_Zonara(%d, %s)", slot, label);
      const int32_t result = init_Zonara(slot, name);
      const bool accepted = zonara::ValidSlot(slot) && name != nullptr && Units(name, 255) < 255;
      if (result != (accepted ? 1 : 0)) Fail("init_Zonara returned %d", result);
      if (accepted) g_registered.insert(slot);
      break;
    }
    case 9: {
      const int32_t slot = in.Int();
      Trace("vemo_Zonara_detect_if_clone_mode(%d)", slot);
      const int32_t result = vemo_Zonara_detect_if_clone_mode(slot);
      if (result != -1 &&
          (!zonara::ValidSlot(result) || result == slot || !zonara::ValidSlot(slot)))
        Fail("clone detection answered %d for slot %d", result, slot);
      break;
    }
    case 10: {
      const char* label;
      const char16_t* name = AppName(in, &label);
      const int32_t quadrant = in.Int();
      Trace("vemo_zonara_set_app_location(%s, %d)", label, quadrant);
      const int32_t result = vemo_zonara_set_app_location(name, quadrant);
      if (quadrant >= 1 && quadrant <= 4 ? (result != 0 && result != 1) : result != quadrant)
        Fail("vemo_zonara_set_app_location returned %d for quadrant %d", result, quadrant);
      break;
    }
    case 11: {
      const uint32_t pid = in.Flag() ? 10 + in.Byte() % 6 : in.U32();
      const int32_t ignored = in.Int(), quadrant = in.Int();
      Trace("vemo_set_applocation_by_pid(%u, %d, %d)", pid, ignored, quadrant);
      const int32_t result = vemo_set_applocation_by_pid(pid, ignored, quadrant);
      if (quadrant >= 1 && quadrant <= 4 ? (result != 0 && result != 1) : result != quadrant)
        Fail("vemo_set_applocation_by_pid returned %d for quadrant %d", result, quadrant);
      break;
    }
    case 12: {
      const int32_t slot = in.Int(), tmpl = in.Int();
      Trace("vemo_init_zonara_setting(%d, %d)", slot, tmpl);
      const int32_t result = vemo_init_zonara_setting(slot, tmpl);
      if (result != 0 && result != 1) Fail("vemo_init_zonara_setting returned %d", result);
      if (result == 0 && !Armed({"SetWinEventHook", "UnhookWinEvent"}))
        Fail("layouts could not be enabled");
      g_layouts_enabled = true;
      break;
    }
    case 13:
    case 14: {
      Trace(op == 13 ? "vemo_unhook_Zonara_event()" : "vemo_unhook_windows_event()");
      const int32_t result = op == 13 ? vemo_unhook_Zonara_event() : vemo_unhook_windows_event();
      if (!g_layouts_enabled && result != 0)
        Fail("teardown with nothing enabled returned %d", result);
      g_layouts_enabled = false;
      if (op == 14) g_keyboard_hooked = g_mouse_hooked = false;
      break;
    }
    case 15: {
      const bool set = in.Flag();
      Trace("Zonara_SetCallback(%s)", set ? "host" : "null");
      Zonara_SetCallback(set ? ZonaraHost : nullptr);
      break;
    }
    case 16: {
      Trace("Zonara_SetAppNameCallback()");
      t_last_result = 0;
      const int32_t result = ZonaraSendAgain();
      if (result != t_last_result)
        Fail("Zonara_SetAppNameCallback returned %d, the callback %d", result, t_last_result);
      break;
    }
    case 17:
    case 18:
    case 19: {
      static const char* const kNames[] = {"vemo_hotkey_KB_detection",
                                           "vemo_hotkey_Mouse_detection",
                                           "vemo_Customize_hotkey_Mouse_detection"};
      Trace("%s()", kNames[op - 17]);
      const int32_t result = op == 17   ? vemo_hotkey_KB_detection()
                             : op == 18 ? vemo_hotkey_Mouse_detection()
                                        : vemo_Customize_hotkey_Mouse_detection();
      if (result != 0 && result != 1) Fail("%s returned %d", kNames[op - 17], result);
      if (result == 0 && !Armed({"SetWindowsHookExW"})) Fail("%s was refused", kNames[op - 17]);
      (op == 17 ? g_keyboard_hooked : g_mouse_hooked) = true;
      break;
    }
    default: {
      const bool keyboard = op == 20;
      Trace(keyboard ? "vemo_unhook_KB_event()" : "vemo_unhook_Mouse_event()");
      const int32_t result = keyboard ? vemo_unhook_KB_event() : vemo_unhook_Mouse_event();
      bool& hooked = keyboard ? g_keyboard_hooked : g_mouse_hooked;
      if (!hooked && result != 0) Fail("an input unhook with no hook returned %d", result);
      hooked = false;
      break;
    }
  }
}
constexpr int kLayoutSteps = 22;

// ---- events, the tracker, the desktop and faults ----

zonara::TrackerLocal g_local;

plat::Window PickWindow(Input& in) {
  const uint8_t b = in.Byte();
  if (b % 8 == 7 || g_desk.windows.empty()) return nullptr;
  return g_desk.windows[b % g_desk.windows.size()];
}

void WorldStep(Input& in, uint8_t op) {
  switch (op) {
    case 0: {
      static const uint32_t kEvents[] = {plat::kEventSystemForeground,
                                         plat::kEventSystemMoveSizeStart,
                                         plat::kEventSystemMoveSizeEnd,
                                         plat::kEventSystemMinimizeEnd,
                                         0x0016,
                                         0x0001};
      const uint32_t event = kEvents[in.Byte() % 6];
      const plat::Window window = PickWindow(in);
      Trace("event 0x%x", event);
      if (event == plat::kEventSystemMoveSizeStart) g_after_drop = false;
      // The watcher writes the display mode of the listed application or the default mode.
      if ((event == plat::kEventSystemForeground || event == plat::kEventSystemMinimizeEnd) &&
          dimora::Context().win_event_hook.valid()) {
        const dimora::MonitorContext& c = dimora::Context();
        std::vector<int64_t> modes{c.default_mode};
        for (int32_t i = 0; i < c.apps.app_count && i < dimora::kAppListMaxCount; ++i)
          modes.push_back(c.apps.app_list[i].display_mode);
        Allow("SetVCPFeature", dimora::PrimaryMonitor(), 0xE2, modes);
      }
      g_in_move_end = event == plat::kEventSystemMoveSizeEnd;
      sim::RaiseWinEvent(event, window);
      g_in_move_end = false;
      break;
    }
    case 1: {
      static const uint32_t kKeyMessages[] = {plat::kWmKeyDown, plat::kWmKeyUp, plat::kWmSysKeyDown,
                                              plat::kWmSysKeyUp};
      static const uint32_t kMouseMessages[] = {plat::kWmLButtonDown, plat::kWmLButtonUp,
                                                plat::kWmRButtonDown, plat::kWmRButtonUp,
                                                plat::kWmMouseMove};
      const uint8_t b = in.Byte();
      if (b & 1) {
        const uint32_t message = kKeyMessages[(b >> 1) % 4];
        const uint32_t vk = (b & 2) ? 0xA0 : ((b & 4) ? 0x53 : in.Byte());
        Trace("key 0x%x vk 0x%x", message, vk);
        if (sim::SendKey(message, vk) != 0) Fail("an input hook swallowed a key");
      } else {
        const uint32_t message = kMouseMessages[(b >> 1) % 5];
        Trace("mouse 0x%x", message);
        if (sim::SendMouse(message) != 0) Fail("an input hook swallowed a mouse event");
      }
      break;
    }
    case 2: {
      const int rounds = 1 + in.Byte() % 8;
      Trace("the tracker thread takes %d turns", rounds);
      sim::StepSerialThreads(rounds);
      break;
    }
    case 3: {
      if (in.Flag()) {
        Trace("the host thread handles sent messages");
        sim::PumpSentMessages();
      } else {
        Trace("a pass on the host thread");
        zonara::RunTrackerPass(zonara::TakeSample(g_local), g_local);
      }
      break;
    }
    case 4: {
      static const plat::Point kPoints[] = {{200, 200},  {1200, 500}, {500, 300}, {960, 520},
                                            {2400, 500}, {3000, 800}, {0, 0},     {1920, 500},
                                            {-50, -50},  {5000, 5000}};
      const uint8_t b = in.Byte();
      plat::Point p = kPoints[b % 10];
      if (b >= 0xF0) p = {in.Int(), in.Int()};
      Trace("cursor %d,%d", p.x, p.y);
      sim::SetCursor(p.x, p.y);
      break;
    }
    case 5: {
      const plat::Window window = PickWindow(in);
      const int32_t d = static_cast<int8_t>(in.Byte());
      Trace("window moved by %d", d);
      if (window != nullptr) {
        const plat::Rect r = sim::WindowRect(window);
        sim::MoveWindowTo(window, {r.left + d, r.top + d, r.right + d, r.bottom + d});
      }
      break;
    }
    case 6: {
      const plat::Window window = PickWindow(in);
      Trace("foreground window %p", static_cast<void*>(window));
      sim::SetForeground(window);
      break;
    }
    case 7: {
      const plat::Window window = PickWindow(in);
      Trace("window %p destroyed", static_cast<void*>(window));
      if (window != nullptr) sim::DestroyWindow(window);
      break;
    }
    case 8: {
      const int ddc = in.Byte() % g_desk.ddc_count;
      const bool silent = in.Flag();
      Trace("monitor %d %s", ddc, silent ? "stops answering" : "answers");
      sim::Ddc(ddc).unresponsive = silent;
      break;
    }
    case 9: {
      const char* op_name = kFaultOps[in.Byte() % kFaultOpCount];
      const uint8_t b = in.Byte();
      const int count = (b & 3) == 3 ? -1 : 1 + (b & 3);
      const int skip = (b >> 2) & 3;
      Trace("fault: %s fails %d times after %d", op_name, count, skip);
      g_armed.insert(op_name);
      if (skip == 0)
        sim::FailNext(op_name, count);
      else
        sim::FailAfter(op_name, skip, count);
      break;
    }
    case 10: {
      const uint8_t z = in.Byte() % static_cast<uint8_t>(ZonaraReaction::kCount);
      const uint8_t m = in.Byte() % static_cast<uint8_t>(DimoraReaction::kCount);
      Trace("callbacks react %u / %u", z, m);
      g_zonara_reaction = z;
      g_dimora_reaction = m;
      break;
    }
    case 11: {
      const uint8_t b = in.Byte();
      Trace("display topology %u", b);
      sim::With([&](sim::Desktop& d) {
        d.config_topology = (b & 1) ? plat::kTopologyClone : plat::kTopologyInternal;
        d.config_paths = (b >> 1) & 3;
        d.config_grow_paths = (b >> 3) & 1;
        d.config_sizes_result = (b & 0x10) ? 87 : plat::kErrorSuccess;
      });
      break;
    }
    default: {
      static const char* const kCaps[] = {"",
                                          "vcp(",
                                          "vcp(E0(",
                                          "E0(00)vcp",
                                          "vcp(E0(00 01 02 04 05))",
                                          "vcp(e0(0 1 2))",
                                          "\x01\xff(vcp(E0(01)))"};
      const int ddc = in.Byte() % g_desk.ddc_count;
      const uint8_t b = in.Byte();
      static const int64_t kLengths[] = {-1, 0, 1, 2, 4096, 0xFFFFFFFF, 0x7FFFFFFF, 5};
      Trace("monitor %d capabilities %u", ddc, b);
      sim::DdcMonitor& m = sim::Ddc(ddc);
      m.capabilities = kCaps[b % 7];
      m.capabilities_length = kLengths[(b >> 3) % 8];
      m.capabilities_unterminated = (b & 0x80) != 0;
      break;
    }
  }
}
constexpr int kWorldSteps = 13;

// ---- one input ----

void CheckStep() {
  CheckWrites();
  const std::vector<std::string> violations = sim::HandleViolations();
  if (!violations.empty()) Fail("%s", violations.front().c_str());
  sim::ClearLog();
  g_allowed.clear();
  g_texts.clear();
}

void Teardown() {
  Trace("teardown");
  sim::ClearFailures();
  for (int i = 0; i < g_desk.ddc_count; ++i) sim::Ddc(i).unresponsive = false;
  g_zonara_reaction = 0;
  g_dimora_reaction = 0;
  g_step_started_ms = NowMs();
  FreePhysicalMonitor();
  dimora_vemo_unhook_windows_event();
  vemo_unhook_windows_event();
  // The host's thread goes on handling the messages sent to it, as a UI thread does: a callback
  // left waiting for it by a teardown that could not wait (a failed wait) then finishes.
  const uint64_t deadline = NowMs() + 8000;
  while (!sim::FinishSerialThreads(100)) {
    sim::PumpSentMessages();
    if (NowMs() > deadline) Fail("a thread is still running after teardown");
  }
  g_step_started_ms = 0;
  if (sim::RunningThreads() != 0) Fail("%d threads running after teardown", sim::RunningThreads());
  int references = 0;
  sim::With([&](sim::Desktop& d) { references = d.module_references; });
  if (references != 0) Fail("%d module references held after teardown", references);
  const std::vector<sim::OpenHandle> open = sim::OpenHandles();
  if (!open.empty())
    Fail("%zu handles open after teardown, first a %s", open.size(), open.front().kind.c_str());
  CheckStep();
}

void ResetAll() {
  zonara::ResetForTesting();
  dimora::ResetForTesting();
  sim::Reset();
  g_trace.clear();
  g_step_index = 0;
  g_armed.clear();
  g_allowed.clear();
  g_texts.clear();
  g_local = zonara::TrackerLocal{};
  g_expected_monitor_index = -1;
  g_layouts_enabled = g_keyboard_hooked = g_mouse_hooked = false;
  g_registered.clear();
  g_zonara_reaction = 0;
  g_dimora_reaction = 0;
  g_after_drop = false;
  BuildDesktop();
  sim::SetSerialThreads(true);
  g_host_thread = plat::GetCurrentThreadId();
  sim::ClearLog();
}

// An input of more steps than this is cut: longer sequences add little and slow every run.
constexpr int kMaxSteps = 256;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* verbose = std::getenv("SEQUENCE_FUZZ_TRACE");
  g_verbose = verbose != nullptr && verbose[0] == '1';
  std::thread(Watchdog).detach();
  ResetAll();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  // The callbacks start registered: most hosts do that first.
  Zonara_SetCallback(ZonaraHost);
  SetCallback(DimoraHost);
  while (!in.Done() && g_step_index < kMaxSteps) {
    const uint8_t op = in.Byte() % (kMonitorSteps + kLayoutSteps + kWorldSteps);
    g_step_started_ms = NowMs();
    if (op < kMonitorSteps)
      MonitorStep(in, op);
    else if (op < kMonitorSteps + kLayoutSteps)
      LayoutStep(in, op - kMonitorSteps);
    else
      WorldStep(in, op - kMonitorSteps - kLayoutSteps);
    g_step_started_ms = 0;
    CheckStep();
    ++g_step_index;
  }
  Teardown();
  ResetAll();
  return 0;
}
