// Drop placement: at the end of a drag, the foreground window is moved and sized into the zone
// under the cursor, on every slot that has one there.
#pragma once

#include <cstdint>

#include "layout/geometry.h"
#include "layout/layout_state.h"
#include "platform.h"

namespace zonara {

// The geometry inputs of one slot as LayoutState holds them now, each value read once; the shifts
// count as 0 when the slot is preset_only. An out-of-range slot gives an empty slot (no zones).
SlotGeometry SlotGeometryOf(int32_t slot);

// The four shared free rectangles as LayoutState holds them now.
void LoadCustomRects(plat::Rect (&custom)[kCustomRectCount]);

// Moves, sizes, raises and shows the window (SetWindowPos with HWND_TOP and SWP_SHOWWINDOW);
// whether the platform accepted it. The drop does not examine the result.
bool PlaceWindow(plat::Window window, const DropBox& box);

// The zones that a drop at `cursor` places a window into on one slot, in the order the drop
// makes the placements (several only for overlapping free rectangles); returns how many.
struct DropTarget {
  int32_t zone;
  DropBox box;
};
int32_t DropTargetsOf(const SlotGeometry& slot, const plat::Rect (&custom)[kCustomRectCount],
                      plat::Point cursor, DropTarget (&out)[kCustomRectCount]);

// Places the foreground window into the zone under the cursor of every slot 0 to 9, in slot
// order, so that where slots or free rectangles overlap the last placement stays. Records that
// last placement as the latest drop (none when the drop placed nothing).
void DropPlacement();

// The latest drop's placement: the window and where it stayed.
struct LastDrop {
  plat::Window window = nullptr;
  int32_t slot = 0;
  int32_t zone = 0;
};
// False when no drop since the last enabling placed a window, or the latest one placed nothing.
bool LatestDrop(LastDrop* out);
// Forgets the latest drop (enabling layouts, and the load state).
void ForgetLatestDrop();

}  // namespace zonara
