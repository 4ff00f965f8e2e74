// Zone geometry of the layout templates: which zone of a slot's template lies under a point, and
// the rectangle a window dropped into a zone receives. Pure 32-bit integer arithmetic on plain
// inputs: no state, no platform call, no allocation.
#pragma once

#include <cstdint>

#include "platform.h"

namespace zonara {

// The inputs of one monitor slot, copied out of the layout state by the caller.
struct SlotGeometry {
  plat::Rect work;          // the slot's work area
  int32_t template_id = 0;  // slot_template: 1 to 13 built in, 14 the free rectangles
  int32_t shift_1 = 0;      // signed pixels, right or down
  int32_t shift_2 = 0;
  bool preset_only = false;  // both shifts count as 0
};

enum class Purpose { kHover, kDrop };

// Position and size for the platform's window placement; width and height may be zero or
// negative when a shift is larger than the zone.
struct DropBox {
  int32_t x, y, width, height;
  friend bool operator==(const DropBox&, const DropBox&) = default;
};

// L < x < R and T < y < B: the test every work area and free rectangle uses.
constexpr bool StrictlyInside(const plat::Rect& r, int32_t x, int32_t y) noexcept {
  return r.left < x && x < r.right && r.top < y && y < r.bottom;
}

// Number of zones of a template: 2 to 4 for 1 to 13, 4 for 14 (the free rectangles), 0 otherwise.
int32_t ZoneCount(int32_t template_id) noexcept;

// The zone (1 to 4) of the slot's template under x, y, or 0 when the point lies in no zone: on a
// split line, in a gap, or the template has no zones (0 and any value outside 1 to 14). The
// purpose matters only for template 6, whose right column ends one pixel short of the work area
// on an odd width while hovering. For template 14 the answer is the first of the four absolute
// rectangles of `custom` that strictly holds the point. A point not strictly inside the slot's
// work area is in no zone.
int32_t HitTestZone(const SlotGeometry& slot, const plat::Rect (&custom)[4], int32_t x, int32_t y,
                    Purpose purpose) noexcept;

// The drop rectangle of a zone of the slot's template, as computed (nothing is clamped); for
// template 14 the entry zone - 1 of `custom` as left, top, right - left, bottom - top. False,
// with *out untouched, for a zone the template does not have or a null out.
bool DropRect(const SlotGeometry& slot, const plat::Rect (&custom)[4], int32_t zone,
              DropBox* out) noexcept;

}  // namespace zonara
