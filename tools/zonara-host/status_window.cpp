// The status window (see status_window.h) and its window procedure, which hands each message to
// the part of the host it is for.
#include "status_window.h"

#include "display_tracking.h"
#include "host_state.h"
#include "library_messages.h"
#include "new_windows.h"
#include "overlay.h"
#include "setup.h"
#include "snapping.h"

namespace zonara_host {
namespace {

constexpr int kStatusWidth = 420, kStatusHeight = 150;  // small, in the top-left corner
constexpr int kStatusLines = 200;  // the status list keeps the newest lines only
constexpr wchar_t kStatusClass[] = L"ZonaraHostStatus";

LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMsgLibraryText:
      HandleLibraryMessage(lparam);
      return 0;
    case WM_SIZE:
      if (g_host.list != nullptr)
        MoveWindow(g_host.list, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_DISPLAYCHANGE:
      DisplaysChanged(L"displays changed: registered again");
      return 0;
    case WM_SETTINGCHANGE:
      if (wparam == SPI_SETWORKAREA) DisplaysChanged(L"work area changed: registered again");
      return 0;
    case WM_TIMER:
      if (wparam == kExitTimer) {
        KillTimer(window, kExitTimer);
        PostMessageW(window, WM_CLOSE, 0, 0);
      } else if (wparam == kNewWindowTimer && g_host.history_on) {
        LookForNewWindows(true);
      } else if (wparam == kDisplayCheckTimer || wparam == kDisplaySettleTimer) {
        OnDisplayTimer(wparam);
      }
      return 0;
    case WM_HOTKEY:
      Snap(static_cast<int>(wparam));
      return 0;
    case WM_CLOSE:
      Teardown();  // while the window still exists, on the thread that installed the hooks
      DestroyOverlays();
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(g_host.exit_code);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

bool CreateHostWindows(HINSTANCE instance) {
  WNDCLASSEXW status_class{};
  status_class.cbSize = sizeof status_class;
  status_class.lpfnWndProc = StatusProc;
  status_class.hInstance = instance;
  status_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  status_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  status_class.lpszClassName = kStatusClass;
  if (!RegisterClassExW(&status_class) || !RegisterOverlayClass(instance)) return false;

  g_host.status = CreateWindowExW(0, kStatusClass, L"zonara-host", WS_OVERLAPPEDWINDOW, 20, 20,
                                  kStatusWidth, kStatusHeight, nullptr, nullptr, instance, nullptr);
  if (g_host.status == nullptr) return false;
  g_host.list =
      CreateWindowExW(0, L"LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOSEL, 0, 0,
                      0, 0, g_host.status, nullptr, instance, nullptr);
  if (g_host.list == nullptr) return false;
  RECT client;
  GetClientRect(g_host.status, &client);
  MoveWindow(g_host.list, 0, 0, client.right, client.bottom, FALSE);
  // Shown without activation, so that the window the user works with keeps the foreground.
  ShowWindow(g_host.status, SW_SHOWNOACTIVATE);
  return true;
}

void ShowStatus(const std::wstring& line) {
  if (g_host.list == nullptr) return;
  // Newest first; the list is a child of our own window, so SendMessage here cannot deadlock.
  SendMessageW(g_host.list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  const LRESULT count = SendMessageW(g_host.list, LB_GETCOUNT, 0, 0);
  if (count > kStatusLines) SendMessageW(g_host.list, LB_DELETESTRING, count - 1, 0);
}

void ListNote(const std::wstring& text) {
  if (g_host.list != nullptr) {
    SendMessageW(g_host.list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

}  // namespace zonara_host
