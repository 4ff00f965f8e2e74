// Generated from api/api.json by api/generate.py; do not edit.
// Every setting of the description as the Wine host's export group calls it: the exports by name,
// where the fake monitor keeps the value, and what the setter writes.
#pragma once

#include <cstdint>

namespace wine_host {

struct SettingRow {
  const char* name;      // the description's name
  const char* set_name;  // null: read-only
  const char* get_name;  // null: write-only
  bool fixed;            // the setter takes no value and writes `value`
  uint32_t value;
  bool high_level;  // the getter fills minimum, current and maximum
  bool paged;       // the value lies in item `item` of page `selector`, else in register `code`
  uint8_t code, selector, item;
  bool gated;  // the getter answers only after capability discovery listed its item
};

// clang-format off
inline constexpr SettingRow kSettingRows[] = {
    {"brightness", "Monitor_SET_Brightness", "Monitor_GET_Brightness", false, 0, true, false, 0x10, 0, 0, false},
    {"contrast", "Monitor_SET_Contrast", "Monitor_GET_Contrast", false, 0, true, false, 0x12, 0, 0, false},
    {"red", "Monitor_SET_Rgain", "Monitor_GET_Rgain", false, 0, true, false, 0x16, 0, 0, false},
    {"green", "Monitor_SET_Ggain", "Monitor_GET_Ggain", false, 0, true, false, 0x18, 0, 0, false},
    {"blue", "Monitor_SET_Bgain", "Monitor_GET_Bgain", false, 0, true, false, 0x1A, 0, 0, false},
    {"saturation", "Monitor_SET_Saturation", "Monitor_GET_Saturation", false, 0, false, false, 0x8A, 0, 0, false},
    {"volume", "Monitor_SET_SPK_Volume", "Monitor_GET_SPK_Volume", false, 0, false, false, 0x62, 0, 0, false},
    {"display-mode", "Monitor_Set_DisplayMode", "Monitor_GET_DisplayMode", false, 0, false, false, 0xE2, 0, 0, false},
    {"black-boost", "Monitor_Set_BlackBoost", "Monitor_GET_BlackBoost", false, 0, false, false, 0xE5, 0, 0, false},
    {"gamma", "Monitor_Set_Gamma", "Monitor_GET_Gamma", false, 0, false, true, 0xE8, 0xE7, 1, false},
    {"color-temp", "Monitor_Set_ColorTemp", "Monitor_GET_ColorTemp", false, 0, false, true, 0xE8, 0xE7, 2, false},
    {"blue-light", "Monitor_Set_BlueLight", "Monitor_GET_BlueLight", false, 0, false, true, 0xE8, 0xE7, 0, false},
    {"od", "Monitor_Set_OD", "Monitor_GET_OD", false, 0, false, true, 0xE1, 0xE0, 4, false},
    {"refresh-rate", "Monitor_Set_RefreshRate", "Monitor_GET_RefreshRate", false, 0, false, true, 0xE1, 0xE0, 5, false},
    {"power-key", "Monitor_Set_PowerKey", "Monitor_GET_PowerKey", false, 0, false, true, 0xE1, 0xE0, 1, true},
    {"power-indicator", "Monitor_Set_PowerIndicator", "Monitor_GET_PowerIndicator", false, 0, false, true, 0xE1, 0xE0, 2, true},
    {"key-lock", "Monitor_Set_KeyLock", "Monitor_GET_KeyLock", false, 0, false, true, 0xE1, 0xE0, 0, true},
    {"aim-type", "Monitor_Set_AimType", "Monitor_GET_AimType", false, 0, false, true, 0xE1, 0xE0, 6, false},
    {"sn-number", nullptr, "Monitor_GET_SN_number", false, 0, false, true, 0xE1, 0xE0, 3, false},
    {"supported-display-modes", nullptr, "Monitor_Query_SupportDisplayMode", false, 0, false, false, 0xE3, 0, 0, false},
    {"model-category", nullptr, "Monitor_Query_ModelCategory", false, 0, false, false, 0xE4, 0, 0, false},
    {"power-mode", "Monitor_Set_PowerModeControl", nullptr, false, 0, false, false, 0xD6, 0, 0, false},
    {"factory-reset", "Monitor_Set_FactoryReset", nullptr, true, 1, false, false, 0x04, 0, 0, false},
};
// clang-format on

}  // namespace wine_host
