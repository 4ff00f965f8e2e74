// The tracker's pass: capture the start rectangle, wait for a move (all four edges changed), then
// find the slot and zone under the cursor and decide whether the zone code goes to the host.
#include "layout/tracker_pass.h"

#include "layout/drop_placement.h"
#include "layout/geometry.h"
#include "layout/layout_state.h"

namespace zonara {
namespace {

inline constexpr int32_t kTemplateSkipped = -1;

// Half-way between two edges, as left + (right - left) / 2 with truncation toward zero; wide
// arithmetic so that extreme rectangles cannot overflow.
int32_t Middle(int32_t low, int32_t high) {
  return static_cast<int32_t>(low + (static_cast<int64_t>(high) - low) / 2);
}

// Builds the code (it becomes last_message whether or not it is sent) and sends it once for a
// changed zone and once more for a changed slot. The template is not compared.
void ZoneReport(int32_t slot, int32_t template_id, int32_t zone, const DragFields& f,
                PassResult& result) {
  FormatZoneCode(slot, template_id, zone, result.code);
  result.code_built = true;
  result.sends = (f.prev_zone != f.hover_zone ? 1 : 0) + (f.prev_slot != f.hover_slot ? 1 : 0);
}

bool AnyEdgeKept(const plat::Rect& now, const plat::Rect& start) {
  return now.left == start.left || now.top == start.top || now.right == start.right ||
         now.bottom == start.bottom;
}

}  // namespace

HoverAnswer HoverScan(plat::Point cursor, plat::Point centre) noexcept {
  HoverAnswer answer;
  plat::Rect custom[kCustomRectCount];
  LoadCustomRects(custom);
  const int32_t x = cursor.x;
  const int32_t y = cursor.y;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const SlotGeometry g = SlotGeometryOf(slot);
    const int32_t t = g.template_id;
    if (t == kTemplateSkipped || !StrictlyInside(g.work, x, y)) continue;
    if (t == kTemplateNone) {
      if (!StrictlyInside(g.work, centre.x, centre.y)) continue;
      return {true, true, slot, t, 0};
    }
    if (t >= kTemplateFirstBuiltIn && t <= kTemplateLastBuiltIn) {
      return {true, true, slot, t, HitTestZone(g, custom, x, y, Purpose::kHover)};
    }
    if (t == kTemplateCustom) {
      // Recorded for the drop, never reported; a later slot may still decide the pass.
      if (const int32_t zone = HitTestZone(g, custom, x, y, Purpose::kHover); zone != 0) {
        answer = {false, true, slot, t, zone};
      }
    }
    // Any other template id takes no part.
  }
  return answer;
}

PassResult TrackerPass(const PassSample& sample, DragFields& f) noexcept {
  PassResult result;
  if (!sample.foreground) return result;  // the next pass at once

  const plat::Rect& window = sample.window;
  if (f.drag_started) {
    f.start_rect = window;
    f.drag_started = false;
    return result;  // the next pass at once
  }

  result.pause = true;
  // A resize keeps at least two edges, a purely horizontal or vertical move two as well: only a
  // window whose four edges all changed counts as moved.
  if (AnyEdgeKept(window, f.start_rect)) return result;

  f.zone_shown = true;
  const int32_t centre_x = Middle(window.left, window.right);
  const int32_t centre_y = Middle(window.top, window.bottom);
  const int32_t x = sample.cursor.x;
  const int32_t y = sample.cursor.y;

  const HoverAnswer answer = HoverScan({x, y}, {centre_x, centre_y});
  if (answer.recorded) {
    f.hover_zone = answer.zone;
    f.hover_slot = answer.slot;
  }
  if (answer.decided) ZoneReport(answer.slot, answer.template_id, answer.zone, f, result);

  f.prev_zone = f.hover_zone;
  f.prev_slot = f.hover_slot;
  return result;
}

}  // namespace zonara
