// Which display the host registered under which slot. Slot i is the i-th display Windows
// enumerates; the library keeps the work area of the registration, not a live one, so the host
// registers again whenever the display layout or a work area changes.
#pragma once

#include <windows.h>

#include <string>

namespace zonara_host {

// init_Zonara for every display, then the overlays to match. At start and after changes.
void RegisterDisplays();
// WM_DISPLAYCHANGE, or a changed work area: registers again and notes why.
void DisplaysChanged(const std::wstring& note);

// The slot's work area as the library stored it at registration.
RECT WorkArea(int slot);
// The slot under which the host registered the display that holds most of the window; -1 when
// that display is not registered.
int SlotOfWindow(HWND window);

}  // namespace zonara_host
