// Putting remembered windows back into their zones: each on the display with its id, in the slot
// that display is registered under now and in that slot's current template and shifts. Used after
// a display returns (Windows moved its windows elsewhere meanwhile) and after the host changed a
// template or its shifts. The platform calls are made without the memory's lock; what they found
// is committed afterwards, for windows that were not placed anew in between.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "layout/display_id.h"
#include "layout/drop_placement.h"
#include "layout/geometry.h"
#include "layout/layout_state.h"
#include "layout/zone_memory.h"
#include "platform.h"
#include "text.h"
#include "zonara_api.h"

namespace zonara {
namespace {

// Moved without raising or activating it: a restore puts many windows back at once and leaves
// the z-order and the focus as the user has them.
inline constexpr uint32_t kRestoreFlags = plat::kSwpNoZOrder | plat::kSwpNoActivate;

enum class Outcome { kKept, kGone, kInPlace, kPlaced };

struct Work {
  plat::Window window;
  int32_t index;  // in ZoneMemory::windows when collected
  uint64_t stamp;
  int32_t slot;
  int32_t template_id;
  DropBox box;
  plat::Rect rect;    // the box as a rectangle
  plat::Rect target;  // as remembered
  plat::Rect landed;  // as remembered, then where the move left it
  Outcome outcome;
};

// Room for the windows of one restore, left uninitialised: a restore fills only the rows it uses,
// and clearing all of them would cost more than the restore's own work.
union WorkRow {
  WorkRow() {}
  Work work;
};
using WorkRows = WorkRow[kRememberedWindows];

plat::Rect RectOf(const DropBox& b) {
  const auto add = [](int32_t a, int32_t d) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(d));
  };
  return {b.x, b.y, add(b.x, b.width), add(b.y, b.height)};
}

// The windows to look at: those whose display is attached and registered under a slot whose zone
// still exists with an area. Returns how many.
int32_t CollectLocked(ZoneMemory& m, const DisplayIds& ids, WorkRows& rows) {
  // Which slot stands for each known display now: the slot registered with it whose device name
  // still belongs to it (a slot registered before a renumbering names another display, or none).
  int16_t slot_of[ZoneMemory::kKnownDisplays];
  std::fill(std::begin(slot_of), std::end(slot_of), static_cast<int16_t>(-1));
  for (int32_t s = kSlotCount - 1; s >= 0; --s) {  // the lowest slot wins
    SlotDisplay& sd = m.slots[s];
    const std::u16string_view now =
        ids.IdOf({sd.device, BoundedLength(sd.device, kDeviceNameUnits32)});
    // Registered while the display configuration did not name its display yet: named now.
    if (sd.display == kNoDisplay && sd.device[0] != u'\0' && !now.empty())
      sd.display = m.Intern(now);
    if (sd.display == kNoDisplay) continue;
    if (!now.empty() && now == m.IdText(sd.display)) slot_of[sd.display] = static_cast<int16_t>(s);
  }
  plat::Rect custom[kCustomRectCount];
  LoadCustomRects(custom);
  // Each slot's geometry read once, so that all its windows see the same template and shifts.
  SlotGeometry geometry[kSlotCount];
  bool read[kSlotCount] = {};
  // Each zone's rectangle computed once: many windows share a zone.
  DropBox boxes[kSlotCount][kCustomRectCount + 1];
  int8_t box_state[kSlotCount][kCustomRectCount + 1] = {};  // 0 not yet, 1 usable, -1 none
  int32_t n = 0;
  for (int32_t i = 0; i < m.count; ++i) {
    const RememberedWindow& w = m.windows[i];
    if (w.display == kNoDisplay || slot_of[w.display] < 0) continue;  // its display is absent
    const int32_t slot = slot_of[w.display];
    if (!read[slot]) {
      geometry[slot] = SlotGeometryOf(slot);
      read[slot] = true;
    }
    const SlotGeometry& g = geometry[slot];
    if (w.zone < 1 || w.zone > ZoneCount(g.template_id)) continue;  // the zone is gone
    int8_t& state = box_state[slot][w.zone];
    DropBox& box = boxes[slot][w.zone];
    if (state == 0)
      state = DropRect(g, custom, w.zone, &box) && box.width > 0 && box.height > 0 ? 1 : -1;
    if (state < 0) continue;  // no area
    std::construct_at(&rows[n++].work, Work{w.window, i, w.stamp, slot, g.template_id, box,
                                            RectOf(box), w.target, w.landed, Outcome::kKept});
  }
  return n;
}

void Visit(Work& w) {
  plat::Rect now;
  if (!plat::GetWindowRect(w.window, &now)) {
    w.outcome = Outcome::kGone;
    return;
  }
  // Where it was put, or where it ended up when put on this very rectangle: nothing to do.
  if (now == w.rect || (w.rect == w.target && now == w.landed)) {
    w.outcome = Outcome::kInPlace;
    if (!(w.rect == w.target)) w.landed = now;
    return;
  }
  // Minimized or maximized since it was put there: the user's doing, left as it is.
  if (plat::IsIconic(w.window) || plat::IsZoomed(w.window)) return;
  if (!plat::SetWindowPos(w.window, nullptr, w.box.x, w.box.y, w.box.width, w.box.height,
                          kRestoreFlags))
    return;
  w.outcome = Outcome::kPlaced;
  w.landed = w.rect;
  plat::GetWindowRect(w.window, &w.landed);  // a window may keep a size of its own
}

void CommitLocked(ZoneMemory& m, const Work& w) {
  if (w.outcome == Outcome::kKept) return;
  // Where it was collected, unless the table changed meanwhile.
  int32_t i = w.index;
  if (i >= m.count || m.windows[i].window != w.window) i = m.Find(w.window);
  if (i < 0 || m.windows[i].stamp != w.stamp) return;  // forgotten or placed anew meanwhile
  if (w.outcome == Outcome::kGone) {
    m.Remove(i);
    return;
  }
  RememberedWindow& r = m.windows[i];
  r.slot = w.slot;
  r.template_id = w.template_id;
  r.target = w.rect;
  r.landed = w.landed;
}

}  // namespace
}  // namespace zonara

extern "C" int32_t ZONARA_CALL Zonara_RestoreWindows(void) noexcept {
  using namespace zonara;
  ZoneMemory& m = TheZoneMemory();
  {
    MemoryLock lock;
    if (m.count == 0) return 0;
  }
  DisplayIds ids;
  if (!ReadDisplayIds(&ids)) return 0;  // no display can be told: everything stays
  WorkRows rows;
  int32_t n;
  {
    MemoryLock lock;
    n = CollectLocked(m, ids, rows);
  }
  int32_t moved = 0;
  for (int32_t i = 0; i < n; ++i) {
    Visit(rows[i].work);
    if (rows[i].work.outcome == Outcome::kPlaced) ++moved;
  }
  MemoryLock lock;
  // Last collected first: a removal moves the table's last window into the hole, and that one
  // has been committed already.
  for (int32_t i = n - 1; i >= 0; --i) CommitLocked(m, rows[i].work);
  return moved;
}
