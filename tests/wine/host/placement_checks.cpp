// Group "placement": application window placement of Zonara_API on real windows of a second
// process (placement_child.exe): the four quadrant rectangles read back with GetWindowRect, the
// maximize of the other quadrant values, exact file-name matching, the main-window choice (owned,
// hidden and lower windows passed over) and the ignored second argument of the by-pid export.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "library.h"
#include "support/handshake_child.h"

namespace wine_host {
namespace {

using SetAppLocationFn = int32_t(__cdecl*)(const wchar_t* exe_file_name, int32_t quadrant);
using SetByPidFn = int32_t(__cdecl*)(uint32_t process_id, int32_t ignored, int32_t quadrant);

// The lower-case spelling matters: CheckNamesThatFindNothing expects the same name in other letter
// cases to match no process.
constexpr wchar_t kChildFile[] = L"placement_child.exe";
constexpr wchar_t kChildClass[] = L"placement_child_window";  // as in placement_child.cpp
// A 400 x 300 window. Reset and Untouched rely on these numbers, so they must change together with
// the child's.
constexpr RECT kStart{100, 100, 500, 400};                    // where the child opens each window
// Quarters of a 1920x1080 desktop in the order top left, top right, bottom left, bottom right. A
// desktop of another size makes the rectangle checks fail.
constexpr RECT kQuadrants[] = {
    {0, 0, 960, 540}, {960, 0, 1920, 540}, {0, 540, 960, 1080}, {960, 540, 1920, 1080}};
constexpr DWORD kChildReadyMs = 15000;
constexpr DWORD kChildExitMs = 5000;

// When GetWindowRect fails the result stays all zero, which equals neither kStart nor a quadrant.
RECT RectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Puts a window back where the child opened it, not maximized.
void Reset(HWND window) {
  // Restoring comes first: done after SetWindowPos, it could bring back the position remembered
  // from before the maximize.
  ShowWindow(window, SW_RESTORE);
  // Takes width and height, not the right and bottom edges: 500 - 100 = 400 and 400 - 100 = 300.
  // SWP_NOZORDER keeps the stacking order, on which the choice between the main and the lower
  // window depends.
  SetWindowPos(window, nullptr, kStart.left, kStart.top, kStart.right - kStart.left,
               kStart.bottom - kStart.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Untouched(HWND window) { return SameRect(RectOf(window), kStart) && !IsZoomed(window); }

// One running placement_child.exe with its windows, ended when this object goes.
class Child {
 public:
  bool Start(const Options& options, const wchar_t* arrangement) {
    const std::string what =
        Format("start %s %s", Narrow(kChildFile).c_str(), Narrow(arrangement).c_str());
    wintools::HandshakeChild::Launch launch;
    launch.prefix = L"placement";
    launch.before = {arrangement};
    launch.tag = true;
    if (!child_.Start(JoinPath(options.exe_dir, kChildFile), launch))
      return Check(false, what, Format("error %lu", child_.error()));
    if (!child_.WaitReady(kChildReadyMs)) {
      return Check(false, what,
                   Format("windows not ready (exit code %lu)", child_.process().ExitCode()));
    }
    return true;
  }

  // The child's window of that name; a failure line when it is missing.
  HWND Window(const wchar_t* name) const {
    const std::wstring title = std::wstring(L"placement ") + name + L" " + child_.tag();
    HWND window = FindWindowW(kChildClass, title.c_str());
    DWORD owner_pid = 0;
    if (window != nullptr) GetWindowThreadProcessId(window, &owner_pid);
    if (window == nullptr || owner_pid != child_.id()) {
      Check(false, "find the child's window " + Narrow(title), "FindWindowW found none");
      return nullptr;
    }
    return window;
  }

  DWORD pid() const { return child_.id(); }

 private:
  wintools::HandshakeChild child_{kChildExitMs};  // ready, stop
};

void CheckQuadrants(SetAppLocationFn by_name, SetByPidFn by_pid, const Child& child, HWND main,
                    HWND owned, HWND second) {
  // Read before the first call, as the reference for the check after the loops.
  const RECT owned_start = RectOf(owned);
  for (int32_t quadrant = 1; quadrant <= 4; ++quadrant) {
    // Quadrants count from 1 and the array from 0: quadrant 3 reads kQuadrants[2], the bottom
    // left.
    const RECT& want = kQuadrants[quadrant - 1];
    // Without this, a call that did nothing could pass on the rectangle left by the call before
    // it.
    Reset(main);
    const int32_t result = by_name(kChildFile, quadrant);
    Check(result != 0, Format("by name, quadrant %d: nonzero result", quadrant),
          Format("got %d", result));
    Check(SameRect(RectOf(main), want),
          Format("by name, quadrant %d: the main window's rect", quadrant),
          "got " + ToString(RectOf(main)) + ", expected " + ToString(want));

    for (int32_t ignored : {0, 1, -1, 0x7fffffff}) {
      Reset(main);
      const int32_t by_pid_result = by_pid(child.pid(), ignored, quadrant);
      Check(by_pid_result != 0 && SameRect(RectOf(main), want),
            Format("by pid, second argument %d, quadrant %d: placed", ignored, quadrant),
            Format("result %d, rect ", by_pid_result) + ToString(RectOf(main)));
    }
  }
  // Neither this window nor the second one is Reset in the loops, so a displacement left by the 20
  // placement calls still shows here.
  Check(SameRect(RectOf(owned), owned_start), "the owned window above the main one was passed over",
        "moved to " + ToString(RectOf(owned)));
  Check(Untouched(second), "the lower unowned window was passed over",
        "now " + ToString(RectOf(second)));
}

void CheckMaximizeOnly(SetAppLocationFn by_name, SetByPidFn by_pid, const Child& child, HWND main) {
  // The values on either side of 1 to 4. For 0 the returned value equals the "nothing found"
  // result, so only IsZoomed shows that the window was reached.
  for (int32_t quadrant : {0, 5}) {
    Reset(main);
    CheckEq(by_name(kChildFile, quadrant), quadrant,
            Format("by name, quadrant %d: the quadrant value comes back", quadrant));
    Check(IsZoomed(main), Format("by name, quadrant %d: maximized", quadrant));
    for (int32_t ignored : {0, 3, -7}) {
      Reset(main);
      CheckEq(
          by_pid(child.pid(), ignored, quadrant), quadrant,
          Format("by pid, second argument %d, quadrant %d: the quadrant value", ignored, quadrant));
      Check(IsZoomed(main),
            Format("by pid, second argument %d, quadrant %d: maximized", ignored, quadrant));
    }
  }
}

void CheckNamesThatFindNothing(const Options& options, SetAppLocationFn by_name, HWND main) {
  const std::wstring full_path = JoinPath(options.exe_dir, kChildFile);
  struct Case {
    const char* name;
    std::wstring exe;
  } cases[] = {
      {"upper case", L"PLACEMENT_CHILD.EXE"},
      {"capitalised", L"Placement_child.exe"},
      {"with its directory", full_path},
      {"with a relative directory", std::wstring(L"bin\\") + kChildFile},
      {"without the extension", L"placement_child"},
      {"empty", L""},
  };
  for (const Case& c : cases) {
    for (int32_t quadrant : {1, 5}) {
      Reset(main);
      // Quadrant 5 comes back as 5 even when no process matches, while quadrant 1 gives 0. For 5,
      // therefore, only the untouched window proves that the name found nothing.
      const int32_t want = quadrant == 5 ? 5 : 0;
      CheckEq(by_name(c.exe.c_str(), quadrant), want,
              Format("name %s, quadrant %d: result", c.name, quadrant));
      Check(Untouched(main), Format("name %s, quadrant %d: the window stays", c.name, quadrant),
            "now " + ToString(RectOf(main)) + (IsZoomed(main) ? ", maximized" : ""));
    }
  }
}

// Processes that have no unowned visible top-level window: nothing is shown or moved.
void CheckProcessesWithoutMainWindow(const Options& options, SetByPidFn by_pid) {
  struct Case {
    const wchar_t* arrangement;
    const wchar_t* window;
  } cases[] = {{L"owned", L"owned"}, {L"owned", L"owner"}, {L"hidden", L"hidden"}};
  for (const Case& c : cases) {
    // Declared inside the loop so that each pass ends its own child, also when it leaves through
    // continue.
    Child child;
    if (!child.Start(options, c.arrangement)) continue;
    HWND window = child.Window(c.window);
    if (window == nullptr) continue;
    // Position and visibility are compared with what they were, since the hidden window must stay
    // hidden and a visible one visible.
    const RECT before = RectOf(window);
    const bool was_visible = IsWindowVisible(window) != FALSE;
    const std::string what = Format("only %s windows, the %s one", Narrow(c.arrangement).c_str(),
                                    Narrow(c.window).c_str());
    CheckEq(by_pid(child.pid(), 0, 2), 0, what + ": result 0 for quadrant 2");
    CheckEq(by_pid(child.pid(), 0, 5), 5, what + ": the quadrant value for quadrant 5");
    // Checked once after both calls, so it covers the placement as well as the maximize request.
    Check(SameRect(RectOf(window), before) && !IsZoomed(window) &&
              (IsWindowVisible(window) != FALSE) == was_visible,
          what + ": neither shown, maximized nor moved", "now " + ToString(RectOf(window)));
  }
}

void RunPlacement(const Options& options) {
  if (options.desktop.empty()) {
    Note("not inside a Wine virtual desktop: the X server may move maximized windows back");
  }
  Library zonara;
  if (!zonara.Load(JoinPath(options.dll_dir, L"Zonara_API.dll"))) return;
  SetAppLocationFn by_name = nullptr;
  SetByPidFn by_pid = nullptr;
  if (!zonara.Resolve(by_name, "vemo_zonara_set_app_location") ||
      !zonara.Resolve(by_pid, "vemo_set_applocation_by_pid")) {
    return;
  }

  {
    // The block ends this child before the next checks start children of their own.
    Child child;
    if (child.Start(options, L"main")) {
      // All four are looked up before the null test, so each missing window gets its own failure
      // line.
      HWND main = child.Window(L"main");
      HWND owned = child.Window(L"owned");
      HWND second = child.Window(L"second");
      HWND hidden = child.Window(L"hidden");
      if (main != nullptr && owned != nullptr && second != nullptr && hidden != nullptr) {
        CheckQuadrants(by_name, by_pid, child, main, owned, second);
        CheckMaximizeOnly(by_name, by_pid, child, main);
        CheckNamesThatFindNothing(options, by_name, main);
        // Reset is never applied to this window, so it must still be exactly where the child
        // opened it after all three check functions.
        Check(!IsWindowVisible(hidden) && SameRect(RectOf(hidden), kStart),
              "the hidden window was never shown or moved");
      }
    }
  }
  CheckProcessesWithoutMainWindow(options, by_pid);
  CheckEq(by_name(L"no_such_program.exe", 3), 0, "a file name no process has: result 0");
}

const GroupRegistration kPlacement(
    "placement",
    "application window placement on a second process's windows (run in a 1920x1080 desktop)",
    RunPlacement);

}  // namespace
}  // namespace wine_host
