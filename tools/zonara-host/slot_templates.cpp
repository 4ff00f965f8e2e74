// The command line's templates applied to the slots (see slot_templates.h).
#include "slot_templates.h"

#include <vector>

#include "zonara_api.h"

namespace zonara_host {

std::wstring ApplyTemplates(const Options& o) {
  std::vector<int> free_rect_slots;
  for (const SlotValue& t : o.templates) {
    if (t.value == kFreeRectTemplate) {
      free_rect_slots.push_back(t.slot);  // set below, together with the rectangles
    } else {
      vemo_set_zonara(t.slot, t.value);  // also means "no shifts" for the slot
    }
  }
  if (!free_rect_slots.empty() && o.customs.empty()) {
    return L"--template SLOT=14 uses the free rectangles: give them with --custom";
  }
  // vemo_set_CustomizeTemplate stores a row and sets a slot's template in one call. The rows are
  // shared by all slots; pass a slot that uses them, or else slot 0 with the template it already
  // has, so that storing a rectangle changes no template.
  const int anchor = free_rect_slots.empty() ? 0 : free_rect_slots.front();
  const int anchor_template =
      free_rect_slots.empty() ? vemo_get_zonara_template(0) : kFreeRectTemplate;
  for (const CustomRow& r : o.customs) {
    vemo_set_CustomizeTemplate(anchor, anchor_template, r.row, r.x, r.y, r.width, r.height);
  }
  for (int slot : free_rect_slots) {
    const CustomRow& r = o.customs.front();
    vemo_set_CustomizeTemplate(slot, kFreeRectTemplate, r.row, r.x, r.y, r.width, r.height);
  }
  // Shifts: each call also records the template as the slot's customised one and makes the
  // shifts count at once on the template the slot uses.
  for (int which = 1; which <= 2; ++which) {
    for (const SlotValue& s : which == 1 ? o.shifts_1 : o.shifts_2) {
      const int32_t t = vemo_get_zonara_template(s.slot);
      if (t < 1 || t > 13) return L"shifts apply to templates 1 to 13: give --template first";
      if (which == 1) {
        vemo_set_Customize_shift_1(s.slot, t, s.value);
      } else {
        vemo_set_Customize_shift_2(s.slot, t, s.value);
      }
    }
  }
  return {};
}

}  // namespace zonara_host
