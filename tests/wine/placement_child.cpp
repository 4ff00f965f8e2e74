// placement_child.exe: a second process with real top-level windows for the application placement
// checks. It opens the windows of one arrangement, signals that they exist, pumps messages (the
// placement calls of the host's DLL are sent to its windows) and ends when told to.
//
//   placement_child.exe ARRANGEMENT TAG READY_EVENT EXIT_EVENT
//
// ARRANGEMENT  main:   "second" (unowned, visible, lowest), "hidden" (unowned, never shown),
//                      "main" (unowned, visible, above "second") and "owned" (owned by "main",
//                      visible, above it)
//              owned:  "owner" (unowned, never shown) and "owned" (owned by it, visible)
//              hidden: "hidden" only
//              zones:  "zone1" to "zone4" (unowned, visible), for the zone memory checks
// Every window has the class kClassName and the title "placement NAME TAG"; all start at
// 100, 100 with size 400 x 300. READY_EVENT and EXIT_EVENT name manual-reset events that the
// host created. Without an exit signal the child ends by itself after kLifetimeMs.
#include <windows.h>

#include <string>

#include "support/child_process.h"
#include "support/message_loop.h"
#include "support/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"placement_child_window";  // also in placement_checks.cpp
constexpr int kStartX = 100, kStartY = 100, kStartWidth = 400, kStartHeight = 300;
constexpr DWORD kLifetimeMs = 60000;
constexpr int kExitUsage = 2;
constexpr int kExitSetup = 3;

std::wstring g_tag;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND Open(const wchar_t* name, HWND owner, bool show) {
  const std::wstring title = std::wstring(L"placement ") + name + L" " + g_tag;
  HWND window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, kStartX, kStartY,
                                kStartWidth, kStartHeight, owner, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window != nullptr && show) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

bool OpenArrangement(const std::wstring& arrangement) {
  if (arrangement == L"main") {
    HWND second = Open(L"second", nullptr, true);
    HWND hidden = Open(L"hidden", nullptr, false);
    HWND main = Open(L"main", nullptr, true);
    HWND owned = Open(L"owned", main, true);
    if (!second || !hidden || !main || !owned) return false;
    // Top to bottom: owned, main, second (an owned window stays above its owner).
    SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(main, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return true;
  }
  if (arrangement == L"owned") {
    HWND owner = Open(L"owner", nullptr, false);
    return owner != nullptr && Open(L"owned", owner, true) != nullptr;
  }
  if (arrangement == L"hidden") return Open(L"hidden", nullptr, false) != nullptr;
  if (arrangement == L"zones") {
    for (const wchar_t* name : {L"zone1", L"zone2", L"zone3", L"zone4"})
      if (Open(name, nullptr, true) == nullptr) return false;
    return true;
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) return kExitUsage;
  g_tag = argv[2];
  const wintools::UniqueKernelHandle ready = wintools::OpenParentEvent(argv[3], EVENT_MODIFY_STATE);
  const wintools::UniqueKernelHandle stop = wintools::OpenParentEvent(argv[4], SYNCHRONIZE);
  if (!ready || !stop || !wintools::RegisterWindowClass(kClassName, WindowProc, true) ||
      !OpenArrangement(argv[1]))
    return kExitSetup;
  SetEvent(ready.get());

  wintools::DispatchUntil(stop.get(), kLifetimeMs);
  return 0;
}
