// Group "zonara_host_display_ids" (three displays): zonara-host.exe keeps its slots by display id and
// puts windows back when a display returns.
//
// Wine cannot renumber a display, so the renumbering is the one zonara-host sees across two runs:
// its slots file says that the monitors now behind DISPLAY2 and DISPLAY3 had slots 2 and 1, and
// the host registers them there, each with the template of its slot. drag_child.exe's window is
// then snapped (Win+Ctrl+Alt+1) into zone 1 of the third display, the display is switched off and
// at once on again elsewhere with xrandr, and the host restores the window once the displays
// have settled, with one restore for the flap. Wine does not move windows off a display that is
// switched off: the check moves the window onto the first display itself, as Windows would.
#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "support/xrandr_request.h"
#include "tools_check.h"
#include "zonara_api.h"
#include "zonara_host_session.h"

namespace tools_check {
namespace {

using wine_host::Check;
using wine_host::CheckEq;
using wine_host::Format;
using wine_host::Note;

constexpr DWORD kXrandrMs = 20000;
constexpr DWORD kRestoreMs = 15000;  // the displays settle (1 s unchanged) and the host restores
// After the restore, how long the check watches for a second one: the host's settle time twice.
constexpr DWORD kSecondRestoreMs = 2500;
constexpr char kRestored[] = "# restore after the displays settled: ";

std::wstring IdOf(const wchar_t* device) {
  wchar_t id[128] = {};
  const int32_t length = Zonara_GetDisplayId(device, id, 128);
  return length > 0 ? std::wstring(id, static_cast<size_t>(length)) : std::wstring();
}

std::string JsonText(const std::wstring& text) {
  std::string out;
  for (char c : Narrow(text)) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

bool WriteText(const std::wstring& path, const std::string& text) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == text.size();
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int MonitorCount() {
  int n = 0;
  EnumDisplayMonitors(nullptr, nullptr, CountMonitor, reinterpret_cast<LPARAM>(&n));
  return n;
}

// The device name of the display whose id is `id`, or empty.
std::wstring DeviceWithId(const std::wstring& id) {
  for (int n = 1; n <= 9; ++n) {
    const std::wstring device = L"\\\\.\\DISPLAY" + std::to_wstring(n);
    if (IdOf(device.c_str()) == id) return device;
  }
  return {};
}

// Zone 1 of template 8 on the display, from this process's own copy of the library.
RECT FirstQuadrant(const std::wstring& device) {
  init_Zonara(9, device.c_str());
  vemo_set_zonara(9, 8);
  ZonaraRect r{};
  Zonara_GetZoneRect(9, 1, &r);
  return RECT{r.left, r.top, r.right, r.bottom};
}

bool Xrandr(const std::vector<std::wstring>& args) {
  std::string what = "xrandr";
  for (const std::wstring& a : args) what.append(" ").append(Narrow(a));
  std::string failure;
  return Check(wintools::RequestXrandr(args, kXrandrMs, &failure), what, failure);
}

void RunZonaraHostDisplays(const wine_host::Options&) {
  const std::wstring second_id = IdOf(L"\\\\.\\DISPLAY2");
  const std::wstring third_id = IdOf(L"\\\\.\\DISPLAY3");
  if (!Check(!second_id.empty() && !third_id.empty() && second_id != third_id,
             "DISPLAY2 and DISPLAY3 have display ids of their own (the dummy3 setup)"))
    return;
  // The history and the slots file in a folder of their own.
  const std::wstring folder = TempPath(L"zonara_host_display_ids");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring history = folder + L"\\history.json";
  const std::wstring slots = folder + L"\\displays.json";
  const std::wstring log_path = TempPath(L"zonara_host_display_ids.log");
  // The last run saw these monitors the other way round: DISPLAY3's under slot 1, DISPLAY2's
  // under slot 2.
  WriteText(slots, R"({"format": "zonara-host-displays", "version": 1, "displays": [)"
                   R"({"id": ")" +
                       JsonText(third_id) +
                       R"(", "slot": 1}, )"
                       R"({"id": ")" +
                       JsonText(second_id) + R"(", "slot": 2}]})");
  Running host;
  if (!Check(StartTool(L"zonara-host.exe",
                       {L"--template", L"0=2", L"--template", L"1=8", L"--template", L"2=1",
                        L"--history", history, L"--log", log_path, L"--exit-after-ms", L"120000"},
                       &host),
             "zonara-host.exe starts with a slots file"))
    return;
  std::string log;
  const bool ready = WaitLog(
      log_path, kStartMs,
      [](const std::string& l) { return Contains(l, "# ready\n") || Contains(l, "# exit"); }, &log);
  if (Check(ready && Contains(log, "# ready\n"), "zonara-host is ready", log)) {
    Check(
        Contains(log, "# slot 1: \\\\.\\DISPLAY3, work area 3840,0,5760,1080, template 8\n") &&
            Contains(log, "# slot 2: \\\\.\\DISPLAY2, work area 1920,0,3840,1080, template 1\n") &&
            Contains(log, "# slot 0: \\\\.\\DISPLAY1, work area 0,0,1920,1080, template 2\n"),
        "each monitor is registered under the slot its id had, with that slot's template", log);
    const std::string saved = ReadFileText(slots);
    Check(Contains(saved, "\"slot\": 0") && Count(saved, "\"id\"") == 3,
          "the slots file now also holds DISPLAY1's monitor, under slot 0", saved);

    wintools::Handshake events;
    Running child;
    std::vector<std::wstring> args;
    if (Check(MakeDragEvents(events), "events for drag_child.exe")) {
      args = {L"keys",           events.names()[0], events.names()[1],
              events.names()[2], events.names()[3], std::to_wstring(kStepMs)};
      for (const wchar_t* step :
           {L"key:5B:down", L"key:11:down", L"key:12:down", L"key:31:down", L"key:31:up",
            L"key:12:up", L"key:11:up", L"key:5B:up", L"sleep:300"})
        args.push_back(step);
    }
    if (!args.empty() &&
        Check(StartTool(L"drag_child.exe", args, &child), "drag_child.exe starts") &&
        Check(WaitForSingleObject(events.event(0), 10000) == WAIT_OBJECT_0,
              "drag_child.exe opens its window")) {
      HWND window = FindProcessWindow(kDragClass, child.id);
      // Onto the third display, where Win+Ctrl+Alt+1 snaps it into zone 1 of slot 1.
      SetWindowPos(window, nullptr, 4000, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
      SetEvent(events.event(1));
      Check(WaitForSingleObject(events.event(2), kDragDoneMs) == WAIT_OBJECT_0,
            "drag_child.exe presses Win+Ctrl+Alt+1");
      const bool snapped = WaitLog(
          log_path, 5000,
          [](const std::string& l) { return Contains(l, "# snapped into slot 1, zone 1\n"); },
          &log);
      RECT r{};
      GetWindowRect(window, &r);
      Check(snapped && wine_host::SameRect(r, FirstQuadrant(L"\\\\.\\DISPLAY3")),
            "the window is snapped into zone 1 of slot 1 (DISPLAY3)",
            wine_host::ToString(r) + "; log: " + log);

      // The flap: off, the window moved off as Windows would, and on again left of the first.
      const int restores_before = Count(ReadFileText(log_path), kRestored);
      if (Xrandr({L"--output", L"DUMMY2", L"--off"})) {
        const DWORD start = GetTickCount();
        while (MonitorCount() != 2 && GetTickCount() - start < 5000) Sleep(10);
        SetWindowPos(window, nullptr, 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        Note(Format("DUMMY2 off: %d displays after %lu ms; the window moved onto DISPLAY1",
                    MonitorCount(), GetTickCount() - start));
      }
      if (Xrandr({L"--output", L"DUMMY2", L"--mode", L"1920x1080", L"--left-of", L"DUMMY0"})) {
        const bool restored = WaitLog(
            log_path, kRestoreMs,
            [&](const std::string& l) { return Count(l, kRestored) > restores_before; }, &log);
        Check(restored && Contains(log, std::string(kRestored) + "1 window back in their zones\n"),
              "once the displays have settled the host restores the window", log);
        const std::wstring third_now = DeviceWithId(third_id);
        GetWindowRect(window, &r);
        const RECT want = FirstQuadrant(third_now);
        Check(!third_now.empty() && wine_host::SameRect(r, want),
              "the window is on zone 1 of the third display at its new place",
              wine_host::ToString(r) + ", the zone is " + wine_host::ToString(want));
        Check(Contains(log, "# slot 1: " + Narrow(third_now) + ", id " + Narrow(third_id) + "\n"),
              "the returned display is registered under slot 1 again", log);
        // Nothing else may come of the flap: watched for twice the host's settle time.
        Sleep(kSecondRestoreMs);
        log = ReadFileText(log_path);
        CheckEq(Count(log, kRestored) - restores_before, 1, "one restore for the flap");
        // What the host logged of the flap, for the record.
        for (size_t at = 0, end; at < log.size(); at = end + 1) {
          end = log.find('\n', at);
          if (end == std::string::npos) end = log.size();
          const std::string line = log.substr(at, end - at);
          if (line.find("# displays changed") == 0 || line.find("# restore after") == 0)
            Note("host " + line);
        }
      }
      SetEvent(events.event(3));
      DWORD child_exit = 0;
      WaitTool(child, kExitMs, &child_exit);
    }
    events.Close();
  }
  HWND status = FindProcessWindow(kStatusClass, host.id);
  if (status != nullptr) PostMessageW(status, WM_CLOSE, 0, 0);
  DWORD exit_code = 0;
  Check(WaitTool(host, kExitMs, &exit_code) && exit_code == 0, "zonara-host ends with status 0");
  DeleteFileW(log_path.c_str());
  DeleteFileW(history.c_str());
  DeleteFileW(slots.c_str());
  RemoveDirectoryW(folder.c_str());
}

const wine_host::GroupRegistration kZonaraHostDisplayIds(
    "zonara_host_display_ids",
    "zonara-host.exe: slots by display id, windows restored after a display returns",
    RunZonaraHostDisplays);

}  // namespace
}  // namespace tools_check
