// The overlays (see overlay.h). Each is one layered window with one opacity for all it draws; its
// window region holds only the outlines, the number badges and the reported zone, so nothing else
// of the display is covered.
#include "overlay.h"

#include <string>
#include <utility>
#include <vector>

#include "common/owners.h"
#include "display_tracking.h"
#include "host_state.h"
#include "zonara_api.h"

namespace zonara_host {
namespace {

constexpr BYTE kOverlayAlpha = 120;  // 0..255: translucent, the dragged window shows through
constexpr COLORREF kHighlightColor = RGB(40, 120, 230);
constexpr COLORREF kOutlineColor = RGB(255, 255, 255);
constexpr COLORREF kBadgeColor = RGB(20, 30, 50);
constexpr COLORREF kNumberColor = RGB(255, 255, 255);
constexpr int kOutlinePx = 2;  // drawn inside the zone, on its edges
constexpr int kBadgePx = 64;   // the square behind a zone's number, at the zone's centre
constexpr int kNumberPx = 44;  // font height of the number

constexpr wchar_t kOverlayClass[] = L"ZonaraHostOverlay";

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

}  // namespace

bool RegisterOverlayClass(HINSTANCE instance) {
  WNDCLASSEXW overlay_class{};
  overlay_class.cbSize = sizeof overlay_class;
  overlay_class.lpfnWndProc = OverlayProc;
  overlay_class.hInstance = instance;
  overlay_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  overlay_class.hbrBackground = nullptr;
  overlay_class.lpszClassName = kOverlayClass;
  return RegisterClassExW(&overlay_class) != 0;
}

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
    // A slot whose monitor is not attached now keeps its old work area in the library: no overlay.
    const RECT s = g_host.displays[slot].name.empty() ? RECT{} : WorkArea(static_cast<int>(slot));
    SetWindowLongPtrW(g_host.overlays[slot], GWLP_USERDATA, static_cast<LONG_PTR>(slot));
    SetWindowPos(g_host.overlays[slot], HWND_TOPMOST, s.left, s.top, s.right - s.left,
                 s.bottom - s.top, SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
}

void DestroyOverlays() {
  for (HWND overlay : g_host.overlays) DestroyWindow(overlay);
  g_host.overlays.clear();
}

void HideOverlays() {
  g_host.view = DragView{};
  for (HWND overlay : g_host.overlays) ShowWindow(overlay, SW_HIDE);
}

// Topmost, shown without activation: the dragged window must stay the foreground window, because
// the library's tracker follows it.
void ShowOverlays(const LibraryText& code) {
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

}  // namespace zonara_host
