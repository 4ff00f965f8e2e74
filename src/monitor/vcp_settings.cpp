// The generic operations behind the setting exports (setting_exports.cpp, one line per export over
// the rows of vcp_settings_table.h): high-level set and get, single-code set and get, the vendor
// page protocol; and the pass-through of any VCP code.
#include "monitor/vcp_settings.h"

#include "dimora_api.h"
#include "monitor/monitor_lock.h"

namespace dimora {
namespace {

void CopyOut(uint32_t* out, uint32_t value) {
  if (out != nullptr) *out = value;  // the host passes valid pointers; a null one is skipped
}

// Vendor page protocol, first half: select the page item, then give the monitor the select delay.
// The selection's own result is not consulted; only the data access that follows decides.
void SelectPageItem(plat::Handle monitor, const Setting& setting) {
  (void)plat::SetVCPFeature(monitor, setting.selector, setting.item);
  plat::Sleep(kSelectDelayMs);
}

}  // namespace

bool ReadIntoScratch(plat::Handle monitor, uint8_t code) {
  MonitorContext& c = Context();
  return plat::GetVCPFeatureAndVCPFeatureReply(monitor, code, nullptr, &c.current_value,
                                               &c.max_value);
}

void CopyScratch(uint32_t* current, uint32_t* maximum) {
  const MonitorContext& c = Context();
  CopyOut(current, c.current_value);
  CopyOut(maximum, c.max_value);
}

bool WriteSetting(plat::Handle monitor, const Setting& setting, uint32_t value) {
  switch (setting.access) {
    case Access::kBrightness:
      return plat::SetMonitorBrightness(monitor, value);
    case Access::kContrast:
      return plat::SetMonitorContrast(monitor, value);
    case Access::kGain:
      return plat::SetMonitorRedGreenOrBlueGain(monitor, setting.gain_type, value);
    case Access::kCode:
      return plat::SetVCPFeature(monitor, setting.code, value);
    case Access::kPaged:
      SelectPageItem(monitor, setting);
      return plat::SetVCPFeature(monitor, setting.code, value);
  }
  return false;
}

bool ReadSetting(plat::Handle monitor, const Setting& setting, uint32_t* minimum, uint32_t* current,
                 uint32_t* maximum) {
  switch (setting.access) {
    case Access::kBrightness:
      return plat::GetMonitorBrightness(monitor, minimum, current, maximum);
    case Access::kContrast:
      return plat::GetMonitorContrast(monitor, minimum, current, maximum);
    case Access::kGain:
      return plat::GetMonitorRedGreenOrBlueGain(monitor, setting.gain_type, minimum, current,
                                                maximum);
    case Access::kPaged:
      SelectPageItem(monitor, setting);
      [[fallthrough]];
    case Access::kCode:
      return plat::GetVCPFeatureAndVCPFeatureReply(monitor, setting.code, nullptr, current,
                                                   maximum);
  }
  return false;
}

bool SetSetting(const Setting& setting, uint32_t value) {
  BoundExchange exchange;
  plat::Handle monitor = PrimaryMonitor();
  return monitor != nullptr && WriteSetting(monitor, setting, value);
}

bool GetSettingRange(const Setting& setting, uint32_t* minimum, uint32_t* current,
                     uint32_t* maximum) {
  MonitorContext& c = Context();
  bool ok = false;
  {
    BoundExchange exchange;
    plat::Handle monitor = PrimaryMonitor();
    // Only the high-level settings come here; the table never routes another kind.
    const bool high_level = setting.access == Access::kBrightness ||
                            setting.access == Access::kContrast || setting.access == Access::kGain;
    if (monitor != nullptr && high_level)
      ok = ReadSetting(monitor, setting, &c.min_value, &c.current_value, &c.max_value);
  }
  // Copied whether or not the read succeeded: after a failure the host gets the stale scratch.
  CopyOut(minimum, c.min_value);
  CopyScratch(current, maximum);
  return ok;
}

bool GetSetting(const Setting& setting, uint32_t* current, uint32_t* maximum) {
  MonitorContext& c = Context();
  if (setting.gate != nullptr && c.*setting.gate == 0) {
    // The monitor does not offer the item: answer without any DDC/CI traffic or wait.
    CopyOut(current, 0);
    CopyOut(maximum, 0);
    return false;
  }
  bool ok = false;
  {
    BoundExchange exchange;
    plat::Handle monitor = PrimaryMonitor();
    if (monitor != nullptr && (setting.access == Access::kCode || setting.access == Access::kPaged))
      ok = ReadSetting(monitor, setting, nullptr, &c.current_value, &c.max_value);
  }
  CopyScratch(current, maximum);
  return ok;
}

}  // namespace dimora

using U32 = uint32_t;

// The pass-through: any VCP code (its low 8 bits), with the host's own outputs. Exported a second
// time as Monitor_Get_VCP_code_BCB through the .def file.
extern "C" bool Monitor_SET_VCP_code(U32 code, U32 value) noexcept {
  dimora::BoundExchange exchange;
  plat::Handle monitor = dimora::PrimaryMonitor();
  return monitor != nullptr && plat::SetVCPFeature(monitor, static_cast<uint8_t>(code), value);
}

extern "C" bool Monitor_Get_VCP_code(U32 code, U32* current, U32* maximum) noexcept {
  dimora::BoundExchange exchange;
  plat::Handle monitor = dimora::PrimaryMonitor();
  return monitor != nullptr && plat::GetVCPFeatureAndVCPFeatureReply(
                                   monitor, static_cast<uint8_t>(code), nullptr, current, maximum);
}
