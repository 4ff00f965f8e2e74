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
#include "layout/geometry.h"
#include "tools_check.h"

namespace tools_check {
namespace {

using wine_host::Check;
using wine_host::Format;
using wine_host::Note;

constexpr wchar_t kStatusClass[] = L"ZonaraHostStatus";    // as in zonara_host.cpp
constexpr wchar_t kOverlayClass[] = L"ZonaraHostOverlay";  // as in zonara_host.cpp
constexpr DWORD kStartMs = 15000;     // the host registers, enables and writes "# ready"
constexpr DWORD kZoneMs = 15000;      // the drag reaches the zone
constexpr DWORD kShotMs = 15000;      // xwd and convert
constexpr DWORD kDragDoneMs = 30000;  // the rest of the child's script
constexpr DWORD kExitMs = 10000;
// While the highlight shows the child holds the window in the zone this long, for the picture.
constexpr int kHoldMs = 6000;
constexpr DWORD kSettleMs = 400;  // X draws the overlay after the host has logged the code
constexpr int kShotAttempts = 4;
constexpr DWORD kShotRetryMs = 500;
// Pause after each input step of the child. Shorter steps let Wine's X11 driver hand back a stale
// pointer position after a later one, and the cursor jumps back for a moment.
constexpr int kStepMs = 150;

// Slot 0 of the single 1920 x 1080 display, template 1 with its split 200 pixels right; the
// cursor stops at 1400, 500, in zone 2. The zones' rectangles come from the library's geometry.
constexpr RECT kWorkArea{0, 0, 1920, 1080};
constexpr int32_t kTemplate = 1, kShift1 = 200;
constexpr const char* kZoneCode = "012";
constexpr wchar_t kDragClass[] = L"drag_child_window";  // as in drag_child.cpp

RECT ZoneRect(int32_t zone) {
  const zonara::SlotGeometry slot{
      plat::Rect{kWorkArea.left, kWorkArea.top, kWorkArea.right, kWorkArea.bottom}, kTemplate,
      kShift1, 0, false};
  const plat::Rect no_custom[4] = {};
  zonara::DropBox b{};
  if (!zonara::DropRect(slot, no_custom, zone, &b)) return RECT{};
  return RECT{b.x, b.y, b.x + b.width, b.y + b.height};
}
constexpr const char* kEndOfDrag = "000";

// The messages of a log: lines "YYYY-MM-DD HH:MM:SS.mmm TEXT"; "# " lines are the host's notes.
std::vector<std::string> Messages(const std::string& log) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (!line.empty() && line[0] != '#' && line.size() > 24) out.push_back(line.substr(24));
    start = end + 1;
  }
  return out;
}

int IndexOf(const std::vector<std::string>& messages, const std::string& text, int from = 0) {
  for (size_t i = static_cast<size_t>(from); i < messages.size(); ++i) {
    if (messages[i] == text) return static_cast<int>(i);
  }
  return -1;
}

// Polls until `ready(log)` holds or the time is up; returns the log as last read.
template <class Ready>
bool WaitLog(const std::wstring& path, DWORD timeout_ms, Ready ready, std::string* log) {
  const DWORD start = GetTickCount();
  for (;;) {
    *log = ReadFileText(path);
    if (ready(*log)) return true;
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(20);
  }
}

struct WindowSearch {
  const wchar_t* window_class;
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context) {
  auto* s = reinterpret_cast<WindowSearch*>(context);
  wchar_t name[64];
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == s->process_id && GetClassNameW(window, name, 64) &&
      wcscmp(name, s->window_class) == 0) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindProcessWindow(const wchar_t* window_class, DWORD process_id) {
  WindowSearch search{window_class, process_id, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitFile(const std::wstring& path, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!FileExists(path) && !FileExists(path + L".failed")) {
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(50);
  }
  return FileExists(path);
}

struct Rgb {
  int r = -1, g = -1, b = -1;
};

// Reads pixels of the picture through x_capture.sh, all in one pass; the answer is written beside
// the picture (a folder both sides reach by the same path).
bool Pixels(const std::string& png, const std::vector<POINT>& points, std::vector<Rgb>* out) {
  const std::string result = png + ".pixels.txt";  // named after the picture: never shared
  const std::wstring result_path = WindowsPath(result);
  DeleteFileW(result_path.c_str());
  DeleteFileW((result_path + L".failed").c_str());
  std::vector<std::string> argv = {"/bin/sh", GetPaths().capture_script, "pixels", png, result};
  for (const POINT& p : points) {
    argv.push_back(std::to_string(p.x));
    argv.push_back(std::to_string(p.y));
  }
  if (!StartUnix(argv) || !WaitFile(result_path, kShotMs)) return false;
  const std::string text = ReadFileText(result_path);
  DeleteFileW(result_path.c_str());
  out->clear();
  size_t at = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    Rgb c;
    int used = 0;
    if (std::sscanf(text.c_str() + at, "%d %d %d\n%n", &c.r, &c.g, &c.b, &used) != 3) return false;
    at += static_cast<size_t>(used);
    out->push_back(c);
  }
  return true;
}

// Takes a picture of the X display and reads the points; false (with a reason) when it failed.
bool TakeShot(const std::string& png, const std::vector<POINT>& points, std::vector<Rgb>* pixels,
              std::string* failure) {
  const std::wstring png_path = WindowsPath(png);
  DeleteFileW(png_path.c_str());
  DeleteFileW((png_path + L".failed").c_str());
  const bool started = StartUnix({"/bin/sh", GetPaths().capture_script, "shot", png});
  if (!started || !WaitFile(png_path, kShotMs)) {
    *failure = started ? ReadFileText(png_path + L".failed") : "could not start /bin/sh";
    return false;
  }
  if (!points.empty() && !Pixels(png, points, pixels)) {
    *failure = "the picture's pixels could not be read";
    return false;
  }
  return true;
}

// The highlight is a strong blue (40, 120, 230) drawn translucent over what lies below: blue
// dominates wherever it is, over the grey desktop as over the white window.
bool Highlighted(const Rgb& c) { return c.b >= 150 && c.b >= c.r + 40 && c.b >= c.g + 30; }
int Brightness(const Rgb& c) { return c.r + c.g + c.b; }
// A white outline at the overlay's opacity over what lies below, against the same without it.
bool Lighter(const Rgb& outline, const Rgb& beside) {
  return Brightness(outline) >= Brightness(beside) + 90;
}
bool Same(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

std::string Text(const Rgb& c) { return Format("(%d, %d, %d)", c.r, c.g, c.b); }

std::string At(const POINT& p, const Rgb& c) {
  return Format("%s at %ld,%ld", Text(c).c_str(), p.x, p.y);
}

bool Inside(const RECT& r, const POINT& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Where the pictures are read. Outlines are drawn on the zone's own pixels, 2 wide, so the last
// column of zone 1 is an outline and a column 9 pixels in is not.
struct Probes {
  POINT fill, fill_2;      // zone 2, highlighted, beside the dragged window
  POINT fill_on_window;    // zone 2 over the dragged window's client area
  POINT zone_1;            // zone 1, no outline: the desktop
  POINT edge_right, beside_right;    // zone 1's right edge (the shifted split)
  POINT edge_bottom, beside_bottom;  // zone 1's bottom edge
  POINT edge_in_fill, beside_in_fill;  // zone 2's right edge, inside the highlight
  POINT badge_1;           // the centre of zone 1, where its number is
  std::vector<POINT> All() const {
    return {fill,         fill_2,       fill_on_window, zone_1,         edge_right,
            beside_right, edge_bottom,  beside_bottom,  edge_in_fill,   beside_in_fill,
            badge_1};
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
  return p;
}

enum Probe { kFill, kFill2, kFillOnWindow, kZone1, kEdgeRight, kBesideRight, kEdgeBottom,
             kBesideBottom, kEdgeInFill, kBesideInFill, kBadge1 };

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
    if (taken && Highlighted(c[kFill]) && Highlighted(c[kFill2]) && Lighter(c[kEdgeRight], c[kBesideRight]))
      break;
  }
  if (!Check(taken, "xwd takes a picture of the X display while the overlay is shown", failure))
    return;
  Note("picture of the overlay: " + png);
  Check(Highlighted(c[kFill]) && Highlighted(c[kFill2]), "the picture shows the highlight over zone 2",
        At(points[kFill], c[kFill]) + ", " + At(points[kFill2], c[kFill2]));
  Check(!Highlighted(c[kZone1]), "the picture shows no highlight in zone 1",
        At(points[kZone1], c[kZone1]));
  Check(Lighter(c[kEdgeRight], c[kBesideRight]) && Lighter(c[kEdgeBottom], c[kBesideBottom]),
        "the picture shows zone 1's outline on the edges the geometry gives (the split, the bottom)",
        At(points[kEdgeRight], c[kEdgeRight]) + " vs " + At(points[kBesideRight], c[kBesideRight]) +
            ", " + At(points[kEdgeBottom], c[kEdgeBottom]) + " vs " +
            At(points[kBesideBottom], c[kBesideBottom]));
  Check(Lighter(c[kEdgeInFill], c[kBesideInFill]), "zone 2's outline shows inside the highlight",
        At(points[kEdgeInFill], c[kEdgeInFill]) + " vs " +
            At(points[kBesideInFill], c[kBesideInFill]));
  Check(!Same(c[kBadge1], c[kZone1]), "zone 1's number badge is drawn at the zone's centre",
        At(points[kBadge1], c[kBadge1]) + " vs " + At(points[kZone1], c[kZone1]));
  // Translucent: over the white window the highlight is still blue, and much lighter than over
  // the desktop. An opaque highlight would be the same colour at both points.
  Check(Highlighted(c[kFillOnWindow]) && Lighter(c[kFillOnWindow], c[kFill]),
        "the dragged window shows through the translucent highlight",
        At(points[kFillOnWindow], c[kFillOnWindow]) + " vs " + At(points[kFill], c[kFill]));
}

// The picture after the drop: the overlay's pixels are gone, the desktop and the window remain.
void CheckDropPicture(const Probes& probes) {
  const std::string& shot = GetPaths().screenshot;
  if (shot.empty() || GetPaths().capture_script.empty()) return;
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

struct Events {
  HANDLE ready, go, done, stop;
  std::wstring names[4];
};

bool MakeEvents(Events* e) {
  const std::wstring base = L"tools_check_drag_" + std::to_wstring(GetCurrentProcessId()) + L"_";
  const wchar_t* kinds[] = {L"ready", L"go", L"done", L"stop"};
  HANDLE* handles[] = {&e->ready, &e->go, &e->done, &e->stop};
  for (int i = 0; i < 4; ++i) {
    e->names[i] = base + kinds[i];
    // "go" resets itself: the child runs its script once per signal.
    *handles[i] = CreateEventW(nullptr, i != 1, FALSE, e->names[i].c_str());
    if (*handles[i] == nullptr) return false;
  }
  return true;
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

  Events events{};
  if (!Check(MakeEvents(&events), "events for drag_child.exe")) return;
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
  std::vector<std::wstring> args = {L"tools",        events.names[0], events.names[1],
                                    events.names[2], events.names[3], std::to_wstring(kStepMs)};
  args.insert(args.end(), script.begin(), script.end());
  Running child;
  if (!Check(StartTool(L"drag_child.exe", args, &child), "drag_child.exe starts")) return;
  const DWORD child_id = child.id;
  Probes probes;
  bool pictured = false;
  if (Check(WaitForSingleObject(events.ready, 10000) == WAIT_OBJECT_0,
            "drag_child.exe opens its window")) {
    SetEvent(events.go);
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
      HWND dragged = FindProcessWindow(kDragClass, child_id);
      RECT window{};
      GetWindowRect(dragged, &window);
      probes = MakeProbes(ZoneRect(1), ZoneRect(2), window);
      CheckDragPicture(probes, ZoneRect(2), window);
      pictured = true;
    }
    Check(WaitForSingleObject(events.done, kDragDoneMs) == WAIT_OBJECT_0,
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
    if (pictured) CheckDropPicture(probes);
  }
  SetEvent(events.stop);
  DWORD child_exit = 0;
  WaitTool(child, kExitMs, &child_exit);
  for (HANDLE h : {events.ready, events.go, events.done, events.stop}) CloseHandle(h);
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

const wine_host::GroupRegistration kZonaraHost(
    "zonara_host", "zonara-host.exe during a scripted drag, with a picture", RunZonaraHostGroup);


// ---- the tour: the demo's animation ----

// Group "zonara_host_tour", for the demo on two displays: slot 0 with template 8 (four
// quadrants), slot 1 with template 3 (three columns). The child drags its window through three
// zones of each; at every stop the group takes a picture (frame-NN.png in --frames), checks that
// the zone reported is the one the geometry gives and that it is highlighted, and at the end one
// picture after the drop. The demo makes the animation of the README from these frames.
constexpr int32_t kTourTemplates[2] = {8, 3};
constexpr RECT kTourWork[2] = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
struct TourStop {
  int slot;
  POINT cursor;
};
constexpr TourStop kTourStops[] = {{0, {700, 300}},  {0, {1400, 300}}, {0, {1400, 700}},
                                   {1, {2300, 400}}, {1, {2880, 400}}, {1, {3450, 400}}};
constexpr int kTourHoldMs = 2400;  // at each stop: the code, the overlay, then the picture
constexpr int kTourSteps = 4;      // cursor steps from one stop to the next

zonara::SlotGeometry TourSlot(int slot) {
  const RECT& w = kTourWork[slot];
  return zonara::SlotGeometry{plat::Rect{w.left, w.top, w.right, w.bottom}, kTourTemplates[slot],
                              0, 0, true};
}

// The code the tracker reports with the cursor at the stop: slot, template, the geometry's zone.
std::string TourCode(const TourStop& stop, RECT* zone_rect) {
  const plat::Rect no_custom[4] = {};
  const zonara::SlotGeometry slot = TourSlot(stop.slot);
  const int32_t zone = zonara::HitTestZone(slot, no_custom, stop.cursor.x, stop.cursor.y,
                                           zonara::Purpose::kHover);
  zonara::DropBox b{};
  zonara::DropRect(slot, no_custom, zone, &b);
  *zone_rect = RECT{b.x, b.y, b.x + b.width, b.y + b.height};
  return std::to_string(stop.slot) + std::to_string(slot.template_id) + std::to_string(zone);
}

std::string FramePath(int index) {
  return Format("%s/frame-%02d.png", GetPaths().frames.c_str(), index);
}

// The zone's corner farthest from the cursor: the dragged window hangs from the cursor.
POINT FarCorner(const RECT& zone, const POINT& cursor) {
  const LONG x = cursor.x - zone.left < zone.right - cursor.x ? zone.right - 40 : zone.left + 40;
  const LONG y = cursor.y - zone.top < zone.bottom - cursor.y ? zone.bottom - 40 : zone.top + 40;
  return POINT{x, y};
}

void RunTour(const std::wstring& log_path) {
  Events events{};
  if (!Check(MakeEvents(&events), "events for drag_child.exe")) return;
  std::vector<std::wstring> script = {L"caption", L"by:30,20"};
  POINT from{130, 120};
  for (const TourStop& stop : kTourStops) {
    for (int i = 1; i <= kTourSteps; ++i) {
      const LONG x = from.x + (stop.cursor.x - from.x) * i / kTourSteps;
      const LONG y = from.y + (stop.cursor.y - from.y) * i / kTourSteps;
      script.push_back(Wide(Format("to:%ld,%ld", x, y)));
    }
    for (int t = 0; t < kTourHoldMs; t += kStepMs) {
      const LONG d = t / kStepMs % 2 ? 0 : 4;
      script.push_back(Wide(Format("to:%ld,%ld", stop.cursor.x + d, stop.cursor.y + d)));
    }
    from = stop.cursor;
  }
  for (const wchar_t* tail : {L"up", L"waitexit", L"sleep:300"}) script.push_back(tail);
  std::vector<std::wstring> args = {L"tour",          events.names[0], events.names[1],
                                    events.names[2], events.names[3], std::to_wstring(kStepMs)};
  args.insert(args.end(), script.begin(), script.end());
  Running child;
  if (!Check(StartTool(L"drag_child.exe", args, &child), "drag_child.exe starts")) return;
  int frame = 0;
  std::string failure;
  std::vector<Rgb> c;
  if (Check(WaitForSingleObject(events.ready, 10000) == WAIT_OBJECT_0,
            "drag_child.exe opens its window")) {
    Sleep(kSettleMs);
    Check(TakeShot(FramePath(frame++), {}, &c, &failure), "a picture before the drag", failure);
    SetEvent(events.go);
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
      if (!Check(reached, "the host logs " + code + " with the cursor at " +
                              Format("%ld,%ld", stop.cursor.x, stop.cursor.y), log))
        break;
      Sleep(kSettleMs);
      const POINT probe = FarCorner(zone, stop.cursor);
      const std::string png = FramePath(frame++);
      const bool taken = TakeShot(png, {probe}, &c, &failure);
      Check(taken && Highlighted(c[0]), "picture " + png + " shows zone " + code + " highlighted",
            taken ? At(probe, c[0]) : failure);
    }
    Check(WaitForSingleObject(events.done, kDragDoneMs) == WAIT_OBJECT_0,
          "drag_child.exe plays its script");
    std::string log;
    Check(WaitLog(log_path, 5000,
                  [](const std::string& l) {
                    const std::vector<std::string> m = Messages(l);
                    return !m.empty() && m.back() == kEndOfDrag;
                  },
                  &log),
          "the host logs 000 at the drop", log);
    Sleep(kSettleMs);
    Check(TakeShot(FramePath(frame++), {}, &c, &failure), "a picture after the drop", failure);
  }
  SetEvent(events.stop);
  DWORD child_exit = 0;
  WaitTool(child, kExitMs, &child_exit);
  for (HANDLE h : {events.ready, events.go, events.done, events.stop}) CloseHandle(h);
}

void RunZonaraHostTourGroup(const wine_host::Options&) {
  if (GetPaths().frames.empty()) {
    wine_host::Check(false, "zonara_host_tour", "give --frames DIR");
    return;
  }
  const std::wstring log_path = TempPath(L"zonara_host_tour.log");
  Running host;
  if (!Check(StartTool(L"zonara-host.exe",
                       {L"--template", Wide(Format("0=%d", kTourTemplates[0])), L"--template",
                        Wide(Format("1=%d", kTourTemplates[1])), L"--log", log_path,
                        L"--exit-after-ms", L"90000"},
                       &host),
             "zonara-host.exe starts"))
    return;
  std::string log;
  const bool ready = WaitLog(
      log_path, kStartMs,
      [](const std::string& l) { return Contains(l, "# ready\n") || Contains(l, "# exit"); }, &log);
  if (Check(ready && Contains(log, "# ready\n") &&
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
