// The host's side of the app-zone history (the file format is app_history.h): after each drop
// (Zonara_GetLastDrop) and each keyboard snap the host remembers the application's executable and
// the zone, in a file it reads at start and replaces after each change.
#pragma once

#include <windows.h>

namespace zonara_host {

// Reads the history and starts watching for new windows; nothing with --no-history.
void StartHistory();
void StopHistory();

// The application of the window goes into the history with this slot and zone.
void Remember(HWND window, int slot, int zone);
// After "000": the window the drop placed, if any, is remembered.
void RecordLastDrop();

}  // namespace zonara_host
