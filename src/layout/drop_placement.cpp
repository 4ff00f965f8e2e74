// Drop placement: every slot is visited with the one cursor position taken at the drop, and each
// slot whose zone holds the cursor places the foreground window there. No early exit: where work
// areas (clone displays) or free rectangles overlap, the window is placed several times and the
// highest slot, and within the free rectangles the highest entry, is where it stays.
#include "layout/drop_placement.h"

#include "layout/layout_state.h"
#include "layout/notification.h"
#include "layout/zone_memory.h"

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

void LoadCustomRects(plat::Rect (&custom)[kCustomRectCount]) {
  for (int32_t i = 0; i < kCustomRectCount; ++i) custom[i] = State().CustomizeTemplate[i].load();
}

bool PlaceWindow(plat::Window window, const DropBox& box) {
  return plat::SetWindowPos(window, nullptr, box.x, box.y, box.width, box.height,
                            plat::kSwpShowWindow);
}

int32_t DropTargetsOf(const SlotGeometry& g, const plat::Rect (&custom)[kCustomRectCount],
                      plat::Point cursor, DropTarget (&out)[kCustomRectCount]) {
  if (g.template_id == kTemplateNone) return 0;
  if (!StrictlyInside(g.work, cursor.x, cursor.y)) return 0;
  int32_t count = 0;
  if (g.template_id >= kTemplateFirstBuiltIn && g.template_id <= kTemplateLastBuiltIn) {
    const int32_t zone = HitTestZone(g, custom, cursor.x, cursor.y, Purpose::kDrop);
    if (zone != 0 && DropRect(g, custom, zone, &out[count].box)) out[count++].zone = zone;
  } else if (g.template_id == kTemplateCustom) {
    // Every free rectangle that holds the cursor, not only the first one the hover reports.
    for (int32_t i = 0; i < kCustomRectCount; ++i) {
      if (StrictlyInside(custom[i], cursor.x, cursor.y) &&
          DropRect(g, custom, i + 1, &out[count].box)) {
        out[count++].zone = i + 1;
      }
    }
  }
  // Any other template id takes no part in a drop.
  return count;
}

namespace {

// Guarded by the channel lock: written on the thread that enabled layouts, read on any.
struct LatestDropRecord {
  bool any = false;
  LastDrop drop;
};
LatestDropRecord g_latest_drop;

}  // namespace

void DropPlacement() {
  LatestDropRecord latest;
  DropBox latest_box{};
  const plat::Window window = plat::GetForegroundWindow();
  plat::Point cursor;
  if (window != nullptr && plat::GetCursorPos(&cursor)) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
      const SlotGeometry g = SlotGeometryOf(slot);
      // One read of the shared table per slot, so the hit test and the rectangle agree.
      plat::Rect custom[kCustomRectCount];
      LoadCustomRects(custom);
      DropTarget targets[kCustomRectCount];
      const int32_t count = DropTargetsOf(g, custom, cursor, targets);
      for (int32_t i = 0; i < count; ++i) {
        PlaceWindow(window, targets[i].box);
        latest = {true, {window, slot, targets[i].zone}};
        latest_box = targets[i].box;
      }
    }
    // The placement that stayed is remembered; a window dragged into no zone is forgotten.
    if (latest.any) {
      RememberPlacement(window, latest.drop.slot, latest.drop.zone, latest_box);
    } else {
      ForgetRemembered(window);
    }
  }
  ChannelLock lock;
  g_latest_drop = latest;
}

bool LatestDrop(LastDrop* out) {
  ChannelLock lock;
  if (!g_latest_drop.any) return false;
  *out = g_latest_drop.drop;
  return true;
}

void ForgetLatestDrop() {
  ChannelLock lock;
  g_latest_drop = {};
}

}  // namespace zonara
