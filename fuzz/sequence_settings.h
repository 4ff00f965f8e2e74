// Generated from api/api.json by api/generate.py; do not edit.
// Every setting of the description as the sequence fuzzer calls it, in three tables by where it
// lives: the high-level calls, one VCP code, the vendor pages. A setting added to the description
// is fuzzed without a change to the fuzzer.
#pragma once

#include <cstdint>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "sim.h"

namespace sequence {

struct RangeSetting {
  const char* set_name;
  const char* get_name;
  bool (*set)(uint32_t);
  bool (*get)(uint32_t*, uint32_t*, uint32_t*);
  sim::Op set_op;
  int64_t gain;  // -1: no gain type
};

struct CodeSetting {
  const char* set_name;  // null: read-only
  const char* get_name;  // null: write-only
  uint8_t code;
  bool (*set)(uint32_t);
  bool (*get)(uint32_t*, uint32_t*);
  bool fixed;  // the setter takes no value and writes `value`
  uint32_t value;
};

struct PagedSetting {
  const char* set_name;  // null: read-only
  const char* get_name;
  uint8_t selector, item, data;
  bool (*set)(uint32_t);
  bool (*get)(uint32_t*, uint32_t*);
  uint8_t dimora::MonitorContext::*gate;  // null: not gated
};

// clang-format off
inline const RangeSetting kRangeSettings[] = {
    {"Monitor_SET_Brightness", "Monitor_GET_Brightness", Monitor_SET_Brightness, Monitor_GET_Brightness, sim::Op::SetMonitorBrightness, -1},
    {"Monitor_SET_Contrast", "Monitor_GET_Contrast", Monitor_SET_Contrast, Monitor_GET_Contrast, sim::Op::SetMonitorContrast, -1},
    {"Monitor_SET_Rgain", "Monitor_GET_Rgain", Monitor_SET_Rgain, Monitor_GET_Rgain, sim::Op::SetMonitorRedGreenOrBlueGain, 0},
    {"Monitor_SET_Ggain", "Monitor_GET_Ggain", Monitor_SET_Ggain, Monitor_GET_Ggain, sim::Op::SetMonitorRedGreenOrBlueGain, 1},
    {"Monitor_SET_Bgain", "Monitor_GET_Bgain", Monitor_SET_Bgain, Monitor_GET_Bgain, sim::Op::SetMonitorRedGreenOrBlueGain, 2},
};

inline const CodeSetting kCodeSettings[] = {
    {"Monitor_SET_Saturation", "Monitor_GET_Saturation", 0x8A, Monitor_SET_Saturation, Monitor_GET_Saturation, false, 0},
    {"Monitor_SET_SPK_Volume", "Monitor_GET_SPK_Volume", 0x62, Monitor_SET_SPK_Volume, Monitor_GET_SPK_Volume, false, 0},
    {"Monitor_Set_DisplayMode", "Monitor_GET_DisplayMode", 0xE2, Monitor_Set_DisplayMode, Monitor_GET_DisplayMode, false, 0},
    {"Monitor_Set_BlackBoost", "Monitor_GET_BlackBoost", 0xE5, Monitor_Set_BlackBoost, Monitor_GET_BlackBoost, false, 0},
    {nullptr, "Monitor_Query_SupportDisplayMode", 0xE3, nullptr, Monitor_Query_SupportDisplayMode, false, 0},
    {nullptr, "Monitor_Query_ModelCategory", 0xE4, nullptr, Monitor_Query_ModelCategory, false, 0},
    {"Monitor_Set_PowerModeControl", nullptr, 0xD6, Monitor_Set_PowerModeControl, nullptr, false, 0},
    {"Monitor_Set_FactoryReset", nullptr, 0x04, [](uint32_t) { return Monitor_Set_FactoryReset(); }, nullptr, true, 1},
};

inline const PagedSetting kPagedSettings[] = {
    {"Monitor_Set_Gamma", "Monitor_GET_Gamma", 0xE7, 1, 0xE8, Monitor_Set_Gamma, Monitor_GET_Gamma, nullptr},
    {"Monitor_Set_ColorTemp", "Monitor_GET_ColorTemp", 0xE7, 2, 0xE8, Monitor_Set_ColorTemp, Monitor_GET_ColorTemp, nullptr},
    {"Monitor_Set_BlueLight", "Monitor_GET_BlueLight", 0xE7, 0, 0xE8, Monitor_Set_BlueLight, Monitor_GET_BlueLight, nullptr},
    {"Monitor_Set_OD", "Monitor_GET_OD", 0xE0, 4, 0xE1, Monitor_Set_OD, Monitor_GET_OD, nullptr},
    {"Monitor_Set_RefreshRate", "Monitor_GET_RefreshRate", 0xE0, 5, 0xE1, Monitor_Set_RefreshRate, Monitor_GET_RefreshRate, nullptr},
    {"Monitor_Set_PowerKey", "Monitor_GET_PowerKey", 0xE0, 1, 0xE1, Monitor_Set_PowerKey, Monitor_GET_PowerKey, &dimora::MonitorContext::supports_power_key},
    {"Monitor_Set_PowerIndicator", "Monitor_GET_PowerIndicator", 0xE0, 2, 0xE1, Monitor_Set_PowerIndicator, Monitor_GET_PowerIndicator, &dimora::MonitorContext::supports_power_indicator},
    {"Monitor_Set_KeyLock", "Monitor_GET_KeyLock", 0xE0, 0, 0xE1, Monitor_Set_KeyLock, Monitor_GET_KeyLock, &dimora::MonitorContext::supports_key_lock},
    {"Monitor_Set_AimType", "Monitor_GET_AimType", 0xE0, 6, 0xE1, Monitor_Set_AimType, Monitor_GET_AimType, nullptr},
    {nullptr, "Monitor_GET_SN_number", 0xE0, 3, 0xE1, nullptr, Monitor_GET_SN_number, nullptr},
};
// clang-format on

}  // namespace sequence
