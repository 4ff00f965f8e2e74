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
//      the display layout changes (WM_DISPLAYCHANGE below).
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
// Threads: the callback is called on three threads: the library's tracker thread (zone codes),
// the thread that enabled layouts ("000") and the thread that installed the input hooks ("HKEY",
// "ESC", "mouseclick"). Here the last two are the UI thread, but a host must not count on that.
// So the callback only copies the text into a heap message and posts it to the UI window; it
// never waits and never touches a window itself. The UI thread does everything else.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app_history.h"
#include "common/owners.h"
#include "common/text.h"
#include "zonara_api.h"
#include "zone_code.h"

namespace {

// ---- constants ----

constexpr int kSlotCount = 10;         // slots 0..9
constexpr int kCustomRows = 4;         // vemo_set_CustomizeTemplate rows 0..3
constexpr int kFreeRectTemplate = 14;  // template of the four free rectangles
constexpr int kMaxTemplate = 14;
constexpr UINT kMsgLibraryText = WM_APP + 1;  // lParam: LibraryMessage*, owned by the receiver
constexpr UINT_PTR kExitTimer = 1;
// New windows are seen through EVENT_OBJECT_SHOW where the system raises it, and by a look at the
// top-level windows this often in any case (some systems raise no such event).
constexpr UINT_PTR kNewWindowTimer = 2;
constexpr UINT kNewWindowPollMs = 250;
// Hotkeys, all with Win+Ctrl+Alt.
constexpr int kHotkeyNext = 1, kHotkeyPrevious = 2,
              kHotkeyZone1 = 3;  // zone N: kHotkeyZone1 + N - 1
constexpr int kHotkeyZones = 4;
constexpr UINT kHotkeyModifiers = MOD_WIN | MOD_CONTROL | MOD_ALT;
// The overlay is one layered window per display with one opacity for all it draws; its window
// region holds only the outlines, the number badges and the reported zone, so nothing else of the
// display is covered.
constexpr BYTE kOverlayAlpha = 120;  // 0..255: translucent, the dragged window shows through
constexpr COLORREF kHighlightColor = RGB(40, 120, 230);
constexpr COLORREF kOutlineColor = RGB(255, 255, 255);
constexpr COLORREF kBadgeColor = RGB(20, 30, 50);
constexpr COLORREF kNumberColor = RGB(255, 255, 255);
constexpr int kOutlinePx = 2;  // drawn inside the zone, on its edges
constexpr int kBadgePx = 64;   // the square behind a zone's number, at the zone's centre
constexpr int kNumberPx = 44;  // font height of the number
constexpr int kStatusWidth = 420, kStatusHeight = 150;  // small, in the top-left corner
constexpr int kStatusLines = 200;  // the status list keeps the newest lines only
constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

constexpr wchar_t kStatusClass[] = L"ZonaraHostStatus";
constexpr wchar_t kOverlayClass[] = L"ZonaraHostOverlay";

constexpr wchar_t kUsage[] =
    L"usage: zonara-host.exe [--template SLOT=ID]... [--shift1 SLOT=PX]... [--shift2 SLOT=PX]...\n"
    L"                       [--custom ROW=X,Y,W,H]... [--history FILE | --no-history]\n"
    L"                       [--log FILE] [--exit-after-ms N]\n"
    L"\n"
    L"Registers every display under slot 0, 1, ... in the order Windows lists them, enables\n"
    L"layouts and highlights the zone under the cursor while a window is dragged.\n"
    L"Win+Ctrl+Alt+Right / Left: the foreground window into the next / previous zone of its\n"
    L"display; Win+Ctrl+Alt+1..4: into that zone. A new window of an application goes into the\n"
    L"zone a window of it was last dropped or snapped into.\n"
    L"  --template SLOT=ID    template 0..13 for the slot; 14 uses the free rectangles\n"
    L"  --shift1 SLOT=PX      move the template's first split by PX pixels (after --template)\n"
    L"  --shift2 SLOT=PX      the same for the second split\n"
    L"  --custom ROW=X,Y,W,H  free rectangle ROW (0..3), virtual-screen pixels, shared by all "
    L"slots\n"
    L"  --history FILE        the app-zone history (default %LOCALAPPDATA%\\zonara-host\\"
    L"history.json)\n"
    L"  --no-history          keep no history and move no new windows\n"
    L"  --log FILE            append every message of the library, with a timestamp\n"
    L"  --exit-after-ms N     tear down and exit after N milliseconds (scripted runs)\n";

// ---- the message that crosses from the callback's thread to the UI thread ----

// Fixed size, so the callback makes exactly one allocation and cannot throw. The longest message
// is "mouseclick"; zone codes are three to five digits.
struct LibraryMessage {
  SYSTEMTIME received;  // taken in the callback: the log shows arrival, not processing, time
  bool null_text;       // Zonara_SetAppNameCallback before any message sends a null pointer
  wchar_t text[32];
};

// The window the callback posts to. Written by the UI thread before the callback is registered
// and cleared before teardown; read by whichever thread the library calls the callback on.
std::atomic<HWND> g_post_target{nullptr};

// The host's callback. Runs on the tracker thread, the enabling thread or the hook thread:
// copy, post, return. No lock, no wait, no window call besides PostMessage.
int32_t ZONARA_CALL OnLibraryMessage(const zonara_char16* text) noexcept {
  HWND target = g_post_target.load(std::memory_order_acquire);
  if (target == nullptr) return 0;
  LibraryMessage* message = new (std::nothrow) LibraryMessage{};
  if (message == nullptr) return 0;  // out of memory: drop the message rather than fail the drag
  GetLocalTime(&message->received);
  message->null_text = text == nullptr;
  if (text != nullptr) {
    wcsncpy(message->text, text, std::size(message->text) - 1);
  }
  // PostMessage queues and returns at once. If the window is gone, nobody will free the message.
  if (!PostMessageW(target, kMsgLibraryText, 0, reinterpret_cast<LPARAM>(message))) delete message;
  return 0;
}

// ---- command line ----

struct SlotValue {
  int slot;
  int value;
};

struct CustomRow {
  int row;
  int x, y, width, height;
};

struct Options {
  std::vector<SlotValue> templates, shifts_1, shifts_2;
  std::vector<CustomRow> customs;
  std::wstring log_path;
  std::wstring history_path;  // empty: the default
  bool no_history = false;
  DWORD exit_after_ms = 0;  // 0: run until closed
  bool help = false;
};

bool ParseInt(const std::wstring& text, long low, long high, int* out) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  errno = 0;
  long value = std::wcstol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != L'\0' || value < low || value > high)
    return false;
  *out = static_cast<int>(value);
  return true;
}

bool ParseSlotValue(const std::wstring& text, long low, long high, SlotValue* out) {
  const size_t eq = text.find(L'=');
  return eq != std::wstring::npos && ParseInt(text.substr(0, eq), 0, kSlotCount - 1, &out->slot) &&
         ParseInt(text.substr(eq + 1), low, high, &out->value);
}

bool ParseCustom(const std::wstring& text, CustomRow* out) {
  const size_t eq = text.find(L'=');
  if (eq == std::wstring::npos || !ParseInt(text.substr(0, eq), 0, kCustomRows - 1, &out->row)) {
    return false;
  }
  int* fields[] = {&out->x, &out->y, &out->width, &out->height};
  size_t start = eq + 1;
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(L',', start) : text.size();
    if (comma == std::wstring::npos) return false;
    if (!ParseInt(text.substr(start, comma - start), INT32_MIN, INT32_MAX, fields[i])) return false;
    start = comma + 1;
  }
  return true;
}

// Returns an error text, empty when the command line is fine.
std::wstring ParseOptions(int argc, wchar_t** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--help" || arg == L"-h") {
      options->help = true;
      continue;
    }
    if (arg == L"--no-history") {
      options->no_history = true;
      continue;
    }
    if (arg != L"--template" && arg != L"--shift1" && arg != L"--shift2" && arg != L"--custom" &&
        arg != L"--log" && arg != L"--history" && arg != L"--exit-after-ms") {
      return L"unknown option " + arg;
    }
    if (i + 1 >= argc) return L"option " + arg + L" needs a value";
    const std::wstring value = argv[++i];
    SlotValue sv{};
    CustomRow row{};
    int number = 0;
    if (arg == L"--template") {
      if (!ParseSlotValue(value, 0, kMaxTemplate, &sv))
        return L"--template takes SLOT=ID (SLOT 0..9, ID 0..14)";
      options->templates.push_back(sv);
    } else if (arg == L"--shift1" || arg == L"--shift2") {
      if (!ParseSlotValue(value, INT32_MIN, INT32_MAX, &sv))
        return arg + L" takes SLOT=PIXELS (SLOT 0..9)";
      (arg == L"--shift1" ? options->shifts_1 : options->shifts_2).push_back(sv);
    } else if (arg == L"--custom") {
      if (!ParseCustom(value, &row)) return L"--custom takes ROW=X,Y,WIDTH,HEIGHT with ROW 0..3";
      options->customs.push_back(row);
    } else if (arg == L"--log") {
      options->log_path = value;
    } else if (arg == L"--history") {
      options->history_path = value;
    } else {
      if (!ParseInt(value, 1, INT32_MAX, &number))
        return L"--exit-after-ms takes a positive number";
      options->exit_after_ms = static_cast<DWORD>(number);
    }
  }
  if (options->no_history && !options->history_path.empty())
    return L"--history and --no-history exclude each other";
  return {};
}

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

// ---- the host's state (UI thread only) ----

struct Display {
  std::wstring name;
  RECT work;
};

// What the overlays show: nothing between drags; during one, the zone of the latest code.
struct DragView {
  bool on = false;
  int slot = -1;  // the slot of the reported zone
  int zone = 0;   // 0: in the work area, in no zone
};

struct Host {
  Options options;
  HWND status = nullptr;
  HWND list = nullptr;
  std::vector<HWND> overlays;  // overlays[slot] covers the work area of display `slot`
  DragView view;
  wintools::UniqueKernelHandle log;
  std::vector<Display> displays;  // displays[slot]: which display the host registered there
  bool enabled = false;
  int exit_code = kExitOk;
  // The app-zone history, and the top-level windows already seen (a window is "new" once).
  bool history_on = false;
  std::wstring history_path;
  zonara_host::AppHistory history;
  std::set<HWND> seen_windows;
  wintools::UniqueWinEventHook show_hook;
  bool hotkeys[kHotkeyZone1 + kHotkeyZones] = {};
};

Host g_host;

std::wstring Timestamp(const SYSTEMTIME& t) {
  wchar_t text[32];
  std::swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return text;
}

void AppendLog(const std::wstring& line) {
  if (!g_host.log) return;
  const std::string utf8 = wintools::Narrow(line + L"\r\n");
  // Unbuffered: a script that reads the log while the host runs sees each line at once.
  DWORD written = 0;
  WriteFile(g_host.log.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// Lifecycle notes go to the log as "# ..." lines, apart from the library's messages.
void Note(const std::wstring& text) {
  AppendLog(L"# " + text);
  if (g_host.list != nullptr) {
    SendMessageW(g_host.list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void ShowStatus(const std::wstring& line) {
  if (g_host.list == nullptr) return;
  // Newest first; the list is a child of our own window, so SendMessage here cannot deadlock.
  SendMessageW(g_host.list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  const LRESULT count = SendMessageW(g_host.list, LB_GETCOUNT, 0, 0);
  if (count > kStatusLines) SendMessageW(g_host.list, LB_DELETESTRING, count - 1, 0);
}

std::wstring RectText(const RECT& r) {
  wchar_t text[64];
  std::swprintf(text, std::size(text), L"%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
  return text;
}

// ---- displays and configuration ----

BOOL CALLBACK CollectDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<Display>*>(context)->push_back(
        Display{info.szDevice, info.rcWork});
  }
  return TRUE;
}

void SyncOverlays();

// Slot i is the i-th display Windows enumerates. Called at start and after display changes: the
// library keeps the work area of the registration, not a live one.
void RegisterDisplays() {
  g_host.displays.clear();
  EnumDisplayMonitors(nullptr, nullptr, CollectDisplay, reinterpret_cast<LPARAM>(&g_host.displays));
  if (g_host.displays.size() > kSlotCount) g_host.displays.resize(kSlotCount);
  for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
    init_Zonara(static_cast<int32_t>(slot), g_host.displays[slot].name.c_str());
  }
  SyncOverlays();
}

// Returns an error text, empty on success.
std::wstring ApplyConfiguration() {
  const Options& o = g_host.options;
  std::vector<int> free_rect_slots;
  for (const SlotValue& t : o.templates) {
    if (t.value == kFreeRectTemplate) {
      free_rect_slots.push_back(t.slot);  // set below, together with the rectangles
    } else {
      vemo_set_zonara(t.slot, t.value);  // also means "no shifts" for the slot
    }
  }
  if (!free_rect_slots.empty() && o.customs.empty()) {
    return L"--template SLOT=14 uses the free rectangles: give them with --custom";
  }
  // vemo_set_CustomizeTemplate stores a row and sets a slot's template in one call. The rows are
  // shared by all slots; pass a slot that uses them, or else slot 0 with the template it already
  // has, so that storing a rectangle changes no template.
  const int anchor = free_rect_slots.empty() ? 0 : free_rect_slots.front();
  const int anchor_template =
      free_rect_slots.empty() ? vemo_get_zonara_template(0) : kFreeRectTemplate;
  for (const CustomRow& r : o.customs) {
    vemo_set_CustomizeTemplate(anchor, anchor_template, r.row, r.x, r.y, r.width, r.height);
  }
  for (int slot : free_rect_slots) {
    const CustomRow& r = o.customs.front();
    vemo_set_CustomizeTemplate(slot, kFreeRectTemplate, r.row, r.x, r.y, r.width, r.height);
  }
  // Shifts: each call also records the template as the slot's customised one and makes the
  // shifts count at once on the template the slot uses.
  for (int which = 1; which <= 2; ++which) {
    for (const SlotValue& s : which == 1 ? o.shifts_1 : o.shifts_2) {
      const int32_t t = vemo_get_zonara_template(s.slot);
      if (t < 1 || t > 13) return L"shifts apply to templates 1 to 13: give --template first";
      if (which == 1) {
        vemo_set_Customize_shift_1(s.slot, t, s.value);
      } else {
        vemo_set_Customize_shift_2(s.slot, t, s.value);
      }
    }
  }
  return {};
}

// ---- the highlight ----

// The slot's work area as the library stored it at registration.
RECT WorkArea(int slot) {
  return RECT{vemo_get_WorkingArea_Left(slot), vemo_get_WorkingArea_Top(slot),
              vemo_get_WorkingArea_Right(slot), vemo_get_WorkingArea_Bottom(slot)};
}

// The zones of the slot as the library gives them, in the overlay's client coordinates; zones
// without area (a shift past the next split, a free rectangle never set) are left out.
std::vector<std::pair<int, RECT>> OverlayZones(int slot) {
  std::vector<std::pair<int, RECT>> zones;
  const RECT work = WorkArea(slot);
  const int32_t count = Zonara_GetZoneCount(slot);
  for (int32_t zone = 1; zone <= count; ++zone) {
    ZonaraRect r{};
    if (!Zonara_GetZoneRect(slot, zone, &r) || r.right <= r.left || r.bottom <= r.top) continue;
    zones.push_back({zone, RECT{r.left - work.left, r.top - work.top, r.right - work.left,
                                r.bottom - work.top}});
  }
  return zones;
}

RECT Badge(const RECT& zone) {
  const LONG cx = (zone.left + zone.right) / 2, cy = (zone.top + zone.bottom) / 2;
  return RECT{cx - kBadgePx / 2, cy - kBadgePx / 2, cx + kBadgePx / 2, cy + kBadgePx / 2};
}

bool Reported(int slot, int zone) {
  return g_host.view.on && slot == g_host.view.slot && zone == g_host.view.zone;
}

// The overlay's window region: every zone's outline and badge, and the reported zone whole.
// Everything outside it is not part of the window at all: not drawn, not in the way.
using Region = wintools::UniqueGdiObject<HRGN>;

Region OverlayRegion(int slot) {
  Region region(CreateRectRgn(0, 0, 0, 0));
  for (const auto& [zone, r] : OverlayZones(slot)) {
    const Region outer(CreateRectRgn(r.left, r.top, r.right, r.bottom));
    if (!Reported(slot, zone)) {
      const Region inner(CreateRectRgn(r.left + kOutlinePx, r.top + kOutlinePx,
                                       r.right - kOutlinePx, r.bottom - kOutlinePx));
      CombineRgn(outer.get(), outer.get(), inner.get(), RGN_DIFF);
      const RECT b = Badge(r);
      const Region badge(CreateRectRgn(b.left, b.top, b.right, b.bottom));
      CombineRgn(outer.get(), outer.get(), badge.get(), RGN_OR);
    }
    CombineRgn(region.get(), region.get(), outer.get(), RGN_OR);
  }
  return region;
}

void PaintOverlay(HWND window, HDC dc) {
  const int slot = static_cast<int>(GetWindowLongPtrW(window, GWLP_USERDATA));
  using Brush = wintools::UniqueGdiObject<HBRUSH>;
  const Brush fill(CreateSolidBrush(kHighlightColor));
  const Brush outline(CreateSolidBrush(kOutlineColor));
  const Brush badge(CreateSolidBrush(kBadgeColor));
  const wintools::UniqueGdiObject<HFONT> font(CreateFontW(
      kNumberPx, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
  HGDIOBJ old_font = SelectObject(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kNumberColor);
  for (const auto& [zone, r] : OverlayZones(slot)) {
    if (Reported(slot, zone)) FillRect(dc, &r, fill.get());
    FrameRect(dc, &r, outline.get());
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    FrameRect(dc, &inner, outline.get());  // kOutlinePx = 2 pixels
    RECT b = Badge(r);
    FillRect(dc, &b,
             badge.get());  // in the reported zone too: its number stays readable on the fill
    const std::wstring number = std::to_wstring(zone);
    DrawTextW(dc, number.c_str(), -1, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old_font);  // before the font is deleted
}

void HideOverlays() {
  g_host.view = DragView{};
  for (HWND overlay : g_host.overlays) ShowWindow(overlay, SW_HIDE);
}

// Draws every display's overlay for the latest zone code. Topmost, shown without activation: the
// dragged window must stay the foreground window, because the library's tracker follows it.
void ShowOverlays(const zonara_host::LibraryText& code) {
  const DragView next{true, code.slot, code.zone};
  const bool changed =
      !g_host.view.on || next.slot != g_host.view.slot || next.zone != g_host.view.zone;
  g_host.view = next;
  for (size_t slot = 0; slot < g_host.overlays.size(); ++slot) {
    HWND overlay = g_host.overlays[slot];
    if (changed) {
      Region region = OverlayRegion(static_cast<int>(slot));
      if (SetWindowRgn(overlay, region.get(), FALSE)) region.release();  // the window owns it now
      InvalidateRect(overlay, nullptr, FALSE);
    }
    SetWindowPos(overlay, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(overlay);
  }
}

std::wstring Describe(const zonara_host::LibraryText& code) {
  using zonara_host::MessageKind;
  switch (code.kind) {
    case MessageKind::kDragEnd:
      return L"drag ended";
    case MessageKind::kZone: {
      wchar_t line[96];
      std::swprintf(line, std::size(line), L"slot %d, template %d, zone %d", code.slot,
                    code.template_id, code.zone);
      return line;
    }
    case MessageKind::kShortcut:
      return L"shortcut: left Shift + S";
    case MessageKind::kMouseClick:
      return L"left button pressed";
    case MessageKind::kEscape:
      return L"key released";
    default:
      return L"";
  }
}

void RecordLastDrop();

// One message of the library, now on the UI thread.
void Handle(const LibraryMessage& m) {
  const wchar_t* text = m.null_text ? L"(null)" : m.text;
  // "000" ends the drag (it would also read as slot 0, template 0, zone 0).
  const zonara_host::LibraryText code =
      zonara_host::ParseLibraryText(m.null_text ? nullptr : m.text);
  if (code.kind == zonara_host::MessageKind::kDragEnd) {
    HideOverlays();
    // Posted, so handled after the drop that followed "000" has placed the window.
    RecordLastDrop();
  } else if (code.kind == zonara_host::MessageKind::kZone &&
             static_cast<size_t>(code.slot) < g_host.overlays.size()) {
    ShowOverlays(code);
  }
  // Log after drawing: a script that sees the line can take a picture of the overlays.
  AppendLog(Timestamp(m.received) + L" " + text);
  std::wstring line = Timestamp(m.received).substr(11) + L"  " + text;
  if (std::wstring what = Describe(code); !what.empty()) line += L"  " + what;
  ShowStatus(line);
}

// ---- keyboard snapping and the app-zone history ----

bool OwnWindow(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  return process_id == GetCurrentProcessId();
}

// The slot under which the host registered the display that holds most of the window; -1 when
// that display is not registered.
int SlotOfWindow(HWND window) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return -1;
  for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
    if (g_host.displays[slot].name == info.szDevice) return static_cast<int>(slot);
  }
  return -1;
}

// The full path of the executable of the window's process; empty when it cannot be read.
std::wstring ExecutableOf(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == 0) return {};
  const wintools::UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return {};
  wchar_t path[32768];
  DWORD size = static_cast<DWORD>(std::size(path));
  const bool ok = QueryFullProcessImageNameW(process.get(), 0, path, &size) != 0;
  return ok ? std::wstring(path, size) : std::wstring();
}

bool HasArea(int slot, int zone) {
  ZonaraRect r{};
  return Zonara_GetZoneRect(slot, zone, &r) && r.right > r.left && r.bottom > r.top;
}

std::wstring DefaultHistoryPath() {
  wchar_t base[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(base, length) + L"\\zonara-host\\history.json";
}

// Reads the history file. A missing file is an empty history; a broken one is reported and
// ignored (the next save replaces it).
void LoadHistory() {
  const std::wstring& path = g_host.history_path;
  const wintools::UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                      nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      Note(L"history " + path + L": none yet");
    } else {
      Note(L"history " + path + L" cannot be read (error " + std::to_wstring(error) +
           L"): it is ignored");
    }
    return;
  }
  std::string text;
  LARGE_INTEGER size{};
  bool read = GetFileSizeEx(file.get(), &size) != 0;
  if (read && size.QuadPart <= static_cast<LONGLONG>(zonara_host::kHistoryFileLimit)) {
    text.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    read = text.empty() ||
           (ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr) &&
            got == text.size());
  } else if (read) {
    text.assign(zonara_host::kHistoryFileLimit + 1, ' ');  // refused by its size
  }
  std::string why;
  if (!read) {
    Note(L"history " + path + L" cannot be read: it is ignored");
  } else if (!g_host.history.Load(text, &why)) {
    Note(L"history " + path + L" is broken (" + wintools::Widen(why) +
         L"): it is ignored and replaced at the next save");
  } else {
    Note(L"history " + path + L": " + std::to_wstring(g_host.history.entries().size()) +
         L" applications");
  }
}

// Writes the whole history beside the file and renames it over the file, so that the file is
// always either the old history or the new one, never half of one.
void SaveHistory() {
  const std::wstring& path = g_host.history_path;
  const size_t folder_end = path.find_last_of(L"\\/");
  if (folder_end != std::wstring::npos)
    CreateDirectoryW(path.substr(0, folder_end).c_str(), nullptr);
  const std::wstring temporary = path + L".tmp" + std::to_wstring(GetCurrentProcessId());
  const std::string text = g_host.history.Serialize();
  wintools::UniqueKernelHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  bool ok = file.valid();
  if (ok) {
    DWORD written = 0;
    ok = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size() && FlushFileBuffers(file.get());
    file.reset();  // closed before the rename
    ok = ok && MoveFileExW(temporary.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  if (!ok) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    Note(L"history " + path + L" could not be saved (error " + std::to_wstring(error) + L")");
  }
}

// The application of the window goes into the history with this slot and zone.
void Remember(HWND window, int slot, int zone) {
  if (!g_host.history_on || OwnWindow(window)) return;
  const std::wstring exe = ExecutableOf(window);
  if (exe.empty()) return;
  g_host.history.Remember(wintools::Narrow(exe), slot, zone);
  SaveHistory();
  Note(L"history: " + exe + L" -> slot " + std::to_wstring(slot) + L", zone " +
       std::to_wstring(zone));
}

void RecordLastDrop() {
  void* window = nullptr;
  int32_t slot = 0, zone = 0;
  if (!Zonara_GetLastDrop(&window, &slot, &zone)) return;  // the drop placed nothing
  Note(L"dropped into slot " + std::to_wstring(slot) + L", zone " + std::to_wstring(zone));
  Remember(static_cast<HWND>(window), slot, zone);
}

// The zone the window fills exactly, else the zone under its centre, else 0.
int CurrentZone(HWND window, int slot) {
  RECT w{};
  if (!GetWindowRect(window, &w)) return 0;
  const int32_t count = Zonara_GetZoneCount(slot);
  for (int32_t zone = 1; zone <= count; ++zone) {
    ZonaraRect r{};
    if (Zonara_GetZoneRect(slot, zone, &r) && r.left == w.left && r.top == w.top &&
        r.right == w.right && r.bottom == w.bottom) {
      return zone;
    }
  }
  zonara_char16 code[8];
  if (Zonara_GetZoneCodeAt(w.left + (w.right - w.left) / 2, w.top + (w.bottom - w.top) / 2, code,
                           static_cast<int32_t>(std::size(code))) > 0) {
    const zonara_host::LibraryText at = zonara_host::ParseLibraryText(code);
    if (at.kind == zonara_host::MessageKind::kZone && at.slot == slot) return at.zone;
  }
  return 0;
}

// A hotkey: the foreground window into the next, the previous or the numbered zone of its display.
void Snap(int hotkey) {
  HWND window = GetForegroundWindow();
  if (window == nullptr || OwnWindow(window)) {
    Note(L"snap: no window of another program in the foreground");
    return;
  }
  const int slot = SlotOfWindow(window);
  const int32_t count = slot < 0 ? 0 : Zonara_GetZoneCount(slot);
  if (count == 0) {
    Note(L"snap: the window's display has no zones");
    return;
  }
  int target = 0;
  if (hotkey >= kHotkeyZone1) {
    target = hotkey - kHotkeyZone1 + 1;
  } else {
    // Zones without area are passed over; with no current zone, "next" starts at zone 1 and
    // "previous" at the last.
    const int step = hotkey == kHotkeyNext ? 1 : -1;
    const int current = CurrentZone(window, slot);
    const int start = current != 0 ? current : (step > 0 ? 0 : count + 1);
    for (int i = 1; i <= count && target == 0; ++i) {
      const int zone = ((start - 1 + step * i) % count + count) % count + 1;
      if (HasArea(slot, zone)) target = zone;
    }
  }
  if (target != 0 && Zonara_MoveWindowToZone(window, slot, target)) {
    Note(L"snapped into slot " + std::to_wstring(slot) + L", zone " + std::to_wstring(target));
    Remember(window, slot, target);
  } else {
    Note(L"snap: zone " + std::to_wstring(target) + L" of slot " + std::to_wstring(slot) +
         L" refused the window");
  }
}

// A top-level window the history may act on: shown, unowned, not a tool window, not ours.
bool AppWindow(HWND window) {
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return false;
  if (GetAncestor(window, GA_ROOT) != window) return false;
  if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return false;
  return !OwnWindow(window);
}

// Seen for the first time: if its application is in the history, into its last zone.
void NewWindow(HWND window) {
  if (!g_host.seen_windows.insert(window).second) return;
  const std::wstring exe = ExecutableOf(window);
  const zonara_host::AppZone* entry =
      exe.empty() ? nullptr : g_host.history.Find(wintools::Narrow(exe));
  if (entry == nullptr) return;
  const bool moved = Zonara_MoveWindowToZone(window, entry->slot, entry->zone) != 0;
  Note(L"history: a new window of " + exe + (moved ? L" moved into" : L" could not be moved into") +
       L" slot " + std::to_wstring(entry->slot) + L", zone " + std::to_wstring(entry->zone));
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

// Looks at every top-level window; `act` false only marks what is there (at start).
void LookForNewWindows(bool act) {
  std::vector<HWND> windows;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window : windows) {
    if (!AppWindow(window)) continue;
    if (act) {
      NewWindow(window);
    } else {
      g_host.seen_windows.insert(window);
    }
  }
  for (auto it = g_host.seen_windows.begin(); it != g_host.seen_windows.end();) {
    it = IsWindow(*it) ? std::next(it) : g_host.seen_windows.erase(it);
  }
}

void CALLBACK OnWindowShown(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                            DWORD) {
  if (window != nullptr && object == OBJID_WINDOW && child == CHILDID_SELF && AppWindow(window))
    NewWindow(window);
}

void StartHistory() {
  if (g_host.options.no_history) return;
  g_host.history_path =
      g_host.options.history_path.empty() ? DefaultHistoryPath() : g_host.options.history_path;
  if (g_host.history_path.empty()) {
    Note(L"history: no place for it (LOCALAPPDATA is not set); give --history FILE");
    return;
  }
  g_host.history_on = true;
  LoadHistory();
  LookForNewWindows(false);
  g_host.show_hook.reset(SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr,
                                         OnWindowShown, 0, 0,
                                         WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
  SetTimer(g_host.status, kNewWindowTimer, kNewWindowPollMs, nullptr);
}

void StopHistory() {
  if (!g_host.history_on) return;
  g_host.history_on = false;
  KillTimer(g_host.status, kNewWindowTimer);
  g_host.show_hook.reset();
}

void RegisterHotkeys() {
  std::wstring failed;
  for (int id = kHotkeyNext; id < kHotkeyZone1 + kHotkeyZones; ++id) {
    const UINT key = id == kHotkeyNext       ? VK_RIGHT
                     : id == kHotkeyPrevious ? VK_LEFT
                                             : static_cast<UINT>('1' + id - kHotkeyZone1);
    // MOD_NOREPEAT where the system knows it: a held key snaps once.
    g_host.hotkeys[id] = RegisterHotKey(g_host.status, id, kHotkeyModifiers | MOD_NOREPEAT, key) ||
                         RegisterHotKey(g_host.status, id, kHotkeyModifiers, key);
    if (!g_host.hotkeys[id]) failed += L" " + std::to_wstring(id);
  }
  Note(failed.empty() ? L"hotkeys Win+Ctrl+Alt+Left/Right/1..4 registered"
                      : L"hotkeys taken by another program:" + failed);
}

void UnregisterHotkeys() {
  for (int id = kHotkeyNext; id < kHotkeyZone1 + kHotkeyZones; ++id) {
    if (g_host.hotkeys[id]) UnregisterHotKey(g_host.status, id);
    g_host.hotkeys[id] = false;
  }
}

// ---- setup and teardown ----

bool Enable() {
  // Before the callback: from now on the library may send, from any of its threads.
  g_post_target.store(g_host.status, std::memory_order_release);
  Zonara_SetCallback(OnLibraryMessage);
  // From here on there is something to tear down, even if the hook fails: the tracker thread.
  g_host.enabled = true;
  // Its arguments also set a slot's template; passing slot 0's own keeps the configuration.
  if (!vemo_init_zonara_setting(0, vemo_get_zonara_template(0))) {
    Note(L"vemo_init_zonara_setting could not install the move/size hook");
    return false;
  }
  const bool keyboard = vemo_hotkey_KB_detection() != 0;
  const bool mouse = vemo_Customize_hotkey_Mouse_detection() != 0;
  Note(std::wstring(L"layouts enabled; keyboard hook ") + (keyboard ? L"on" : L"FAILED") +
       L", mouse hook " + (mouse ? L"on" : L"FAILED"));
  RegisterHotkeys();
  StartHistory();
  return true;
}

void Teardown() {
  if (!g_host.enabled) return;  // nothing was enabled, or already torn down
  g_host.enabled = false;
  UnregisterHotkeys();
  StopHistory();
  // First stop posting: a message that still arrives is dropped by the callback.
  g_post_target.store(nullptr, std::memory_order_release);
  // Same thread as the installation: window-event hooks must be removed by their own thread.
  const int32_t result = vemo_unhook_windows_event();
  Note(L"teardown: vemo_unhook_windows_event returned " + std::to_wstring(result));
}

// ---- windows ----

LRESULT CALLBACK OverlayProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // never in the way of the mouse (WS_EX_TRANSPARENT does the same)
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      PaintOverlay(window, dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // outside the region nothing shows; inside, PaintOverlay covers what it shows
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT CALLBACK StatusProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kMsgLibraryText: {
      // Take ownership first, so the message is freed whatever happens below.
      std::unique_ptr<LibraryMessage> m(reinterpret_cast<LibraryMessage*>(lparam));
      Handle(*m);
      return 0;
    }
    case WM_SIZE:
      if (g_host.list != nullptr)
        MoveWindow(g_host.list, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_DISPLAYCHANGE:
      RegisterDisplays();
      Note(L"displays changed: registered again");
      return 0;
    case WM_SETTINGCHANGE:
      if (wparam == SPI_SETWORKAREA) {
        RegisterDisplays();
        Note(L"work area changed: registered again");
      }
      return 0;
    case WM_TIMER:
      if (wparam == kExitTimer) {
        KillTimer(window, kExitTimer);
        PostMessageW(window, WM_CLOSE, 0, 0);
      } else if (wparam == kNewWindowTimer && g_host.history_on) {
        LookForNewWindows(true);
      }
      return 0;
    case WM_HOTKEY:
      Snap(static_cast<int>(wparam));
      return 0;
    case WM_CLOSE:
      Teardown();  // while the window still exists, on the thread that installed the hooks
      for (HWND overlay : g_host.overlays) DestroyWindow(overlay);
      g_host.overlays.clear();
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(g_host.exit_code);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// One overlay per registered display, over its work area, hidden until a drag.
// Layered: translucent. Transparent: clicks and drags pass through to what lies below.
// Topmost: above the dragged window. No-activate and tool window: never the foreground window,
// never on the taskbar.
void SyncOverlays() {
  HideOverlays();
  while (g_host.overlays.size() > g_host.displays.size()) {
    DestroyWindow(g_host.overlays.back());
    g_host.overlays.pop_back();
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  while (g_host.overlays.size() < g_host.displays.size()) {
    HWND overlay = CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
        kOverlayClass, L"zonara-host zones", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
        nullptr);
    if (overlay == nullptr) break;  // that display shows no zones; the rest still do
    SetLayeredWindowAttributes(overlay, 0, kOverlayAlpha, LWA_ALPHA);
    g_host.overlays.push_back(overlay);
  }
  for (size_t slot = 0; slot < g_host.overlays.size(); ++slot) {
    const RECT s = WorkArea(static_cast<int>(slot));
    SetWindowLongPtrW(g_host.overlays[slot], GWLP_USERDATA, static_cast<LONG_PTR>(slot));
    SetWindowPos(g_host.overlays[slot], HWND_TOPMOST, s.left, s.top, s.right - s.left,
                 s.bottom - s.top, SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
}

bool CreateWindows(HINSTANCE instance) {
  WNDCLASSEXW status_class{};
  status_class.cbSize = sizeof status_class;
  status_class.lpfnWndProc = StatusProc;
  status_class.hInstance = instance;
  status_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  status_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  status_class.lpszClassName = kStatusClass;
  WNDCLASSEXW overlay_class = status_class;
  overlay_class.lpfnWndProc = OverlayProc;
  overlay_class.hbrBackground = nullptr;
  overlay_class.lpszClassName = kOverlayClass;
  if (!RegisterClassExW(&status_class) || !RegisterClassExW(&overlay_class)) return false;

  g_host.status = CreateWindowExW(0, kStatusClass, L"zonara-host", WS_OVERLAPPEDWINDOW, 20, 20,
                                  kStatusWidth, kStatusHeight, nullptr, nullptr, instance, nullptr);
  if (g_host.status == nullptr) return false;
  g_host.list =
      CreateWindowExW(0, L"LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOSEL, 0, 0,
                      0, 0, g_host.status, nullptr, instance, nullptr);
  if (g_host.list == nullptr) return false;
  RECT client;
  GetClientRect(g_host.status, &client);
  MoveWindow(g_host.list, 0, 0, client.right, client.bottom, FALSE);
  // Shown without activation, so that the window the user works with keeps the foreground.
  ShowWindow(g_host.status, SW_SHOWNOACTIVATE);
  return true;
}

// Frees the messages that were posted but never handled (they arrived after the window was gone).
void DrainPostedMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, kMsgLibraryText, kMsgLibraryText, PM_REMOVE)) {
    delete reinterpret_cast<LibraryMessage*>(message.lParam);
  }
}

int RunHost(HINSTANCE instance) {
  Options& o = g_host.options;
  if (!o.log_path.empty()) {
    g_host.log.reset(CreateFileW(o.log_path.c_str(), FILE_APPEND_DATA,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!g_host.log) {
      Report(L"zonara-host: cannot open the log " + o.log_path + L"\n", STD_ERROR_HANDLE);
      return kExitUsage;
    }
  }
  if (!CreateWindows(instance)) {
    Report(L"zonara-host: cannot create its windows\n", STD_ERROR_HANDLE);
    return kExitFailed;
  }
  Note(L"zonara-host started");

  RegisterDisplays();
  if (g_host.displays.empty()) {
    Note(L"no display to register");
    Report(L"zonara-host: the desktop reports no display\n", STD_ERROR_HANDLE);
    g_host.exit_code = kExitFailed;
    DestroyWindow(g_host.status);
  } else if (std::wstring error = ApplyConfiguration(); !error.empty()) {
    Report(L"zonara-host: " + error + L"\n", STD_ERROR_HANDLE);
    g_host.exit_code = kExitUsage;
    DestroyWindow(g_host.status);
  } else {
    for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
      Note(L"slot " + std::to_wstring(slot) + L": " + g_host.displays[slot].name + L", work area " +
           RectText(WorkArea(static_cast<int>(slot))) + L", template " +
           std::to_wstring(vemo_get_zonara_template(static_cast<int32_t>(slot))));
    }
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
  g_host.log.reset();
  return g_host.exit_code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Our own program may set the process's loader state: DLLs loaded from now on come from the
  // application folder and the system directory only, never from the working folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return kExitFailed;
  const std::wstring error = ParseOptions(argc, argv, &g_host.options);
  LocalFree(argv);
  if (!error.empty()) {
    Report(L"zonara-host: " + error + L"\n\n" + kUsage, STD_ERROR_HANDLE);
    return kExitUsage;
  }
  if (g_host.options.help) {
    Report(kUsage, STD_OUTPUT_HANDLE);
    return kExitOk;
  }
  return RunHost(instance);
}
