// Monitor registration by display device name, and clone detection.
#include <algorithm>
#include <iterator>

#include "layout/zone_memory.h"
#include "layout_state.h"
#include "text.h"
#include "zonara_api.h"

namespace zonara {
namespace {

struct Match {
  LayoutState* state;
  bool matched = false;
};

int32_t PLAT_CALLBACK MatchMonitor(plat::Monitor monitor, void*, plat::Rect*, intptr_t data) {
  auto& match = *reinterpret_cast<Match*>(data);
  LayoutState& s = *match.state;
  plat::MonitorInfoEx info{};
  info.size = sizeof(info);
  if (plat::GetMonitorInfoW(monitor, &info)) {
    std::u16string_view device(info.device, BoundedLength(info.device, std::size(info.device)));
    std::u16string_view wanted(s.device_name, BoundedLength(s.device_name, kDeviceNameUnits));
    if (device == wanted) {
      s.WorkingArea[s.monitor_index].store(info.work);
      s.monitor_rect[s.monitor_index].present = 1;
      s.monitor_rect[s.monitor_index].rect.store(info.work);
      match.matched = true;
    }
  }
  return 1;  // every monitor is visited
}

}  // namespace
}  // namespace zonara

extern "C" {

int32_t ZONARA_CALL init_Zonara(int32_t slot, const zonara_char16* device_name) noexcept {
  using namespace zonara;
  if (!ValidSlot(slot) || device_name == nullptr) return 0;
  const char16_t* name = AsText(device_name);
  std::size_t length = BoundedLength(name, kDeviceNameUnits);
  if (length >= kDeviceNameUnits) return 0;  // too long for the record: refused, nothing changes

  LayoutState& s = State();
  s.monitor_index = slot;
  std::copy_n(name, length, s.device_name);
  std::fill(s.device_name + length, std::end(s.device_name), u'\0');
  Match match{&s};
  plat::EnumDisplayMonitors(MatchMonitor, reinterpret_cast<intptr_t>(&match));
  // The slot now stands for this display's monitor, which the zone memory knows by its id.
  if (match.matched) NoteSlotDisplay(slot, {name, length});
  return 1;
}

int32_t ZONARA_CALL vemo_Zonara_detect_if_clone_mode(int32_t slot) noexcept {
  using namespace zonara;
  if (!ValidSlot(slot)) return -1;
  LayoutState& s = State();
  const plat::Rect wanted = s.monitor_rect[slot].rect.load();
  int32_t result = -1;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (i == slot || s.monitor_rect[i].present != 1) continue;
    if (s.monitor_rect[i].rect.load() == wanted) {
      s.slot_template[i] = s.slot_template[slot].load();
      result = i;
    }
  }
  return result;
}

}  // extern "C"
