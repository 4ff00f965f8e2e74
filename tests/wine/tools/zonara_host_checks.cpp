// Group "zonara_host": zonara-host.exe with the real Zonara_API.dll while drag_child.exe plays the
// user: it drags its window with SendInput into the right zone of template 1 (first split shifted
// by 200 pixels), holds it there while this group photographs the X display, drops it, then presses
// left Shift + S. The host's log, its windows and the picture must show the zone and its end.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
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
constexpr DWORD kSettleMs = 400;  // X draws the highlight after the host has logged the code
constexpr int kShotAttempts = 4;
constexpr DWORD kShotRetryMs = 500;
// Pause after each input step of the child. Shorter steps let Wine's X11 driver hand back a stale
// pointer position after a later one, and the cursor jumps back for a moment.
constexpr int kStepMs = 150;

// Slot 0 of the single 1920 x 1080 display, template 1 with its split 200 pixels right: zone 2
// is x 1160 to 1920 at full height; the cursor stops at 1400, 500.
constexpr RECT kZone2{1160, 0, 1920, 1080};
constexpr const char* kZoneCode = "012";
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

// Reads one pixel of the picture through x_capture.sh; the answer is written beside the picture
// (a folder both sides reach by the same path).
bool Pixel(const std::string& png, int x, int y, Rgb* out) {
  // Named after the picture, so runs with pictures of their own never share it.
  const std::string result = png + ".pixel_" + std::to_string(x) + "_" + std::to_string(y) + ".txt";
  const std::wstring result_path = WindowsPath(result);
  DeleteFileW(result_path.c_str());
  DeleteFileW((result_path + L".failed").c_str());
  if (!StartUnix({"/bin/sh", GetPaths().capture_script, "pixel", png, std::to_string(x),
                  std::to_string(y), result})) {
    return false;
  }
  if (!WaitFile(result_path, kShotMs)) return false;
  const std::string text = ReadFileText(result_path);
  DeleteFileW(result_path.c_str());
  return std::sscanf(text.c_str(), "%d %d %d", &out->r, &out->g, &out->b) == 3;
}

// The highlight colour is a strong blue (40, 120, 230), drawn translucent over whatever lies
// below; X without a compositor may show it opaque. Either way blue dominates.
bool Highlighted(const Rgb& c) { return c.b >= 150 && c.b >= c.r + 80 && c.b >= c.g + 40; }

std::string Text(const Rgb& c) { return Format("(%d, %d, %d)", c.r, c.g, c.b); }

// Takes a picture of the X display and reads three of its pixels; false when either step failed.
bool TakeShot(const std::string& png, std::string* failure, Rgb* inside, Rgb* also_inside,
              Rgb* outside) {
  const std::wstring png_path = WindowsPath(png);
  DeleteFileW(png_path.c_str());
  DeleteFileW((png_path + L".failed").c_str());
  const bool started = StartUnix({"/bin/sh", GetPaths().capture_script, "shot", png});
  if (!started || !WaitFile(png_path, kShotMs)) {
    *failure = started ? ReadFileText(png_path + L".failed") : "could not start /bin/sh";
    return false;
  }
  if (!Pixel(png, 1800, 1000, inside) || !Pixel(png, 1200, 100, also_inside) ||
      !Pixel(png, 1050, 600, outside)) {
    *failure = "the picture's pixels could not be read";
    return false;
  }
  return true;
}

void CheckScreenshot() {
  const std::string& png = GetPaths().screenshot;
  if (png.empty() || GetPaths().capture_script.empty()) {
    wine_host::Skip("picture of the highlight", "no --screenshot or --capture-script given");
    return;
  }
  // X draws the layered window some time after it was shown: a few pictures, a moment apart,
  // until one shows the highlight (the child holds the window in the zone meanwhile).
  Rgb inside, also_inside, outside;
  std::string failure;
  bool taken = false;
  for (int attempt = 0; attempt < kShotAttempts; ++attempt) {
    if (attempt > 0) Sleep(kShotRetryMs);
    taken = TakeShot(png, &failure, &inside, &also_inside, &outside);
    if (taken && Highlighted(inside) && Highlighted(also_inside)) break;
  }
  if (!Check(taken, "xwd takes a picture of the X display while the highlight is shown", failure))
    return;
  Note("picture of the highlight: " + png);
  Check(Highlighted(inside) && Highlighted(also_inside),
        "the picture shows the highlight over zone 2 (x 1160 to 1920)",
        "pixels " + Text(inside) + " at 1800,1000 and " + Text(also_inside) + " at 1200,100");
  Check(!Highlighted(outside), "the picture shows no highlight left of the shifted split",
        "pixel " + Text(outside) + " at 1050,600");
}

void CheckOverlay(HWND overlay, bool shown, const std::string& when) {
  RECT r{};
  GetWindowRect(overlay, &r);
  if (shown) {
    Check(IsWindowVisible(overlay) && wine_host::SameRect(r, kZone2),
          "the highlight window covers zone 2 " + when,
          Format("visible %d, rectangle %s", IsWindowVisible(overlay),
                 wine_host::ToString(r).c_str()));
  } else {
    Check(!IsWindowVisible(overlay), "the highlight window is hidden " + when);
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
             "zonara-host has its status and highlight windows"))
    return;
  const LONG ex = GetWindowLongW(overlay, GWL_EXSTYLE);
  const LONG wanted = WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Check((ex & wanted) == wanted,
        "the highlight window is layered, click-through, topmost, no-activate",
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
      CheckOverlay(overlay, true, "while the window is over it");
      CheckScreenshot();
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

}  // namespace
}  // namespace tools_check
