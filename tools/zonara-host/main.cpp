// zonara-host.exe: a reference layout host for Zonara_API.dll, written to be read, and built like
// any host: the public header, the import library and the DLL, nothing of the library's sources.
// It registers every display, applies templates and shifts from its command line, enables layouts
// and the input hooks, and while the user drags a window it draws what a layout host draws: on
// every display the faint outline and number of each zone of the slot's template
// (Zonara_GetZoneRect), and the zone that the library reports filled translucently, in one
// click-through overlay per display, hidden at the drop. A small status window lists what arrives.
// Two features built on the zone calls:
//   - keyboard snapping: Win+Ctrl+Alt+Right / Left moves the foreground window into the next /
//     previous zone of the display it is on, Win+Ctrl+Alt+1..4 into that zone
//     (RegisterHotKey, Zonara_MoveWindowToZone);
//   - app-zone history: after each drop (Zonara_GetLastDrop) and each keyboard snap the host
//     remembers the application's executable and the zone, and a new top-level window of that
//     application is moved into its last zone. The history is a small JSON file.
//
//   zonara-host.exe [--template SLOT=ID]... [--shift1 SLOT=PX]... [--shift2 SLOT=PX]...
//                   [--custom ROW=X,Y,W,H]... [--history FILE | --no-history] [--log FILE]
//                   [--exit-after-ms N]
//
// The calling order, and why:
//   1. init_Zonara(slot, device name) for every display. The library copies the work area at that
//      moment; every zone is computed from it, so register before anything else and again when
//      the display layout changes (display_tracking.cpp).
//   2. Templates (vemo_set_zonara), free rectangles (vemo_set_CustomizeTemplate), then shifts
//      (vemo_set_Customize_shift_1/2). Shifts last: selecting a plain template afterwards would
//      switch the slot back to "no shifts".
//   3. Zonara_SetCallback before anything that can send a message.
//   4. vemo_init_zonara_setting on the UI thread: the move/size events are delivered to the thread
//      that enabled layouts, inside its message loop, and drop placement runs there too.
//   5. The input hooks (vemo_hotkey_KB_detection, vemo_Customize_hotkey_Mouse_detection), also on
//      the UI thread: low-level hook procedures run on the installing thread's message loop.
//   6. Pump messages. Never block this thread for long: a low-level hook that does not return
//      within about a second is dropped by Windows, and drags would stop being tracked.
//   7. On exit, vemo_unhook_windows_event on the same thread (it releases the move/size hook and
//      both input hooks), then leave.
//
// Threads: see library_messages.h. Where the rest lives: options (the command line), log (the log
// file and notes), status_window, overlay, display_tracking (the slots' displays), slot_templates,
// setup (enable and teardown), snapping, history and new_windows (the app-zone history).
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "common/utf8.h"
#include "display_tracking.h"
#include "host_state.h"
#include "library_messages.h"
#include "log.h"
#include "options.h"
#include "setup.h"
#include "slot_templates.h"
#include "status_window.h"
#include "zonara_api.h"

namespace zonara_host {

Host g_host;

namespace {

// A GUI program has no console of its own. Started from a console or a script it inherits the
// standard handles; started from Explorer it has none, and a message box is the only way to talk.
void Report(const std::wstring& text, DWORD std_handle) {
  HANDLE out = GetStdHandle(std_handle);
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
    const std::string utf8 = wintools::Narrow(text);
    DWORD written = 0;
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    return;
  }
  MessageBoxW(nullptr, text.c_str(), L"zonara-host",
              std_handle == STD_ERROR_HANDLE ? MB_ICONERROR : MB_ICONINFORMATION);
}

// An error of the command line: one line, and where the usage is.
void ReportUsageError(const std::wstring& error) {
  Report(L"zonara-host: " + error + L"\nzonara-host: zonara-host.exe --help prints the usage\n",
         STD_ERROR_HANDLE);
}

// Why the windows could not be created. Under Wine they live on an X display server, which the
// DISPLAY variable names; on Windows only a session without a desktop (a service) has none.
std::wstring NoWindowsReason(DWORD error) {
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  wchar_t display[256];
  const DWORD length = GetEnvironmentVariableW(L"DISPLAY", display, std::size(display));
  const std::wstring code = L" (error " + std::to_wstring(error) + L")";
  if (!wine) return L"cannot create its windows" + code + L": this session has no desktop";
  if (length == 0 || length >= std::size(display)) {
    return L"cannot create its windows: no display server (under Wine the windows are drawn "
           L"by an X server, and DISPLAY is not set)";
  }
  return L"cannot create its windows" + code + L": the X server of DISPLAY=" +
         std::wstring(display, length) + L" does not answer";
}

std::wstring RectText(const RECT& r) {
  wchar_t text[64];
  std::swprintf(text, std::size(text), L"%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
  return text;
}

int RunHost(HINSTANCE instance) {
  Options& o = g_host.options;
  if (!o.log_path.empty() && !OpenLog(o.log_path)) {
    Report(L"zonara-host: cannot open the log " + o.log_path + L"\n", STD_ERROR_HANDLE);
    return kExitUsage;
  }
  if (!CreateHostWindows(instance)) {
    Report(L"zonara-host: " + NoWindowsReason(GetLastError()) + L"\n", STD_ERROR_HANDLE);
    return kExitFailed;
  }
  Note(L"zonara-host started");

  StartDisplayTracking();
  RegisterDisplays();
  if (g_host.displays.empty()) {
    Note(L"no display to register");
    Report(L"zonara-host: the desktop reports no display\n", STD_ERROR_HANDLE);
    g_host.exit_code = kExitFailed;
    DestroyWindow(g_host.status);
  } else if (std::wstring error = ApplyTemplates(o); !error.empty()) {
    ReportUsageError(error);
    g_host.exit_code = kExitUsage;
    DestroyWindow(g_host.status);
  } else {
    for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
      if (g_host.displays[slot].name.empty()) continue;
      Note(L"slot " + std::to_wstring(slot) + L": " + g_host.displays[slot].name + L", work area " +
           RectText(WorkArea(static_cast<int>(slot))) + L", template " +
           std::to_wstring(vemo_get_zonara_template(static_cast<int32_t>(slot))));
    }
    RestoreWindows(L"the templates and shifts were applied");  // windows follow their zones
    if (!Enable()) {
      g_host.exit_code = kExitFailed;
      Teardown();
      DestroyWindow(g_host.status);
    } else {
      Note(L"ready");
      if (o.exit_after_ms > 0) SetTimer(g_host.status, kExitTimer, o.exit_after_ms, nullptr);
    }
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DrainPostedMessages();
  AppendLog(L"# exit " + std::to_wstring(g_host.exit_code));
  CloseLog();
  return g_host.exit_code;
}

}  // namespace
}  // namespace zonara_host

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  using namespace zonara_host;
  // Our own program may set the process's loader state: DLLs loaded from now on come from the
  // application folder and the system directory only, never from the working folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return kExitFailed;
  const std::wstring error = ParseOptions(argc, argv, &g_host.options);
  LocalFree(argv);
  if (!error.empty()) {
    ReportUsageError(error);
    return kExitUsage;
  }
  if (g_host.options.help) {
    Report(UsageText(), STD_OUTPUT_HANDLE);
    return kExitOk;
  }
  return RunHost(instance);
}
