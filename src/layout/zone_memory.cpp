// The zone memory's table and the two exports that read and drop one window of it.
#include "layout/zone_memory.h"

#include <algorithm>
#include <cstddef>

#include "layout/never_destroyed.h"
#include "text.h"
#include "zonara_api.h"

namespace zonara {

ZoneMemory& TheZoneMemory() {
  static NeverDestroyed<ZoneMemory> memory;
  return memory.get();
}

MemoryLock::MemoryLock() { plat::AcquireSRWLockExclusive(&TheZoneMemory().lock); }
MemoryLock::~MemoryLock() { plat::ReleaseSRWLockExclusive(&TheZoneMemory().lock); }

namespace {

constexpr int32_t kIndexMask = ZoneMemory::kIndexSlots - 1;

int32_t Home(plat::Window window) {
  // Window handles differ mostly in their low bits; the multiply spreads them over the index.
  const auto v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
  return static_cast<int32_t>(((v * 0x9E3779B1u) >> 16) & kIndexMask);
}

}  // namespace

ZoneMemory::ZoneMemory() { std::fill(std::begin(index), std::end(index), int16_t{-1}); }

int32_t ZoneMemory::Slot(plat::Window window) const {
  for (int32_t p = Home(window); index[p] >= 0; p = (p + 1) & kIndexMask) {
    if (windows[index[p]].window == window) return p;
  }
  return -1;
}

int32_t ZoneMemory::Find(plat::Window window) const {
  const int32_t p = Slot(window);
  return p < 0 ? -1 : index[p];
}

int32_t ZoneMemory::Add(plat::Window window) {
  const int32_t i = count++;
  windows[i] = RememberedWindow{};
  windows[i].window = window;
  int32_t p = Home(window);
  while (index[p] >= 0) p = (p + 1) & kIndexMask;
  index[p] = static_cast<int16_t>(i);
  return i;
}

void ZoneMemory::Remove(int32_t i) {
  Release(windows[i].display);
  // Out of the index, closing the gap: each later entry of the probe run whose home does not lie
  // cyclically in (gap, entry] moves back into the gap.
  int32_t gap = Slot(windows[i].window);
  index[gap] = -1;
  for (int32_t q = (gap + 1) & kIndexMask; index[q] >= 0; q = (q + 1) & kIndexMask) {
    const int32_t home = Home(windows[index[q]].window);
    const bool stays = gap <= q ? (gap < home && home <= q) : (gap < home || home <= q);
    if (stays) continue;
    index[gap] = index[q];
    index[q] = -1;
    gap = q;
  }
  // The last row fills the hole.
  const int32_t last = --count;
  if (i != last) {
    windows[i] = windows[last];
    index[Slot(windows[i].window)] = static_cast<int16_t>(i);
  }
  windows[last] = RememberedWindow{};
}

void ZoneMemory::Clear() {
  count = 0;
  next_stamp = 1;
  std::fill(std::begin(windows), std::end(windows), RememberedWindow{});
  std::fill(std::begin(index), std::end(index), int16_t{-1});
  for (KnownDisplay& d : displays) d = KnownDisplay{};
  for (SlotDisplay& s : slots) s = SlotDisplay{};
}

void ZoneMemory::Release(int32_t display) {
  if (display != kNoDisplay) --displays[display].references;
}

int32_t ZoneMemory::Intern(std::u16string_view id) {
  int32_t free_row = kNoDisplay;
  for (int32_t i = 0; i < kKnownDisplays; ++i) {
    if (displays[i].references == 0) {
      if (free_row == kNoDisplay) free_row = i;
    } else if (IdText(i) == id) {
      ++displays[i].references;
      return i;
    }
  }
  // There is always a free row (see kKnownDisplays); the check keeps a broken count harmless.
  if (free_row == kNoDisplay) return kNoDisplay;
  KnownDisplay& row = displays[free_row];
  const std::size_t n = std::min<std::size_t>(id.size(), kDisplayIdUnits - 1);
  std::copy_n(id.data(), n, row.id);
  row.id[n] = u'\0';
  row.references = 1;
  return free_row;
}

std::u16string_view ZoneMemory::IdText(int32_t display) const {
  if (display == kNoDisplay) return {};
  return {displays[display].id, BoundedLength(displays[display].id, kDisplayIdUnits)};
}

void NoteSlotDisplay(int32_t slot, std::u16string_view device) {
  if (!ValidSlot(slot) || device.size() >= static_cast<std::size_t>(kDeviceNameUnits32)) return;
  DisplayIds ids;
  const std::u16string_view id = ReadDisplayIds(&ids) ? ids.IdOf(device) : std::u16string_view{};
  ZoneMemory& m = TheZoneMemory();
  MemoryLock lock;
  SlotDisplay& s = m.slots[slot];
  m.Release(s.display);
  s.display = id.empty() ? kNoDisplay : m.Intern(id);
  std::copy(device.begin(), device.end(), s.device);
  std::fill(s.device + device.size(), std::end(s.device), u'\0');
}

void RememberPlacement(plat::Window window, int32_t slot, int32_t zone, const DropBox& box) {
  if (window == nullptr || !ValidSlot(slot)) return;
  ZoneMemory& m = TheZoneMemory();
  char16_t device[kDeviceNameUnits32] = {};
  bool unnamed;
  {
    MemoryLock lock;
    unnamed = m.slots[slot].display == kNoDisplay && m.slots[slot].device[0] != u'\0';
    if (unnamed)
      std::copy(std::begin(m.slots[slot].device), std::end(m.slots[slot].device), device);
  }
  // Registered while the configuration did not name the display yet (it lags behind the monitor
  // list for a moment after a display arrives): ask again, once per such placement.
  if (unnamed) NoteSlotDisplay(slot, {device, BoundedLength(device, kDeviceNameUnits32)});

  const plat::Rect rect{
      box.x, box.y,
      static_cast<int32_t>(static_cast<uint32_t>(box.x) + static_cast<uint32_t>(box.width)),
      static_cast<int32_t>(static_cast<uint32_t>(box.y) + static_cast<uint32_t>(box.height))};
  MemoryLock lock;
  int32_t i = m.Find(window);
  if (i < 0) {
    if (m.count == kRememberedWindows) {
      // Full: the window placed longest ago makes room.
      int32_t oldest = 0;
      for (int32_t j = 1; j < m.count; ++j) {
        if (m.windows[j].stamp < m.windows[oldest].stamp) oldest = j;
      }
      m.Remove(oldest);
    }
    i = m.Add(window);
  } else {
    m.Release(m.windows[i].display);
  }
  RememberedWindow& w = m.windows[i];
  w.window = window;
  w.display = m.slots[slot].display;
  if (w.display != kNoDisplay) ++m.displays[w.display].references;
  w.slot = slot;
  w.template_id = State().slot_template[slot].load();
  w.zone = zone;
  w.target = rect;
  w.landed = rect;
  w.stamp = m.next_stamp++;
}

void NoteMoveSizeEnd(plat::Window window) {
  ZoneMemory& m = TheZoneMemory();
  {
    MemoryLock lock;
    if (m.count == 0) return;
  }
  if (window == nullptr) window = plat::GetForegroundWindow();
  if (window == nullptr) return;
  plat::Rect target, landed;
  uint64_t stamp;
  {
    MemoryLock lock;
    const int32_t i = m.Find(window);
    if (i < 0) return;
    target = m.windows[i].target;
    landed = m.windows[i].landed;
    stamp = m.windows[i].stamp;
  }
  plat::Rect now;
  // A window that is gone, or was dragged or sized away from where it was put.
  const bool away = !plat::GetWindowRect(window, &now) || (!(now == target) && !(now == landed));
  if (!away) return;
  MemoryLock lock;
  const int32_t i = m.Find(window);
  if (i >= 0 && m.windows[i].stamp == stamp) m.Remove(i);
}

bool ForgetRemembered(plat::Window window) {
  ZoneMemory& m = TheZoneMemory();
  MemoryLock lock;
  const int32_t i = m.Find(window);
  if (i < 0) return false;
  m.Remove(i);
  return true;
}

void ResetZoneMemory() {
  MemoryLock lock;
  TheZoneMemory().Clear();
}

}  // namespace zonara

extern "C" {

int32_t ZONARA_CALL Zonara_GetWindowZone(void* window, int32_t* slot, int32_t* zone) noexcept {
  using namespace zonara;
  const auto target = static_cast<plat::Window>(window);
  if (target == nullptr) return 0;
  ZoneMemory& m = TheZoneMemory();
  RememberedWindow held;
  {
    MemoryLock lock;
    const int32_t i = m.Find(target);
    if (i < 0) return 0;
    held = m.windows[i];
  }
  plat::Rect rect;
  if (!plat::GetWindowRect(target, &rect)) {
    // Destroyed since: forgotten, unless it was placed anew meanwhile.
    MemoryLock lock;
    const int32_t i = m.Find(target);
    if (i >= 0 && m.windows[i].stamp == held.stamp) m.Remove(i);
    return 0;
  }
  if (slot != nullptr) *slot = held.slot;
  if (zone != nullptr) *zone = held.zone;
  return 1;
}

int32_t ZONARA_CALL Zonara_ForgetWindow(void* window) noexcept {
  const auto target = static_cast<plat::Window>(window);
  if (target == nullptr) return 0;
  return zonara::ForgetRemembered(target) ? 1 : 0;
}

}  // extern "C"
