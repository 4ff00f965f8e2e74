// The window class of a check's child window: default handling but for its own procedure.
#pragma once

#include <windows.h>

namespace wintools {

// RegisterClassExW of `name` with `proc` in this program; with `arrow_and_background`, the arrow
// cursor and the system's window colour as its background. False when the class cannot be
// registered.
bool RegisterWindowClass(const wchar_t* name, WNDPROC proc, bool arrow_and_background = false);

}  // namespace wintools
