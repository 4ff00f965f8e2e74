// Group "zonara_host_displays": zonara-host.exe on two displays (slot 0 with template 8, slot 1
// with template 3) while drag_child.exe drags its window from a zone of the first display into
// zone 1 of the second. The library sends that zone's code twice, once because the zone changed
// and once because the slot did; the host's log has every code once, in the order of the drag.
#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "tools_check.h"
#include "zonara_api.h"
#include "zonara_host_session.h"

namespace tools_check {
namespace {

using wine_host::Check;
using wine_host::Format;

constexpr POINT kFirstDisplayZone{1400, 700};   // a zone of template 8 on DISPLAY1
constexpr POINT kSecondDisplayZone{2300, 400};  // zone 1 of template 3 on DISPLAY2: "131"
constexpr int kHoldMs = 1200;
constexpr int kSteps = 4;

// The code the tracker reports with the cursor there, from this process's own copy of the
// library set up as the host sets up its own.
std::string CodeAt(POINT p) {
  static const bool configured = [] {
    init_Zonara(0, L"\\\\.\\DISPLAY1");
    init_Zonara(1, L"\\\\.\\DISPLAY2");
    vemo_set_zonara(0, 8);
    vemo_set_zonara(1, 3);
    return true;
  }();
  (void)configured;
  zonara_char16 code[8] = {};
  if (Zonara_GetZoneCodeAt(p.x, p.y, code, 8) <= 0) return "";
  std::string text;
  for (const zonara_char16* c = code; *c != 0; ++c) text += static_cast<char>(*c);
  return text;
}

std::vector<std::wstring> DragScript() {
  std::vector<std::wstring> script = {L"caption", L"by:30,20"};
  POINT from{130, 120};
  for (const POINT& stop : {kFirstDisplayZone, kSecondDisplayZone}) {
    for (int i = 1; i <= kSteps; ++i) {
      script.push_back(Widen(Format("to:%ld,%ld", from.x + (stop.x - from.x) * i / kSteps,
                                    from.y + (stop.y - from.y) * i / kSteps)));
    }
    for (int t = 0; t < kHoldMs; t += kStepMs) {
      const LONG d = t / kStepMs % 2 ? 0 : 4;
      script.push_back(Widen(Format("to:%ld,%ld", stop.x + d, stop.y + d)));
    }
    from = stop;
  }
  for (const wchar_t* tail : {L"up", L"waitexit", L"sleep:300"}) script.push_back(tail);
  return script;
}

void Drag(const std::wstring& log_path) {
  wintools::Handshake events;
  if (!Check(MakeDragEvents(events), "events for drag_child.exe")) return;
  std::vector<std::wstring> args = {L"displays",       events.names()[0], events.names()[1],
                                    events.names()[2], events.names()[3], std::to_wstring(kStepMs)};
  const std::vector<std::wstring> script = DragScript();
  args.insert(args.end(), script.begin(), script.end());
  Running child;
  if (!Check(StartTool(L"drag_child.exe", args, &child), "drag_child.exe starts")) return;
  if (Check(WaitForSingleObject(events.event(0), 10000) == WAIT_OBJECT_0,
            "drag_child.exe opens its window")) {
    SetEvent(events.event(1));
    Check(WaitForSingleObject(events.event(2), kDragDoneMs) == WAIT_OBJECT_0,
          "drag_child.exe plays its script");
    std::string log;
    const bool ended = WaitLog(
        log_path, 5000,
        [](const std::string& l) {
          const std::vector<std::string> m = Messages(l);
          return !m.empty() && m.back() == kEndOfDrag;
        },
        &log);
    const std::vector<std::string> m = Messages(log);
    const std::string from = CodeAt(kFirstDisplayZone), to = CodeAt(kSecondDisplayZone);
    const int first = IndexOf(m, from);
    const int second = first >= 0 ? IndexOf(m, to, first) : -1;
    Check(ended && to == "131" && first >= 0 && second > first,
          "the host logs " + from + ", then " + to + " as the window crosses to the second display",
          log);
    std::string repeated;
    for (size_t i = 1; i < m.size(); ++i) {
      if (m[i] == m[i - 1] && m[i] != "ESC" && m[i] != "HKEY") repeated += " " + m[i];
    }
    Check(repeated.empty(), "the host logs no zone code twice in a row", "repeated:" + repeated);
  }
  SetEvent(events.event(3));
  DWORD child_exit = 0;
  WaitTool(child, kExitMs, &child_exit);
  events.Close();
}

void RunZonaraHostDisplaysGroup(const wine_host::Options&) {
  const std::wstring log_path = TempPath(L"zonara_host_displays.log");
  Running host;
  if (!Check(StartTool(L"zonara-host.exe",
                       {L"--template", L"0=8", L"--template", L"1=3", L"--no-history", L"--log",
                        log_path, L"--exit-after-ms", L"60000"},
                       &host),
             "zonara-host.exe starts"))
    return;
  std::string log;
  const bool ready = WaitLog(
      log_path, kStartMs,
      [](const std::string& l) { return Contains(l, "# ready\n") || Contains(l, "# exit"); }, &log);
  if (Check(ready && Contains(log,
                              "# slot 1: \\\\.\\DISPLAY2, work area 1920,0,3840,1080, "
                              "template 3\n"),
            "zonara-host registers both displays with their templates", log))
    Drag(log_path);
  HWND status = FindProcessWindow(kStatusClass, host.id);
  if (status != nullptr) PostMessageW(status, WM_CLOSE, 0, 0);
  DWORD exit_code = 0;
  Check(WaitTool(host, kExitMs, &exit_code) && exit_code == 0, "zonara-host ends with status 0");
  DeleteFileW(log_path.c_str());
}

const wine_host::GroupRegistration kZonaraHostDisplays(
    "zonara_host_displays", "zonara-host.exe on two displays: a drag from one to the other",
    RunZonaraHostDisplaysGroup);

}  // namespace
}  // namespace tools_check
