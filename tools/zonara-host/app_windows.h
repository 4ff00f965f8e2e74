// The windows of other programs that the history and the snapping act on.
#pragma once

#include <windows.h>

#include <string>

namespace zonara_host {

// A window of this process (the status window, an overlay).
bool OwnWindow(HWND window);
// A top-level window the history may act on: shown, unowned, not a tool window, not ours.
bool AppWindow(HWND window);
// The full path of the executable of the window's process; empty when it cannot be read.
std::wstring ExecutableOf(HWND window);

}  // namespace zonara_host
