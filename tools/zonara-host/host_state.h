// What the host keeps while it runs, owned and touched by the UI thread only. Only the target of
// the library's callback crosses threads (library_messages.h).
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "app_history.h"
#include "common/owners.h"
#include "display_slots.h"
#include "options.h"

namespace zonara_host {

inline constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

// Timers of the status window.
inline constexpr UINT_PTR kExitTimer = 1;
inline constexpr UINT_PTR kNewWindowTimer = 2;      // new_windows.h
inline constexpr UINT_PTR kDisplayCheckTimer = 3;   // display_tracking.h
inline constexpr UINT_PTR kDisplaySettleTimer = 4;  // display_tracking.h

// Hotkeys, all with Win+Ctrl+Alt.
inline constexpr int kHotkeyNext = 1, kHotkeyPrevious = 2,
                     kHotkeyZone1 = 3;  // zone N: kHotkeyZone1 + N - 1
inline constexpr int kHotkeyZones = 4;

struct Display {
  std::wstring name;  // empty: no display under this slot now
  RECT work;
  std::wstring id;  // its display id, empty when the platform has not named it
};

// What the overlays show: nothing between drags; during one, the zone of the latest code.
struct DragView {
  bool on = false;
  int slot = -1;  // the slot of the reported zone
  int zone = 0;   // 0: in the work area, in no zone
};

struct Host {
  Options options;
  HWND status = nullptr;
  HWND list = nullptr;
  std::vector<HWND> overlays;  // overlays[slot] covers the work area of display `slot`
  DragView view;
  wintools::UniqueKernelHandle log;
  std::vector<Display> displays;   // displays[slot]: which display the host registered there
  DisplaySlots display_slots;      // the slot of each monitor, by its display id
  std::wstring slots_path;         // the file they are kept in; empty: not kept
  std::wstring display_signature;  // the displays as registered, to tell a change
  bool enabled = false;
  int exit_code = kExitOk;
  // The app-zone history, and the top-level windows already seen (a window is "new" once).
  bool history_on = false;
  std::wstring history_path;
  AppHistory history;
  std::set<HWND> seen_windows;
  wintools::UniqueWinEventHook show_hook;
  bool hotkeys[kHotkeyZone1 + kHotkeyZones] = {};
};

extern Host g_host;

}  // namespace zonara_host
