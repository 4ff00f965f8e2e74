// Drop placement: every slot is visited with the one cursor position taken at the drop, and each
// slot whose zone holds the cursor places the foreground window there. No early exit: where work
// areas (clone displays) or free rectangles overlap, the window is placed several times and the
// highest slot, and within the free rectangles the highest entry, is where it stays.
#include "layout/drop_placement.h"

#include "layout/layout_state.h"

namespace zonara {

SlotGeometry SlotGeometryOf(int32_t slot) {
  SlotGeometry g;
  if (!ValidSlot(slot)) return g;
  const LayoutState& s = State();
  g.work = s.WorkingArea[slot].load();
  g.template_id = s.slot_template[slot].load();
  g.preset_only = s.preset_only[slot].load() != 0;
  if (!g.preset_only) {
    g.shift_1 = s.custom_layout[slot].shift_1.load();
    g.shift_2 = s.custom_layout[slot].shift_2.load();
  }
  return g;
}

void PlaceWindow(plat::Window window, const DropBox& box) {
  plat::SetWindowPos(window, nullptr, box.x, box.y, box.width, box.height, plat::kSwpShowWindow);
}

namespace {

void PlaceInSlot(plat::Window window, int32_t slot, plat::Point cursor) {
  const SlotGeometry g = SlotGeometryOf(slot);
  if (g.template_id == kTemplateNone) return;
  if (!StrictlyInside(g.work, cursor.x, cursor.y)) return;

  // One read of the shared table per slot, so the hit test and the rectangle agree.
  plat::Rect custom[kCustomRectCount];
  for (int32_t i = 0; i < kCustomRectCount; ++i) custom[i] = State().CustomizeTemplate[i].load();

  DropBox box{};
  if (g.template_id >= kTemplateFirstBuiltIn && g.template_id <= kTemplateLastBuiltIn) {
    const int32_t zone = HitTestZone(g, custom, cursor.x, cursor.y, Purpose::kDrop);
    if (zone != 0 && DropRect(g, custom, zone, &box)) PlaceWindow(window, box);
  } else if (g.template_id == kTemplateCustom) {
    // Every free rectangle that holds the cursor, not only the first one the hover reports.
    for (int32_t i = 0; i < kCustomRectCount; ++i) {
      if (StrictlyInside(custom[i], cursor.x, cursor.y) && DropRect(g, custom, i + 1, &box)) {
        PlaceWindow(window, box);
      }
    }
  }
  // Any other template id takes no part in a drop.
}

}  // namespace

void DropPlacement() {
  const plat::Window window = plat::GetForegroundWindow();
  if (window == nullptr) return;
  plat::Point cursor;
  if (!plat::GetCursorPos(&cursor)) return;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) PlaceInSlot(window, slot, cursor);
}

}  // namespace zonara
