// The zones of a slot as a host sees them: how many, where each lies, which code the tracker gives
// a point, moving a window into a zone, and the latest drop. Every answer comes from the code the
// tracker and the drop run themselves (HoverScan, DropRect, PlaceWindow), never from a copy.
#include <cstddef>
#include <cstdint>

#include "layout/drop_placement.h"
#include "layout/geometry.h"
#include "layout/layout_state.h"
#include "layout/tracker_pass.h"
#include "layout/zone_code_format.h"
#include "layout/zone_memory.h"
#include "platform.h"
#include "zonara_api.h"

namespace zonara {
namespace {

// The slot as the drop sees it now, or false for a slot out of range or never registered.
bool RegisteredSlot(int32_t slot, SlotGeometry* out) {
  if (!ValidSlot(slot) || State().monitor_rect[slot].present.load() == 0) return false;
  *out = SlotGeometryOf(slot);
  return true;
}

bool ZoneBoxOf(int32_t slot, int32_t zone, DropBox* box) {
  SlotGeometry g;
  if (!RegisteredSlot(slot, &g)) return false;
  plat::Rect custom[kCustomRectCount];
  LoadCustomRects(custom);
  return DropRect(g, custom, zone, box);
}

int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace
}  // namespace zonara

extern "C" {

int32_t ZONARA_CALL Zonara_GetZoneCount(int32_t slot) noexcept {
  zonara::SlotGeometry g;
  if (!zonara::RegisteredSlot(slot, &g)) return 0;
  return zonara::ZoneCount(g.template_id);
}

int32_t ZONARA_CALL Zonara_GetZoneRect(int32_t slot, int32_t zone, ZonaraRect* out) noexcept {
  zonara::DropBox box;
  if (out == nullptr || !zonara::ZoneBoxOf(slot, zone, &box)) return 0;
  *out = ZonaraRect{box.x, box.y, zonara::Add(box.x, box.width), zonara::Add(box.y, box.height)};
  return 1;
}

int32_t ZONARA_CALL Zonara_GetZoneCodeAt(int32_t x, int32_t y, zonara_char16* buffer,
                                         int32_t capacity) noexcept {
  // A template-0 slot counts only while the dragged window's centre is inside it too; here
  // there is no dragged window, so the point stands for the centre as well.
  const zonara::HoverAnswer answer = zonara::HoverScan({x, y}, {x, y});
  if (!answer.recorded) return 0;
  char16_t code[zonara::kZoneCodeUnits];
  zonara::FormatZoneCode(answer.slot, answer.template_id, answer.zone, code);
  int32_t length = 0;
  while (code[length] != u'\0') ++length;
  if (buffer == nullptr || capacity < length + 1) return -(length + 1);
  for (int32_t i = 0; i <= length; ++i) buffer[i] = static_cast<zonara_char16>(code[i]);
  return length;
}

int32_t ZONARA_CALL Zonara_MoveWindowToZone(void* window, int32_t slot, int32_t zone) noexcept {
  const auto target = static_cast<plat::Window>(window);
  zonara::DropBox box;
  if (target == nullptr || !zonara::ZoneBoxOf(slot, zone, &box)) return 0;
  // A zone that a shift or an unset free rectangle leaves without area: no drop can land there.
  if (box.width <= 0 || box.height <= 0) return 0;
  // Top-level windows only (null for a window that no longer exists), and only shown ones: a
  // drop acts on the visible foreground window, and showing a window its program hid is not ours.
  if (plat::GetAncestor(target, plat::kGaRoot) != target || !plat::IsWindowVisible(target))
    return 0;
  // Restored first, so that the zone becomes the window's normal position. A minimized window
  // that was maximized before comes back maximized: restore once more.
  for (int i = 0; i < 2 && (plat::IsIconic(target) || plat::IsZoomed(target)); ++i)
    plat::ShowWindow(target, plat::kSwRestore);
  if (!zonara::PlaceWindow(target, box)) return 0;
  zonara::RememberPlacement(target, slot, zone, box);
  return 1;
}

int32_t ZONARA_CALL Zonara_GetLastDrop(void** window, int32_t* slot, int32_t* zone) noexcept {
  zonara::LastDrop drop;
  if (!zonara::LatestDrop(&drop)) return 0;
  if (window != nullptr) *window = drop.window;
  if (slot != nullptr) *slot = drop.slot;
  if (zone != nullptr) *zone = drop.zone;
  return 1;
}

}  // extern "C"
