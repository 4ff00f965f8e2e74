// Generated from api/api.json by api/generate.py; do not edit.
// The setting exports of Dimora_API: each a call of the generic operation with its row.
#include "dimora_api.h"
#include "monitor/vcp_settings_table.h"

// clang-format off
extern "C" {
bool Monitor_SET_Brightness(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingBrightness, value); }
bool Monitor_GET_Brightness(uint32_t* minimum, uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSettingRange(dimora::kSettingBrightness, minimum, current, maximum); }
bool Monitor_SET_Contrast(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingContrast, value); }
bool Monitor_GET_Contrast(uint32_t* minimum, uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSettingRange(dimora::kSettingContrast, minimum, current, maximum); }
bool Monitor_SET_Rgain(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingRed, value); }
bool Monitor_GET_Rgain(uint32_t* minimum, uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSettingRange(dimora::kSettingRed, minimum, current, maximum); }
bool Monitor_SET_Ggain(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingGreen, value); }
bool Monitor_GET_Ggain(uint32_t* minimum, uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSettingRange(dimora::kSettingGreen, minimum, current, maximum); }
bool Monitor_SET_Bgain(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingBlue, value); }
bool Monitor_GET_Bgain(uint32_t* minimum, uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSettingRange(dimora::kSettingBlue, minimum, current, maximum); }
bool Monitor_SET_Saturation(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingSaturation, value); }
bool Monitor_GET_Saturation(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingSaturation, current, maximum); }
bool Monitor_SET_SPK_Volume(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingVolume, value); }
bool Monitor_GET_SPK_Volume(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingVolume, current, maximum); }
bool Monitor_Set_DisplayMode(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingDisplayMode, value); }
bool Monitor_GET_DisplayMode(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingDisplayMode, current, maximum); }
bool Monitor_Set_BlackBoost(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingBlackBoost, value); }
bool Monitor_GET_BlackBoost(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingBlackBoost, current, maximum); }
bool Monitor_Set_Gamma(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingGamma, value); }
bool Monitor_GET_Gamma(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingGamma, current, maximum); }
bool Monitor_Set_ColorTemp(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingColorTemp, value); }
bool Monitor_GET_ColorTemp(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingColorTemp, current, maximum); }
bool Monitor_Set_BlueLight(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingBlueLight, value); }
bool Monitor_GET_BlueLight(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingBlueLight, current, maximum); }
bool Monitor_Set_OD(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingOd, value); }
bool Monitor_GET_OD(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingOd, current, maximum); }
bool Monitor_Set_RefreshRate(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingRefreshRate, value); }
bool Monitor_GET_RefreshRate(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingRefreshRate, current, maximum); }
bool Monitor_Set_PowerKey(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingPowerKey, value); }
bool Monitor_GET_PowerKey(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingPowerKey, current, maximum); }
bool Monitor_Set_PowerIndicator(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingPowerIndicator, value); }
bool Monitor_GET_PowerIndicator(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingPowerIndicator, current, maximum); }
bool Monitor_Set_KeyLock(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingKeyLock, value); }
bool Monitor_GET_KeyLock(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingKeyLock, current, maximum); }
bool Monitor_Set_AimType(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingAimType, value); }
bool Monitor_GET_AimType(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingAimType, current, maximum); }
bool Monitor_GET_SN_number(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingSnNumber, current, maximum); }
bool Monitor_Query_SupportDisplayMode(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingSupportedDisplayModes, current, maximum); }
bool Monitor_Query_ModelCategory(uint32_t* current, uint32_t* maximum) noexcept { return dimora::GetSetting(dimora::kSettingModelCategory, current, maximum); }
bool Monitor_Set_PowerModeControl(uint32_t value) noexcept { return dimora::SetSetting(dimora::kSettingPowerMode, value); }
bool Monitor_Set_FactoryReset() noexcept { return dimora::SetSetting(dimora::kSettingFactoryReset, 1); }
}
// clang-format on
