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

// The readable names, for the session calls: {name, row, code the capabilities list (a paged
// setting: its selector), readable, writable, fixed value (or -1)}
inline constexpr NamedSetting kNamedSettings[] = {
    {u"brightness", &kSettingBrightness, 0x10, true, true, -1},
    {u"contrast", &kSettingContrast, 0x12, true, true, -1},
    {u"red", &kSettingRed, 0x16, true, true, -1},
    {u"green", &kSettingGreen, 0x18, true, true, -1},
    {u"blue", &kSettingBlue, 0x1A, true, true, -1},
    {u"saturation", &kSettingSaturation, 0x8A, true, true, -1},
    {u"volume", &kSettingVolume, 0x62, true, true, -1},
    {u"display-mode", &kSettingDisplayMode, 0xE2, true, true, -1},
    {u"black-boost", &kSettingBlackBoost, 0xE5, true, true, -1},
    {u"gamma", &kSettingGamma, 0xE7, true, true, -1},
    {u"color-temp", &kSettingColorTemp, 0xE7, true, true, -1},
    {u"blue-light", &kSettingBlueLight, 0xE7, true, true, -1},
    {u"od", &kSettingOd, 0xE0, true, true, -1},
    {u"refresh-rate", &kSettingRefreshRate, 0xE0, true, true, -1},
    {u"power-key", &kSettingPowerKey, 0xE0, true, true, -1},
    {u"power-indicator", &kSettingPowerIndicator, 0xE0, true, true, -1},
    {u"key-lock", &kSettingKeyLock, 0xE0, true, true, -1},
    {u"aim-type", &kSettingAimType, 0xE0, true, true, -1},
    {u"sn-number", &kSettingSnNumber, 0xE0, true, false, -1},
    {u"supported-display-modes", &kSettingSupportedDisplayModes, 0xE3, true, false, -1},
    {u"model-category", &kSettingModelCategory, 0xE4, true, false, -1},
    {u"power-mode", &kSettingPowerMode, 0xD6, false, true, -1},
    {u"factory-reset", &kSettingFactoryReset, 0x04, false, true, 1},
};
// clang-format on

}  // namespace dimora
