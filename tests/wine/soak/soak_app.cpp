// soak_listed.exe / soak_unlisted.exe (one source, two names): an application that the soak brings
// to the foreground again and again for the foreground watcher. Wine raises no foreground events
// of its own, so each time the host sets GO_EVENT the child makes its window the foreground window,
// raises EVENT_SYSTEM_FOREGROUND with NotifyWinEvent and sets DONE_EVENT.
//
//   soak_app.exe READY_EVENT GO_EVENT DONE_EVENT STOP_EVENT [once]
//
// READY_EVENT is set once the window is up. With "once" the child comes forward, raises the event
// and ends at once, without waiting for GO_EVENT: the watcher then examines a process that has
// already gone. Without a stop signal the child ends after kLifetimeMs.
#include <windows.h>

#include <cwchar>

#include "support/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"soak_app_window";
constexpr DWORD kLifetimeMs = 600000;
constexpr int kExitUsage = 2;
constexpr int kExitSetup = 3;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

void DispatchAll() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

void ComeForward(HWND window) {
  SetForegroundWindow(window);
  DispatchAll();
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, window, OBJID_WINDOW, CHILDID_SELF);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5 && !(argc == 6 && std::wcscmp(argv[5], L"once") == 0)) return kExitUsage;
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
  HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
  HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
  if (ready == nullptr || go == nullptr || done == nullptr || stop == nullptr) return kExitSetup;

  if (!wintools::RegisterWindowClass(kClassName, WindowProc)) return kExitSetup;
  HWND window = CreateWindowExW(0, kClassName, L"soak app", WS_OVERLAPPEDWINDOW, 600, 200, 300, 200,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return kExitSetup;
  ShowWindow(window, SW_SHOWNORMAL);
  DispatchAll();
  if (argc == 6) {
    ComeForward(window);
    SetEvent(ready);
    return 0;  // the window goes with the process
  }
  SetEvent(ready);

  HANDLE waits[] = {stop, go};
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(2, waits, FALSE, kLifetimeMs, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0 + 1) {
      ComeForward(window);
      SetEvent(done);
    } else if (woke == WAIT_OBJECT_0 + 2) {
      DispatchAll();
    } else {
      break;  // told to stop, out of time, or failed
    }
  }
  return 0;
}
