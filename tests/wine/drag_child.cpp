// drag_child.exe: the second process of the drag checks, which plays the user. It opens one
// top-level window at 100, 100 (400 x 300), makes it the foreground window and, each time the host
// sets GO_EVENT, runs its script once from a separate input thread (the window's thread may be
// inside the modal move/size loop meanwhile), then sets DONE_EVENT. Wine raises no move/size
// events of its own, so the window raises them from WM_ENTERSIZEMOVE / WM_EXITSIZEMOVE.
//
//   drag_child.exe TAG READY_EVENT GO_EVENT DONE_EVENT STOP_EVENT STEP_MS COMMAND...
//
// Commands (STEP_MS pause after each input command):
//   caption | corner   cursor onto the caption / the bottom-right sizing corner, left button down
//   to:X,Y             cursor to X, Y (virtual-screen pixels)
//   by:DX,DY           cursor by DX, DY from where it is
//   down | up | rdown | rup        left / right button
//   key:VK:down | key:VK:up        a key (VK in hex)
//   start | end        raise the move/size start / end event for the window itself
//   shift:D            move the window by D, D
//   home               the window back to its first rectangle, and to the foreground
//   sleep:MS           pause
//   waitexit           wait until the window has left its move/size loop (at most 5 s)
//   mark               raise EVENT_SYSTEM_DRAGDROPEND: the host sees it after every earlier event
//   destroy            destroy the window from its own thread, also in the middle of its move loop;
//                      a move/size loop it was in ends with the window (the end event is raised as
//                      it goes), and the child ends once its script is done
// The window's title is "drag TAG". Without a stop signal the child ends after kLifetimeMs.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"drag_child_window";
constexpr int kStartX = 100, kStartY = 100, kStartWidth = 400, kStartHeight = 300;
constexpr DWORD kLifetimeMs = 120000;
constexpr DWORD kExitLoopWaitMs = 5000;
constexpr int kPressShift = 12;  // well beyond the double-click rectangle (4 pixels by default)
constexpr int kExitUsage = 2;
constexpr int kExitSetup = 3;

HWND g_window = nullptr;
HANDLE g_left_loop = nullptr;  // auto-reset: set at WM_EXITSIZEMOVE
bool g_in_move_loop = false;   // the window's thread only
constexpr UINT kMsgDestroy = WM_APP + 1;
std::vector<std::wstring> g_script;
DWORD g_step_ms = 60;
HANDLE g_go = nullptr, g_done = nullptr, g_stop = nullptr;
DWORD g_main_thread = 0;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ENTERSIZEMOVE:
      g_in_move_loop = true;
      NotifyWinEvent(EVENT_SYSTEM_MOVESIZESTART, window, OBJID_WINDOW, CHILDID_SELF);
      break;
    case WM_EXITSIZEMOVE:
      g_in_move_loop = false;
      NotifyWinEvent(EVENT_SYSTEM_MOVESIZEEND, window, OBJID_WINDOW, CHILDID_SELF);
      SetEvent(g_left_loop);
      break;
    case kMsgDestroy:  // posted by the input thread; the move loop dispatches it here
      DestroyWindow(window);
      // Wine's move loop does not notice that its window is gone and would wait for a button
      // release that can no longer reach this thread: Escape ends it.
      PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
      return 0;
    case WM_DESTROY:
      // The move loop's end never reaches a destroyed window: raise it while the window exists.
      if (g_in_move_loop) {
        g_in_move_loop = false;
        NotifyWinEvent(EVENT_SYSTEM_MOVESIZEEND, window, OBJID_WINDOW, CHILDID_SELF);
        SetEvent(g_left_loop);
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof(input));
}

// Absolute move over the whole virtual screen; the normalised value is rounded up so that the
// platform's truncating conversion lands on exactly x, y. SetCursorPos first, so that the display
// server's pointer is there too where it can be warped (not during the move loop's grab).
POINT g_cursor{-1, -1};  // where this script put the cursor last

void MoveCursor(int x, int y) {
  g_cursor = {x, y};
  SetCursorPos(x, y);
  const LONG left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const LONG width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const LONG height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const LONG dx = static_cast<LONG>((static_cast<long long>(x - left) * 65536 + width - 1) / width);
  const LONG dy =
      static_cast<LONG>((static_cast<long long>(y - top) * 65536 + height - 1) / height);
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK, dx, dy);
}

// Pauses while keeping the cursor where the script put it. Wine takes the position from the
// display server's pointer when its own has not changed for 100 ms, and the server's pointer
// cannot be warped while the move loop holds the grab: so the position is sent again and again.
void Hold(DWORD ms) {
  constexpr DWORD kRepeatMs = 20;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= ms) return;
    Sleep(spent + kRepeatMs < ms ? kRepeatMs : ms - spent);
    if (g_cursor.x != -1) MoveCursor(g_cursor.x, g_cursor.y);
  }
}

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

// A point of the window where the hit test gives `area`, searched inwards from a start point.
bool FindArea(LRESULT area, POINT* out) {
  RECT r{};
  GetWindowRect(g_window, &r);
  POINT client{0, 0};
  ClientToScreen(g_window, &client);
  for (int d = 0; d < 40; ++d) {
    POINT p = area == HTCAPTION ? POINT{(r.left + r.right) / 2, r.top + 1 + d}
                                : POINT{r.right - 1 - d / 4, r.bottom - 1 - d / 4};
    const LRESULT hit = SendMessageW(g_window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    if (hit == area) {
      *out = p;
      return true;
    }
  }
  return false;
}

void Home() {
  SetWindowPos(g_window, HWND_TOP, kStartX, kStartY, kStartWidth, kStartHeight, SWP_SHOWWINDOW);
  SetForegroundWindow(g_window);
}

void Run(const std::wstring& command) {
  const size_t colon = command.find(L':');
  const std::wstring verb = command.substr(0, colon);
  const std::wstring arg = colon == std::wstring::npos ? L"" : command.substr(colon + 1);
  if (verb == L"caption" || verb == L"corner") {
    POINT p{};
    if (!FindArea(verb == L"caption" ? HTCAPTION : HTBOTTOMRIGHT, &p)) return;
    // Every other press a little to the side, so that two drags in quick succession are never
    // taken for a double click on the caption (which maximizes the window).
    static int presses = 0;
    if (verb == L"caption" && presses++ % 2 == 1) p.x += kPressShift;
    MoveCursor(p.x, p.y);
    Hold(g_step_ms);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
  } else if (verb == L"to") {
    MoveCursor(_wtoi(arg.c_str()), _wtoi(arg.c_str() + arg.find(L',') + 1));
  } else if (verb == L"by") {
    MoveCursor(g_cursor.x + _wtoi(arg.c_str()),
               g_cursor.y + _wtoi(arg.c_str() + arg.find(L',') + 1));
  } else if (verb == L"down") {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
  } else if (verb == L"up") {
    SendMouse(MOUSEEVENTF_LEFTUP);
  } else if (verb == L"rdown") {
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
  } else if (verb == L"rup") {
    SendMouse(MOUSEEVENTF_RIGHTUP);
  } else if (verb == L"key") {
    const WORD vk = static_cast<WORD>(wcstoul(arg.c_str(), nullptr, 16));
    SendKey(vk, arg.find(L":up") != std::wstring::npos);
  } else if (verb == L"start" || verb == L"end") {
    NotifyWinEvent(verb == L"start" ? EVENT_SYSTEM_MOVESIZESTART : EVENT_SYSTEM_MOVESIZEEND,
                   g_window, OBJID_WINDOW, CHILDID_SELF);
    return;
  } else if (verb == L"shift") {
    const int d = _wtoi(arg.c_str());
    RECT r{};
    GetWindowRect(g_window, &r);
    SetWindowPos(g_window, nullptr, r.left + d, r.top + d, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (verb == L"home") {
    Home();
  } else if (verb == L"sleep") {
    Sleep(static_cast<DWORD>(_wtoi(arg.c_str())));
    return;
  } else if (verb == L"waitexit") {
    WaitForSingleObject(g_left_loop, kExitLoopWaitMs);
    return;
  } else if (verb == L"mark") {
    NotifyWinEvent(EVENT_SYSTEM_DRAGDROPEND, g_window, OBJID_WINDOW, CHILDID_SELF);
    return;
  } else if (verb == L"destroy") {
    PostMessageW(g_window, kMsgDestroy, 0, 0);
  }
  Hold(g_step_ms);
}

// QueryPerformanceCounter in milliseconds: GetTickCount follows Wine's coarse shared tick.
double NowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// With DRAG_CHILD_LOG set, each command's cursor and window afterwards go to that file, with the
// performance counter (ms) when the command began (a host measures from there to what it saw).
void Trace(const std::wstring& command, double began) {
  static FILE* file = [] {
    const char* path = std::getenv("DRAG_CHILD_LOG");
    return path != nullptr ? std::fopen(path, "a") : nullptr;
  }();
  if (file == nullptr) return;
  POINT p{};
  GetCursorPos(&p);
  RECT r{};
  GetWindowRect(g_window, &r);
  std::fprintf(file, "%lu %ls cursor %ld,%ld window %ld,%ld,%ld,%ld began %.3f\n", GetTickCount(),
               command.c_str(), p.x, p.y, r.left, r.top, r.right, r.bottom, began);
  std::fflush(file);
}

DWORD WINAPI InputThread(void*) {
  HANDLE waits[] = {g_stop, g_go};
  while (WaitForMultipleObjects(2, waits, FALSE, kLifetimeMs) == WAIT_OBJECT_0 + 1) {
    ResetEvent(g_left_loop);
    for (const std::wstring& command : g_script) {
      const double began = NowMs();
      Run(command);
      Trace(command, began);
    }
    SetEvent(g_done);
  }
  // To the thread, not the window, which may be gone.
  PostThreadMessageW(g_main_thread, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 7) return kExitUsage;
  const std::wstring title = std::wstring(L"drag ") + argv[1];
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
  g_go = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, argv[3]);
  g_done = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]);
  g_stop = OpenEventW(SYNCHRONIZE, FALSE, argv[5]);
  g_step_ms = static_cast<DWORD>(_wtoi(argv[6]));
  for (int i = 7; i < argc; ++i) g_script.emplace_back(argv[i]);
  g_left_loop = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!ready || !g_go || !g_done || !g_stop || !g_left_loop) return kExitSetup;

  if (!wintools::RegisterWindowClass(kClassName, WindowProc, true)) return kExitSetup;
  g_window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, kStartX, kStartY,
                             kStartWidth, kStartHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
  if (g_window == nullptr) return kExitSetup;
  ShowWindow(g_window, SW_SHOWNORMAL);
  Home();
  g_main_thread = GetCurrentThreadId();
  HANDLE input = CreateThread(nullptr, 0, InputThread, nullptr, 0, nullptr);
  if (input == nullptr) return kExitSetup;
  SetEvent(ready);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_CLOSE) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  WaitForSingleObject(input, kExitLoopWaitMs);
  return 0;
}
