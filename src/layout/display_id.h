// Display ids: a name for the monitor behind a display that outlives the display's number. It is
// the monitor's device path as the display configuration gives it for the display's target (the
// PnP instance of the monitor on its connector), or, for a target without one, a text made of the
// EDID maker and product code, the connector's kind and its instance.
#pragma once

#include <cstdint>
#include <string_view>

namespace zonara {

inline constexpr int32_t kDisplayIdUnits = 128;    // with the terminator; the device path's size
inline constexpr int32_t kDeviceNameUnits32 = 32;  // a display's device name, with the terminator
inline constexpr int32_t kMaxDisplays = 32;        // displays read at once; more are not named

struct DisplayIdEntry {
  char16_t device[kDeviceNameUnits32];
  char16_t id[kDisplayIdUnits];
};

// The ids of every attached display, read from the display configuration in one go.
struct DisplayIds {
  int32_t count = 0;
  DisplayIdEntry entries[kMaxDisplays];

  // The id of the display with this device name (compared exactly), or empty for none.
  std::u16string_view IdOf(std::u16string_view device) const;
};

// Reads the active paths of the display configuration and names each display's monitor (the first
// target of a display that is shown on several). False, with no display, when the configuration
// cannot be read; a display whose target cannot be named is left out.
bool ReadDisplayIds(DisplayIds* out);

}  // namespace zonara
