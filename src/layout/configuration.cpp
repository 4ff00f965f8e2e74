// Per-slot templates, customised layouts, free rectangles and the getters.
#include "layout_state.h"
#include "zonara_api.h"

using zonara::State;
using zonara::ValidSlot;

extern "C" {

void ZONARA_CALL vemo_set_zonara(int32_t slot, int32_t template_id) noexcept {
  if (!ValidSlot(slot)) return;
  auto& s = State();
  if (template_id == zonara::kTemplateCustom) {
    s.preset_only[slot] = 0;
    s.slot_template[slot] = s.custom_layout[slot].template_id.load();
  } else {
    s.preset_only[slot] = 1;
    s.slot_template[slot] = template_id;
  }
}

void ZONARA_CALL vemo_set_zonara_forCustomize(int32_t slot, int32_t template_id) noexcept {
  if (!ValidSlot(slot)) return;
  State().custom_layout[slot].template_id = template_id;
}

void ZONARA_CALL vemo_set_Customize_shift_1(int32_t slot, int32_t template_id, int32_t shift) noexcept {
  if (!ValidSlot(slot)) return;
  auto& s = State();
  s.custom_layout[slot].template_id = template_id;
  s.custom_layout[slot].shift_1 = shift;
  s.preset_only[slot] = 0;
}

void ZONARA_CALL vemo_set_Customize_shift_2(int32_t slot, int32_t template_id, int32_t shift) noexcept {
  if (!ValidSlot(slot)) return;
  auto& s = State();
  s.custom_layout[slot].template_id = template_id;
  s.custom_layout[slot].shift_2 = shift;
  s.preset_only[slot] = 0;
}

void ZONARA_CALL vemo_set_CustomizeTemplate(int32_t slot, int32_t template_id, int32_t row, int32_t x,
                                            int32_t y, int32_t width, int32_t height) noexcept {
  if (!ValidSlot(slot) || row < 0 || row >= zonara::kCustomRectCount) return;
  auto& s = State();
  // Wrapping arithmetic: the host's coordinates are stored as given, overflow included.
  auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  s.CustomizeTemplate[row].store({x, y, add(x, width), add(y, height)});
  s.slot_template[slot] = template_id;
}

int32_t ZONARA_CALL vemo_get_zonara_template(int32_t slot) noexcept {
  return ValidSlot(slot) ? State().slot_template[slot].load() : 0;
}

int32_t ZONARA_CALL vemo_get_WorkingArea_Left(int32_t slot) noexcept {
  return ValidSlot(slot) ? State().WorkingArea[slot].left.load() : 0;
}

int32_t ZONARA_CALL vemo_get_WorkingArea_Top(int32_t slot) noexcept {
  return ValidSlot(slot) ? State().WorkingArea[slot].top.load() : 0;
}

int32_t ZONARA_CALL vemo_get_WorkingArea_Right(int32_t slot) noexcept {
  return ValidSlot(slot) ? State().WorkingArea[slot].right.load() : 0;
}

int32_t ZONARA_CALL vemo_get_WorkingArea_Bottom(int32_t slot) noexcept {
  return ValidSlot(slot) ? State().WorkingArea[slot].bottom.load() : 0;
}

void ZONARA_CALL vemo_detect_if_Win10(int32_t) noexcept {}

}  // extern "C"
