// Generated from api/api.json by api/generate.py; do not edit.
// Each function that zonara_api.h declares has the type the description gives it; a
// header that drifts from the description fails to compile.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "zonara_api.h"

namespace {

template <typename Declared, typename Described>
constexpr bool kSameType = std::is_same_v<Declared, Described>;

}  // namespace

// clang-format off
static_assert(sizeof(ZonaraRect) == 16, "ZonaraRect has the described size");
static_assert(offsetof(ZonaraRect, left) == 0, "ZonaraRect::left is where described");
static_assert(offsetof(ZonaraRect, top) == 4, "ZonaraRect::top is where described");
static_assert(offsetof(ZonaraRect, right) == 8, "ZonaraRect::right is where described");
static_assert(offsetof(ZonaraRect, bottom) == 12, "ZonaraRect::bottom is where described");
static_assert(kSameType<decltype(&vemo_set_zonara), void(ZONARA_CALL*)(int32_t, int32_t) noexcept>,
              "vemo_set_zonara is declared with another type than described");
static_assert(kSameType<decltype(&vemo_set_zonara_forCustomize), void(ZONARA_CALL*)(int32_t, int32_t) noexcept>,
              "vemo_set_zonara_forCustomize is declared with another type than described");
static_assert(kSameType<decltype(&vemo_set_Customize_shift_1), void(ZONARA_CALL*)(int32_t, int32_t, int32_t) noexcept>,
              "vemo_set_Customize_shift_1 is declared with another type than described");
static_assert(kSameType<decltype(&vemo_set_Customize_shift_2), void(ZONARA_CALL*)(int32_t, int32_t, int32_t) noexcept>,
              "vemo_set_Customize_shift_2 is declared with another type than described");
static_assert(kSameType<decltype(&vemo_set_CustomizeTemplate), void(ZONARA_CALL*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) noexcept>,
              "vemo_set_CustomizeTemplate is declared with another type than described");
static_assert(kSameType<decltype(&vemo_get_zonara_template), int32_t(ZONARA_CALL*)(int32_t) noexcept>,
              "vemo_get_zonara_template is declared with another type than described");
static_assert(kSameType<decltype(&vemo_get_WorkingArea_Left), int32_t(ZONARA_CALL*)(int32_t) noexcept>,
              "vemo_get_WorkingArea_Left is declared with another type than described");
static_assert(kSameType<decltype(&vemo_get_WorkingArea_Top), int32_t(ZONARA_CALL*)(int32_t) noexcept>,
              "vemo_get_WorkingArea_Top is declared with another type than described");
static_assert(kSameType<decltype(&vemo_get_WorkingArea_Right), int32_t(ZONARA_CALL*)(int32_t) noexcept>,
              "vemo_get_WorkingArea_Right is declared with another type than described");
static_assert(kSameType<decltype(&vemo_get_WorkingArea_Bottom), int32_t(ZONARA_CALL*)(int32_t) noexcept>,
              "vemo_get_WorkingArea_Bottom is declared with another type than described");
static_assert(kSameType<decltype(&vemo_detect_if_Win10), void(ZONARA_CALL*)(int32_t) noexcept>,
              "vemo_detect_if_Win10 is declared with another type than described");
static_assert(kSameType<decltype(&init_Zonara), int32_t(ZONARA_CALL*)(int32_t, const zonara_char16*) noexcept>,
              "init_Zonara is declared with another type than described");
static_assert(kSameType<decltype(&vemo_Zonara_detect_if_clone_mode), int32_t(ZONARA_CALL*)(int32_t) noexcept>,
              "vemo_Zonara_detect_if_clone_mode is declared with another type than described");
static_assert(kSameType<decltype(&GetCurrentDisplayConfig), bool(ZONARA_CALL*)(void) noexcept>,
              "GetCurrentDisplayConfig is declared with another type than described");
static_assert(kSameType<decltype(&vemo_zonara_set_app_location), int32_t(ZONARA_CALL*)(const zonara_char16*, int32_t) noexcept>,
              "vemo_zonara_set_app_location is declared with another type than described");
static_assert(kSameType<decltype(&vemo_set_applocation_by_pid), int32_t(ZONARA_CALL*)(uint32_t, int32_t, int32_t) noexcept>,
              "vemo_set_applocation_by_pid is declared with another type than described");
static_assert(kSameType<decltype(&vemo_init_zonara_setting), int32_t(ZONARA_CALL*)(int32_t, int32_t) noexcept>,
              "vemo_init_zonara_setting is declared with another type than described");
static_assert(kSameType<decltype(&vemo_unhook_Zonara_event), int32_t(ZONARA_CALL*)(void) noexcept>,
              "vemo_unhook_Zonara_event is declared with another type than described");
static_assert(kSameType<decltype(&vemo_unhook_windows_event), int32_t(ZONARA_CALL*)(void) noexcept>,
              "vemo_unhook_windows_event is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_SetCallback), void(ZONARA_CALL*)(ZonaraNotifyCallback) noexcept>,
              "Zonara_SetCallback is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_SetAppNameCallback), int32_t(ZONARA_CALL*)(void) noexcept>,
              "Zonara_SetAppNameCallback is declared with another type than described");
static_assert(kSameType<decltype(&vemo_hotkey_KB_detection), int32_t(ZONARA_CALL*)(void) noexcept>,
              "vemo_hotkey_KB_detection is declared with another type than described");
static_assert(kSameType<decltype(&vemo_hotkey_Mouse_detection), int32_t(ZONARA_CALL*)(void) noexcept>,
              "vemo_hotkey_Mouse_detection is declared with another type than described");
static_assert(kSameType<decltype(&vemo_Customize_hotkey_Mouse_detection), int32_t(ZONARA_CALL*)(void) noexcept>,
              "vemo_Customize_hotkey_Mouse_detection is declared with another type than described");
static_assert(kSameType<decltype(&vemo_unhook_KB_event), int32_t(ZONARA_CALL*)(void) noexcept>,
              "vemo_unhook_KB_event is declared with another type than described");
static_assert(kSameType<decltype(&vemo_unhook_Mouse_event), int32_t(ZONARA_CALL*)(void) noexcept>,
              "vemo_unhook_Mouse_event is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_GetZoneCount), int32_t(ZONARA_CALL*)(int32_t) noexcept>,
              "Zonara_GetZoneCount is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_GetZoneRect), int32_t(ZONARA_CALL*)(int32_t, int32_t, ZonaraRect*) noexcept>,
              "Zonara_GetZoneRect is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_GetZoneCodeAt), int32_t(ZONARA_CALL*)(int32_t, int32_t, zonara_char16*, int32_t) noexcept>,
              "Zonara_GetZoneCodeAt is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_MoveWindowToZone), int32_t(ZONARA_CALL*)(void*, int32_t, int32_t) noexcept>,
              "Zonara_MoveWindowToZone is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_GetLastDrop), int32_t(ZONARA_CALL*)(void**, int32_t*, int32_t*) noexcept>,
              "Zonara_GetLastDrop is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_GetDisplayId), int32_t(ZONARA_CALL*)(const zonara_char16*, zonara_char16*, int32_t) noexcept>,
              "Zonara_GetDisplayId is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_GetWindowZone), int32_t(ZONARA_CALL*)(void*, int32_t*, int32_t*) noexcept>,
              "Zonara_GetWindowZone is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_ForgetWindow), int32_t(ZONARA_CALL*)(void*) noexcept>,
              "Zonara_ForgetWindow is declared with another type than described");
static_assert(kSameType<decltype(&Zonara_RestoreWindows), int32_t(ZONARA_CALL*)(void) noexcept>,
              "Zonara_RestoreWindows is declared with another type than described");
// clang-format on
