// The overlays a layout host draws during a drag: on every display the faint outline and number of
// each zone of the slot's template (Zonara_GetZoneRect), and the zone that the library reports
// filled translucently, in one click-through window per display, hidden at the drop.
#pragma once

#include <windows.h>

#include "zone_code.h"

namespace zonara_host {

bool RegisterOverlayClass(HINSTANCE instance);

// One overlay per registered display, over its work area, hidden; after every registration.
void SyncOverlays();
void DestroyOverlays();

// Draws every display's overlay for the latest zone code.
void ShowOverlays(const LibraryText& code);
// Between drags: nothing shows.
void HideOverlays();

}  // namespace zonara_host
