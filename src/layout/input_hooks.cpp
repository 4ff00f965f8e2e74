// The keyboard and mouse hooks and their installers. Each procedure acts on HC_ACTION only, always
// returns 0 so that the input goes on to its target, and never calls the next hook: the library
// only watches input, it never swallows or alters it.
#include "layout/input_hooks.h"

#include <utility>

#include "handles.h"
#include "layout/layout_state.h"
#include "layout/never_destroyed.h"
#include "layout/notification.h"
#include "zonara_api.h"

namespace zonara {
namespace {

inline constexpr uint32_t kVkLeftShift = 0xA0;
inline constexpr uint32_t kVkS = 0x53;

// Installed by the host's thread; released by it or by a full teardown inside a callback on the
// tracker thread, possibly both at once, so a release takes the hook out of its field under the
// channel lock and removes it outside: exactly one of them gets it. One mouse field serves both
// mouse installers, so it holds whichever ran last.
struct HookFields {
  UniqueHook keyboard_hook;
  UniqueHook mouse_hook;
};

HookFields& Hooks() {
  static NeverDestroyed<HookFields> hooks;
  return hooks.get();
}

// The field's hook, taken out of it; released when the result goes (or by its reset()).
UniqueHook Take(UniqueHook& field) {
  ChannelLock lock;
  return std::move(field);
}

// A field that still holds a live hook is released before the new one goes in, so a repeated
// installer neither leaks the old hook nor leaves two procedures sending the same message.
int32_t Install(UniqueHook& field, int32_t id, plat::LowLevelHookProc proc) {
  Take(field).reset();
  UniqueHook hook(plat::SetWindowsHookExW(id, proc));
  const int32_t installed = hook ? 1 : 0;
  UniqueHook displaced;  // one another installer put in meanwhile, released outside the lock
  {
    ChannelLock lock;
    displaced = std::move(field);
    field = std::move(hook);
  }
  return installed;
}

}  // namespace

intptr_t PLAT_CALLBACK KeyboardHookProc(int32_t code, uintptr_t message, intptr_t event_record) {
  if (code != plat::kHcAction) return 0;
  int32_t& left_shift_held = State().left_shift_held;
  if (message == plat::kWmKeyDown) {
    const auto* record = reinterpret_cast<const plat::KeyboardHookRecord*>(event_record);
    if (record == nullptr) return 0;
    if (record->vk_code == kVkLeftShift) left_shift_held = 1;
    if (record->vk_code == kVkS && left_shift_held == 1) {
      left_shift_held = 0;
      SendToHost(kMsgHotkey);
    }
  } else if (message == plat::kWmKeyUp) {
    SendToHost(kMsgEscape);
    left_shift_held = 0;
  }
  // WM_SYSKEYDOWN / WM_SYSKEYUP (Alt held) change nothing.
  return 0;
}

intptr_t PLAT_CALLBACK MouseHookProc(int32_t code, uintptr_t message, intptr_t) {
  if (code != plat::kHcAction) return 0;
  if (message == plat::kWmLButtonUp || message == plat::kWmRButtonUp) SendToHost(kMsgEscape);
  return 0;
}

intptr_t PLAT_CALLBACK CustomizeMouseHookProc(int32_t code, uintptr_t message, intptr_t) {
  if (code != plat::kHcAction) return 0;
  if (message == plat::kWmLButtonDown) SendToHost(kMsgMouseClick);
  return 0;
}

void ReleaseInputHooks() {
  Take(Hooks().keyboard_hook).reset();
  Take(Hooks().mouse_hook).reset();
}

}  // namespace zonara

extern "C" {

int32_t ZONARA_CALL vemo_hotkey_KB_detection(void) noexcept {
  return zonara::Install(zonara::Hooks().keyboard_hook, plat::kWhKeyboardLL,
                         zonara::KeyboardHookProc);
}

int32_t ZONARA_CALL vemo_hotkey_Mouse_detection(void) noexcept {
  return zonara::Install(zonara::Hooks().mouse_hook, plat::kWhMouseLL, zonara::MouseHookProc);
}

int32_t ZONARA_CALL vemo_Customize_hotkey_Mouse_detection(void) noexcept {
  return zonara::Install(zonara::Hooks().mouse_hook, plat::kWhMouseLL,
                         zonara::CustomizeMouseHookProc);
}

// A release with no hook returns 0 (the empty owner makes no platform call).
int32_t ZONARA_CALL vemo_unhook_KB_event(void) noexcept {
  return zonara::Take(zonara::Hooks().keyboard_hook).reset() ? 1 : 0;
}

int32_t ZONARA_CALL vemo_unhook_Mouse_event(void) noexcept {
  return zonara::Take(zonara::Hooks().mouse_hook).reset() ? 1 : 0;
}

}  // extern "C"
