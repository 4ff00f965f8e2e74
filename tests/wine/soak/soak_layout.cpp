// The soak's layout part: Zonara_API enabled and torn down again and again, real drags of
// drag_child.exe's window through Wine's move/size loop with their codes checked, the dragged
// window destroyed in the middle of a drag, and a display switched off and on while layouts are
// enabled.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "library.h"
#include "soak.h"
#include "zonara_api.h"

namespace soak {
namespace {

constexpr wchar_t kDisplay1[] = L"\\\\.\\DISPLAY1";
constexpr wchar_t kDisplay2[] = L"\\\\.\\DISPLAY2";
constexpr int32_t kQuadrants = 8;  // template 8: four quadrants, codes 081 (top left) to 084
constexpr DWORD kDragStepMs = 60;
// A drag of DISPLAY1's (1920 x 1080) bottom-right quadrant, then back into the top-left one, where
// the caption was pressed: when the move loop ends Wine may take the cursor from the display
// server's pointer, which it could not move during the loop, and that is in the same quadrant.
constexpr char kDragCodes[] = "084 081 000";
constexpr RECT kDropZone{0, 0, 960, 540};
constexpr DWORD kSettleMs = 300;                // for anything sent late
constexpr DWORD kDestroyedEndMs = 8000;         // the end of a drag whose window was destroyed
constexpr unsigned long long kSpinCpuMs = 200;  // of the 800 ms the cursor moves after a kill
constexpr DWORD kDisplayChangeMs = 10000;  // Wine's view of the displays after an xrandr change

#define SOAK_ZONARA_EXPORTS(X)                                                              \
  X(Zonara_SetCallback)                                                                     \
  X(init_Zonara) X(vemo_init_zonara_setting) X(vemo_unhook_Zonara_event)                    \
      X(vemo_unhook_windows_event) X(vemo_get_WorkingArea_Left) X(vemo_get_WorkingArea_Top) \
          X(vemo_get_WorkingArea_Right) X(vemo_get_WorkingArea_Bottom)

struct Zonara {
#define SOAK_DECLARE(name) decltype(&::name) name = nullptr;
  SOAK_ZONARA_EXPORTS(SOAK_DECLARE)
#undef SOAK_DECLARE
  wine_host::Library library;

  bool Load(const Options& options) {
    if (!library.Load(wine_host::JoinPath(options.dll_dir, L"Zonara_API.dll"))) return false;
    bool ok = true;
#define SOAK_RESOLVE(name) ok = library.Resolve(name, #name) && ok;
    SOAK_ZONARA_EXPORTS(SOAK_RESOLVE)
#undef SOAK_RESOLVE
    return ok;
  }
};

Zonara* g_zonara = nullptr;
DragChild* g_drag_child = nullptr;  // the round's child for the plain drags

// What the callback received (from the tracker thread and from this one), space-separated.
CRITICAL_SECTION g_lock;
std::string g_received;

int32_t __cdecl Callback(const wchar_t* text) {
  EnterCriticalSection(&g_lock);
  if (!g_received.empty()) g_received.push_back(' ');
  g_received.append(text != nullptr ? Narrow(text) : "(null)");
  LeaveCriticalSection(&g_lock);
  return 0;
}

std::string TakeReceived() {
  EnterCriticalSection(&g_lock);
  std::string text;
  text.swap(g_received);
  g_received.reserve(64);  // keeps the buffer's size steady between drags
  LeaveCriticalSection(&g_lock);
  return text;
}

std::vector<std::wstring> PlainDragScript() {
  return {L"home", L"caption", L"to:1400,800", L"to:500,300", L"up", L"waitexit", L"mark"};
}

RECT WorkArea(int32_t slot) {
  Zonara& z = *g_zonara;
  return RECT{z.vemo_get_WorkingArea_Left(slot), z.vemo_get_WorkingArea_Top(slot),
              z.vemo_get_WorkingArea_Right(slot), z.vemo_get_WorkingArea_Bottom(slot)};
}

// Plays one plain drag with layouts enabled; "" when the codes and the drop were right.
std::string PlainDrag(DragChild& child) {
  TakeReceived();
  if (!child.Run(true)) return "the child's script or its marker did not finish";
  const std::string got = TakeReceived();
  RECT placed{};
  GetWindowRect(child.window(), &placed);
  if (got != kDragCodes) return "codes \"" + got + "\"";
  if (!wine_host::SameRect(placed, kDropZone)) {
    POINT cursor{};
    GetCursorPos(&cursor);
    return "window at " + wine_host::ToString(placed) +
           Format(", cursor now at %ld,%ld", cursor.x, cursor.y);
  }
  return "";
}

bool EnsureDragChild(const Options& options) {
  if (g_drag_child != nullptr) return true;
  g_drag_child = new DragChild;
  return g_drag_child->Start(options, kDragStepMs, PlainDragScript());
}

struct MonitorRects {
  std::vector<std::pair<std::wstring, RECT>> list;
};

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<MonitorRects*>(data)->list.emplace_back(info.szDevice, info.rcWork);
  return TRUE;
}

// The platform's displays as "DEVICE (l,t,r,b)" in enumeration order.
std::string DescribeDisplays() {
  MonitorRects rects;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&rects));
  std::string text;
  for (const auto& [name, rect] : rects.list) {
    if (!text.empty()) text += ' ';
    text += Narrow(name);
    text += ' ';
    text += wine_host::ToString(rect);
  }
  return text;
}

bool WaitForDisplays(const std::string& wanted, const std::string& what) {
  const bool ok = PumpUntil(kDisplayChangeMs, [&] { return DescribeDisplays() == wanted; });
  return Check(ok, what + ": the platform reports " + wanted, "it reports " + DescribeDisplays());
}

}  // namespace

bool LayoutLoad(const Options& options) {
  InitializeCriticalSection(&g_lock);
  g_zonara = new Zonara;
  if (!g_zonara->Load(options)) return false;
  Zonara& z = *g_zonara;
  z.Zonara_SetCallback(&Callback);
  return CheckEq(z.init_Zonara(0, kDisplay1), 1, "init_Zonara(0, DISPLAY1)") &&
         Check(wine_host::SameRect(WorkArea(0), RECT{0, 0, 1920, 1080}),
               "slot 0 holds DISPLAY1's work area", wine_host::ToString(WorkArea(0)));
}

void LayoutUnload() {
  LayoutEndRound();
  if (g_zonara != nullptr) {
    g_zonara->vemo_unhook_windows_event();
    delete g_zonara;
  }
  g_zonara = nullptr;
}

void LayoutCycles(int count, int threads_baseline) {
  Zonara& z = *g_zonara;
  int enabled = 0, torn_down = 0, second = 0, seconds_tried = 0, thread_checks = 0, one_more = 0;
  for (int i = 0; i < count; ++i) {
    enabled += z.vemo_init_zonara_setting(0, kQuadrants) == 1;
    if (i % 100 == 0) {
      // While enabled the tracker is exactly one more thread.
      ++thread_checks;
      one_more += ThreadsOfThisProcess() == threads_baseline + 1;
    }
    // Both teardown exports, in turn.
    torn_down += (i % 2 == 0 ? z.vemo_unhook_Zonara_event() : z.vemo_unhook_windows_event()) != 0;
    if (i % 10 == 0) {
      ++seconds_tried;
      second += z.vemo_unhook_Zonara_event() == 0;
    }
    if (i % 50 == 0) Pump();
  }
  CheckEq(enabled, count, Format("%d enables returned 1", count));
  CheckEq(torn_down, count, Format("%d teardowns returned nonzero", count));
  CheckEq(second, seconds_tried, Format("%d second teardowns returned 0", seconds_tried));
  CheckEq(one_more, thread_checks,
          Format("%d times while enabled: the tracker is one more thread", thread_checks));
}

void LayoutDrags(const Options& options, int count) {
  if (!EnsureDragChild(options)) return;
  Zonara& z = *g_zonara;
  if (!Check(z.vemo_init_zonara_setting(0, kQuadrants) == 1, "layouts enabled for the drags"))
    return;
  int ok = 0;
  std::string first_failure;
  const DWORD start = GetTickCount();
  for (int i = 0; i < count; ++i) {
    const std::string failure = PlainDrag(*g_drag_child);
    if (failure.empty()) {
      ++ok;
    } else if (first_failure.empty()) {
      first_failure = Format("drag %d: ", i) + failure;
    }
  }
  const DWORD spent = GetTickCount() - start;
  Check(z.vemo_unhook_Zonara_event() != 0, "teardown after the drags");
  CheckEq(ok, count,
          Format("%d drags sent %s and dropped the window into its zone", count, kDragCodes));
  if (!first_failure.empty()) Note(first_failure);
  if (count > 0) Note(Format("%d drags in %lu ms, %lu ms a drag", count, spent, spent / count));
}

void LayoutDestroyedWindowFault(const Options& options) {
  Zonara& z = *g_zonara;
  const char* what = "the dragged window destroyed mid-drag";
  {
    DragChild doomed;
    // Into the top-left quadrant, then the window goes while its move loop runs.
    if (!doomed.Start(
            options, kDragStepMs,
            {L"home", L"caption", L"to:500,300", L"to:520,320", L"destroy", L"sleep:200", L"up"}))
      return;
    if (!Check(z.vemo_init_zonara_setting(0, kQuadrants) == 1, Format("%s: enabled", what))) return;
    TakeReceived();
    Check(doomed.Run(false), Format("%s: the child played its script", what));
    // The end comes as the window goes (on bare X, DestroyWindow takes about 2 s): "000" last,
    // and nothing after it however long one waits.
    std::string at_end;
    const DWORD start = GetTickCount();
    PumpUntil(kDestroyedEndMs, [&] {
      const std::string more = TakeReceived();
      if (!more.empty() && !at_end.empty()) at_end += ' ';
      at_end += more;
      return at_end.size() >= 3 && at_end.compare(at_end.size() - 3, 3, "000") == 0;
    });
    const DWORD spent = GetTickCount() - start;
    PumpFor(kSettleMs);
    if (const std::string more = TakeReceived(); !more.empty()) at_end += ' ' + more;
    Check(at_end == "081 000", Format("%s: \"081 000\", nothing after", what),
          "got \"" + at_end + "\"");
    PumpFor(kSettleMs);
    const std::string late = TakeReceived();
    Check(late.empty(), Format("%s: nothing sent later", what), "got \"" + late + "\"");
    Check(z.vemo_unhook_Zonara_event() != 0, Format("%s: teardown", what));
    Note(Format("%s: its end arrived %lu ms after the script", what, spent));
  }
  // The next drag, of another window, works.
  DragChild next;
  if (!next.Start(options, kDragStepMs, PlainDragScript())) return;
  if (!Check(z.vemo_init_zonara_setting(0, kQuadrants) == 1, "the next drag: enabled")) return;
  const std::string failure = PlainDrag(next);
  Check(failure.empty(), Format("the next drag after it: %s, dropped into its zone", kDragCodes),
        failure);
  Check(z.vemo_unhook_Zonara_event() != 0, "the next drag: teardown");
}

// The process of the dragged window ends in the middle of the drag: the window goes with it and
// no move/size end is ever raised. Afterwards the cursor moves across the quadrants with no drag.
void LayoutKilledDragFault(const Options& options) {
  Zonara& z = *g_zonara;
  const char* what = "the dragged window's process killed mid-drag";
  DragChild doomed;
  if (!doomed.Start(options, kDragStepMs,
                    {L"home", L"caption", L"to:500,300", L"to:520,320", L"sleep:3000", L"up"}))
    return;
  if (!Check(z.vemo_init_zonara_setting(0, kQuadrants) == 1, Format("%s: enabled", what))) return;
  TakeReceived();
  doomed.Go();
  std::string before;
  PumpUntil(5000, [&] {
    before += TakeReceived();
    return !before.empty();
  });
  Check(before == "081", Format("%s: \"081\" before the kill", what), "got \"" + before + "\"");
  doomed.Kill();
  PumpFor(kSettleMs);
  TakeReceived();
  FILETIME created, exited, kernel0, user0, kernel1, user1;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel0, &user0);
  for (const POINT& p : {POINT{1400, 800}, POINT{700, 800}, POINT{1400, 300}, POINT{500, 300}}) {
    SetCursorPos(p.x, p.y);
    PumpFor(200);
  }
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel1, &user1);
  auto ms = [](const FILETIME& f) {
    return (static_cast<unsigned long long>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000;
  };
  const unsigned long long cpu = ms(kernel1) + ms(user1) - ms(kernel0) - ms(user0);
  const std::string after = TakeReceived();
  HWND foreground = GetForegroundWindow();
  Note(Format("%s: foreground window afterwards %s, %llu ms of CPU in 800 ms", what,
              foreground != nullptr ? "present" : "none", cpu));
  Check(after.empty(), Format("%s: nothing sent while the cursor moves without a drag", what),
        "got \"" + after + "\"");
  // A tracker that kept running passes with no foreground window would take a core (about half of
  // the 800 ms in this process, the rest in the wineserver); a parked one takes nothing.
  Check(cpu < kSpinCpuMs, Format("%s: the tracker does not spin", what),
        Format("%llu ms of CPU", cpu));
  Check(z.vemo_unhook_Zonara_event() != 0, Format("%s: teardown", what));
  // The next drag, of another window, works.
  DragChild next;
  if (!next.Start(options, kDragStepMs, PlainDragScript())) return;
  if (!Check(z.vemo_init_zonara_setting(0, kQuadrants) == 1, Format("%s: enabled again", what)))
    return;
  const std::string failure = PlainDrag(next);
  Check(failure.empty(), Format("%s: the next drag: %s, dropped into its zone", what, kDragCodes),
        failure);
  Check(z.vemo_unhook_Zonara_event() != 0, Format("%s: the next drag: teardown", what));
}

void LayoutDisplayFault(const Options& options) {
  Zonara& z = *g_zonara;
  const std::string both = "\\\\.\\DISPLAY1 (0,0,1920,1080) \\\\.\\DISPLAY2 (1920,0,3840,1080)";
  const std::string one = "\\\\.\\DISPLAY1 (0,0,1920,1080)";
  const std::string left = "\\\\.\\DISPLAY1 (0,0,1920,1080) \\\\.\\DISPLAY2 (-1920,0,0,1080)";
  if (!WaitForDisplays(both, "before the display change")) return;
  CheckEq(z.init_Zonara(1, kDisplay2), 1, "init_Zonara(1, DISPLAY2)");
  if (!EnsureDragChild(options)) return;
  if (!Check(z.vemo_init_zonara_setting(0, kQuadrants) == 1,
             "layouts enabled for the display change"))
    return;

  // Off while layouts are enabled: nothing crashes, the layouts keep working on what is left,
  // and registering again takes what the platform now reports.
  if (Xrandr(options, "--output DUMMY1 --off") && WaitForDisplays(one, "DUMMY1 switched off")) {
    const std::string failure = PlainDrag(*g_drag_child);
    Check(failure.empty(), "with DUMMY1 off, a drag still works", failure);
    CheckEq(z.init_Zonara(1, kDisplay2), 1, "init_Zonara(1, DISPLAY2) with DISPLAY2 gone");
    Check(wine_host::SameRect(WorkArea(1), RECT{1920, 0, 3840, 1080}),
          "a name that matches no display leaves slot 1 as it was",
          wine_host::ToString(WorkArea(1)));
  }
  if (Xrandr(options, "--output DUMMY1 --mode 1920x1080 --left-of DUMMY0") &&
      WaitForDisplays(left, "DUMMY1 back, left of DUMMY0")) {
    CheckEq(z.init_Zonara(1, kDisplay2), 1, "init_Zonara(1, DISPLAY2) on the new layout");
    Check(wine_host::SameRect(WorkArea(1), RECT{-1920, 0, 0, 1080}),
          "registering again takes DISPLAY2's new place", wine_host::ToString(WorkArea(1)));
    const std::string failure = PlainDrag(*g_drag_child);
    Check(failure.empty(), "with DISPLAY2 on the left, a drag on DISPLAY1 still works", failure);
  }
  // Back as the setup had it, for the rest of the soak.
  if (Xrandr(options, "--output DUMMY1 --mode 1920x1080 --right-of DUMMY0") &&
      WaitForDisplays(both, "DUMMY1 back on the right")) {
    z.init_Zonara(1, kDisplay2);
    Check(wine_host::SameRect(WorkArea(1), RECT{1920, 0, 3840, 1080}),
          "registering again takes DISPLAY2's first place", wine_host::ToString(WorkArea(1)));
  }
  CheckEq(z.init_Zonara(0, kDisplay1), 1, "init_Zonara(0, DISPLAY1) again");
  Check(z.vemo_unhook_Zonara_event() != 0, "teardown after the display change");
}

std::string LayoutCheckDrag(const Options& options) {
  if (!EnsureDragChild(options)) return "no drag child";
  Zonara& z = *g_zonara;
  if (z.vemo_init_zonara_setting(0, kQuadrants) != 1) return "enabling failed";
  const std::string failure = PlainDrag(*g_drag_child);
  if (z.vemo_unhook_Zonara_event() == 0) return "teardown returned 0";
  return failure;
}

void LayoutEndRound() {
  delete g_drag_child;
  g_drag_child = nullptr;
}

}  // namespace soak
