#include "layout/testing/layout_testing.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "layout/drop_placement.h"
#include "layout/input_hooks.h"
#include "layout/layout_state.h"
#include "layout/notification.h"
#include "layout/notification_channel.h"
#include "layout/tracker_state.h"
#include "layout/zone_memory.h"

namespace zonara {

void ResetForTesting() {
  // The tracker first: a live thread is ended before the fields it shares are reset.
  ResetTrackerForTesting();
  ResetInputHooksForTesting();
  ResetNotificationForTesting();
  ForgetLatestDrop();
  ResetZoneMemory();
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

TrackerCounts TrackerCountsForTesting() {
  return {pass_count.load(std::memory_order_relaxed), park_count.load(std::memory_order_relaxed)};
}

void ResetTrackerForTesting() {
  Tracker& t = TheTracker();
  ReleaseWinEventHook();
  t.win_event_hook.release();  // one this thread could not remove belongs to a reset desktop
  t.hook_thread = 0;
  if (t.pin != nullptr) plat::FreeLibrary(std::exchange(t.pin, nullptr));
  StopTracker();
  pass_count = 0;
  park_count = 0;
  ChannelLock lock;
  t.generation = 0;
  t.drag_open = false;
  t.torn_down = false;
}

void ResetInputHooksForTesting() {
  ReleaseInputHooks();
  State().left_shift_held = 0;
}

void ResetNotificationForTesting() {
  Channel& c = TheChannel();
  c.notify.store(nullptr, std::memory_order_release);
  ChannelLock lock;
  c.has_message = false;
  std::fill(std::begin(c.last_message), std::end(c.last_message), u'\0');
}

std::u16string LastMessageForTesting(bool* any) {
  Channel& c = TheChannel();
  ChannelLock lock;
  if (any != nullptr) *any = c.has_message;
  return c.has_message ? std::u16string(c.last_message) : std::u16string();
}

}  // namespace zonara
