// Window-event and low-level input hooks: installed and removed through the platform, and the
// events and keys a test raises delivered to them.
#include "world.h"

namespace sim {

void RaiseWinEvent(uint32_t event, plat::Window window) {
  std::vector<WinEventHookRecord> hooks;
  {
    Lock lock(W().mu);
    hooks = W().desktop.win_event_hooks;
  }
  for (const auto& hook : hooks) {
    if (!hook.live || event < hook.event_min || event > hook.event_max) continue;
    {
      // A hook released by an earlier procedure of this delivery gets nothing more.
      Lock lock(W().mu);
      bool still_live = false;
      for (const auto& h : W().desktop.win_event_hooks)
        if (h.handle == hook.handle) still_live = h.live;
      if (!still_live) continue;
    }
    hook.proc(hook.handle, event, window, 0, 0, 0, 0);
  }
}

namespace {

intptr_t DeliverLowLevel(int32_t id, uint32_t message, intptr_t record) {
  std::vector<LowLevelHookRecord> hooks;
  {
    Lock lock(W().mu);
    hooks = W().desktop.low_level_hooks;
  }
  intptr_t result = 0;
  for (const auto& hook : hooks)
    if (hook.live && hook.id == id) result = hook.proc(plat::kHcAction, message, record);
  return result;
}

}  // namespace

intptr_t SendKey(uint32_t message, uint32_t vk_code) {
  plat::KeyboardHookRecord record{vk_code, 0, 0, 0, 0};
  return DeliverLowLevel(plat::kWhKeyboardLL, message, reinterpret_cast<intptr_t>(&record));
}

intptr_t SendMouse(uint32_t message) {
  unsigned char record[32] = {};
  return DeliverLowLevel(plat::kWhMouseLL, message, reinterpret_cast<intptr_t>(record));
}

int LiveWinEventHooks() {
  Lock lock(W().mu);
  int n = 0;
  for (const auto& h : W().desktop.win_event_hooks) n += h.live;
  return n;
}

int LiveLowLevelHooks() {
  Lock lock(W().mu);
  int n = 0;
  for (const auto& h : W().desktop.low_level_hooks) n += h.live;
  return n;
}

}  // namespace sim

namespace plat {

WinEventHook SetWinEventHook(uint32_t event_min, uint32_t event_max, WinEventProc proc,
                             uint32_t flags) {
  Lock lock(W().mu);
  if (Record("SetWinEventHook", {event_min, event_max, flags})) return nullptr;
  auto handle = static_cast<WinEventHook>(sim::NewHandle());
  Issue("window-event hook", handle);
  W().desktop.win_event_hooks.push_back(
      sim::WinEventHookRecord{handle, event_min, event_max, flags, proc, sim::ThisThread()});
  return handle;
}

bool UnhookWinEvent(WinEventHook hook) {
  Lock lock(W().mu);
  if (Record("UnhookWinEvent", {H(hook)})) return false;
  if (!CheckRelease("UnhookWinEvent", hook)) return false;
  for (auto& h : W().desktop.win_event_hooks)
    if (h.handle == hook && h.live) {
      // As on Windows: only the thread that installed a window-event hook can remove it.
      if (h.thread != sim::ThisThread()) return false;
      h.live = false;
      MarkReleased(hook);
      return true;
    }
  return false;
}

Hook SetWindowsHookExW(int32_t id, LowLevelHookProc proc) {
  Lock lock(W().mu);
  if (Record("SetWindowsHookExW", {id})) return nullptr;
  auto handle = static_cast<Hook>(sim::NewHandle());
  Issue("low-level hook", handle);
  W().desktop.low_level_hooks.push_back(
      sim::LowLevelHookRecord{handle, id, proc, sim::ThisThread()});
  return handle;
}

bool UnhookWindowsHookEx(Hook hook) {
  Lock lock(W().mu);
  if (Record("UnhookWindowsHookEx", {H(hook)})) return false;
  if (!CheckRelease("UnhookWindowsHookEx", hook)) return false;
  for (auto& h : W().desktop.low_level_hooks)
    if (h.handle == hook && h.live) {
      h.live = false;
      MarkReleased(hook);
      return true;
    }
  return false;
}

}  // namespace plat
