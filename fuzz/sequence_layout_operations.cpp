// The layout library's steps.
#include <set>

#include "layout/layout_state.h"
#include "sequence_apis.h"
#include "sequence_faults.h"
#include "sequence_host.h"
#include "sequence_invariants.h"
#include "sequence_operations.h"
#include "sequence_report.h"
#include "sequence_world.h"

namespace sequence {
namespace {

bool g_layouts_enabled = false;  // enabled since the last teardown
bool g_keyboard_hooked = false, g_mouse_hooked = false;
std::set<int32_t> g_registered;  // slots ever passed to a successful init_Zonara

// The four template setters take a slot, a template and (the shift variants) a shift.
template <int kWhich>
void SetTemplate(Input& in) {
  const int32_t slot = in.Int();
  const int32_t tmpl = in.Int();
  const int32_t shift = in.Int();
  static const char* const kNames[] = {"vemo_set_zonara", "vemo_set_zonara_forCustomize",
                                       "vemo_set_Customize_shift_1", "vemo_set_Customize_shift_2"};
  Trace("%s(%d, %d, %d)", kNames[kWhich], slot, tmpl, shift);
  if (kWhich == 0) vemo_set_zonara(slot, tmpl);
  if (kWhich == 1) vemo_set_zonara_forCustomize(slot, tmpl);
  if (kWhich == 2) vemo_set_Customize_shift_1(slot, tmpl, shift);
  if (kWhich == 3) vemo_set_Customize_shift_2(slot, tmpl, shift);
}

void SetCustomRow(Input& in) {
  const int32_t slot = in.Int(), tmpl = in.Int(), row = in.Int();
  const int32_t x = in.Int(), y = in.Int(), w = in.Int(), h = in.Int();
  Trace("vemo_set_CustomizeTemplate(%d, %d, %d, %d, %d, %d, %d)", slot, tmpl, row, x, y, w, h);
  vemo_set_CustomizeTemplate(slot, tmpl, row, x, y, w, h);
}

void GetTemplate(Input& in) {
  const int32_t slot = in.Int();
  Trace("vemo_get_zonara_template(%d)", slot);
  const int32_t t = vemo_get_zonara_template(slot);
  if (!zonara::ValidSlot(slot) && t != 0) Fail("template %d for slot %d out of range", t, slot);
}

void WorkArea(Input& in) {
  const int32_t slot = in.Int();
  Trace("vemo_get_WorkingArea(%d)", slot);
  const plat::Rect r{vemo_get_WorkingArea_Left(slot), vemo_get_WorkingArea_Top(slot),
                     vemo_get_WorkingArea_Right(slot), vemo_get_WorkingArea_Bottom(slot)};
  const bool zero = r == plat::Rect{};
  if ((!zonara::ValidSlot(slot) || !g_registered.count(slot)) && !zero)
    Fail("a work area for slot %d that was never registered", slot);
  if (!zero && !(r == kLeftWork) && !(r == kRightWork)) Fail("a work area no display has");
}

void DetectWin10(Input& in) {
  Trace("vemo_detect_if_Win10()");
  vemo_detect_if_Win10(in.Int());
}

void Register(Input& in) {
  const int32_t slot = in.Int();
  const char* label;
  const char16_t* name = DeviceName(in, &label);
  Trace("init_Zonara(%d, %s)", slot, label);
  const int32_t result = init_Zonara(slot, name);
  const bool accepted = zonara::ValidSlot(slot) && name != nullptr && Units(name, 255) < 255;
  if (result != (accepted ? 1 : 0)) Fail("init_Zonara returned %d", result);
  if (accepted) g_registered.insert(slot);
}

void DetectClone(Input& in) {
  const int32_t slot = in.Int();
  Trace("vemo_Zonara_detect_if_clone_mode(%d)", slot);
  const int32_t result = vemo_Zonara_detect_if_clone_mode(slot);
  if (result != -1 && (!zonara::ValidSlot(result) || result == slot || !zonara::ValidSlot(slot)))
    Fail("clone detection answered %d for slot %d", result, slot);
}

// The placement exports answer 0 or 1 for a quadrant of 1 to 4 and the quadrant itself otherwise.
void CheckPlacement(const char* name, int32_t result, int32_t quadrant) {
  if (quadrant >= 1 && quadrant <= 4 ? (result != 0 && result != 1) : result != quadrant)
    Fail("%s returned %d for quadrant %d", name, result, quadrant);
}

void PlaceByName(Input& in) {
  const char* label;
  const char16_t* name = AppName(in, &label);
  const int32_t quadrant = in.Int();
  Trace("vemo_zonara_set_app_location(%s, %d)", label, quadrant);
  CheckPlacement("vemo_zonara_set_app_location", vemo_zonara_set_app_location(name, quadrant),
                 quadrant);
}

void PlaceByPid(Input& in) {
  const uint32_t pid = in.Flag() ? 10 + in.Below(6) : in.U32();
  const int32_t ignored = in.Int(), quadrant = in.Int();
  Trace("vemo_set_applocation_by_pid(%u, %d, %d)", pid, ignored, quadrant);
  CheckPlacement("vemo_set_applocation_by_pid", vemo_set_applocation_by_pid(pid, ignored, quadrant),
                 quadrant);
}

void EnableLayouts(Input& in) {
  const int32_t slot = in.Int(), tmpl = in.Int();
  Trace("vemo_init_zonara_setting(%d, %d)", slot, tmpl);
  const int32_t result = vemo_init_zonara_setting(slot, tmpl);
  if (result != 0 && result != 1) Fail("vemo_init_zonara_setting returned %d", result);
  if (result == 0 && !Armed({"SetWinEventHook", "UnhookWinEvent"}))
    Fail("layouts could not be enabled");
  g_layouts_enabled = true;
}

// vemo_unhook_Zonara_event, or with `everything` vemo_unhook_windows_event (the input hooks too).
template <bool kEverything>
void Teardown(Input&) {
  Trace(kEverything ? "vemo_unhook_windows_event()" : "vemo_unhook_Zonara_event()");
  const int32_t result = kEverything ? vemo_unhook_windows_event() : vemo_unhook_Zonara_event();
  if (!g_layouts_enabled && result != 0) Fail("teardown with nothing enabled returned %d", result);
  g_layouts_enabled = false;
  if (kEverything) g_keyboard_hooked = g_mouse_hooked = false;
}

void SetLayoutCallback(Input& in) {
  const bool set = in.Flag();
  Trace("Zonara_SetCallback(%s)", set ? "host" : "null");
  Zonara_SetCallback(set ? ZonaraHost : nullptr);
}

void SendAppName(Input&) {
  Trace("Zonara_SetAppNameCallback()");
  ForgetLastCallbackResult();
  const int32_t result = ZonaraSendAgain();
  if (result != LastCallbackResult())
    Fail("Zonara_SetAppNameCallback returned %d, the callback %d", result, LastCallbackResult());
}

// The keyboard hook, the mouse hook and the customizing mouse hook.
template <int kWhich>
void HookInput(Input&) {
  static const char* const kNames[] = {"vemo_hotkey_KB_detection", "vemo_hotkey_Mouse_detection",
                                       "vemo_Customize_hotkey_Mouse_detection"};
  Trace("%s()", kNames[kWhich]);
  const int32_t result = kWhich == 0   ? vemo_hotkey_KB_detection()
                         : kWhich == 1 ? vemo_hotkey_Mouse_detection()
                                       : vemo_Customize_hotkey_Mouse_detection();
  if (result != 0 && result != 1) Fail("%s returned %d", kNames[kWhich], result);
  if (result == 0 && !Armed({"SetWindowsHookExW"})) Fail("%s was refused", kNames[kWhich]);
  (kWhich == 0 ? g_keyboard_hooked : g_mouse_hooked) = true;
}

template <bool kKeyboard>
void UnhookInput(Input&) {
  Trace(kKeyboard ? "vemo_unhook_KB_event()" : "vemo_unhook_Mouse_event()");
  const int32_t result = kKeyboard ? vemo_unhook_KB_event() : vemo_unhook_Mouse_event();
  bool& hooked = kKeyboard ? g_keyboard_hooked : g_mouse_hooked;
  if (!hooked && result != 0) Fail("an input unhook with no hook returned %d", result);
  hooked = false;
}

const Operation kOperations[] = {
    SetTemplate<0>,      // 0
    SetTemplate<1>,      // 1
    SetTemplate<2>,      // 2
    SetTemplate<3>,      // 3
    SetCustomRow,        // 4
    GetTemplate,         // 5
    WorkArea,            // 6
    DetectWin10,         // 7
    Register,            // 8
    DetectClone,         // 9
    PlaceByName,         // 10
    PlaceByPid,          // 11
    EnableLayouts,       // 12
    Teardown<false>,     // 13
    Teardown<true>,      // 14
    SetLayoutCallback,   // 15
    SendAppName,         // 16
    HookInput<0>,        // 17
    HookInput<1>,        // 18
    HookInput<2>,        // 19
    UnhookInput<true>,   // 20
    UnhookInput<false>,  // 21
};

}  // namespace

std::span<const Operation> LayoutOperations() { return kOperations; }

void ResetLayoutOperations() {
  g_layouts_enabled = g_keyboard_hooked = g_mouse_hooked = false;
  g_registered.clear();
}

}  // namespace sequence
