// The screen rectangles of a template's zones, for zonara-host's overlay. Kept apart from
// <windows.h>: it asks the library's own geometry code (src/layout/geometry.cpp, pure arithmetic
// compiled into the host), so the highlight is exactly the rectangle the window will be dropped
// into.
#pragma once

#include <cstdint>

namespace zonara_host {

struct Box {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// What the host knows about one slot: its work area (read back with the work-area getters), the
// template of the zone code, and the shifts the host itself set (the library has no getter for
// them, so the host keeps its own copy).
struct SlotLayout {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t template_id = 0;
  int32_t shift_1 = 0, shift_2 = 0;
  bool shifts_apply = false;  // false after a plain template selection: both shifts count as 0
};

struct CustomRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Number of zones of a template: 2 to 4 for 1 to 13, 4 for 14, 0 for any other id.
int32_t ZoneCount(int32_t template_id);

// The drop rectangle of `zone` (1 to 4) of the slot's template; false when the template has no
// such zone (zone 0, template 0, a value outside 1 to 14).
bool ZoneBox(const SlotLayout& slot, const CustomRect (&custom)[4], int32_t zone, Box* out);

}  // namespace zonara_host
