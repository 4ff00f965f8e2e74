// Keyboard snapping (see snapping.h).
#include "snapping.h"

#include <windows.h>

#include <iterator>
#include <string>

#include "app_windows.h"
#include "display_tracking.h"
#include "history.h"
#include "host_state.h"
#include "log.h"
#include "zonara_api.h"
#include "zone_code.h"

namespace zonara_host {
namespace {

constexpr UINT kHotkeyModifiers = MOD_WIN | MOD_CONTROL | MOD_ALT;

bool HasArea(int slot, int zone) {
  ZonaraRect r{};
  return Zonara_GetZoneRect(slot, zone, &r) && r.right > r.left && r.bottom > r.top;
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
    const LibraryText at = ParseLibraryText(code);
    if (at.kind == MessageKind::kZone && at.slot == slot) return at.zone;
  }
  return 0;
}

}  // namespace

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

}  // namespace zonara_host
