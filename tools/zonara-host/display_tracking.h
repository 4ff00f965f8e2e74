// Which display the host registered under which slot. Each monitor keeps its slot by its display
// id (display_slots.h), kept in a file beside the app-zone history, so a renumbered display keeps
// its slot and with it the template the command line gives that slot. The library keeps the work
// area of the registration, not a live one, so the host registers again whenever the displays
// change: on WM_DISPLAYCHANGE, a changed work area, and a check every second (Wine sends few
// display messages). Once the displays have stayed the same for a second, the windows the library
// placed are put back into their zones (one restore for a display that flaps off and on).
#pragma once

#include <windows.h>

#include <string>

namespace zonara_host {

// Reads the slots file (none with --no-history) and starts the check every second.
void StartDisplayTracking();
// init_Zonara for every display under its slot, then the overlays to match.
void RegisterDisplays();
// WM_DISPLAYCHANGE, or a changed work area: registers again, notes why, and restores the windows
// once the displays have settled.
void DisplaysChanged(const std::wstring& note);
// The check and the settle timer of the status window.
void OnDisplayTimer(UINT_PTR timer);
// Zonara_RestoreWindows, with a note of how many windows went back and why.
void RestoreWindows(const std::wstring& why);

// The slot's work area as the library stored it at registration.
RECT WorkArea(int slot);
// The slot under which the host registered the display that holds most of the window; -1 when
// that display is not registered.
int SlotOfWindow(HWND window);

}  // namespace zonara_host
