// Foreground_Child.exe: a second process that comes to the foreground for the watcher checks. Wine
// raises no foreground events of its own, so after making its window foreground the child raises
// the event itself with NotifyWinEvent; the host's out-of-context hook receives it.
//
//   Foreground_Child.exe EVENT READY_EVENT EXIT_EVENT
//
// EVENT        the window event to raise, in hexadecimal (3: EVENT_SYSTEM_FOREGROUND, 17:
//              EVENT_SYSTEM_MINIMIZEEND, A: EVENT_SYSTEM_MOVESIZESTART, ...)
// READY_EVENT  a manual-reset event of the host, set once the event was raised
// EXIT_EVENT   a manual-reset event of the host; the child ends when it is set (or after
//              kLifetimeMs)
// Exit code 0, or kExitNotForeground when the window did not become the foreground window.
#include <windows.h>

#include <cwchar>

#include "support/child_process.h"
#include "support/message_loop.h"
#include "support/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"foreground_child_window";
constexpr DWORD kLifetimeMs = 60000;
constexpr int kExitUsage = 2;
constexpr int kExitSetup = 3;
constexpr int kExitNotForeground = 4;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return kExitUsage;
  const DWORD event = std::wcstoul(argv[1], nullptr, 16);
  const wintools::UniqueKernelHandle ready = wintools::OpenParentEvent(argv[2], EVENT_MODIFY_STATE);
  const wintools::UniqueKernelHandle stop = wintools::OpenParentEvent(argv[3], SYNCHRONIZE);
  if (!ready || !stop || !wintools::RegisterWindowClass(kClassName, WindowProc)) return kExitSetup;
  HWND window = CreateWindowExW(0, kClassName, L"foreground child", WS_OVERLAPPEDWINDOW, 200, 200,
                                400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return kExitSetup;
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  const int result = GetForegroundWindow() == window ? 0 : kExitNotForeground;

  NotifyWinEvent(event, window, OBJID_WINDOW, CHILDID_SELF);
  SetEvent(ready.get());

  wintools::DispatchUntil(stop.get(), kLifetimeMs);
  // The window goes with the process: an explicit DestroyWindow on bare X without a window
  // manager waits 2 s for the window to be withdrawn.
  return result;
}
