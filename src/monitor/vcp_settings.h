// The monitor settings over DDC/CI: the VCP codes and page items the library uses, the vendor
// page protocol's select delay, and the generic operations that every setting export is built on.
#pragma once

#include <cstdint>

#include "monitor/monitor_context.h"
#include "platform.h"

namespace dimora {

// Standard MCCS codes.
inline constexpr uint8_t kVcpFactoryReset = 0x04;  // Restore Factory Defaults
inline constexpr uint8_t kVcpSpeakerVolume = 0x62;
inline constexpr uint8_t kVcpSaturation = 0x8A;
inline constexpr uint8_t kVcpPowerMode = 0xD6;
// Manufacturer codes.
inline constexpr uint8_t kPageSelector1 = 0xE0;
inline constexpr uint8_t kPageData1 = 0xE1;
inline constexpr uint8_t kVcpDisplayMode = 0xE2;
inline constexpr uint8_t kVcpSupportedDisplayModes = 0xE3;
inline constexpr uint8_t kVcpModelCategory = 0xE4;
inline constexpr uint8_t kVcpBlackBoost = 0xE5;
inline constexpr uint8_t kPageSelector2 = 0xE7;
inline constexpr uint8_t kPageData2 = 0xE8;

// Page items of selector 0xE0.
inline constexpr uint8_t kItemKeyLock = 0;
inline constexpr uint8_t kItemPowerKey = 1;
inline constexpr uint8_t kItemPowerIndicator = 2;
inline constexpr uint8_t kItemSerialNumber = 3;
inline constexpr uint8_t kItemOverdrive = 4;
inline constexpr uint8_t kItemRefreshRate = 5;
inline constexpr uint8_t kItemAimType = 6;
// Page items of selector 0xE7.
inline constexpr uint8_t kItemBlueLight = 0;
inline constexpr uint8_t kItemGamma = 1;
inline constexpr uint8_t kItemColorTemp = 2;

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
