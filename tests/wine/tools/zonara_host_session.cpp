// Helpers of the zonara-host groups (see zonara_host_session.h).
#include "zonara_host_session.h"

#include <cstdio>
#include <cstdlib>

#include "check.h"

namespace tools_check {

using wine_host::Format;

// Drops the first 24 characters of a line, the 23 of the timestamp and a space. Lines of 24
// characters or fewer are skipped, so no message is empty. A last line without its newline is
// taken as it stands, so a log read in mid-write can end in a shortened message.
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

// Matches whole messages only. A negative from becomes a huge size_t, so the loop ends at once
// with -1.
int IndexOf(const std::vector<std::string>& messages, const std::string& text, int from) {
  for (size_t i = static_cast<size_t>(from); i < messages.size(); ++i) {
    if (messages[i] == text) return static_cast<int>(i);
  }
  return -1;
}

namespace {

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
    // Ends the enumeration at the first match. EnumWindows then returns FALSE too, so
    // FindProcessWindow goes by found and not by that result.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND FindProcessWindow(const wchar_t* window_class, DWORD process_id) {
  WindowSearch search{window_class, process_id, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

namespace {

bool WaitFile(const std::wstring& path, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!FileExists(path) && !FileExists(path + L".failed")) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    if (GetTickCount() - start > timeout_ms) return false;
    Sleep(50);
  }
  return FileExists(path);
}

// Reads pixels of the picture through x_capture.sh, all in one pass; the answer is written beside
// the picture (a folder both sides reach by the same path).
bool Pixels(const std::string& png, const std::vector<POINT>& points, std::vector<Rgb>* out) {
  const std::string result = png + ".pixels.txt";  // named after the picture: never shared
  const std::wstring result_path = wintools::WindowsPath(Widen(result));
  // Leftovers of an earlier run would satisfy WaitFile at once and pass old colours off as new.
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
    // %n is not counted in the result, so 3 means a whole colour. For "40 120 230" and its newline
    // used is 11, which moves at to the next point's line.
    if (std::sscanf(text.c_str() + at, "%d %d %d\n%n", &c.r, &c.g, &c.b, &used) != 3) return false;
    at += static_cast<size_t>(used);
    out->push_back(c);
  }
  return true;
}

int Brightness(const Rgb& c) { return c.r + c.g + c.b; }
std::string Text(const Rgb& c) { return Format("(%d, %d, %d)", c.r, c.g, c.b); }

}  // namespace

bool TakeShot(const std::string& png, const std::vector<POINT>& points, std::vector<Rgb>* pixels,
              std::string* failure) {
  const std::wstring png_path = wintools::WindowsPath(Widen(png));
  DeleteFileW(png_path.c_str());
  DeleteFileW((png_path + L".failed").c_str());
  const bool started = StartUnix({"/bin/sh", GetPaths().capture_script, "shot", png});
  if (!started || !WaitFile(png_path, kShotMs)) {
    *failure = started ? ReadFileText(png_path + L".failed") : "could not start /bin/sh";
    return false;
  }
  // With no points the vector keeps what it held.
  if (!points.empty() && !Pixels(png, points, pixels)) {
    *failure = "the picture's pixels could not be read";
    return false;
  }
  return true;
}

// Half blended over white the blue is about (147, 187, 242) and passes, since 242 is at least 187
// and 217; a grey fails because its channels are equal.
bool Highlighted(const Rgb& c) { return c.b >= 150 && c.b >= c.r + 40 && c.b >= c.g + 30; }
// The sums must differ by 90, on average 30 a channel: (130, 130, 130) just passes beside (100,
// 100, 100).
bool Lighter(const Rgb& outline, const Rgb& beside) {
  return Brightness(outline) >= Brightness(beside) + 90;
}
bool Same(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

std::string At(const POINT& p, const Rgb& c) {
  return Format("%s at %ld,%ld", Text(c).c_str(), p.x, p.y);
}

// Right and bottom are outside, so of two rectangles that meet at x = 1920 only the right one
// holds that point.
bool Inside(const RECT& r, const POINT& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool MakeDragEvents(wintools::Handshake& events) {
  // Callers pick events and names by this order: index 1 is go, index 3 is stop.
  return events.Create(L"tools_check_drag",
                       {{L"ready", true}, {L"go", false}, {L"done", true}, {L"stop", true}});
}

}  // namespace tools_check
