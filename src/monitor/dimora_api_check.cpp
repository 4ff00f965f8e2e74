// Generated from api/api.json by api/generate.py; do not edit.
// Each function that dimora_api.h declares has the type the description gives it; a
// header that drifts from the description fails to compile.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dimora_api.h"

namespace {

template <typename Declared, typename Described>
constexpr bool kSameType = std::is_same_v<Declared, Described>;

}  // namespace

// clang-format off
static_assert(sizeof(DimoraReading) == 12, "DimoraReading has the described size");
static_assert(offsetof(DimoraReading, minimum) == 0, "DimoraReading::minimum is where described");
static_assert(offsetof(DimoraReading, current) == 4, "DimoraReading::current is where described");
static_assert(offsetof(DimoraReading, maximum) == 8, "DimoraReading::maximum is where described");
static_assert(sizeof(DimoraMonitorInfo) == 324, "DimoraMonitorInfo has the described size");
static_assert(offsetof(DimoraMonitorInfo, device_name) == 0, "DimoraMonitorInfo::device_name is where described");
static_assert(offsetof(DimoraMonitorInfo, physical_index) == 64, "DimoraMonitorInfo::physical_index is where described");
static_assert(offsetof(DimoraMonitorInfo, description) == 68, "DimoraMonitorInfo::description is where described");
static_assert(kSameType<decltype(&GetCurrentDisplayConfig), bool(DIMORA_CALL*)(void) noexcept>,
              "GetCurrentDisplayConfig is declared with another type than described");
static_assert(kSameType<decltype(&init_MCCS), bool(DIMORA_CALL*)(int32_t, const dimora_char16*, int32_t, int32_t) noexcept>,
              "init_MCCS is declared with another type than described");
static_assert(kSameType<decltype(&FreePhysicalMonitor), void(DIMORA_CALL*)(void) noexcept>,
              "FreePhysicalMonitor is declared with another type than described");
static_assert(kSameType<decltype(&Vemo_get_Monitor_index), int32_t(DIMORA_CALL*)(void) noexcept>,
              "Vemo_get_Monitor_index is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_Brightness), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_SET_Brightness is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_Brightness), bool(DIMORA_CALL*)(uint32_t*, uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_Brightness is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_Contrast), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_SET_Contrast is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_Contrast), bool(DIMORA_CALL*)(uint32_t*, uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_Contrast is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_Rgain), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_SET_Rgain is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_Rgain), bool(DIMORA_CALL*)(uint32_t*, uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_Rgain is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_Ggain), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_SET_Ggain is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_Ggain), bool(DIMORA_CALL*)(uint32_t*, uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_Ggain is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_Bgain), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_SET_Bgain is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_Bgain), bool(DIMORA_CALL*)(uint32_t*, uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_Bgain is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_Saturation), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_SET_Saturation is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_Saturation), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_Saturation is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_SPK_Volume), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_SET_SPK_Volume is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_SPK_Volume), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_SPK_Volume is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_FactoryReset), bool(DIMORA_CALL*)(void) noexcept>,
              "Monitor_Set_FactoryReset is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_PowerModeControl), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_PowerModeControl is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_DisplayMode), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_DisplayMode is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_DisplayMode), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_DisplayMode is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_BlackBoost), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_BlackBoost is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_BlackBoost), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_BlackBoost is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Query_SupportDisplayMode), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_Query_SupportDisplayMode is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Query_ModelCategory), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_Query_ModelCategory is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_SET_VCP_code), bool(DIMORA_CALL*)(uint32_t, uint32_t) noexcept>,
              "Monitor_SET_VCP_code is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Get_VCP_code), bool(DIMORA_CALL*)(uint32_t, uint32_t*, uint32_t*) noexcept>,
              "Monitor_Get_VCP_code is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Get_VCP_code_BCB), bool(DIMORA_CALL*)(uint32_t, uint32_t*, uint32_t*) noexcept>,
              "Monitor_Get_VCP_code_BCB is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_KeyLock), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_KeyLock is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_KeyLock), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_KeyLock is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_PowerKey), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_PowerKey is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_PowerKey), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_PowerKey is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_PowerIndicator), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_PowerIndicator is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_PowerIndicator), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_PowerIndicator is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_SN_number), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_SN_number is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_OD), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_OD is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_OD), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_OD is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_RefreshRate), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_RefreshRate is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_RefreshRate), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_RefreshRate is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_AimType), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_AimType is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_AimType), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_AimType is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_BlueLight), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_BlueLight is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_BlueLight), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_BlueLight is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_Gamma), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_Gamma is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_Gamma), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_Gamma is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Set_ColorTemp), bool(DIMORA_CALL*)(uint32_t) noexcept>,
              "Monitor_Set_ColorTemp is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_GET_ColorTemp), bool(DIMORA_CALL*)(uint32_t*, uint32_t*) noexcept>,
              "Monitor_GET_ColorTemp is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Get_SN), int32_t(DIMORA_CALL*)(uint32_t*, uint32_t*, int32_t, uint32_t) noexcept>,
              "Monitor_Get_SN is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Get_VCP_Support_List), bool(DIMORA_CALL*)(void) noexcept>,
              "Monitor_Get_VCP_Support_List is declared with another type than described");
static_assert(kSameType<decltype(&Monitor_Decode_VCP_String), bool(DIMORA_CALL*)(bool*, bool*) noexcept>,
              "Monitor_Decode_VCP_String is declared with another type than described");
static_assert(kSameType<decltype(&vemo_query_monitor_model_name), bool(DIMORA_CALL*)(void) noexcept>,
              "vemo_query_monitor_model_name is declared with another type than described");
static_assert(kSameType<decltype(&init_AppSync), void(DIMORA_CALL*)(void) noexcept>,
              "init_AppSync is declared with another type than described");
static_assert(kSameType<decltype(&vemo_set_app_string), bool(DIMORA_CALL*)(const dimora_char16*, int32_t, int32_t) noexcept>,
              "vemo_set_app_string is declared with another type than described");
static_assert(kSameType<decltype(&vemo_delete_AppfromList), bool(DIMORA_CALL*)(const dimora_char16*) noexcept>,
              "vemo_delete_AppfromList is declared with another type than described");
static_assert(kSameType<decltype(&print_App_list), void(DIMORA_CALL*)(void) noexcept>,
              "print_App_list is declared with another type than described");
static_assert(kSameType<decltype(&SetCallback), intptr_t(DIMORA_CALL*)(DimoraNotifyCallback) noexcept>,
              "SetCallback is declared with another type than described");
static_assert(kSameType<decltype(&SetAppNameCallback), int32_t(DIMORA_CALL*)(void) noexcept>,
              "SetAppNameCallback is declared with another type than described");
static_assert(kSameType<decltype(&vemo_init_windows_evenet_hook), bool(DIMORA_CALL*)(int32_t) noexcept>,
              "vemo_init_windows_evenet_hook is declared with another type than described");
static_assert(kSameType<decltype(&vemo_unhook_windows_event), int32_t(DIMORA_CALL*)(void) noexcept>,
              "vemo_unhook_windows_event is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_UnhookWindowsEvent), int32_t(DIMORA_CALL*)(void) noexcept>,
              "Dimora_UnhookWindowsEvent is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_EnumerateMonitors), int32_t(DIMORA_CALL*)(DimoraMonitorInfo*, int32_t, int32_t*) noexcept>,
              "Dimora_EnumerateMonitors is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_OpenSession), int32_t(DIMORA_CALL*)(const dimora_char16*, int32_t, DimoraSession*) noexcept>,
              "Dimora_OpenSession is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_CloseSession), int32_t(DIMORA_CALL*)(DimoraSession) noexcept>,
              "Dimora_CloseSession is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_SessionGet), int32_t(DIMORA_CALL*)(DimoraSession, const dimora_char16*, DimoraReading*) noexcept>,
              "Dimora_SessionGet is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_SessionSet), int32_t(DIMORA_CALL*)(DimoraSession, const dimora_char16*, uint32_t) noexcept>,
              "Dimora_SessionSet is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_SessionGetVcp), int32_t(DIMORA_CALL*)(DimoraSession, uint32_t, DimoraReading*) noexcept>,
              "Dimora_SessionGetVcp is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_SessionSetVcp), int32_t(DIMORA_CALL*)(DimoraSession, uint32_t, uint32_t) noexcept>,
              "Dimora_SessionSetVcp is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_SessionIsOffered), int32_t(DIMORA_CALL*)(DimoraSession, const dimora_char16*, bool*) noexcept>,
              "Dimora_SessionIsOffered is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_SessionGetCapabilities), int32_t(DIMORA_CALL*)(DimoraSession, dimora_char16*, int32_t, int32_t*) noexcept>,
              "Dimora_SessionGetCapabilities is declared with another type than described");
static_assert(kSameType<decltype(&Dimora_SessionGetSerialNumber), int32_t(DIMORA_CALL*)(DimoraSession, dimora_char16*, int32_t, int32_t*) noexcept>,
              "Dimora_SessionGetSerialNumber is declared with another type than described");
// clang-format on
