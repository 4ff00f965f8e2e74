// The monitor library's process-wide state record and its load values. The host calls every
// export of the binding on one thread, which also runs the foreground watcher, so the record has
// no lock; only the exchanges with the bound monitor take its monitor lock (monitor_lock.h),
// which sessions on other threads share.
#pragma once

#include <cstdint>

#include "app_list.h"
#include "handles.h"
#include "notify.h"
#include "platform.h"

namespace dimora {

inline constexpr int kDeviceNameUnits = 255;  // with the terminator

struct MonitorLock;

struct MonitorContext {
  int32_t monitor_index = -1;
  uint8_t sn_select_pending = 1;
  // Capability flags: page items 0, 1, 2, 4 and 5 of page selector 0xE0.
  uint8_t supports_key_lock = 0;
  uint8_t supports_power_key = 0;
  uint8_t supports_power_indicator = 0;
  uint8_t supports_od = 0;
  uint8_t supports_refresh_rate = 0;
  uint8_t app_matched = 0;
  uint32_t min_value = 0;
  plat::Monitor selected_monitor = nullptr;
  uint32_t physical_count = 0;  // records in physical_monitors; 0 while unbound
  uint32_t max_value = 0;
  AppList apps{};  // app_list, app_count and pending_mode
  char16_t app_name[kAppNameUnits] = {};
  bool app_name_present = false;  // app_name is absent at load and after the watcher is disabled
  NotifyCallback notify = nullptr;
  UniqueWinEventHook win_event_hook;
  // The bound physical monitors (heap array of physical_count records), or null when unbound.
  plat::PhysicalMonitor* physical_monitors = nullptr;
  uint32_t primary_index = 0;  // element of physical_monitors that every operation addresses
  // The lock of the primary physical monitor, shared with the sessions on it; null while unbound.
  MonitorLock* primary_lock = nullptr;
  uint32_t current_value = 0;
  int32_t default_mode = 0;
  char16_t device_name[kDeviceNameUnits] = {};
};

// The record itself, constant-initialised at load: no construction order and no guard on access.
extern constinit MonitorContext g_monitor_context;

inline MonitorContext& Context() { return g_monitor_context; }

// The primary physical monitor's handle, or null while no monitor is bound.
inline plat::Handle PrimaryMonitor() {
  const MonitorContext& c = g_monitor_context;
  if (c.physical_monitors == nullptr || c.primary_index >= c.physical_count) return nullptr;
  return c.physical_monitors[c.primary_index].handle;
}

}  // namespace dimora
