// Zone memory: where the library last put each window (a drop, a move into a zone), kept by the
// display's id rather than its number, so that the window can be put back into its zone when the
// display returns under another name or slot. A window leaves the memory when the user drags or
// sizes it out of where it was put, when it is destroyed, when the host forgets it, or, past the
// bound, when it is the one placed longest ago.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/display_id.h"
#include "layout/geometry.h"
#include "layout/layout_state.h"
#include "platform.h"

namespace zonara {

inline constexpr int32_t kRememberedWindows = 256;
inline constexpr int32_t kNoDisplay = -1;

struct RememberedWindow {
  plat::Window window = nullptr;
  int32_t display = kNoDisplay;  // its display's id in ZoneMemory::ids; kNoDisplay: not known
  int32_t slot = 0;
  int32_t template_id = 0;
  int32_t zone = 0;
  plat::Rect target;   // the zone's rectangle it was put on
  plat::Rect landed;   // where it then stood (not the target when it kept a size of its own)
  uint64_t stamp = 0;  // placement order: higher is later
};

// A display id that windows or slots refer to, counted so that its row can be used again.
struct KnownDisplay {
  char16_t id[kDisplayIdUnits] = {};
  int32_t references = 0;
};

// The display a slot was last registered with: its device name then, and its id.
struct SlotDisplay {
  char16_t device[kDeviceNameUnits32] = {};
  int32_t display = kNoDisplay;
};

struct ZoneMemory {
  // Every window and every slot may name another display, so a row is always free.
  static constexpr int32_t kKnownDisplays = kRememberedWindows + kSlotCount + 1;
  // The hash index over `windows`: twice the bound, a power of two, so that a look-up at a drop
  // or a move end probes a slot or two instead of scanning the table.
  static constexpr int32_t kIndexSlots = 2 * kRememberedWindows;
  static_assert((kIndexSlots & (kIndexSlots - 1)) == 0);

  ZoneMemory();

  plat::LockWord lock;
  // Guarded by `lock`.
  int32_t count = 0;  // windows[0..count) are held, in no particular order
  uint64_t next_stamp = 1;
  RememberedWindow windows[kRememberedWindows];
  int16_t index[kIndexSlots];  // positions in `windows` by the window's hash (linear probing); -1
  KnownDisplay displays[kKnownDisplays];
  SlotDisplay slots[kSlotCount];

  // With `lock` held.
  int32_t Find(plat::Window window) const;  // index in windows, or -1
  int32_t Add(plat::Window window);         // a new row for a window not held; count < bound
  void Remove(int32_t index);
  void Clear();
  void Release(int32_t display);
  int32_t Intern(std::u16string_view id);  // references it once more
  std::u16string_view IdText(int32_t display) const;

 private:
  int32_t Slot(plat::Window window) const;  // its slot in `index`, or -1
};

ZoneMemory& TheZoneMemory();

// Holds ZoneMemory::lock for its lifetime; never held across a platform call that may wait.
class MemoryLock {
 public:
  MemoryLock();
  ~MemoryLock();
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;
};

// Registration matched the display named `device` for `slot`: the slot stands for that display's
// monitor from now on (its id is read now; none when the configuration does not name it yet).
void NoteSlotDisplay(int32_t slot, std::u16string_view device);

// The library has put `window` into `zone` of `slot`, on the rectangle `box`.
void RememberPlacement(plat::Window window, int32_t slot, int32_t zone, const DropBox& box);

// The user ended a move or resize of `window` (null: the foreground window) that the drop did not
// place: a remembered window that no longer stands where it was put is forgotten. Costs nothing
// while no window is remembered.
void NoteMoveSizeEnd(plat::Window window);

// Forgets the window; whether it was held.
bool ForgetRemembered(plat::Window window);

// Back to the load state.
void ResetZoneMemory();

}  // namespace zonara
