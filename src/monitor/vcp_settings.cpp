// The 44 setting exports, written as one table of settings over a few generic operations:
// high-level set and get, single-code set and get, the vendor page protocol, and the pass-through.
#include "monitor/vcp_settings.h"

#include "dimora_api.h"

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

bool SetSetting(const Setting& setting, uint32_t value) {
  plat::Handle monitor = PrimaryMonitor();
  if (monitor == nullptr) return false;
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

bool GetSettingRange(const Setting& setting, uint32_t* minimum, uint32_t* current,
                     uint32_t* maximum) {
  MonitorContext& c = Context();
  plat::Handle monitor = PrimaryMonitor();
  bool ok = false;
  if (monitor != nullptr) {
    switch (setting.access) {
      case Access::kBrightness:
        ok = plat::GetMonitorBrightness(monitor, &c.min_value, &c.current_value, &c.max_value);
        break;
      case Access::kContrast:
        ok = plat::GetMonitorContrast(monitor, &c.min_value, &c.current_value, &c.max_value);
        break;
      case Access::kGain:
        ok = plat::GetMonitorRedGreenOrBlueGain(monitor, setting.gain_type, &c.min_value,
                                                &c.current_value, &c.max_value);
        break;
      case Access::kCode:
      case Access::kPaged:
        break;  // not high-level settings: the table never routes them here
    }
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
  plat::Handle monitor = PrimaryMonitor();
  bool ok = false;
  if (monitor != nullptr && (setting.access == Access::kCode || setting.access == Access::kPaged)) {
    if (setting.access == Access::kPaged) SelectPageItem(monitor, setting);
    ok = ReadIntoScratch(monitor, setting.code);
  }
  CopyScratch(current, maximum);
  return ok;
}

namespace {

constexpr uint8_t MonitorContext::*kNoGate = nullptr;

// The settings table: one row per setting, shared by its setter and its getter.
// clang-format off
//                                  access               code                       selector        item                 getter gate                                 gain type
constexpr Setting kBrightness      {Access::kBrightness, 0,                         0,              0,                   kNoGate,                                    0};
constexpr Setting kContrast        {Access::kContrast,   0,                         0,              0,                   kNoGate,                                    0};
constexpr Setting kRedGain         {Access::kGain,       0,                         0,              0,                   kNoGate,                                    plat::kMcRedGain};
constexpr Setting kGreenGain       {Access::kGain,       0,                         0,              0,                   kNoGate,                                    plat::kMcGreenGain};
constexpr Setting kBlueGain        {Access::kGain,       0,                         0,              0,                   kNoGate,                                    plat::kMcBlueGain};
constexpr Setting kSaturation      {Access::kCode,       kVcpSaturation,            0,              0,                   kNoGate,                                    0};
constexpr Setting kSpeakerVolume   {Access::kCode,       kVcpSpeakerVolume,         0,              0,                   kNoGate,                                    0};
constexpr Setting kFactoryReset    {Access::kCode,       kVcpFactoryReset,          0,              0,                   kNoGate,                                    0};
constexpr Setting kPowerMode       {Access::kCode,       kVcpPowerMode,             0,              0,                   kNoGate,                                    0};
constexpr Setting kDisplayMode     {Access::kCode,       kVcpDisplayMode,           0,              0,                   kNoGate,                                    0};
constexpr Setting kBlackBoost      {Access::kCode,       kVcpBlackBoost,            0,              0,                   kNoGate,                                    0};
constexpr Setting kSupportedModes  {Access::kCode,       kVcpSupportedDisplayModes, 0,              0,                   kNoGate,                                    0};
constexpr Setting kModelCategory   {Access::kCode,       kVcpModelCategory,         0,              0,                   kNoGate,                                    0};
constexpr Setting kKeyLock         {Access::kPaged,      kPageData1,                kPageSelector1, kItemKeyLock,        &MonitorContext::supports_key_lock,         0};
constexpr Setting kPowerKey        {Access::kPaged,      kPageData1,                kPageSelector1, kItemPowerKey,       &MonitorContext::supports_power_key,        0};
constexpr Setting kPowerIndicator  {Access::kPaged,      kPageData1,                kPageSelector1, kItemPowerIndicator, &MonitorContext::supports_power_indicator,  0};
constexpr Setting kSerialNumber    {Access::kPaged,      kPageData1,                kPageSelector1, kItemSerialNumber,   kNoGate,                                    0};
constexpr Setting kOverdrive       {Access::kPaged,      kPageData1,                kPageSelector1, kItemOverdrive,      kNoGate,                                    0};
constexpr Setting kRefreshRate     {Access::kPaged,      kPageData1,                kPageSelector1, kItemRefreshRate,    kNoGate,                                    0};
constexpr Setting kAimType         {Access::kPaged,      kPageData1,                kPageSelector1, kItemAimType,        kNoGate,                                    0};
constexpr Setting kBlueLight       {Access::kPaged,      kPageData2,                kPageSelector2, kItemBlueLight,      kNoGate,                                    0};
constexpr Setting kGamma           {Access::kPaged,      kPageData2,                kPageSelector2, kItemGamma,          kNoGate,                                    0};
constexpr Setting kColorTemp       {Access::kPaged,      kPageData2,                kPageSelector2, kItemColorTemp,      kNoGate,                                    0};
// clang-format on

// The factory reset's one value: "restore" for code 0x04.
constexpr uint32_t kFactoryResetValue = 1;

}  // namespace
}  // namespace dimora

using dimora::GetSetting;
using dimora::GetSettingRange;
using dimora::SetSetting;
using U32 = uint32_t;

// clang-format off
extern "C" {
bool Monitor_SET_Brightness(U32 v) noexcept                  { return SetSetting(dimora::kBrightness, v); }
bool Monitor_GET_Brightness(U32* mn, U32* c, U32* mx) noexcept { return GetSettingRange(dimora::kBrightness, mn, c, mx); }
bool Monitor_SET_Contrast(U32 v) noexcept                    { return SetSetting(dimora::kContrast, v); }
bool Monitor_GET_Contrast(U32* mn, U32* c, U32* mx) noexcept { return GetSettingRange(dimora::kContrast, mn, c, mx); }
bool Monitor_SET_Rgain(U32 v) noexcept                       { return SetSetting(dimora::kRedGain, v); }
bool Monitor_GET_Rgain(U32* mn, U32* c, U32* mx) noexcept    { return GetSettingRange(dimora::kRedGain, mn, c, mx); }
bool Monitor_SET_Ggain(U32 v) noexcept                       { return SetSetting(dimora::kGreenGain, v); }
bool Monitor_GET_Ggain(U32* mn, U32* c, U32* mx) noexcept    { return GetSettingRange(dimora::kGreenGain, mn, c, mx); }
bool Monitor_SET_Bgain(U32 v) noexcept                       { return SetSetting(dimora::kBlueGain, v); }
bool Monitor_GET_Bgain(U32* mn, U32* c, U32* mx) noexcept    { return GetSettingRange(dimora::kBlueGain, mn, c, mx); }

bool Monitor_SET_Saturation(U32 v) noexcept                  { return SetSetting(dimora::kSaturation, v); }
bool Monitor_GET_Saturation(U32* c, U32* mx) noexcept        { return GetSetting(dimora::kSaturation, c, mx); }
bool Monitor_SET_SPK_Volume(U32 v) noexcept                  { return SetSetting(dimora::kSpeakerVolume, v); }
bool Monitor_GET_SPK_Volume(U32* c, U32* mx) noexcept        { return GetSetting(dimora::kSpeakerVolume, c, mx); }
bool Monitor_Set_FactoryReset() noexcept                     { return SetSetting(dimora::kFactoryReset, dimora::kFactoryResetValue); }
bool Monitor_Set_PowerModeControl(U32 v) noexcept            { return SetSetting(dimora::kPowerMode, v); }
bool Monitor_Set_DisplayMode(U32 v) noexcept                 { return SetSetting(dimora::kDisplayMode, v); }
bool Monitor_GET_DisplayMode(U32* c, U32* mx) noexcept       { return GetSetting(dimora::kDisplayMode, c, mx); }
bool Monitor_Set_BlackBoost(U32 v) noexcept                  { return SetSetting(dimora::kBlackBoost, v); }
bool Monitor_GET_BlackBoost(U32* c, U32* mx) noexcept        { return GetSetting(dimora::kBlackBoost, c, mx); }
bool Monitor_Query_SupportDisplayMode(U32* c, U32* mx) noexcept { return GetSetting(dimora::kSupportedModes, c, mx); }
bool Monitor_Query_ModelCategory(U32* c, U32* mx) noexcept   { return GetSetting(dimora::kModelCategory, c, mx); }

bool Monitor_Set_KeyLock(U32 v) noexcept                     { return SetSetting(dimora::kKeyLock, v); }
bool Monitor_GET_KeyLock(U32* c, U32* mx) noexcept           { return GetSetting(dimora::kKeyLock, c, mx); }
bool Monitor_Set_PowerKey(U32 v) noexcept                    { return SetSetting(dimora::kPowerKey, v); }
bool Monitor_GET_PowerKey(U32* c, U32* mx) noexcept          { return GetSetting(dimora::kPowerKey, c, mx); }
bool Monitor_Set_PowerIndicator(U32 v) noexcept              { return SetSetting(dimora::kPowerIndicator, v); }
bool Monitor_GET_PowerIndicator(U32* c, U32* mx) noexcept    { return GetSetting(dimora::kPowerIndicator, c, mx); }
bool Monitor_GET_SN_number(U32* c, U32* mx) noexcept         { return GetSetting(dimora::kSerialNumber, c, mx); }
bool Monitor_Set_OD(U32 v) noexcept                          { return SetSetting(dimora::kOverdrive, v); }
bool Monitor_GET_OD(U32* c, U32* mx) noexcept                { return GetSetting(dimora::kOverdrive, c, mx); }
bool Monitor_Set_RefreshRate(U32 v) noexcept                 { return SetSetting(dimora::kRefreshRate, v); }
bool Monitor_GET_RefreshRate(U32* c, U32* mx) noexcept       { return GetSetting(dimora::kRefreshRate, c, mx); }
bool Monitor_Set_AimType(U32 v) noexcept                     { return SetSetting(dimora::kAimType, v); }
bool Monitor_GET_AimType(U32* c, U32* mx) noexcept           { return GetSetting(dimora::kAimType, c, mx); }
bool Monitor_Set_BlueLight(U32 v) noexcept                   { return SetSetting(dimora::kBlueLight, v); }
bool Monitor_GET_BlueLight(U32* c, U32* mx) noexcept         { return GetSetting(dimora::kBlueLight, c, mx); }
bool Monitor_Set_Gamma(U32 v) noexcept                       { return SetSetting(dimora::kGamma, v); }
bool Monitor_GET_Gamma(U32* c, U32* mx) noexcept             { return GetSetting(dimora::kGamma, c, mx); }
bool Monitor_Set_ColorTemp(U32 v) noexcept                   { return SetSetting(dimora::kColorTemp, v); }
bool Monitor_GET_ColorTemp(U32* c, U32* mx) noexcept         { return GetSetting(dimora::kColorTemp, c, mx); }
}
// clang-format on

// The pass-through: any VCP code (its low 8 bits), with the host's own outputs. Exported a second
// time as Monitor_Get_VCP_code_BCB through the .def file.
extern "C" bool Monitor_SET_VCP_code(U32 code, U32 value) noexcept {
  plat::Handle monitor = dimora::PrimaryMonitor();
  return monitor != nullptr && plat::SetVCPFeature(monitor, static_cast<uint8_t>(code), value);
}

extern "C" bool Monitor_Get_VCP_code(U32 code, U32* current, U32* maximum) noexcept {
  plat::Handle monitor = dimora::PrimaryMonitor();
  return monitor != nullptr && plat::GetVCPFeatureAndVCPFeatureReply(
                                   monitor, static_cast<uint8_t>(code), nullptr, current, maximum);
}
