// Generated from api/api.json by api/generate.py; do not edit.
// Dimora's settings table: one row per setting, shared by its setter and its getter.
#pragma once

#include "monitor/vcp_settings.h"

namespace dimora {

// clang-format off
// kSetting<Name>{access, code (a paged setting: its data code), selector, item, getter gate, gain type}
inline constexpr Setting kSettingBrightness{Access::kBrightness, 0, 0, 0, nullptr, 0};
inline constexpr Setting kSettingContrast{Access::kContrast, 0, 0, 0, nullptr, 0};
inline constexpr Setting kSettingRed{Access::kGain, 0, 0, 0, nullptr, plat::kMcRedGain};
inline constexpr Setting kSettingGreen{Access::kGain, 0, 0, 0, nullptr, plat::kMcGreenGain};
inline constexpr Setting kSettingBlue{Access::kGain, 0, 0, 0, nullptr, plat::kMcBlueGain};
inline constexpr Setting kSettingSaturation{Access::kCode, 0x8A, 0, 0, nullptr, 0};
inline constexpr Setting kSettingVolume{Access::kCode, 0x62, 0, 0, nullptr, 0};
inline constexpr Setting kSettingDisplayMode{Access::kCode, 0xE2, 0, 0, nullptr, 0};
inline constexpr Setting kSettingBlackBoost{Access::kCode, 0xE5, 0, 0, nullptr, 0};
inline constexpr Setting kSettingGamma{Access::kPaged, 0xE8, 0xE7, 1, nullptr, 0};
inline constexpr Setting kSettingColorTemp{Access::kPaged, 0xE8, 0xE7, 2, nullptr, 0};
inline constexpr Setting kSettingBlueLight{Access::kPaged, 0xE8, 0xE7, 0, nullptr, 0};
inline constexpr Setting kSettingOd{Access::kPaged, 0xE1, 0xE0, 4, nullptr, 0};
inline constexpr Setting kSettingRefreshRate{Access::kPaged, 0xE1, 0xE0, 5, nullptr, 0};
inline constexpr Setting kSettingPowerKey{Access::kPaged, 0xE1, 0xE0, 1, &MonitorContext::supports_power_key, 0};
inline constexpr Setting kSettingPowerIndicator{Access::kPaged, 0xE1, 0xE0, 2, &MonitorContext::supports_power_indicator, 0};
inline constexpr Setting kSettingKeyLock{Access::kPaged, 0xE1, 0xE0, 0, &MonitorContext::supports_key_lock, 0};
inline constexpr Setting kSettingAimType{Access::kPaged, 0xE1, 0xE0, 6, nullptr, 0};
inline constexpr Setting kSettingSnNumber{Access::kPaged, 0xE1, 0xE0, 3, nullptr, 0};
inline constexpr Setting kSettingSupportedDisplayModes{Access::kCode, 0xE3, 0, 0, nullptr, 0};
inline constexpr Setting kSettingModelCategory{Access::kCode, 0xE4, 0, 0, nullptr, 0};
inline constexpr Setting kSettingPowerMode{Access::kCode, 0xD6, 0, 0, nullptr, 0};
inline constexpr Setting kSettingFactoryReset{Access::kCode, 0x04, 0, 0, nullptr, 0};
// clang-format on

}  // namespace dimora
