// Groups "drag", "drag_monitors", "input" and "tracker_cycles": drag tracking, the notification
// channel and the input hooks of Zonara_API through the real DLL, with a second process
// (drag_child.exe) playing the user: real drags of its window through Wine's move/size loop, key
// presses and mouse clicks with SendInput. The host's thread pumps messages while it waits, as the
// library requires of the thread that enables layouts and installs hooks.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "library.h"
#include "support/handshake_child.h"

namespace wine_host {
namespace {

using CallbackFn = int32_t(__cdecl*)(const wchar_t* text);
using SetCallbackFn = void(__cdecl*)(CallbackFn callback);
using ResendFn = int32_t(__cdecl*)(void);
using InitZonaraFn = int32_t(__cdecl*)(int32_t slot, const wchar_t* device_name);
using SetZonaraFn = void(__cdecl*)(int32_t slot, int32_t template_id);
using EnableFn = int32_t(__cdecl*)(int32_t slot, int32_t template_id);
using NoArgFn = int32_t(__cdecl*)(void);

constexpr wchar_t kChildFile[] = L"drag_child.exe";
constexpr wchar_t kChildClass[] = L"drag_child_window";  // as in drag_child.cpp
constexpr RECT kStart{100, 100, 500, 400};               // where the child opens its window
constexpr DWORD kChildReadyMs = 15000;
constexpr DWORD kScriptMs = 30000;
constexpr DWORD kMarkMs = 5000;
constexpr DWORD kChildExitMs = 5000;
constexpr DWORD kThreadsBackMs = 5000;
constexpr wchar_t kDisplay1[] = L"\\\\.\\DISPLAY1";
constexpr wchar_t kDisplay2[] = L"\\\\.\\DISPLAY2";

// ---- what the host's callback received ----

CRITICAL_SECTION g_lock;
std::vector<std::wstring> g_messages;
int32_t g_calls = 0;

void Record(const wchar_t* text) {
  EnterCriticalSection(&g_lock);
  g_messages.emplace_back(text != nullptr ? text : L"(null)");
  ++g_calls;
  LeaveCriticalSection(&g_lock);
}

// The same host callback in both conventions; the library must restore the stack for either.
int32_t __stdcall StdcallCallback(const wchar_t* text) {
  Record(text);
  return 40 + g_calls;
}
int32_t __cdecl CdeclCallback(const wchar_t* text) {
  Record(text);
  return 40 + g_calls;
}

// Everything received since the last call, space-separated.
std::string TakeMessages() {
  EnterCriticalSection(&g_lock);
  std::string text;
  for (const std::wstring& m : g_messages) {
    if (!text.empty()) text.push_back(' ');
    text.append(Narrow(m));
  }
  g_messages.clear();
  LeaveCriticalSection(&g_lock);
  return text;
}

// ---- the marker: the child raises EVENT_SYSTEM_DRAGDROPEND after the events of a script ----

LONG g_marks = 0;

void CALLBACK MarkProc(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  InterlockedIncrement(&g_marks);
}

// Handles every message of this thread's queue (window events and hook calls come that way).
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Waits for `handle` (null: only for `done`) while pumping, until `done` holds; bounded.
bool PumpUntil(HANDLE handle, DWORD timeout_ms, bool (*done)(LONG), LONG arg) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (done != nullptr && done(arg)) return true;
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeout_ms) return false;
    const DWORD woke = MsgWaitForMultipleObjects(handle != nullptr ? 1 : 0, &handle, FALSE,
                                                 timeout_ms - spent, QS_ALLINPUT);
    if (handle != nullptr && woke == WAIT_OBJECT_0 && done == nullptr) return true;
  }
}

bool MarkAfter(LONG marks) { return InterlockedCompareExchange(&g_marks, 0, 0) > marks; }

// ---- the child ----

RECT RectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

class Child {
 public:
  bool Start(const Options& options, DWORD step_ms, const std::vector<std::wstring>& script) {
    wintools::HandshakeChild::Launch launch;
    launch.prefix = L"drag";
    launch.go_and_done = true;
    launch.tag = true;
    launch.after.push_back(std::to_wstring(step_ms));
    launch.after.insert(launch.after.end(), script.begin(), script.end());
    if (!child_.Start(JoinPath(options.exe_dir, kChildFile), launch))
      return Check(false, "start drag_child.exe", Format("error %lu", child_.error()));
    if (!child_.WaitReady(kChildReadyMs))
      return Check(false, "start drag_child.exe", "its window did not come up");
    window_ = FindWindowW(kChildClass, (L"drag " + child_.tag()).c_str());
    if (window_ == nullptr) return Check(false, "find the child's window", "FindWindowW: none");
    return true;
  }

  // Runs the script once and pumps until the child is done and its marker has arrived.
  bool Run(const std::string& what) {
    const LONG marks = InterlockedCompareExchange(&g_marks, 0, 0);
    SetEvent(child_.go());
    if (!PumpUntil(child_.done(), kScriptMs, nullptr, 0))
      return Check(false, what + ": the child ran its script", "no done signal");
    if (!PumpUntil(nullptr, kMarkMs, MarkAfter, marks))
      return Check(false, what + ": the child's marker event arrived", "none within 5 s");
    return true;
  }

  HWND window() const { return window_; }

 private:
  wintools::HandshakeChild child_{kChildExitMs};  // ready, go, done, stop
  HWND window_ = nullptr;
};

// ---- the library ----

struct Zonara {
  Library library;
  SetCallbackFn set_callback = nullptr;
  ResendFn resend = nullptr;
  InitZonaraFn init = nullptr;
  SetZonaraFn set_template = nullptr;
  EnableFn enable = nullptr;
  NoArgFn unhook_layouts = nullptr, unhook_all = nullptr;
  NoArgFn keyboard = nullptr, mouse = nullptr, customize_mouse = nullptr;
  NoArgFn unhook_keyboard = nullptr, unhook_mouse = nullptr;

  bool Load(const Options& options) {
    if (!library.Load(JoinPath(options.dll_dir, L"Zonara_API.dll"))) return false;
    bool ok = library.Resolve(set_callback, "Zonara_SetCallback");
    ok = library.Resolve(resend, "Zonara_SetAppNameCallback") && ok;
    ok = library.Resolve(init, "init_Zonara") && ok;
    ok = library.Resolve(set_template, "vemo_set_zonara") && ok;
    ok = library.Resolve(enable, "vemo_init_zonara_setting") && ok;
    ok = library.Resolve(unhook_layouts, "vemo_unhook_Zonara_event") && ok;
    ok = library.Resolve(unhook_all, "vemo_unhook_windows_event") && ok;
    ok = library.Resolve(keyboard, "vemo_hotkey_KB_detection") && ok;
    ok = library.Resolve(mouse, "vemo_hotkey_Mouse_detection") && ok;
    ok = library.Resolve(customize_mouse, "vemo_Customize_hotkey_Mouse_detection") && ok;
    ok = library.Resolve(unhook_keyboard, "vemo_unhook_KB_event") && ok;
    ok = library.Resolve(unhook_mouse, "vemo_unhook_Mouse_event") && ok;
    return ok;
  }
};

// The host's own hook for the child's marker event, for the life of a group.
class MarkHook {
 public:
  MarkHook()
      : hook_(SetWinEventHook(EVENT_SYSTEM_DRAGDROPEND, EVENT_SYSTEM_DRAGDROPEND, nullptr, MarkProc,
                              0, 0, WINEVENT_OUTOFCONTEXT)) {
    Check(hook_ != nullptr, "the host's marker hook is installed");
  }
  ~MarkHook() {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
  }
  bool ok() const { return hook_ != nullptr; }

 private:
  HWINEVENTHOOK hook_;
};

void Init() {
  static bool done = false;
  if (!done) InitializeCriticalSection(&g_lock);
  done = true;
  TakeMessages();
}

// A real drag of the child's window: press on its caption, the cursor through `path`, release.
std::vector<std::wstring> DragScript(const std::vector<POINT>& path) {
  std::vector<std::wstring> script = {L"caption"};
  for (const POINT& p : path)
    script.push_back(L"to:" + std::to_wstring(p.x) + L"," + std::to_wstring(p.y));
  for (const wchar_t* tail : {L"up", L"waitexit", L"mark"}) script.push_back(tail);
  return script;
}

// ---- group "drag": one display, template 8 ----

void DragAcrossQuadrants(const Options& options, Zonara& z, CallbackFn callback,
                         const char* convention) {
  Child child;
  // Two samples in each quadrant: top left, bottom left, bottom right, top right; then release.
  if (!child.Start(options, 150,
                   DragScript({{500, 300},
                               {520, 320},
                               {700, 800},
                               {720, 820},
                               {1400, 800},
                               {1420, 820},
                               {1400, 300},
                               {1420, 320}})))
    return;
  z.set_callback(callback);
  TakeMessages();
  const std::string what = Format("%s callback, drag across the quadrants", convention);
  if (!Check(z.enable(0, 8) == 1, what + ": vemo_init_zonara_setting returns 1")) return;
  if (child.Run(what)) {
    const std::string got = TakeMessages();
    Check(got == "081 082 084 083 000", what + ": zone codes and 000", "got \"" + got + "\"");
    const RECT placed = RectOf(child.window());
    Check(SameRect(placed, RECT{960, 0, 1920, 540}), what + ": dropped into the top-right quadrant",
          "window at " + ToString(placed));
    // Sending the last message again returns the callback's own result.
    const int32_t result = z.resend();
    Check(result > 40 && TakeMessages() == "000", what + ": the last message is sent again",
          Format("result %d", result));
  }
  Check(z.unhook_layouts() != 0, what + ": teardown returns nonzero");
  CheckEq(z.unhook_layouts(), 0, what + ": a second teardown returns 0");
}

void NoMoveDrag(const Options& options, Zonara& z, const char* what,
                const std::vector<std::wstring>& script, bool (*expected)(const RECT&),
                const char* expected_text) {
  Child child;
  if (!child.Start(options, 150, script)) return;
  z.set_callback(CdeclCallback);
  if (!Check(z.enable(0, 8) == 1, Format("%s: enabled", what))) return;
  TakeMessages();
  if (child.Run(what)) {
    const std::string got = TakeMessages();
    Check(got.empty(), Format("%s: nothing is sent", what), "got \"" + got + "\"");
    const RECT r = RectOf(child.window());
    Check(expected(r), Format("%s: not placed, the window is %s", what, expected_text),
          "window at " + ToString(r));
  }
  Check(z.unhook_layouts() != 0, Format("%s: teardown", what));
}

void RunDrag(const Options& options) {
  Init();
  MarkHook marks;
  Zonara z;
  if (!marks.ok() || !z.Load(options)) return;
  CheckEq(z.init(0, kDisplay1), 1, "init_Zonara(0, DISPLAY1)");
  DragAcrossQuadrants(options, z, reinterpret_cast<CallbackFn>(StdcallCallback), "__stdcall");
  DragAcrossQuadrants(options, z, CdeclCallback, "__cdecl");
  NoMoveDrag(
      options, z, "horizontal drag",
      {L"caption", L"by:200,0", L"by:200,0", L"up", L"waitexit", L"mark"},
      [](const RECT& r) { return r.left == kStart.left + 400 && r.top == kStart.top; },
      "400 pixels to the right, as dragged");
  NoMoveDrag(
      options, z, "resize by the bottom-right corner",
      {L"corner", L"by:150,100", L"by:100,80", L"up", L"waitexit", L"mark"},
      [](const RECT& r) {
        return r.left == kStart.left && r.top == kStart.top && r.right > kStart.right &&
               r.bottom > kStart.bottom;
      },
      "resized in place");
}

// ---- group "drag_monitors": two displays side by side, template 1 on both ----

void RunDragMonitors(const Options& options) {
  Init();
  MarkHook marks;
  Zonara z;
  if (!marks.ok() || !z.Load(options)) return;
  CheckEq(z.init(0, kDisplay1), 1, "init_Zonara(0, DISPLAY1)");
  CheckEq(z.init(1, kDisplay2), 1, "init_Zonara(1, DISPLAY2)");
  z.set_template(1, 1);
  z.set_callback(CdeclCallback);
  Child child;
  if (!child.Start(options, 150, DragScript({{500, 300}, {520, 320}, {2400, 500}, {2420, 520}})))
    return;
  if (!Check(z.enable(0, 1) == 1, "vemo_init_zonara_setting(0, 1)")) return;
  TakeMessages();
  if (child.Run("drag onto the second display")) {
    const std::string got = TakeMessages();
    Check(got == "011 111 000", "the second slot is reported once, then 000",
          "got \"" + got + "\"");
    const RECT placed = RectOf(child.window());
    Check(SameRect(placed, RECT{1920, 0, 2880, 1080}),
          "dropped into the left half of the second display", "window at " + ToString(placed));
  }
  Check(z.unhook_all() != 0, "vemo_unhook_windows_event returns nonzero");
}

// ---- group "input": the keyboard shortcut and the mouse buttons ----

// Runs a child's input script and compares the texts the hooks sent. Wine on a loaded machine now
// and then loses a low-level hook event of another process's SendInput (seen once on two cores,
// right after the hook was installed), so a case that differs is played once more before it
// counts as failed; a fault of the library gives the same wrong texts both times.
void InputCase(const Options& options, const char* what, const std::vector<std::wstring>& script,
               const char* expected) {
  std::string got;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Child child;
    if (!child.Start(options, 80, script)) return;
    TakeMessages();
    if (!child.Run(what)) return;
    got = TakeMessages();
    if (got == expected) break;
    if (attempt == 0) Note(Format("%s: got \"%s\", playing it once more", what, got.c_str()));
  }
  Check(got == expected, Format("%s: \"%s\"", what, expected), "got \"" + got + "\"");
}

void RunInput(const Options& options) {
  Init();
  MarkHook marks;
  Zonara z;
  if (!marks.ok() || !z.Load(options)) return;
  z.set_callback(CdeclCallback);
  CheckEq(z.unhook_keyboard(), 0, "keyboard release with no hook");
  CheckEq(z.unhook_mouse(), 0, "mouse release with no hook");

  if (Check(z.keyboard() == 1, "vemo_hotkey_KB_detection installs")) {
    InputCase(options, "left Shift + S, released",
              {L"key:A0:down", L"key:53:down", L"key:53:up", L"key:A0:up", L"mark"},
              "HKEY ESC ESC");
    InputCase(options, "S alone, then right Shift + S",
              {L"key:53:down", L"key:A1:down", L"key:53:down", L"mark"}, "");
    InputCase(options, "release in between",
              {L"key:A0:down", L"key:41:down", L"key:41:up", L"key:53:down", L"mark"}, "ESC");
    Check(z.unhook_keyboard() != 0, "vemo_unhook_KB_event returns nonzero");
    // Let the keys of the cases go up again with no hook.
    InputCase(options, "without the hook", {L"key:53:up", L"key:A1:up", L"key:A0:up", L"mark"}, "");
  }
  // Clicks inside the child's client area, away from its caption and borders.
  if (Check(z.customize_mouse() == 1, "vemo_Customize_hotkey_Mouse_detection installs")) {
    InputCase(options, "left click, right click (customize hook)",
              {L"to:300,300", L"down", L"up", L"rdown", L"rup", L"mark"}, "mouseclick");
  }
  if (Check(z.mouse() == 1, "vemo_hotkey_Mouse_detection installs (replaces the other)")) {
    InputCase(options, "left click, right click",
              {L"to:300,300", L"down", L"up", L"rdown", L"rup", L"mark"}, "ESC ESC");
    const int32_t result = z.resend();
    Check(result > 40 && TakeMessages() == "ESC", "the last message is sent again",
          Format("result %d", result));
  }
  Check(z.unhook_mouse() != 0, "vemo_unhook_Mouse_event returns nonzero");
  CheckEq(z.unhook_mouse(), 0, "a second mouse release returns 0");
}

// ---- group "tracker_cycles": enable, drag, teardown 100 times, then FreeLibrary ----

bool ThreadsBack(LONG wanted) { return ThreadsOfThisProcess() <= wanted; }

void RunTrackerCycles(const Options& options) {
  constexpr int kCycles = 100;
  Init();
  MarkHook marks;
  Child child;
  // The move/size events of a drag, raised by the child around three diagonal steps.
  if (!marks.ok() || !child.Start(options, 10,
                                  {L"home", L"start", L"sleep:60", L"shift:10", L"sleep:40",
                                   L"shift:10", L"sleep:40", L"end", L"mark"}))
    return;
  const int threads_before = ThreadsOfThisProcess();
  Note(Format("threads before loading: %d", threads_before));
  {
    Zonara z;
    if (!z.Load(options)) return;
    CheckEq(z.init(0, kDisplay1), 1, "init_Zonara(0, DISPLAY1)");
    z.set_callback(reinterpret_cast<CallbackFn>(StdcallCallback));
    int enabled = 0, torn_down = 0, ended = 0, second_teardowns = 0;
    for (int i = 0; i < kCycles; ++i) {
      TakeMessages();
      enabled += z.enable(0, 1) == 1;
      if (i == 0) {
        CheckEq(ThreadsOfThisProcess(), threads_before + 1,
                "while enabled the tracker is one more thread of the process");
      }
      if (!child.Run(Format("cycle %d", i))) break;
      const std::string got = TakeMessages();
      ended += got.size() >= 3 && got.compare(got.size() - 3, 3, "000") == 0;
      torn_down += z.unhook_layouts() != 0;
      second_teardowns += z.unhook_layouts() == 0;
    }
    CheckEq(enabled, kCycles, "every enable installed the hook");
    CheckEq(ended, kCycles, "every drag ended with 000");
    CheckEq(torn_down, kCycles, "every teardown returned nonzero");
    CheckEq(second_teardowns, kCycles, "every second teardown returned 0");
    z.library.Unload();
  }
  Check(GetModuleHandleW(L"Zonara_API.dll") == nullptr,
        "after FreeLibrary the DLL is unmapped (no tracker thread holds it)");
  const bool back = PumpUntil(nullptr, kThreadsBackMs, ThreadsBack, threads_before);
  Check(back, "the process's thread count is back where it started",
        Format("%d threads, %d before", ThreadsOfThisProcess(), threads_before));
  // Still healthy: the library loads again and a fresh copy answers.
  Zonara again;
  if (again.Load(options)) CheckEq(again.unhook_layouts(), 0, "a fresh copy: nothing enabled");
}

// ---- group "zones": the zone calls against the real desktop, template 8 ----

struct ZoneRect32 {
  int32_t left, top, right, bottom;
};
using ZoneCountFn = int32_t(__cdecl*)(int32_t slot);
using ZoneRectFn = int32_t(__cdecl*)(int32_t slot, int32_t zone, ZoneRect32* out);
using ZoneCodeAtFn = int32_t(__cdecl*)(int32_t x, int32_t y, wchar_t* buffer, int32_t capacity);
using MoveToZoneFn = int32_t(__cdecl*)(void* window, int32_t slot, int32_t zone);
using LastDropFn = int32_t(__cdecl*)(void** window, int32_t* slot, int32_t* zone);

RECT ZoneRectOf(ZoneRectFn rect, int32_t slot, int32_t zone) {
  ZoneRect32 r{};
  rect(slot, zone, &r);
  return RECT{r.left, r.top, r.right, r.bottom};
}

void RunZones(const Options& options) {
  Init();
  MarkHook marks;
  Zonara z;
  ZoneCountFn count = nullptr;
  ZoneRectFn rect = nullptr;
  ZoneCodeAtFn code_at = nullptr;
  MoveToZoneFn move = nullptr;
  LastDropFn last_drop = nullptr;
  if (!marks.ok() || !z.Load(options)) return;
  bool ok = z.library.Resolve(count, "Zonara_GetZoneCount");
  ok = z.library.Resolve(rect, "Zonara_GetZoneRect") && ok;
  ok = z.library.Resolve(code_at, "Zonara_GetZoneCodeAt") && ok;
  ok = z.library.Resolve(move, "Zonara_MoveWindowToZone") && ok;
  ok = z.library.Resolve(last_drop, "Zonara_GetLastDrop") && ok;
  if (!ok) return;
  CheckEq(z.init(0, kDisplay1), 1, "init_Zonara(0, DISPLAY1)");
  z.set_callback(CdeclCallback);
  if (!Check(z.enable(0, 8) == 1, "zones: layouts enabled with template 8")) return;
  CheckEq(count(0), 4, "zones: template 8 has four zones");
  Check(SameRect(ZoneRectOf(rect, 0, 4), RECT{960, 540, 1920, 1080}),
        "zones: zone 4 is the bottom-right quadrant", ToString(ZoneRectOf(rect, 0, 4)));

  wchar_t code[8] = L"#######";
  CheckEq(code_at(1400, 800, code, 8), 3, "zones: the code at 1400, 800 has 3 units");
  Check(std::wstring(code) == L"084", "zones: ... and is 084", Narrow(code));
  wchar_t small[3] = {L'#', L'#', L'#'};
  CheckEq(code_at(1400, 800, small, 3), -4, "zones: a buffer of 3 asks for 4");
  Check(small[0] == L'#' && small[2] == L'#', "zones: ... and nothing is written");
  CheckEq(code_at(1400, 800, nullptr, 0), -4, "zones: a null buffer asks for 4");
  CheckEq(code_at(-50, 800, code, 8), 0, "zones: a point outside the display has no code");

  // A real drag into zone 4, then the same zone by MoveWindowToZone from elsewhere.
  Child child;
  if (!child.Start(options, 150, DragScript({{500, 300}, {520, 320}, {1400, 800}, {1420, 820}})))
    return;
  TakeMessages();
  RECT dragged{};
  if (child.Run("zones: drag into zone 4")) {
    dragged = RectOf(child.window());
    void* window = nullptr;
    int32_t slot = -1, zone = -1;
    Check(
        last_drop(&window, &slot, &zone) == 1 && window == child.window() && slot == 0 && zone == 4,
        "zones: Zonara_GetLastDrop names the child's window, slot 0, zone 4",
        Format("window %p, slot %d, zone %d", window, slot, zone));
    Check(SameRect(dragged, ZoneRectOf(rect, 0, 4)),
          "zones: the drag left the window on Zonara_GetZoneRect(0, 4)", ToString(dragged));
  }
  CheckEq(move(child.window(), 0, 1), 1, "zones: MoveWindowToZone(child, 0, 1) returns 1");
  Check(SameRect(RectOf(child.window()), ZoneRectOf(rect, 0, 1)),
        "zones: the child's window lies on zone 1", ToString(RectOf(child.window())));
  CheckEq(move(child.window(), 0, 4), 1, "zones: MoveWindowToZone(child, 0, 4) returns 1");
  Check(SameRect(RectOf(child.window()), dragged),
        "zones: MoveWindowToZone lands the window exactly where the drag did",
        ToString(RectOf(child.window())) + " vs " + ToString(dragged));

  // Bad input: the documented 0, and the child's window stays where it is.
  HWND gone = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  DestroyWindow(gone);
  HWND exited = nullptr;
  {
    Child other;
    if (other.Start(options, 50, {L"sleep:10"})) exited = other.window();
  }  // the other child's process has ended here
  const RECT before = RectOf(child.window());
  struct Bad {
    const char* name;
    HWND window;
    int32_t slot, zone;
  } cases[] = {
      {"slot -1", child.window(), -1, 1},
      {"slot 10", child.window(), 10, 1},
      {"zone 0", child.window(), 0, 0},
      {"zone 5", child.window(), 0, 5},
      {"unregistered slot 3", child.window(), 3, 1},
      {"null window", nullptr, 0, 1},
      {"destroyed window", gone, 0, 1},
      {"window of an exited process", exited, 0, 1},
  };
  for (const Bad& c : cases) {
    CheckEq(move(c.window, c.slot, c.zone), 0,
            Format("zones: MoveWindowToZone, %s, returns 0", c.name));
  }
  ZoneRect32 untouched{1, 2, 3, 4};
  Check(rect(0, 5, &untouched) == 0 && untouched.left == 1 && untouched.bottom == 4 &&
            rect(0, 1, nullptr) == 0 && count(10) == 0 && count(-1) == 0 && count(3) == 0,
        "zones: GetZoneRect and GetZoneCount refuse zone 5, a null out, slots 10, -1 and 3");
  Check(SameRect(RectOf(child.window()), before), "zones: after the refused calls nothing moved",
        ToString(RectOf(child.window())));
  Check(z.unhook_layouts() != 0, "zones: teardown");
}

const GroupRegistration kDrag("drag", "drag tracking through a real move loop: zone codes, drop",
                              RunDrag);
const GroupRegistration kDragMonitors("drag_monitors", "a drag onto the second of two displays",
                                      RunDragMonitors);
const GroupRegistration kZones("zones", "the zone calls: rectangles, codes, moves, the last drop",
                               RunZones);
const GroupRegistration kInput("input", "HKEY, ESC and mouseclick from real input", RunInput);
const GroupRegistration kCycles("tracker_cycles",
                                "100 enable/drag/teardown cycles, then FreeLibrary",
                                RunTrackerCycles);

}  // namespace
}  // namespace wine_host
