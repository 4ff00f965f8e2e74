'use strict';
// Generated from api/api.json by api/generate.py; do not edit.
// Every export of both libraries as koffi declares it: [name, result, parameters]. Out parameters
// take a one-element array that the call fills; text is UTF-16 (a JS string or null).
const koffi = require('koffi');

// A rectangle in virtual-screen pixels.
const ZonaraRect = koffi.struct('ZonaraRect', { left: 'int32_t', top: 'int32_t', right: 'int32_t', bottom: 'int32_t' });

// A setting's reading: minimum (the monitor's for the high-level settings, else 0), current and maximum.
const DimoraReading = koffi.struct('DimoraReading', { minimum: 'uint32_t', current: 'uint32_t', maximum: 'uint32_t' });

// One physical monitor of an active display: the display's device name, its position behind the display, its description.
const DimoraMonitorInfo = koffi.struct('DimoraMonitorInfo', { device_name: koffi.array('char16_t', 32, 'String'), physical_index: 'int32_t', description: koffi.array('char16_t', 128, 'String') });

const EXPORTS = {
  Zonara_API: [
    ['vemo_set_zonara', 'void', ['int32_t', 'int32_t']],
    ['vemo_set_zonara_forCustomize', 'void', ['int32_t', 'int32_t']],
    ['vemo_set_Customize_shift_1', 'void', ['int32_t', 'int32_t', 'int32_t']],
    ['vemo_set_Customize_shift_2', 'void', ['int32_t', 'int32_t', 'int32_t']],
    ['vemo_set_CustomizeTemplate', 'void', ['int32_t', 'int32_t', 'int32_t', 'int32_t', 'int32_t', 'int32_t', 'int32_t']],
    ['vemo_get_zonara_template', 'int32_t', ['int32_t']],
    ['vemo_get_WorkingArea_Left', 'int32_t', ['int32_t']],
    ['vemo_get_WorkingArea_Top', 'int32_t', ['int32_t']],
    ['vemo_get_WorkingArea_Right', 'int32_t', ['int32_t']],
    ['vemo_get_WorkingArea_Bottom', 'int32_t', ['int32_t']],
    ['vemo_detect_if_Win10', 'void', ['int32_t']],
    ['init_Zonara', 'int32_t', ['int32_t', 'const char16_t *']],
    ['vemo_Zonara_detect_if_clone_mode', 'int32_t', ['int32_t']],
    ['GetCurrentDisplayConfig', 'bool', []],
    ['vemo_zonara_set_app_location', 'int32_t', ['const char16_t *', 'int32_t']],
    ['vemo_set_applocation_by_pid', 'int32_t', ['uint32_t', 'int32_t', 'int32_t']],
    ['vemo_init_zonara_setting', 'int32_t', ['int32_t', 'int32_t']],
    ['vemo_unhook_Zonara_event', 'int32_t', []],
    ['vemo_unhook_windows_event', 'int32_t', []],
    ['Zonara_SetCallback', 'void', ['intptr_t']],
    ['Zonara_SetAppNameCallback', 'int32_t', []],
    ['vemo_hotkey_KB_detection', 'int32_t', []],
    ['vemo_hotkey_Mouse_detection', 'int32_t', []],
    ['vemo_Customize_hotkey_Mouse_detection', 'int32_t', []],
    ['vemo_unhook_KB_event', 'int32_t', []],
    ['vemo_unhook_Mouse_event', 'int32_t', []],
    ['Zonara_GetZoneCount', 'int32_t', ['int32_t']],
    ['Zonara_GetZoneRect', 'int32_t', ['int32_t', 'int32_t', koffi.out(koffi.pointer(ZonaraRect))]],
    ['Zonara_GetZoneCodeAt', 'int32_t', ['int32_t', 'int32_t', 'uint16_t *', 'int32_t']],
    ['Zonara_MoveWindowToZone', 'int32_t', ['intptr_t', 'int32_t', 'int32_t']],
    ['Zonara_GetLastDrop', 'int32_t', [koffi.out('intptr_t *'), koffi.out('int32_t *'), koffi.out('int32_t *')]],
    ['Zonara_GetDisplayId', 'int32_t', ['const char16_t *', 'uint16_t *', 'int32_t']],
    ['Zonara_GetWindowZone', 'int32_t', ['intptr_t', koffi.out('int32_t *'), koffi.out('int32_t *')]],
    ['Zonara_ForgetWindow', 'int32_t', ['intptr_t']],
    ['Zonara_RestoreWindows', 'int32_t', []],
  ],
  Dimora_API: [
    ['GetCurrentDisplayConfig', 'bool', []],
    ['init_MCCS', 'bool', ['int32_t', 'const char16_t *', 'int32_t', 'int32_t']],
    ['FreePhysicalMonitor', 'void', []],
    ['Vemo_get_Monitor_index', 'int32_t', []],
    ['Monitor_SET_Brightness', 'bool', ['uint32_t']],
    ['Monitor_GET_Brightness', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_SET_Contrast', 'bool', ['uint32_t']],
    ['Monitor_GET_Contrast', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_SET_Rgain', 'bool', ['uint32_t']],
    ['Monitor_GET_Rgain', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_SET_Ggain', 'bool', ['uint32_t']],
    ['Monitor_GET_Ggain', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_SET_Bgain', 'bool', ['uint32_t']],
    ['Monitor_GET_Bgain', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_SET_Saturation', 'bool', ['uint32_t']],
    ['Monitor_GET_Saturation', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_SET_SPK_Volume', 'bool', ['uint32_t']],
    ['Monitor_GET_SPK_Volume', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_FactoryReset', 'bool', []],
    ['Monitor_Set_PowerModeControl', 'bool', ['uint32_t']],
    ['Monitor_Set_DisplayMode', 'bool', ['uint32_t']],
    ['Monitor_GET_DisplayMode', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_BlackBoost', 'bool', ['uint32_t']],
    ['Monitor_GET_BlackBoost', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Query_SupportDisplayMode', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Query_ModelCategory', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_SET_VCP_code', 'bool', ['uint32_t', 'uint32_t']],
    ['Monitor_Get_VCP_code', 'bool', ['uint32_t', koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Get_VCP_code_BCB', 'bool', ['uint32_t', koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_KeyLock', 'bool', ['uint32_t']],
    ['Monitor_GET_KeyLock', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_PowerKey', 'bool', ['uint32_t']],
    ['Monitor_GET_PowerKey', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_PowerIndicator', 'bool', ['uint32_t']],
    ['Monitor_GET_PowerIndicator', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_GET_SN_number', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_OD', 'bool', ['uint32_t']],
    ['Monitor_GET_OD', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_RefreshRate', 'bool', ['uint32_t']],
    ['Monitor_GET_RefreshRate', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_AimType', 'bool', ['uint32_t']],
    ['Monitor_GET_AimType', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_BlueLight', 'bool', ['uint32_t']],
    ['Monitor_GET_BlueLight', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_Gamma', 'bool', ['uint32_t']],
    ['Monitor_GET_Gamma', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Set_ColorTemp', 'bool', ['uint32_t']],
    ['Monitor_GET_ColorTemp', 'bool', [koffi.out('uint32_t *'), koffi.out('uint32_t *')]],
    ['Monitor_Get_SN', 'int32_t', [koffi.out('uint32_t *'), koffi.out('uint32_t *'), 'int32_t', 'uint32_t']],
    ['Monitor_Get_VCP_Support_List', 'bool', []],
    ['Monitor_Decode_VCP_String', 'bool', [koffi.out('bool *'), koffi.out('bool *')]],
    ['vemo_query_monitor_model_name', 'bool', []],
    ['init_AppSync', 'void', []],
    ['vemo_set_app_string', 'bool', ['const char16_t *', 'int32_t', 'int32_t']],
    ['vemo_delete_AppfromList', 'bool', ['const char16_t *']],
    ['print_App_list', 'void', []],
    ['SetCallback', 'intptr_t', ['intptr_t']],
    ['SetAppNameCallback', 'int32_t', []],
    ['vemo_init_windows_evenet_hook', 'bool', ['int32_t']],
    ['vemo_unhook_windows_event', 'int32_t', []],
    ['Dimora_UnhookWindowsEvent', 'int32_t', []],
    ['Dimora_EnumerateMonitors', 'int32_t', [koffi.pointer(DimoraMonitorInfo), 'int32_t', koffi.out('int32_t *')]],
    ['Dimora_OpenSession', 'int32_t', ['const char16_t *', 'int32_t', koffi.out('intptr_t *')]],
    ['Dimora_CloseSession', 'int32_t', ['intptr_t']],
    ['Dimora_SessionGet', 'int32_t', ['intptr_t', 'const char16_t *', koffi.out(koffi.pointer(DimoraReading))]],
    ['Dimora_SessionSet', 'int32_t', ['intptr_t', 'const char16_t *', 'uint32_t']],
    ['Dimora_SessionGetVcp', 'int32_t', ['intptr_t', 'uint32_t', koffi.out(koffi.pointer(DimoraReading))]],
    ['Dimora_SessionSetVcp', 'int32_t', ['intptr_t', 'uint32_t', 'uint32_t']],
    ['Dimora_SessionIsOffered', 'int32_t', ['intptr_t', 'const char16_t *', koffi.out('bool *')]],
    ['Dimora_SessionGetCapabilities', 'int32_t', ['intptr_t', 'uint16_t *', 'int32_t', koffi.out('int32_t *')]],
    ['Dimora_SessionGetSerialNumber', 'int32_t', ['intptr_t', 'uint16_t *', 'int32_t', koffi.out('int32_t *')]],
  ],
};

// Declares every export of `library` ('Zonara_API' or 'Dimora_API') from the koffi library `lib`,
// all __cdecl; returns an object of the functions by export name.
function declare(lib, library) {
  const api = {};
  for (const [name, result, params] of EXPORTS[library]) api[name] = lib.func('__cdecl', name, result, params);
  return api;
}

module.exports = { EXPORTS, declare, ZonaraRect, DimoraReading, DimoraMonitorInfo };
