// The monitor settings over DDC/CI: the vendor page protocol's select delay, the shape of a row
// of the settings table, and the generic operations that every setting export is built on.
#pragma once

#include <cstdint>

#include "monitor/monitor_context.h"
#include "platform.h"

namespace dimora {

// The codes and page items of the settings are the rows of vcp_settings_table.h.

// Select delay of the vendor page protocol: after a page item is written to its selector, the
// monitor needs this long before its data code answers for the new item. The value belongs to the
// vendor page protocol; every paged access waits it in full, blocking the calling thread.
inline constexpr uint32_t kSelectDelayMs = 50;

// How a setting reaches the monitor.
enum class Access : uint8_t {
  kBrightness,  // SetMonitorBrightness / GetMonitorBrightness
  kContrast,    // SetMonitorContrast / GetMonitorContrast
  kGain,        // SetMonitorRedGreenOrBlueGain / GetMonitorRedGreenOrBlueGain with gain_type
  kCode,        // one VCP code: SetVCPFeature / GetVCPFeatureAndVCPFeatureReply
  kPaged,       // vendor page protocol: selector <- item, select delay, then the data code
};

// One row of the settings table.
struct Setting {
  Access access;
  uint8_t code;                   // the VCP code, or the data code of a paged setting
  uint8_t selector;               // page selector of a paged setting
  uint8_t item;                   // page item that a paged setting writes to its selector
  uint8_t MonitorContext::*gate;  // capability flag that must be 1 for the getter, or null
  uint32_t gain_type;             // MC_GAIN_TYPE of a gain setting
};

// A setting under its readable name (the rows of kNamedSettings in vcp_settings_table.h).
struct NamedSetting {
  const char16_t* name;
  const Setting* setting;
  uint8_t listed_code;  // the code the capabilities list it under: its VCP code, or its selector
  bool readable;
  bool writable;
  int32_t fixed_value;  // the value a setter without a value parameter writes, or -1
};

// The protocol of each kind of setting, once, on a given physical-monitor handle: one exchange
// (a paged setting: selection, select delay, data access). The Part exports run it on the bound
// monitor, the sessions on theirs. A read writes its outputs only as the platform does (the
// minimum only for the high-level settings); the result is the final access's success.
bool WriteSetting(plat::Handle monitor, const Setting& setting, uint32_t value);
bool ReadSetting(plat::Handle monitor, const Setting& setting, uint32_t* minimum, uint32_t* current,
                 uint32_t* maximum);

// Writes `value` to the setting. False when no monitor is bound or the final access failed.
bool SetSetting(const Setting& setting, uint32_t value);
// Reads a high-level setting into the scratch values and copies minimum, current and maximum out.
bool GetSettingRange(const Setting& setting, uint32_t* minimum, uint32_t* current,
                     uint32_t* maximum);
// Reads a single-code or paged setting into the scratch values and copies current and maximum
// out; a closed gate writes 0 to both and sends nothing.
bool GetSetting(const Setting& setting, uint32_t* current, uint32_t* maximum);

// Reads `code` into current_value and max_value (no code-type output).
bool ReadIntoScratch(plat::Handle monitor, uint8_t code);
// Copies current_value and max_value to the host's outputs (a null output is skipped).
void CopyScratch(uint32_t* current, uint32_t* maximum);

}  // namespace dimora
