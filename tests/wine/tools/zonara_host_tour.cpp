// Group "zonara_host_tour", the demo's drag: zonara-host.exe on two displays while drag_child.exe
// plays the user, with a picture at every stop; scripts/demo.sh makes the README's animation of
// these pictures (scripts/demo_animation.sh). This file is one of the animation's recorded inputs.
#include <windows.h>

#include <cstdio>
#include <iterator>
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

// Group "zonara_host_tour", for the demo on two displays: slot 0 with template 8 (four
// quadrants), slot 1 with template 3 (three columns). The child drags its window through three
// zones of each; at every stop the group takes a picture (frame-NN.png in --frames), checks that
// the zone reported is the one Zonara_GetZoneCodeAt gives and that it is highlighted, and at the
// end one picture after the drop. The demo makes the animation of the README from these frames.
constexpr int32_t kTourTemplates[2] = {8, 3};
struct TourStop {
  int slot;
  POINT cursor;
};
constexpr TourStop kTourStops[] = {{0, {700, 300}},  {0, {1400, 300}}, {0, {1400, 700}},
                                   {1, {2300, 400}}, {1, {2880, 400}}, {1, {3450, 400}}};
constexpr int kTourHoldMs = 2400;  // at each stop: the code, the overlay, then the picture
constexpr int kTourSteps = 4;      // cursor steps from one stop to the next

// The code the tracker reports with the cursor at the stop and the rectangle of its zone, from
// this process's own copy of the library set up as the host sets up its own.
std::string TourCode(const TourStop& stop, RECT* zone_rect) {
  static const bool configured = [] {
    init_Zonara(0, L"\\\\.\\DISPLAY1");
    init_Zonara(1, L"\\\\.\\DISPLAY2");
    for (int slot = 0; slot < 2; ++slot) vemo_set_zonara(slot, kTourTemplates[slot]);
    return true;
  }();
  (void)configured;
  zonara_char16 code[8] = {};
  if (Zonara_GetZoneCodeAt(stop.cursor.x, stop.cursor.y, code, 8) <= 0) return "";
  ZonaraRect r{};
  Zonara_GetZoneRect(stop.slot, code[wcslen(code) - 1] - L'0', &r);
  *zone_rect = RECT{r.left, r.top, r.right, r.bottom};
  std::string text;
  for (const zonara_char16* c = code; *c != 0; ++c) text += static_cast<char>(*c);
  return text;
}

std::string FramePath(int index) {
  return Format("%s/frame-%02d.png", GetPaths().frames.c_str(), index);
}

// For the animation, beside frame-NN.png: frame-NN.txt, what it says under the frame, and
// frame-NN.cursor, where the cursor is ("X Y"; the X server's pictures have no cursor in them),
// and frame-NN.log, where the host's log window is ("LEFT TOP RIGHT BOTTOM"), shown enlarged.
void Caption(int index, const std::string& text) {
  const std::string base = Format("%s/frame-%02d", GetPaths().frames.c_str(), index);
  if (FILE* f = std::fopen((base + ".txt").c_str(), "w")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  POINT cursor{};
  if (GetCursorPos(&cursor)) {
    if (FILE* f = std::fopen((base + ".cursor").c_str(), "w")) {
      std::fprintf(f, "%ld %ld\n", cursor.x, cursor.y);
      std::fclose(f);
    }
  }
  RECT log{};
  HWND log_window = FindWindowW(nullptr, L"zonara-host");
  if (log_window != nullptr && GetWindowRect(log_window, &log)) {
    if (FILE* f = std::fopen((base + ".log").c_str(), "w")) {
      std::fprintf(f, "%ld %ld %ld %ld\n", log.left, log.top, log.right, log.bottom);
      std::fclose(f);
    }
  }
}

// The zone's corner farthest from the cursor: the dragged window hangs from the cursor.
POINT FarCorner(const RECT& zone, const POINT& cursor) {
  const LONG x = cursor.x - zone.left < zone.right - cursor.x ? zone.right - 40 : zone.left + 40;
  const LONG y = cursor.y - zone.top < zone.bottom - cursor.y ? zone.bottom - 40 : zone.top + 40;
  return POINT{x, y};
}

void RunTour(const std::wstring& log_path) {
  wintools::Handshake events;
  if (!Check(MakeDragEvents(events), "events for drag_child.exe")) return;
  std::vector<std::wstring> script = {L"caption", L"by:30,20"};
  POINT from{130, 120};
  for (const TourStop& stop : kTourStops) {
    for (int i = 1; i <= kTourSteps; ++i) {
      const LONG x = from.x + (stop.cursor.x - from.x) * i / kTourSteps;
      const LONG y = from.y + (stop.cursor.y - from.y) * i / kTourSteps;
      script.push_back(Widen(Format("to:%ld,%ld", x, y)));
    }
    for (int t = 0; t < kTourHoldMs; t += kStepMs) {
      const LONG d = t / kStepMs % 2 ? 0 : 4;
      script.push_back(Widen(Format("to:%ld,%ld", stop.cursor.x + d, stop.cursor.y + d)));
    }
    from = stop.cursor;
  }
  for (const wchar_t* tail : {L"up", L"waitexit", L"sleep:300"}) script.push_back(tail);
  std::vector<std::wstring> args = {L"tour",           events.names()[0], events.names()[1],
                                    events.names()[2], events.names()[3], std::to_wstring(kStepMs)};
  args.insert(args.end(), script.begin(), script.end());
  // The host's log names the dragged program by its path: one on the prefix's own drive, not in
  // the build folder of whoever records the demo.
  const wchar_t* child_path = L"C:\\demo\\drag_child.exe";
  CreateDirectoryW(L"C:\\demo", nullptr);
  Running child;
  if (!Check(CopyFileW((GetPaths().stage + L"\\drag_child.exe").c_str(), child_path, FALSE) &&
                 StartTool(child_path, args, &child),
             "drag_child.exe starts")) {
    return;
  }
  int frame = 0;
  std::string failure;
  std::vector<Rgb> c;
  if (Check(WaitForSingleObject(events.event(0), 10000) == WAIT_OBJECT_0,
            "drag_child.exe opens its window")) {
    Sleep(kSettleMs);
    Caption(frame, "Before the drag: nothing drawn until a window moves");
    Check(TakeShot(FramePath(frame++), {}, &c, &failure), "a picture before the drag", failure);
    SetEvent(events.event(1));
    std::string last_zone;
    for (const TourStop& stop : kTourStops) {
      RECT zone{};
      const std::string code = TourCode(stop, &zone);
      std::string log;
      const bool reached = WaitLog(
          log_path, kZoneMs,
          [&](const std::string& l) {
            const std::vector<std::string> m = Messages(l);
            return !m.empty() && m.back() == code;
          },
          &log);
      if (!Check(reached,
                 "the host logs " + code + " with the cursor at " +
                     Format("%ld,%ld", stop.cursor.x, stop.cursor.y),
                 log))
        break;
      Sleep(kSettleMs);
      const POINT probe = FarCorner(zone, stop.cursor);
      const int tpl = kTourTemplates[stop.slot];
      const std::string zone_number =
          code.substr(std::to_string(stop.slot).size() + std::to_string(tpl).size());
      last_zone = "zone " + zone_number + " of slot " + std::to_string(stop.slot);
      Caption(frame, Format("callback \"%s\": slot %d, template %d, zone %s (the host fills it)",
                            code.c_str(), stop.slot, tpl, zone_number.c_str()));
      const std::string png = FramePath(frame++);
      const bool taken = TakeShot(png, {probe}, &c, &failure);
      Check(taken && Highlighted(c[0]), "picture " + png + " shows zone " + code + " highlighted",
            taken ? At(probe, c[0]) : failure);
    }
    Check(WaitForSingleObject(events.event(2), kDragDoneMs) == WAIT_OBJECT_0,
          "drag_child.exe plays its script");
    std::string log;
    Check(WaitLog(
              log_path, 5000,
              [](const std::string& l) {
                const std::vector<std::string> m = Messages(l);
                return !m.empty() && m.back() == kEndOfDrag;
              },
              &log),
          "the host logs 000 at the drop", log);
    // After the button is up Wine puts its cursor back where the X pointer stayed; the picture
    // shows it where the drop happened.
    SetCursorPos(kTourStops[std::size(kTourStops) - 1].cursor.x,
                 kTourStops[std::size(kTourStops) - 1].cursor.y);
    Sleep(kSettleMs);
    Caption(frame, "callback \"000\" at the drop: the window fills " + last_zone);
    Check(TakeShot(FramePath(frame++), {}, &c, &failure), "a picture after the drop", failure);
  }
  SetEvent(events.event(3));
  DWORD child_exit = 0;
  WaitTool(child, kExitMs, &child_exit);
  events.Close();
}

void RunZonaraHostTourGroup(const wine_host::Options&) {
  if (GetPaths().frames.empty()) {
    wine_host::Check(false, "zonara_host_tour", "give --frames DIR");
    return;
  }
  const std::wstring log_path = TempPath(L"zonara_host_tour.log");
  // The frames show the host's log window, which names the history file: one on the prefix's own
  // drive, not in the build folder of whoever records the demo.
  Running host;
  if (!Check(StartTool(L"zonara-host.exe",
                       {L"--template", Widen(Format("0=%d", kTourTemplates[0])), L"--template",
                        Widen(Format("1=%d", kTourTemplates[1])), L"--log", log_path, L"--history",
                        L"C:\\zonara-history.json", L"--exit-after-ms", L"90000"},
                       &host),
             "zonara-host.exe starts"))
    return;
  std::string log;
  const bool ready = WaitLog(
      log_path, kStartMs,
      [](const std::string& l) { return Contains(l, "# ready\n") || Contains(l, "# exit"); }, &log);
  if (Check(
          ready && Contains(log, "# ready\n") &&
              Contains(log, "# slot 1: \\\\.\\DISPLAY2, work area 1920,0,3840,1080, template 3\n"),
          "zonara-host registers both displays with their templates", log))
    RunTour(log_path);
  HWND status = FindProcessWindow(kStatusClass, host.id);
  if (status != nullptr) PostMessageW(status, WM_CLOSE, 0, 0);
  DWORD exit_code = 0;
  Check(WaitTool(host, kExitMs, &exit_code) && exit_code == 0, "zonara-host ends with status 0");
  DeleteFileW(log_path.c_str());
}

const wine_host::GroupRegistration kZonaraHostTour(
    "zonara_host_tour", "zonara-host.exe on two displays, pictures of a drag through six zones",
    RunZonaraHostTourGroup);
}  // namespace
}  // namespace tools_check
