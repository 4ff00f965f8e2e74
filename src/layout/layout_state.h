// The layout library's process-wide state record and its load values.
#pragma once

#include <cstdint>

#include "handles.h"
#include "notify.h"
#include "platform.h"
#include "relaxed.h"

namespace zonara {

inline constexpr int32_t kSlotCount = 10;
inline constexpr int32_t kCustomRectCount = 4;
inline constexpr int32_t kTemplateNone = 0;     // no zones, hover still reports the slot
inline constexpr int32_t kTemplateCustom = 14;  // the four free rectangles
inline constexpr int32_t kTemplateFirstBuiltIn = 1;
inline constexpr int32_t kTemplateLastBuiltIn = 13;
inline constexpr int kDeviceNameUnits = 255;  // with the terminator

inline bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kSlotCount; }

struct CustomLayout {
  Relaxed<int32_t> template_id;
  Relaxed<int32_t> shift_1;
  Relaxed<int32_t> shift_2;
};

struct MonitorRect {
  Relaxed<uint8_t> present;
  SharedRect rect;
};

// Fields shared with the tracker thread are Relaxed; the rest belong to the host's thread.
struct LayoutState {
  Relaxed<uint8_t> drag_started{1};
  char16_t device_name[kDeviceNameUnits] = {};
  Relaxed<uint8_t> zone_shown;
  int32_t monitor_index = 0;
  Relaxed<int32_t> hover_zone, prev_zone, hover_slot, prev_slot;
  SharedRect WorkingArea[kSlotCount];
  Relaxed<int32_t> slot_template[kSlotCount];
  SharedRect CustomizeTemplate[kCustomRectCount];
  Relaxed<uint8_t> preset_only[kSlotCount];
  CustomLayout custom_layout[kSlotCount];
  MonitorRect monitor_rect[kSlotCount];
  int32_t left_shift_held = 0;
  // last_message, notify, the hooks and the tracker live with their owners (notification.cpp,
  // tracker.cpp, input_hooks.cpp), each behind its own serialisation.
};

LayoutState& State();

}  // namespace zonara
