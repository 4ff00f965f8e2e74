// New windows into their application's last zone (see new_windows.h).
#include "new_windows.h"

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "app_windows.h"
#include "common/utf8.h"
#include "host_state.h"
#include "log.h"
#include "zonara_api.h"

namespace zonara_host {
namespace {

constexpr UINT kNewWindowPollMs = 250;

// Seen for the first time: if its application is in the history, into its last zone.
void NewWindow(HWND window) {
  if (!g_host.seen_windows.insert(window).second) return;
  const std::wstring exe = ExecutableOf(window);
  const AppZone* entry = exe.empty() ? nullptr : g_host.history.Find(wintools::Narrow(exe));
  if (entry == nullptr) return;
  const bool moved = Zonara_MoveWindowToZone(window, entry->slot, entry->zone) != 0;
  Note(L"history: a new window of " + exe + (moved ? L" moved into" : L" could not be moved into") +
       L" slot " + std::to_wstring(entry->slot) + L", zone " + std::to_wstring(entry->zone));
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

void CALLBACK OnWindowShown(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                            DWORD) {
  if (window != nullptr && object == OBJID_WINDOW && child == CHILDID_SELF && AppWindow(window))
    NewWindow(window);
}

}  // namespace

void LookForNewWindows(bool act) {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    if (!AppWindow(window)) continue;
    if (act) {
      NewWindow(window);
    } else {
      g_host.seen_windows.insert(window);
    }
  }
  for (auto it = g_host.seen_windows.begin(); it != g_host.seen_windows.end();) {
    it = IsWindow(*it) ? std::next(it) : g_host.seen_windows.erase(it);
  }
}

void StartWatchingNewWindows() {
  LookForNewWindows(false);
  g_host.show_hook.reset(SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr,
                                         OnWindowShown, 0, 0,
                                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
  SetTimer(g_host.status, kNewWindowTimer, kNewWindowPollMs, nullptr);
}

void StopWatchingNewWindows() {
  KillTimer(g_host.status, kNewWindowTimer);
  g_host.show_hook.reset();
}

}  // namespace zonara_host
