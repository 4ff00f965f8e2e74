// Drop placement: at the end of a drag, the foreground window is moved and sized into the zone
// under the cursor, on every slot that has one there.
#pragma once

#include <cstdint>

#include "layout/geometry.h"
#include "platform.h"

namespace zonara {

// The geometry inputs of one slot as LayoutState holds them now, each value read once; the shifts
// count as 0 when the slot is preset_only. An out-of-range slot gives an empty slot (no zones).
SlotGeometry SlotGeometryOf(int32_t slot);

// Moves, sizes, raises and shows the window (SetWindowPos with HWND_TOP and SWP_SHOWWINDOW). The
// platform's result is not examined.
void PlaceWindow(plat::Window window, const DropBox& box);

// Places the foreground window into the zone under the cursor of every slot 0 to 9, in slot
// order, so that where slots or free rectangles overlap the last placement stays.
void DropPlacement();

}  // namespace zonara
