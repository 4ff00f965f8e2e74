// Binding the physical monitor behind a display device name, choosing the primary one among
// several, and releasing the binding.
#include "monitor/binding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "monitor/monitor_lock.h"
#include "platform.h"
#include "text.h"

namespace dimora {
namespace {

constexpr std::size_t kMonitorInfoDeviceUnits =
    sizeof(plat::MonitorInfoEx::device) / sizeof(char16_t);

void SetAllCapabilityFlags(MonitorContext& c) {
  c.supports_key_lock = 1;
  c.supports_power_key = 1;
  c.supports_power_indicator = 1;
  c.supports_od = 1;
  c.supports_refresh_rate = 1;
}

// EnumDisplayMonitors procedure: remembers the display whose device name equals device_name
// exactly. It always asks for the next display, so with duplicate names the last one wins.
int32_t PLAT_CALLBACK MatchDisplayByName(plat::Monitor monitor, void* /*dc*/, plat::Rect* /*clip*/,
                                         intptr_t /*data*/) {
  MonitorContext& c = Context();
  plat::MonitorInfoEx info{};
  info.size = sizeof(info);
  if (!plat::GetMonitorInfoW(monitor, &info)) return 1;
  const std::u16string_view reported(info.device,
                                     BoundedLength(info.device, kMonitorInfoDeviceUnits));
  const std::u16string_view wanted(c.device_name, BoundedLength(c.device_name, kDeviceNameUnits));
  if (reported == wanted) c.selected_monitor = monitor;
  return 1;
}

}  // namespace

void ReleaseBinding() {
  MonitorContext& c = Context();
  if (c.physical_count != 0 && c.physical_monitors != nullptr) {
    (void)plat::DestroyPhysicalMonitors(c.physical_count, c.physical_monitors);
    (void)plat::HeapFree(c.physical_monitors);
  }
  c.physical_monitors = nullptr;
  c.physical_count = 0;
  c.primary_index = 0;
  c.primary_lock = nullptr;
  c.selected_monitor = nullptr;
}

bool BindMonitor(int32_t index, const char16_t* device_name, int32_t select_flag,
                 int32_t physical_index) {
  MonitorContext& c = Context();
  SetAllCapabilityFlags(c);
  if (index < 0) return false;
  // The platform's device names are at most 31 units; a missing name or one that does not fit
  // device_name with its terminator is refused before anything changes.
  if (device_name == nullptr) return false;
  const std::size_t length = BoundedLength(device_name, kDeviceNameUnits);
  if (length >= kDeviceNameUnits) return false;

  // The host releases before binding again; a binding still in place is released here so that
  // none of its handles is lost.
  ReleaseBinding();

  for (std::size_t i = 0; i < length; ++i) c.device_name[i] = device_name[i];
  for (std::size_t i = length; i < kDeviceNameUnits; ++i) c.device_name[i] = u'\0';

  // Cleared first, so a name that matches nothing binds nothing, whatever an earlier call found.
  c.selected_monitor = nullptr;
  (void)plat::EnumDisplayMonitors(MatchDisplayByName, 0);

  uint32_t count = 0;
  const bool counted = c.selected_monitor != nullptr &&
                       plat::GetNumberOfPhysicalMonitorsFromHMONITOR(c.selected_monitor, &count);
  c.monitor_index = index;
  if (!counted || count == 0) return false;

  if (static_cast<size_t>(count) > SIZE_MAX / sizeof(plat::PhysicalMonitor)) return false;
  auto* monitors =
      static_cast<plat::PhysicalMonitor*>(plat::HeapAlloc(count * sizeof(plat::PhysicalMonitor)));
  if (monitors == nullptr) return false;
  if (!plat::GetPhysicalMonitorsFromHMONITOR(c.selected_monitor, count, monitors)) {
    (void)plat::HeapFree(monitors);  // nothing was opened, so nothing is destroyed
    return false;
  }

  c.physical_monitors = monitors;
  c.physical_count = count;
  // A physical index outside the array selects nothing: element 0 stays primary.
  const bool select = count > 1 && select_flag == 1 && physical_index >= 0 &&
                      static_cast<uint32_t>(physical_index) < count;
  c.primary_index = select ? static_cast<uint32_t>(physical_index) : 0;
  c.primary_lock = LockOf(std::u16string_view(c.device_name, length), c.primary_index);
  return true;
}

}  // namespace dimora

extern "C" bool init_MCCS(int32_t index, const ExportChar* device_name, int32_t select_flag,
                          int32_t physical_index) noexcept {
  return dimora::BindMonitor(index, AsText(device_name), select_flag, physical_index);
}

extern "C" void FreePhysicalMonitor() noexcept { dimora::ReleaseBinding(); }

extern "C" int32_t Vemo_get_Monitor_index() noexcept { return dimora::Context().monitor_index; }
