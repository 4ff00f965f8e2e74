// Dimora_EnumerateMonitors: every physical monitor behind every active display, in display order.
// The physical monitors are opened only to read their descriptions and are released at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dimora_api.h"
#include "platform.h"
#include "text.h"

namespace dimora {
namespace {

constexpr std::size_t kDeviceUnits = sizeof(plat::MonitorInfoEx::device) / sizeof(char16_t);
constexpr std::size_t kDescriptionUnits =
    sizeof(plat::PhysicalMonitor::description) / sizeof(char16_t);

struct Listing {
  std::vector<DimoraMonitorInfo> monitors;
  bool dxva2_failed = false;
};

template <std::size_t N>
void CopyName(dimora_char16 (&out)[N], const char16_t* text, std::size_t limit) {
  const std::size_t length = BoundedLength(text, limit < N ? limit : N - 1);
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<dimora_char16>(text[i]);
  for (std::size_t i = length; i < N; ++i) out[i] = 0;
}

int32_t PLAT_CALLBACK ListDisplay(plat::Monitor display, void* /*dc*/, plat::Rect* /*clip*/,
                                  intptr_t data) {
  auto* listing = reinterpret_cast<Listing*>(data);
  plat::MonitorInfoEx info{};
  info.size = sizeof(info);
  if (!plat::GetMonitorInfoW(display, &info)) return 1;
  uint32_t count = 0;
  if (!plat::GetNumberOfPhysicalMonitorsFromHMONITOR(display, &count)) {
    if (!plat::Dxva2Usable()) listing->dxva2_failed = true;
    return 1;
  }
  if (count == 0 || count > 64) return 1;  // no monitor, or a count no display has
  std::vector<plat::PhysicalMonitor> physical(count);
  const bool opened = plat::GetPhysicalMonitorsFromHMONITOR(display, count, physical.data());
  for (uint32_t i = 0; i < count; ++i) {
    DimoraMonitorInfo entry{};
    CopyName(entry.device_name, info.device, kDeviceUnits);
    entry.physical_index = static_cast<int32_t>(i);
    if (opened) CopyName(entry.description, physical[i].description, kDescriptionUnits);
    listing->monitors.push_back(entry);
  }
  if (opened) (void)plat::DestroyPhysicalMonitors(count, physical.data());
  return 1;
}

}  // namespace
}  // namespace dimora

extern "C" int32_t DIMORA_CALL Dimora_EnumerateMonitors(DimoraMonitorInfo* monitors,
                                                        int32_t capacity, int32_t* count) noexcept {
  using namespace dimora;
  if (count == nullptr || capacity < 0 || (monitors == nullptr && capacity > 0))
    return DIMORA_E_ARGUMENT;
  Listing listing;
  (void)plat::EnumDisplayMonitors(ListDisplay, reinterpret_cast<intptr_t>(&listing));
  if (listing.dxva2_failed && listing.monitors.empty()) return DIMORA_E_DXVA2;
  const std::size_t total = listing.monitors.size();
  *count = static_cast<int32_t>(total);
  const std::size_t room = static_cast<std::size_t>(capacity);
  for (std::size_t i = 0; i < total && i < room; ++i) monitors[i] = listing.monitors[i];
  return total <= room ? DIMORA_OK : DIMORA_E_BUFFER;
}
