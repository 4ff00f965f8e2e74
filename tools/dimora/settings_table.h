// Generated from api/api.json by api/generate.py; do not edit.
// The one table of dimora's settings: readable name, how it is read and written, and which export
// of Dimora_API does it. settings.cpp expands it into names and kinds (no Windows,
// unit-testable); dimora calls each setting through its session by the readable name.
//
// X(name, code, get kind, getter, set kind, setter, gated, where, summary)
//   code:     the VCP code ("0x10"), or page selector and item of the vendor page protocol
//             ("0xE7:01": selector 0xE7, item 01); profiles carry it beside the name
//   get kind: MinCurrentMax (high-level call: minimum, current, maximum), CurrentMax, None
//   set kind: Value (one 32-bit value), NoValue, None
//   gated:    the getter answers 0 at once, without DDC/CI traffic, while the capability flag of
//             its page item is 0 (see `dimora caps`)
#pragma once

// clang-format off
#define DIMORA_SETTINGS(X) \
  X("brightness", "0x10", MinCurrentMax, Monitor_GET_Brightness, Value, Monitor_SET_Brightness, false, "VCP 0x10, high-level call", "luminance") \
  X("contrast", "0x12", MinCurrentMax, Monitor_GET_Contrast, Value, Monitor_SET_Contrast, false, "VCP 0x12, high-level call", "contrast") \
  X("red", "0x16", MinCurrentMax, Monitor_GET_Rgain, Value, Monitor_SET_Rgain, false, "VCP 0x16, high-level call", "red video gain") \
  X("green", "0x18", MinCurrentMax, Monitor_GET_Ggain, Value, Monitor_SET_Ggain, false, "VCP 0x18, high-level call", "green video gain") \
  X("blue", "0x1A", MinCurrentMax, Monitor_GET_Bgain, Value, Monitor_SET_Bgain, false, "VCP 0x1A, high-level call", "blue video gain") \
  X("saturation", "0x8A", CurrentMax, Monitor_GET_Saturation, Value, Monitor_SET_Saturation, false, "VCP 0x8A", "colour saturation") \
  X("volume", "0x62", CurrentMax, Monitor_GET_SPK_Volume, Value, Monitor_SET_SPK_Volume, false, "VCP 0x62", "speaker volume") \
  X("display-mode", "0xE2", CurrentMax, Monitor_GET_DisplayMode, Value, Monitor_Set_DisplayMode, false, "VCP 0xE2", "picture preset (also what the foreground watcher writes)") \
  X("black-boost", "0xE5", CurrentMax, Monitor_GET_BlackBoost, Value, Monitor_Set_BlackBoost, false, "VCP 0xE5", "shadow detail boost") \
  X("gamma", "0xE7:01", CurrentMax, Monitor_GET_Gamma, Value, Monitor_Set_Gamma, false, "page 0xE7 item 1, data 0xE8", "gamma curve") \
  X("color-temp", "0xE7:02", CurrentMax, Monitor_GET_ColorTemp, Value, Monitor_Set_ColorTemp, false, "page 0xE7 item 2, data 0xE8", "colour temperature preset") \
  X("blue-light", "0xE7:00", CurrentMax, Monitor_GET_BlueLight, Value, Monitor_Set_BlueLight, false, "page 0xE7 item 0, data 0xE8", "blue-light filter level") \
  X("od", "0xE0:04", CurrentMax, Monitor_GET_OD, Value, Monitor_Set_OD, false, "page 0xE0 item 4, data 0xE1", "overdrive") \
  X("refresh-rate", "0xE0:05", CurrentMax, Monitor_GET_RefreshRate, Value, Monitor_Set_RefreshRate, false, "page 0xE0 item 5, data 0xE1", "refresh rate setting") \
  X("power-key", "0xE0:01", CurrentMax, Monitor_GET_PowerKey, Value, Monitor_Set_PowerKey, true, "page 0xE0 item 1, data 0xE1", "power key behaviour") \
  X("power-indicator", "0xE0:02", CurrentMax, Monitor_GET_PowerIndicator, Value, Monitor_Set_PowerIndicator, true, "page 0xE0 item 2, data 0xE1", "power indicator light") \
  X("key-lock", "0xE0:00", CurrentMax, Monitor_GET_KeyLock, Value, Monitor_Set_KeyLock, true, "page 0xE0 item 0, data 0xE1", "front-panel key lock") \
  X("aim-type", "0xE0:06", CurrentMax, Monitor_GET_AimType, Value, Monitor_Set_AimType, false, "page 0xE0 item 6, data 0xE1", "aiming crosshair type") \
  X("sn-number", "0xE0:03", CurrentMax, Monitor_GET_SN_number, None, nullptr, false, "page 0xE0 item 3, data 0xE1", "one value of the serial-number item (see 'dimora serial')") \
  X("supported-display-modes", "0xE3", CurrentMax, Monitor_Query_SupportDisplayMode, None, nullptr, false, "VCP 0xE3", "display modes the monitor supports") \
  X("model-category", "0xE4", CurrentMax, Monitor_Query_ModelCategory, None, nullptr, false, "VCP 0xE4", "model category") \
  X("power-mode", "0xD6", None, nullptr, Value, Monitor_Set_PowerModeControl, false, "VCP 0xD6", "power mode (MCCS: 1 on, 4 standby, 5 off)") \
  X("factory-reset", "0x04", None, nullptr, NoValue, Monitor_Set_FactoryReset, false, "VCP 0x04 <- 1", "restore factory defaults")
// clang-format on
