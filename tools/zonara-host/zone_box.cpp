// zonara-host's zone rectangle through the library's geometry (see zone_box.h).
#include "zone_box.h"

#include "layout/geometry.h"

namespace zonara_host {

// Translates the host's plain structs into the library's geometry types and the resulting box
// back, so callers of the header need no library types; the zone arithmetic itself stays in the
// library.
int32_t ZoneCount(int32_t template_id) { return zonara::ZoneCount(template_id); }

bool ZoneBox(const SlotLayout& slot, const CustomRect (&custom)[4], int32_t zone, Box* out) {
  zonara::SlotGeometry geometry;
  geometry.work = plat::Rect{slot.left, slot.top, slot.right, slot.bottom};
  geometry.template_id = slot.template_id;
  geometry.shift_1 = slot.shift_1;
  geometry.shift_2 = slot.shift_2;
  // The two flags have opposite senses: a default SlotLayout, with shifts_apply false, yields
  // preset_only true.
  geometry.preset_only = !slot.shifts_apply;
  plat::Rect rects[4];
  for (int i = 0; i < 4; ++i) {
    rects[i] = plat::Rect{custom[i].left, custom[i].top, custom[i].right, custom[i].bottom};
  }
  zonara::DropBox box{};
  // On failure `*out` keeps its old contents, so check the result before reading it.
  if (!zonara::DropRect(geometry, rects, zone, &box)) return false;
  *out = Box{box.x, box.y, box.width, box.height};
  return true;
}

}  // namespace zonara_host
