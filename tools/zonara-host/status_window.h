// The small status window in the top-left corner: a list of what arrives, newest first. It is
// also the window that receives the library's posted messages, the timers and the hotkeys.
#pragma once

#include <windows.h>

#include <string>

namespace zonara_host {

// Registers the window classes and creates the status window with its list, shown without
// activation; false when a window cannot be created.
bool CreateHostWindows(HINSTANCE instance);

// A line of a library message; the list keeps the newest lines only.
void ShowStatus(const std::wstring& line);
// A note of the host's own.
void ListNote(const std::wstring& text);

}  // namespace zonara_host
