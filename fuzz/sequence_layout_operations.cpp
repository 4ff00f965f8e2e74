// The layout library's steps.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "layout/layout_state.h"
#include "layout/zone_memory.h"
#include "sequence_apis.h"
#include "sequence_faults.h"
#include "sequence_host.h"
#include "sequence_invariants.h"
#include "sequence_operations.h"
#include "sequence_report.h"
#include "sequence_world.h"
#include "sim.h"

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

// The zones of a slot, as the header documents them: 0 to 4, none for a slot never registered.
void ZoneCount(Input& in) {
  const int32_t slot = in.Int();
  Trace("Zonara_GetZoneCount(%d)", slot);
  const int32_t count = Zonara_GetZoneCount(slot);
  if (count < 0 || count > 4) Fail("Zonara_GetZoneCount(%d) gave %d zones", slot, count);
  if (count != 0 && (!zonara::ValidSlot(slot) || !g_registered.count(slot)))
    Fail("zones for slot %d that was never registered", slot);
}

void ZoneRect(Input& in) {
  const int32_t slot = in.Int(), zone = in.Int();
  const bool out = in.Flag();
  Trace("Zonara_GetZoneRect(%d, %d, %s)", slot, zone, out ? "out" : "null");
  const ZonaraRect untouched{-7, -7, -7, -7};
  ZonaraRect r = untouched;
  const int32_t result = Zonara_GetZoneRect(slot, zone, out ? &r : nullptr);
  const int32_t count = Zonara_GetZoneCount(slot);
  if (result != 0 && result != 1) Fail("Zonara_GetZoneRect returned %d", result);
  if (result == 1 && (!out || zone < 1 || zone > count))
    Fail("Zonara_GetZoneRect gave zone %d of %d", zone, count);
  if (result == 0 && std::memcmp(&r, &untouched, sizeof r) != 0)
    Fail("Zonara_GetZoneRect wrote its output and failed");
}

void ZoneCodeAt(Input& in) {
  static const int32_t kCapacities[] = {0, 1, 3, 4, 5, 8};
  const int32_t x = in.Int(), y = in.Int();
  const bool null_buffer = in.Flag();
  const int32_t capacity = in.Pick(kCapacities);
  Trace("Zonara_GetZoneCodeAt(%d, %d, %s, %d)", x, y, null_buffer ? "null" : "buffer", capacity);
  // A heap buffer of exactly its capacity, filled with a mark: a unit written past it or on a
  // refusal shows.
  const auto units = static_cast<std::size_t>(capacity);
  std::unique_ptr<zonara_char16[]> buffer(units ? new zonara_char16[units] : nullptr);
  for (std::size_t i = 0; i < units; ++i) buffer[i] = u'#';
  const int32_t result = Zonara_GetZoneCodeAt(x, y, null_buffer ? nullptr : buffer.get(), capacity);
  if (result != 0 && result != 3 && result != 4 && result != -4 && result != -5)
    Fail("Zonara_GetZoneCodeAt returned %d", result);
  if (result > 0 && (null_buffer || result >= capacity))
    Fail("Zonara_GetZoneCodeAt wrote %d units into %d", result, capacity);
  if (result < 0 && !null_buffer && -result <= capacity)
    Fail("Zonara_GetZoneCodeAt asked for %d units with %d given", -result, capacity);
  if (result <= 0 && !null_buffer) {
    for (std::size_t i = 0; i < units; ++i)
      if (buffer[i] != u'#') Fail("Zonara_GetZoneCodeAt wrote its buffer and gave %d", result);
  }
  if (result > 0) {
    if (buffer[static_cast<std::size_t>(result)] != u'\0') Fail("a zone code without its NUL");
    for (int32_t i = 0; i < result; ++i)
      if (buffer[static_cast<std::size_t>(i)] < u'0' || buffer[static_cast<std::size_t>(i)] > u'9')
        Fail("a zone code that is not digits");
    if (!g_registered.count(buffer[0] - u'0'))
      Fail("a zone code of slot %c, never registered", static_cast<char>(buffer[0]));
  }
}

void MoveToZone(Input& in) {
  const plat::Window window = in.Flag() ? PickWindow(in) : reinterpret_cast<plat::Window>(0x4242);
  const int32_t slot = in.Int(), zone = in.Int();
  Trace("Zonara_MoveWindowToZone(%p, %d, %d)", static_cast<void*>(window), slot, zone);
  ZonaraRect expected{};
  const bool zone_exists = Zonara_GetZoneRect(slot, zone, &expected) == 1;
  const int32_t result = Zonara_MoveWindowToZone(window, slot, zone);
  if (result != 0 && result != 1) Fail("Zonara_MoveWindowToZone returned %d", result);
  if (result == 1) {
    const plat::Rect r = sim::WindowRect(window);
    if (!zone_exists || r.left != expected.left || r.top != expected.top ||
        r.right != expected.right || r.bottom != expected.bottom)
      Fail("Zonara_MoveWindowToZone left the window off its zone");
  }
}

void LastDrop(Input& in) {
  const bool pw = in.Flag(), ps = in.Flag(), pz = in.Flag();
  Trace("Zonara_GetLastDrop(%d%d%d)", pw, ps, pz);
  void* window = reinterpret_cast<void*>(0x77);
  int32_t slot = -7, zone = -7;
  const int32_t result =
      Zonara_GetLastDrop(pw ? &window : nullptr, ps ? &slot : nullptr, pz ? &zone : nullptr);
  if (result != 0 && result != 1) Fail("Zonara_GetLastDrop returned %d", result);
  if (result == 0 && (window != reinterpret_cast<void*>(0x77) || slot != -7 || zone != -7))
    Fail("Zonara_GetLastDrop wrote its outputs and answered 0");
  if (result == 1 && ((ps && !zonara::ValidSlot(slot)) || (pz && (zone < 1 || zone > 4))))
    Fail("Zonara_GetLastDrop gave slot %d zone %d", slot, zone);
}

// The display id of a display named by the input into a heap buffer of exactly `capacity` units:
// a length that fits with its terminator, 0, or the needed capacity with nothing written.
void DisplayId(Input& in) {
  const char* label;
  const char16_t* name = DeviceName(in, &label);
  static const int32_t kCapacities[] = {0, 1, 2, 40, 127, 128, 129, -5};
  const int32_t capacity = in.Pick(kCapacities);
  const bool null_buffer = in.Flag();
  constexpr char16_t kUnwritten = 0xAAAA;
  std::vector<char16_t> storage(capacity > 0 ? static_cast<size_t>(capacity) : 0, kUnwritten);
  std::unique_ptr<char16_t[]> buffer;
  if (!null_buffer && capacity > 0) {
    buffer = std::make_unique<char16_t[]>(static_cast<size_t>(capacity));
    std::copy(storage.begin(), storage.end(), buffer.get());
  }
  Trace("Zonara_GetDisplayId(%s, %s, %d)", label, buffer ? "buffer" : "null", capacity);
  const int32_t result = Zonara_GetDisplayId(name, buffer.get(), capacity);
  if (result < -128 || result > 127) Fail("Zonara_GetDisplayId returned %d", result);
  if (result > 0 && (!buffer || result >= capacity || buffer[result] != u'\0'))
    Fail("Zonara_GetDisplayId returned %d for a buffer of %d", result, capacity);
  if (result < 0) {
    if (buffer && -result <= capacity) Fail("needs %d units but %d were given", -result, capacity);
    for (int32_t i = 0; buffer && i < capacity; ++i)
      if (buffer[i] != kUnwritten) Fail("Zonara_GetDisplayId wrote into a buffer too small");
  }
}

void WindowZone(Input& in) {
  const plat::Window window = PickWindow(in);
  const bool outputs = in.Flag();
  int32_t slot = -1, zone = -1;
  Trace("Zonara_GetWindowZone(%p)", static_cast<void*>(window));
  const int32_t result =
      Zonara_GetWindowZone(window, outputs ? &slot : nullptr, outputs ? &zone : nullptr);
  if (result != 0 && result != 1) Fail("Zonara_GetWindowZone returned %d", result);
  if (result == 1 && outputs && (!zonara::ValidSlot(slot) || zone < 1 || zone > 4))
    Fail("Zonara_GetWindowZone held slot %d zone %d", slot, zone);
  if (result == 0 && (slot != -1 || zone != -1)) Fail("Zonara_GetWindowZone wrote its outputs");
}

void ForgetWindow(Input& in) {
  const plat::Window window = PickWindow(in);
  Trace("Zonara_ForgetWindow(%p)", static_cast<void*>(window));
  const int32_t result = Zonara_ForgetWindow(window);
  if (result != 0 && result != 1) Fail("Zonara_ForgetWindow returned %d", result);
  if (Zonara_ForgetWindow(window) != 0) Fail("a window forgotten twice");
}

void RestoreWindows(Input&) {
  Trace("Zonara_RestoreWindows()");
  const int32_t result = Zonara_RestoreWindows();
  if (result < 0 || result > zonara::kRememberedWindows)
    Fail("Zonara_RestoreWindows returned %d", result);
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
    ZoneCount,           // 22
    ZoneRect,            // 23
    ZoneCodeAt,          // 24
    MoveToZone,          // 25
    LastDrop,            // 26
    DisplayId,           // 27
    WindowZone,          // 28
    ForgetWindow,        // 29
    RestoreWindows,      // 30
};

}  // namespace

std::span<const Operation> LayoutOperations() { return kOperations; }

void ResetLayoutOperations() {
  g_layouts_enabled = g_keyboard_hooked = g_mouse_hooked = false;
  g_registered.clear();
}

}  // namespace sequence
