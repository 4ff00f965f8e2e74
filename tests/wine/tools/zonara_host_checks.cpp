// Group "zonara_host": zonara-host.exe with the real Zonara_API.dll while drag_child.exe plays the
// user: it drags its window with SendInput into the right zone of template 1 (first split shifted
// by 200 pixels), holds it there while this group photographs the X display, drops it, then presses
// left Shift + S. The host's log, its windows and the pictures must show the zones, the highlight
// and their end. Run with a compositing manager (run_wine.sh --compositor), so that the highlight
// is translucent in the picture as it is on Windows.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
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
using wine_host::Note;

// While the highlight shows the child holds the window in the zone this long, for the picture.
constexpr int kHoldMs = 6000;
constexpr int kShotAttempts = 10;  // up to 5 s: X can lag far behind on a loaded machine
constexpr DWORD kShotRetryMs = 500;

// Slot 0 of the single 1920 x 1080 display, template 1 with its split 200 pixels right; the
// cursor stops at 1400, 500, in zone 2. The zones' rectangles come from Zonara_GetZoneRect of
// this process's own copy of the library, set up as the host sets up its own.
constexpr RECT kWorkArea{0, 0, 1920, 1080};
constexpr int32_t kTemplate = 1, kShift1 = 200;
constexpr const char* kZoneCode = "012";

RECT ZoneRect(int32_t zone) {
  static const bool configured = [] {
    init_Zonara(0, L"\\\\.\\DISPLAY1");
    vemo_set_zonara(0, kTemplate);
    vemo_set_Customize_shift_1(0, kTemplate, kShift1);
    return true;
  }();
  (void)configured;
  ZonaraRect r{};
  if (!Zonara_GetZoneRect(0, zone, &r)) return RECT{};
  return RECT{r.left, r.top, r.right, r.bottom};
}

// Where the pictures are read. Outlines are drawn on the zone's own pixels, 2 wide, so the last
// column of zone 1 is an outline and a column 9 pixels in is not.
struct Probes {
  POINT fill, fill_2;                  // zone 2, highlighted, beside the dragged window
  POINT fill_on_window;                // zone 2 over the dragged window's client area
  POINT zone_1;                        // zone 1, no outline: the desktop
  POINT edge_right, beside_right;      // zone 1's right edge (the shifted split)
  POINT edge_bottom, beside_bottom;    // zone 1's bottom edge
  POINT edge_in_fill, beside_in_fill;  // zone 2's right edge, inside the highlight
  POINT badge_1;                       // the centre of zone 1, where its number is
  POINT badge_2;  // zone 2, highlighted: in its number's badge (64 px), clear of the digit
  std::vector<POINT> All() const {
    return {fill,        fill_2,        fill_on_window, zone_1,         edge_right, beside_right,
            edge_bottom, beside_bottom, edge_in_fill,   beside_in_fill, badge_1,    badge_2};
  }
};

Probes MakeProbes(const RECT& zone_1, const RECT& zone_2, const RECT& window) {
  Probes p;
  const LONG mid_y = (zone_1.top + zone_1.bottom) / 2 + 60;
  p.fill = {zone_2.left + 40, zone_2.bottom - 40};
  p.fill_2 = {zone_2.right - 40, zone_2.top + 40};
  // Low in the client area, left of centre: clear of the caption and of zone 2's number.
  p.fill_on_window = {window.left + 60, window.bottom - 40};
  p.zone_1 = {zone_1.right - 110, mid_y};
  p.edge_right = {zone_1.right - 1, mid_y};
  p.beside_right = {zone_1.right - 10, mid_y};
  p.edge_bottom = {(zone_1.left + zone_1.right) / 2 + 200, zone_1.bottom - 1};
  p.beside_bottom = {p.edge_bottom.x, zone_1.bottom - 10};
  p.edge_in_fill = {zone_2.right - 1, mid_y - 200};
  p.beside_in_fill = {zone_2.right - 10, mid_y - 200};
  p.badge_1 = {(zone_1.left + zone_1.right) / 2, (zone_1.top + zone_1.bottom) / 2};
  p.badge_2 = {(zone_2.left + zone_2.right) / 2 + 26, (zone_2.top + zone_2.bottom) / 2 + 26};
  return p;
}

enum Probe {
  kFill,
  kFill2,
  kFillOnWindow,
  kZone1,
  kEdgeRight,
  kBesideRight,
  kEdgeBottom,
  kBesideBottom,
  kEdgeInFill,
  kBesideInFill,
  kBadge1,
  kBadge2
};

// The picture while the window is held in zone 2: highlight, outlines and the window through it.
void CheckDragPicture(const Probes& probes, const RECT& zone_2, const RECT& window) {
  const std::string& png = GetPaths().screenshot;
  if (png.empty() || GetPaths().capture_script.empty()) {
    wine_host::Skip("pictures of the overlay", "no --screenshot or --capture-script given");
    return;
  }
  const std::vector<POINT> points = probes.All();
  if (!Check(Inside(zone_2, probes.fill_on_window) && Inside(window, probes.fill_on_window),
             "the dragged window lies in zone 2 while it is held there",
             "window " + wine_host::ToString(window)))
    return;
  // X draws the overlay some time after it was shown: a few pictures, a moment apart, until one
  // shows the highlight (the child holds the window in the zone meanwhile).
  std::vector<Rgb> c;
  std::string failure;
  bool taken = false;
  for (int attempt = 0; attempt < kShotAttempts; ++attempt) {
    if (attempt > 0) Sleep(kShotRetryMs);
    taken = TakeShot(png, points, &c, &failure);
    if (taken && Highlighted(c[kFill]) && Highlighted(c[kFill2]) &&
        Lighter(c[kEdgeRight], c[kBesideRight]))
      break;
  }
  if (!Check(taken, "xwd takes a picture of the X display while the overlay is shown", failure))
    return;
  Note("picture of the overlay: " + png);
  Check(Highlighted(c[kFill]) && Highlighted(c[kFill2]),
        "the picture shows the highlight over zone 2",
        At(points[kFill], c[kFill]) + ", " + At(points[kFill2], c[kFill2]));
  Check(!Highlighted(c[kZone1]), "the picture shows no highlight in zone 1",
        At(points[kZone1], c[kZone1]));
  Check(Lighter(c[kEdgeRight], c[kBesideRight]) && Lighter(c[kEdgeBottom], c[kBesideBottom]),
        "the picture shows zone 1's outline on Zonara_GetZoneRect's edges (the split, the bottom)",
        At(points[kEdgeRight], c[kEdgeRight]) + " vs " + At(points[kBesideRight], c[kBesideRight]) +
            ", " + At(points[kEdgeBottom], c[kEdgeBottom]) + " vs " +
            At(points[kBesideBottom], c[kBesideBottom]));
  Check(Lighter(c[kEdgeInFill], c[kBesideInFill]), "zone 2's outline shows inside the highlight",
        At(points[kEdgeInFill], c[kEdgeInFill]) + " vs " +
            At(points[kBesideInFill], c[kBesideInFill]));
  Check(!Same(c[kBadge1], c[kZone1]), "zone 1's number badge is drawn at the zone's centre",
        At(points[kBadge1], c[kBadge1]) + " vs " + At(points[kZone1], c[kZone1]));
  Check(!Same(c[kBadge2], c[kFill]) && !Same(c[kBadge2], c[kFillOnWindow]),
        "the highlighted zone 2 keeps its number's badge",
        At(points[kBadge2], c[kBadge2]) + " vs the fill " + At(points[kFill], c[kFill]));
  // Translucent: over the white window the highlight is still blue, and much lighter than over
  // the desktop. An opaque highlight would be the same colour at both points.
  Check(Highlighted(c[kFillOnWindow]) && Lighter(c[kFillOnWindow], c[kFill]),
        "the dragged window shows through the translucent highlight",
        At(points[kFillOnWindow], c[kFillOnWindow]) + " vs " + At(points[kFill], c[kFill]));
}

// The picture after the drop: the overlay's pixels are gone. The dropped window is moved off the
// probes first, so that they see the bare desktop: where Wine drops it depends on when its move
// loop reads the X pointer back (still where the drag began, SendInput does not move it), which
// the drag checks cover; this picture is about the overlay only.
void CheckDropPicture(const Probes& probes, HWND dragged) {
  const std::string& shot = GetPaths().screenshot;
  if (shot.empty() || GetPaths().capture_script.empty()) return;
  if (dragged != nullptr) {
    SetWindowPos(dragged, nullptr, -4000, -4000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const std::string png = shot.substr(0, shot.rfind('.')) + "_after_drop.png";
  const std::vector<POINT> points = probes.All();
  std::vector<Rgb> c;
  std::string failure;
  bool clear = false, taken = false;
  for (int attempt = 0; attempt < kShotAttempts && !clear; ++attempt) {
    if (attempt > 0) Sleep(kShotRetryMs);
    taken = TakeShot(png, points, &c, &failure);
    clear = taken && Same(c[kEdgeRight], c[kZone1]) && Same(c[kBadge1], c[kZone1]) &&
            Same(c[kEdgeBottom], c[kZone1]) && !Highlighted(c[kFill]) && !Highlighted(c[kFill2]);
  }
  if (!Check(taken, "xwd takes a picture of the X display after the drop", failure)) return;
  Check(clear, "after the drop the picture shows no highlight, outline or number",
        At(points[kEdgeRight], c[kEdgeRight]) + ", " + At(points[kEdgeBottom], c[kEdgeBottom]) +
            ", " + At(points[kBadge1], c[kBadge1]) + " vs the desktop " +
            At(points[kZone1], c[kZone1]) + "; " + At(points[kFill], c[kFill]) + ", " +
            At(points[kFill2], c[kFill2]));
}

void CheckOverlay(HWND overlay, bool shown, const std::string& when) {
  RECT r{};
  GetWindowRect(overlay, &r);
  if (shown) {
    Check(IsWindowVisible(overlay) && wine_host::SameRect(r, kWorkArea),
          "the overlay window covers the display's work area " + when,
          Format("visible %d, rectangle %s", IsWindowVisible(overlay),
                 wine_host::ToString(r).c_str()));
  } else {
    Check(!IsWindowVisible(overlay), "the overlay window is hidden " + when);
  }
}

void RunDragScenario(const Running& host, const std::wstring& log_path) {
  HWND overlay = FindProcessWindow(kOverlayClass, host.id);
  HWND status = FindProcessWindow(kStatusClass, host.id);
  if (!Check(overlay != nullptr && status != nullptr,
             "zonara-host has its status and overlay windows"))
    return;
  const LONG ex = GetWindowLongW(overlay, GWL_EXSTYLE);
  const LONG wanted = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Check((ex & wanted) == wanted,
        "the overlay window is layered, click-through, topmost, no-activate",
        Format("extended style 0x%08lx", ex));
  CheckOverlay(overlay, false, "before the drag");

  wintools::Handshake events;
  if (!Check(MakeDragEvents(events), "events for drag_child.exe")) return;
  // Caption press ("mouseclick"), a diagonal drag through the left zone into zone 2, a hold for
  // the picture, the drop ("000"), then left Shift + S ("HKEY").
  std::vector<std::wstring> script = {L"caption",    L"by:30,20",    L"to:700,400",
                                      L"to:720,420", L"to:1380,480", L"to:1400,500"};
  // The hold keeps the cursor moving by a few pixels inside the zone: Wine takes the cursor
  // position back from the X server's pointer once the cursor has rested for a moment, and the X
  // pointer stayed where the drag began (SendInput does not move it during the move/size loop).
  for (int t = 0; t < kHoldMs; t += kStepMs)
    script.push_back(t / kStepMs % 2 ? L"to:1400,500" : L"to:1404,504");
  for (const wchar_t* tail : {L"to:1400,500", L"up", L"waitexit", L"key:A0:down", L"key:53:down",
                              L"key:53:up", L"key:A0:up", L"sleep:300"}) {
    script.push_back(tail);
  }
  std::vector<std::wstring> args = {L"tools",          events.names()[0], events.names()[1],
                                    events.names()[2], events.names()[3], std::to_wstring(kStepMs)};
  args.insert(args.end(), script.begin(), script.end());
  Running child;
  if (!Check(StartTool(L"drag_child.exe", args, &child), "drag_child.exe starts")) return;
  const DWORD child_id = child.id;
  Probes probes;
  HWND dragged = nullptr;
  bool pictured = false;
  if (Check(WaitForSingleObject(events.event(0), 10000) == WAIT_OBJECT_0,
            "drag_child.exe opens its window")) {
    SetEvent(events.event(1));
    std::string log;
    // The latest message is the zone under the cursor: the code of zone 2, and no other since.
    auto in_zone = [](const std::string& l) {
      const std::vector<std::string> m = Messages(l);
      return !m.empty() && m.back() == kZoneCode;
    };
    const bool zone = WaitLog(log_path, kZoneMs, in_zone, &log);
    if (Check(zone, "the host logs zone code 012 while the window is dragged into zone 2", log)) {
      Sleep(kSettleMs);
      log = ReadFileText(log_path);
      Check(in_zone(log), "012 stays the latest message while the window is held in zone 2", log);
      CheckOverlay(overlay, true, "while the window is dragged");
      dragged = FindProcessWindow(kDragClass, child_id);
      RECT window{};
      GetWindowRect(dragged, &window);
      probes = MakeProbes(ZoneRect(1), ZoneRect(2), window);
      CheckDragPicture(probes, ZoneRect(2), window);
      pictured = true;
    }
    Check(WaitForSingleObject(events.event(2), kDragDoneMs) == WAIT_OBJECT_0,
          "drag_child.exe plays its script");
    const bool ended = WaitLog(
        log_path, 5000,
        [](const std::string& l) {
          const std::vector<std::string> m = Messages(l);
          const int code = IndexOf(m, kZoneCode);
          return code >= 0 && IndexOf(m, kEndOfDrag, code) >= 0 && IndexOf(m, "HKEY") >= 0;
        },
        &log);
    const std::vector<std::string> m = Messages(log);
    const int click = IndexOf(m, "mouseclick");
    const int code = IndexOf(m, kZoneCode);
    const int end = code >= 0 ? IndexOf(m, kEndOfDrag, code) : -1;
    Check(ended && click >= 0 && click < code && end > code && IndexOf(m, "HKEY", end) > end,
          "the log shows mouseclick, 012, 000 and HKEY in that order", log);
    CheckOverlay(overlay, false, "after 000");
    if (pictured) CheckDropPicture(probes, dragged);
  }
  SetEvent(events.event(3));
  DWORD child_exit = 0;
  WaitTool(child, kExitMs, &child_exit);
  events.Close();
}

void RunZonaraHostGroup(const wine_host::Options&) {
  const std::wstring log_path = TempPath(L"zonara_host.log");
  Running host;
  if (!Check(StartTool(L"zonara-host.exe",
                       {L"--template", L"0=1", L"--shift1", L"0=200", L"--log", log_path,
                        L"--exit-after-ms", L"90000"},
                       &host),
             "zonara-host.exe starts")) {
    return;
  }
  std::string log;
  const bool ready = WaitLog(
      log_path, kStartMs,
      [](const std::string& l) { return Contains(l, "# ready\n") || Contains(l, "# exit"); }, &log);
  if (Check(ready && Contains(log, "# ready\n"),
            "zonara-host registers, enables and logs '# ready'", log)) {
    Check(Contains(log, "# slot 0: \\\\.\\DISPLAY1, work area 0,0,1920,1080, template 1\n"),
          "the log names slot 0's display, work area and template", log);
    Check(Contains(log, "keyboard hook on, mouse hook on"), "both input hooks are installed", log);
    RunDragScenario(host, log_path);
  }
  // Closing the status window tears down (vemo_unhook_windows_event) and ends the process.
  HWND status = FindProcessWindow(kStatusClass, host.id);
  if (status != nullptr) PostMessageW(status, WM_CLOSE, 0, 0);
  DWORD exit_code = 0;
  const bool exited = WaitTool(host, kExitMs, &exit_code);
  log = ReadFileText(log_path);
  Check(exited && exit_code == 0, "closing the status window ends zonara-host with status 0",
        Format("exited %d, status %lu", exited, exit_code));
  const std::string teardown_note = "# teardown: vemo_unhook_windows_event returned ";
  const size_t teardown = log.find(teardown_note);
  Check(teardown != std::string::npos &&
            log.compare(teardown + teardown_note.size(), 2, "0\n") != 0 &&
            Contains(log, "# exit 0\n"),
        "the log shows a teardown whose unhook succeeded, then the exit", log);
  DeleteFileW(log_path.c_str());

  // --exit-after-ms ends a scripted run by itself, through the same teardown.
  const std::wstring short_log = TempPath(L"zonara_host_short.log");
  const ProcessResult timed =
      RunTool(L"zonara-host.exe",
              {L"--template", L"0=8", L"--log", short_log, L"--exit-after-ms", L"300"}, kExitMs);
  log = ReadFileText(short_log);
  Check(timed.started && !timed.timed_out && timed.exit_code == 0 && Contains(log, "# ready\n") &&
            Contains(log, "# teardown: ") && Contains(log, "# exit 0\n"),
        "--exit-after-ms 300: zonara-host tears down and exits with status 0 by itself",
        Format("timed out %d, status %lu, log \"%s\"", timed.timed_out, timed.exit_code,
               log.c_str()));
  DeleteFileW(short_log.c_str());

  const ProcessResult bad = RunTool(L"zonara-host.exe", {L"--template", L"0=15"}, kExitMs);
  Check(bad.started && bad.exit_code == 2 && Contains(bad.err, "--template takes SLOT=ID"),
        "a bad --template is refused with status 2 and a message on stderr",
        Format("status %lu, stderr \"%s\"", bad.exit_code, bad.err.c_str()));
}

// ---- group "zonara_host_keys": keyboard snapping and the app-zone history ----

// Zone `zone` of template 8 on the single display, from this process's own copy of the library.
RECT QuadrantRect(int32_t zone) {
  init_Zonara(0, L"\\\\.\\DISPLAY1");
  vemo_set_zonara(0, 8);
  ZonaraRect r{};
  Zonara_GetZoneRect(0, zone, &r);
  return RECT{r.left, r.top, r.right, r.bottom};
}

// Win+Ctrl+Alt with `key` (hex virtual-key code), pressed and released by drag_child.exe.
void AddHotkey(std::vector<std::wstring>* script, const wchar_t* key) {
  for (const wchar_t* step : {L"key:5B:down", L"key:11:down", L"key:12:down"})
    script->push_back(step);
  script->push_back(std::wstring(L"key:") + key + L":down");
  script->push_back(std::wstring(L"key:") + key + L":up");
  for (const wchar_t* step : {L"key:12:up", L"key:11:up", L"key:5B:up", L"sleep:300"})
    script->push_back(step);
}

void RunZonaraHostKeys(const wine_host::Options&) {
  const std::wstring log_path = TempPath(L"zonara_host_keys.log");
  const std::wstring history = TempPath(L"zonara_host_history.json");
  {
    // A broken history file: reported, ignored, replaced at the first save.
    HANDLE f = CreateFileW(history.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, "{ not json", 10, &written, nullptr);
    CloseHandle(f);
  }
  Running host;
  if (!Check(StartTool(L"zonara-host.exe",
                       {L"--template", L"0=8", L"--history", history, L"--log", log_path,
                        L"--exit-after-ms", L"90000"},
                       &host),
             "zonara-host.exe starts with a history file"))
    return;
  std::string log;
  const bool ready = WaitLog(
      log_path, kStartMs,
      [](const std::string& l) { return Contains(l, "# ready\n") || Contains(l, "# exit"); }, &log);
  if (Check(ready && Contains(log, "# ready\n"), "zonara-host is ready", log)) {
    Check(Contains(log, "is broken (not valid JSON): it is ignored"),
          "a broken history file is reported and ignored", log);
    Check(Contains(log, "# hotkeys Win+Ctrl+Alt+Left/Right/1..4 registered\n"),
          "the hotkeys are registered", log);
    wintools::Handshake events;
    if (Check(MakeDragEvents(events), "events for drag_child.exe")) {
      // The child's window opens at 100, 100 in zone 1. Right: zone 2; Right: zone 3; 4: zone 4;
      // Left: zone 3.
      std::vector<std::wstring> script;
      for (const wchar_t* key : {L"27", L"27", L"34", L"25"}) AddHotkey(&script, key);
      std::vector<std::wstring> args = {L"keys",           events.names()[0],
                                        events.names()[1], events.names()[2],
                                        events.names()[3], std::to_wstring(kStepMs)};
      args.insert(args.end(), script.begin(), script.end());
      Running child;
      if (Check(StartTool(L"drag_child.exe", args, &child), "drag_child.exe starts") &&
          Check(WaitForSingleObject(events.event(0), 10000) == WAIT_OBJECT_0,
                "drag_child.exe opens its window")) {
        SetEvent(events.event(1));
        Check(WaitForSingleObject(events.event(2), kDragDoneMs) == WAIT_OBJECT_0,
              "drag_child.exe presses the hotkeys");
        const char* snaps[] = {"# snapped into slot 0, zone 2\n", "# snapped into slot 0, zone 3\n",
                               "# snapped into slot 0, zone 4\n",
                               "# snapped into slot 0, zone 3\n"};
        const bool snapped = WaitLog(
            log_path, 5000,
            [](const std::string& l) {
              size_t n = 0;
              for (size_t at = l.find("# snapped"); at != std::string::npos;
                   at = l.find("# snapped", at + 1))
                ++n;
              return n >= 4;
            },
            &log);
        size_t at = 0;
        bool in_order = snapped;
        for (const char* snap : snaps) {
          at = in_order ? log.find(snap, at) : std::string::npos;
          in_order = at != std::string::npos;
          if (in_order) ++at;
        }
        Check(in_order, "Right, Right, 4, Left snap the foreground window to zones 2, 3, 4, 3",
              log);
        HWND first = FindProcessWindow(kDragClass, child.id);
        RECT r{};
        GetWindowRect(first, &r);
        Check(wine_host::SameRect(r, QuadrantRect(3)),
              "the window lies on Zonara_GetZoneRect(0, 3) after the last snap",
              wine_host::ToString(r));
        const std::string saved = ReadFileText(history);
        Check(Contains(saved, "drag_child.exe") && Contains(saved, "\"zone\": 3") &&
                  Contains(saved, "\"format\": \"zonara-host-history\""),
              "the history file now holds drag_child.exe in zone 3", saved);
      }
      SetEvent(events.event(3));
      DWORD child_exit = 0;
      WaitTool(child, kExitMs, &child_exit);
      events.Close();
      // The same program opens a new window (the first one has closed): the host puts it into
      // zone 3. Its events are new ones: the first child's are gone with it.
      wintools::Handshake second_events;
      Running second;
      if (Check(MakeDragEvents(second_events), "events for a second drag_child.exe")) {
        std::vector<std::wstring> second_args = {L"reopened",
                                                 second_events.names()[0],
                                                 second_events.names()[1],
                                                 second_events.names()[2],
                                                 second_events.names()[3],
                                                 L"50",
                                                 L"sleep:10"};
        if (Check(StartTool(L"drag_child.exe", second_args, &second),
                  "a second drag_child.exe starts") &&
            Check(WaitForSingleObject(second_events.event(0), 10000) == WAIT_OBJECT_0,
                  "the second drag_child.exe opens its window")) {
          HWND reopened = FindProcessWindow(kDragClass, second.id);
          const DWORD start = GetTickCount();
          RECT placed{};
          do {
            Sleep(50);
            GetWindowRect(reopened, &placed);
          } while (!wine_host::SameRect(placed, QuadrantRect(3)) && GetTickCount() - start < 5000);
          Check(wine_host::SameRect(placed, QuadrantRect(3)),
                "the history puts the new window of drag_child.exe into zone 3",
                wine_host::ToString(placed) + "; log: " + ReadFileText(log_path));
        }
        SetEvent(second_events.event(3));
        DWORD second_exit = 0;
        WaitTool(second, kExitMs, &second_exit);
        second_events.Close();
      }
    }
  }
  HWND status = FindProcessWindow(kStatusClass, host.id);
  if (status != nullptr) PostMessageW(status, WM_CLOSE, 0, 0);
  DWORD exit_code = 0;
  Check(WaitTool(host, kExitMs, &exit_code) && exit_code == 0, "zonara-host ends with status 0");
  DeleteFileW(log_path.c_str());
  DeleteFileW(history.c_str());
}

const wine_host::GroupRegistration kZonaraHostKeys(
    "zonara_host_keys", "zonara-host.exe: keyboard snapping and the app-zone history",
    RunZonaraHostKeys);

const wine_host::GroupRegistration kZonaraHost(
    "zonara_host", "zonara-host.exe during a scripted drag, with a picture", RunZonaraHostGroup);

}  // namespace
}  // namespace tools_check
