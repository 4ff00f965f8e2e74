'use strict';
// Generated from api/api.json by api/generate.py; do not edit.
// The readable setting names and the exports behind them, the same rows as dimora's table
// (tools/dimora/settings_table.h).
//
// [name, code, get kind, getter, set kind, setter, gated]
//   code:     the VCP code ("0x10"), or page selector and item ("0xE7:01")
//   get kind: MinCurrentMax (minimum, current, maximum), CurrentMax, None
//   set kind: Value (one value), NoValue, None
//   gated:    the getter answers 0 at once, without DDC/CI traffic, until capabilities() has
//             found the item offered
const ROWS = [
  ['brightness', '0x10', 'MinCurrentMax', 'Monitor_GET_Brightness', 'Value', 'Monitor_SET_Brightness', false],
  ['contrast', '0x12', 'MinCurrentMax', 'Monitor_GET_Contrast', 'Value', 'Monitor_SET_Contrast', false],
  ['red', '0x16', 'MinCurrentMax', 'Monitor_GET_Rgain', 'Value', 'Monitor_SET_Rgain', false],
  ['green', '0x18', 'MinCurrentMax', 'Monitor_GET_Ggain', 'Value', 'Monitor_SET_Ggain', false],
  ['blue', '0x1A', 'MinCurrentMax', 'Monitor_GET_Bgain', 'Value', 'Monitor_SET_Bgain', false],
  ['saturation', '0x8A', 'CurrentMax', 'Monitor_GET_Saturation', 'Value', 'Monitor_SET_Saturation', false],
  ['volume', '0x62', 'CurrentMax', 'Monitor_GET_SPK_Volume', 'Value', 'Monitor_SET_SPK_Volume', false],
  ['display-mode', '0xE2', 'CurrentMax', 'Monitor_GET_DisplayMode', 'Value', 'Monitor_Set_DisplayMode', false],
  ['black-boost', '0xE5', 'CurrentMax', 'Monitor_GET_BlackBoost', 'Value', 'Monitor_Set_BlackBoost', false],
  ['gamma', '0xE7:01', 'CurrentMax', 'Monitor_GET_Gamma', 'Value', 'Monitor_Set_Gamma', false],
  ['color-temp', '0xE7:02', 'CurrentMax', 'Monitor_GET_ColorTemp', 'Value', 'Monitor_Set_ColorTemp', false],
  ['blue-light', '0xE7:00', 'CurrentMax', 'Monitor_GET_BlueLight', 'Value', 'Monitor_Set_BlueLight', false],
  ['od', '0xE0:04', 'CurrentMax', 'Monitor_GET_OD', 'Value', 'Monitor_Set_OD', false],
  ['refresh-rate', '0xE0:05', 'CurrentMax', 'Monitor_GET_RefreshRate', 'Value', 'Monitor_Set_RefreshRate', false],
  ['power-key', '0xE0:01', 'CurrentMax', 'Monitor_GET_PowerKey', 'Value', 'Monitor_Set_PowerKey', true],
  ['power-indicator', '0xE0:02', 'CurrentMax', 'Monitor_GET_PowerIndicator', 'Value', 'Monitor_Set_PowerIndicator', true],
  ['key-lock', '0xE0:00', 'CurrentMax', 'Monitor_GET_KeyLock', 'Value', 'Monitor_Set_KeyLock', true],
  ['aim-type', '0xE0:06', 'CurrentMax', 'Monitor_GET_AimType', 'Value', 'Monitor_Set_AimType', false],
  ['sn-number', '0xE0:03', 'CurrentMax', 'Monitor_GET_SN_number', 'None', null, false],
  ['supported-display-modes', '0xE3', 'CurrentMax', 'Monitor_Query_SupportDisplayMode', 'None', null, false],
  ['model-category', '0xE4', 'CurrentMax', 'Monitor_Query_ModelCategory', 'None', null, false],
  ['power-mode', '0xD6', 'None', null, 'Value', 'Monitor_Set_PowerModeControl', false],
  ['factory-reset', '0x04', 'None', null, 'NoValue', 'Monitor_Set_FactoryReset', false],
];

const SETTINGS = new Map(
  ROWS.map(([name, code, get, getter, set, setter, gated]) => [
    name,
    Object.freeze({ name, code, get, getter, set, setter, gated }),
  ]),
);

module.exports = { ROWS, SETTINGS };
