// What the zonara-host groups share: zonara-host.exe's log and windows, the events that drive
// drag_child.exe, and pictures of the X display read through x_capture.sh.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "tools_check.h"

namespace tools_check {

constexpr wchar_t kStatusClass[] = L"ZonaraHostStatus";    // as in status_window.cpp
constexpr wchar_t kOverlayClass[] = L"ZonaraHostOverlay";  // as in overlay.cpp
constexpr wchar_t kDragClass[] = L"drag_child_window";     // as in drag_child.cpp
constexpr DWORD kStartMs = 15000;     // the host registers, enables and writes "# ready"
constexpr DWORD kZoneMs = 15000;      // the drag reaches the zone
constexpr DWORD kShotMs = 15000;      // xwd and convert
constexpr DWORD kDragDoneMs = 30000;  // the rest of the child's script
constexpr DWORD kExitMs = 10000;
constexpr DWORD kSettleMs = 400;  // X draws the overlay after the host has logged the code
// Pause after each input step of the child. Shorter steps let Wine's X11 driver hand back a stale
// pointer position after a later one, and the cursor jumps back for a moment.
constexpr int kStepMs = 150;
constexpr const char* kEndOfDrag = "000";

// The messages of a log: lines "YYYY-MM-DD HH:MM:SS.mmm TEXT"; "# " lines are the host's notes.
std::vector<std::string> Messages(const std::string& log);
int IndexOf(const std::vector<std::string>& messages, const std::string& text, int from = 0);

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

HWND FindProcessWindow(const wchar_t* window_class, DWORD process_id);

// The named events of drag_child.exe's command line: ready, go (auto-reset: one run of the
// script per signal), done, stop.
// drag_child.exe's events: ready, go (resets itself: one script run per signal), done, stop.
bool MakeDragEvents(wintools::Handshake& events);

struct Rgb {
  int r = -1, g = -1, b = -1;
};

// Takes a picture of the X display as `png` (a Unix path) and reads the points of it; false,
// with a reason, when either step failed.
bool TakeShot(const std::string& png, const std::vector<POINT>& points, std::vector<Rgb>* pixels,
              std::string* failure);

// The highlight is a strong blue (40, 120, 230) drawn translucent over what lies below: blue
// dominates wherever it is, over the grey desktop as over the white window.
bool Highlighted(const Rgb& c);
// A white outline at the overlay's opacity over what lies below, against the same without it.
bool Lighter(const Rgb& outline, const Rgb& beside);
bool Same(const Rgb& a, const Rgb& b);         // within a few steps per channel
std::string At(const POINT& p, const Rgb& c);  // "(r, g, b) at x,y"
bool Inside(const RECT& r, const POINT& p);

}  // namespace tools_check
