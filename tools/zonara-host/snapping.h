// Keyboard snapping: Win+Ctrl+Alt+Right / Left moves the foreground window into the next /
// previous zone of the display it is on, Win+Ctrl+Alt+1..4 into that zone (RegisterHotKey,
// Zonara_MoveWindowToZone).
#pragma once

namespace zonara_host {

void RegisterHotkeys();
void UnregisterHotkeys();

// WM_HOTKEY: the foreground window into the next, the previous or the numbered zone.
void Snap(int hotkey);

}  // namespace zonara_host
