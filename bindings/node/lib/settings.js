'use strict';
// The readable setting names and the exports behind them: a mirror of dimora's settings table
// (tools/dimora/settings_table.h), kept equal to it by the package's tests.
//
// [name, get kind, getter, set kind, setter, gated]
//   get kind: MinCurrentMax (minimum, current, maximum), CurrentMax, None
//   set kind: Value (one value), NoValue, None
//   gated:    the getter answers 0 at once, without DDC/CI traffic, until capabilities() has
//             found the item offered
const ROWS = [
  ['brightness', 'MinCurrentMax', 'Monitor_GET_Brightness', 'Value', 'Monitor_SET_Brightness', false],
  ['contrast', 'MinCurrentMax', 'Monitor_GET_Contrast', 'Value', 'Monitor_SET_Contrast', false],
  ['red', 'MinCurrentMax', 'Monitor_GET_Rgain', 'Value', 'Monitor_SET_Rgain', false],
  ['green', 'MinCurrentMax', 'Monitor_GET_Ggain', 'Value', 'Monitor_SET_Ggain', false],
  ['blue', 'MinCurrentMax', 'Monitor_GET_Bgain', 'Value', 'Monitor_SET_Bgain', false],
  ['saturation', 'CurrentMax', 'Monitor_GET_Saturation', 'Value', 'Monitor_SET_Saturation', false],
  ['volume', 'CurrentMax', 'Monitor_GET_SPK_Volume', 'Value', 'Monitor_SET_SPK_Volume', false],
  ['display-mode', 'CurrentMax', 'Monitor_GET_DisplayMode', 'Value', 'Monitor_Set_DisplayMode', false],
  ['black-boost', 'CurrentMax', 'Monitor_GET_BlackBoost', 'Value', 'Monitor_Set_BlackBoost', false],
  ['gamma', 'CurrentMax', 'Monitor_GET_Gamma', 'Value', 'Monitor_Set_Gamma', false],
  ['color-temp', 'CurrentMax', 'Monitor_GET_ColorTemp', 'Value', 'Monitor_Set_ColorTemp', false],
  ['blue-light', 'CurrentMax', 'Monitor_GET_BlueLight', 'Value', 'Monitor_Set_BlueLight', false],
  ['od', 'CurrentMax', 'Monitor_GET_OD', 'Value', 'Monitor_Set_OD', false],
  ['refresh-rate', 'CurrentMax', 'Monitor_GET_RefreshRate', 'Value', 'Monitor_Set_RefreshRate', false],
  ['power-key', 'CurrentMax', 'Monitor_GET_PowerKey', 'Value', 'Monitor_Set_PowerKey', true],
  ['power-indicator', 'CurrentMax', 'Monitor_GET_PowerIndicator', 'Value', 'Monitor_Set_PowerIndicator', true],
  ['key-lock', 'CurrentMax', 'Monitor_GET_KeyLock', 'Value', 'Monitor_Set_KeyLock', true],
  ['aim-type', 'CurrentMax', 'Monitor_GET_AimType', 'Value', 'Monitor_Set_AimType', false],
  ['sn-number', 'CurrentMax', 'Monitor_GET_SN_number', 'None', null, false],
  ['supported-display-modes', 'CurrentMax', 'Monitor_Query_SupportDisplayMode', 'None', null, false],
  ['model-category', 'CurrentMax', 'Monitor_Query_ModelCategory', 'None', null, false],
  ['power-mode', 'None', null, 'Value', 'Monitor_Set_PowerModeControl', false],
  ['factory-reset', 'None', null, 'NoValue', 'Monitor_Set_FactoryReset', false],];

const SETTINGS = new Map(
  ROWS.map(([name, get, getter, set, setter, gated]) => [
    name,
    Object.freeze({ name, get, getter, set, setter, gated }),
  ]),
);

module.exports = { ROWS, SETTINGS };
