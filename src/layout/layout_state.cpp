// The layout library's state record.
#include "layout_state.h"

#include <algorithm>

#include "layout/input_hooks.h"
#include "layout/notification.h"
#include "layout/tracker.h"

namespace zonara {

LayoutState& State() {
  static LayoutState state;
  return state;
}

void ResetForTesting() {
  // The tracker first: a live thread is ended before the fields it shares are reset.
  ResetTrackerForTesting();
  ResetInputHooksForTesting();
  ResetNotificationForTesting();
  LayoutState& s = State();
  s.drag_started = 1;
  std::fill(std::begin(s.device_name), std::end(s.device_name), u'\0');
  s.zone_shown = 0;
  s.monitor_index = 0;
  s.hover_zone = 0;
  s.prev_zone = 0;
  s.hover_slot = 0;
  s.prev_slot = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    s.WorkingArea[i].store({});
    s.slot_template[i] = 0;
    s.preset_only[i] = 0;
    s.custom_layout[i].template_id = 0;
    s.custom_layout[i].shift_1 = 0;
    s.custom_layout[i].shift_2 = 0;
    s.monitor_rect[i].present = 0;
    s.monitor_rect[i].rect.store({});
  }
  for (auto& rect : s.CustomizeTemplate) rect.store({});
  s.left_shift_held = 0;
}

}  // namespace zonara
