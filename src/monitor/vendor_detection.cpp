// Vendor monitor detection: is an active monitor of the maker attached? The maker is known by the
// three-letter PNP manufacturer ID near the start of each monitor's device ID.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "dimora_api.h"
#include "platform.h"
#include "text.h"

namespace dimora {
namespace {

#ifndef MAKER_PNP_ID_TEXT
#error "MAKER_PNP_ID_TEXT must be defined by the build"
#endif
constexpr std::u16string_view kMakerPnpId = u"" MAKER_PNP_ID_TEXT;
static_assert(kMakerPnpId.size() == 3, "a PNP manufacturer ID has three letters");

// "MONITOR\" (8 units) and the manufacturer ID (3 units): the only part of the ID searched, so
// that the same letters later in the product code or instance part do not count.
constexpr std::size_t kDeviceIdPrefixUnits = 11;

// Clears the record and sets its size before every enumeration call, as the platform expects.
void Prepare(plat::DisplayDevice& device) {
  std::memset(&device, 0, sizeof(device));
  device.size = sizeof(device);
}

bool IsMakersMonitor(const plat::DisplayDevice& monitor) {
  if ((monitor.state_flags & plat::kDisplayDeviceActive) == 0) return false;
  if ((monitor.state_flags & plat::kDisplayDeviceMirroringDriver) != 0) return false;
  const std::u16string_view prefix(monitor.device_id,
                                   BoundedLength(monitor.device_id, kDeviceIdPrefixUnits));
  return prefix.find(kMakerPnpId) != std::u16string_view::npos;
}

}  // namespace
}  // namespace dimora

extern "C" {

dimora_bool DIMORA_CALL vemo_query_monitor_model_name(void) noexcept {
  using namespace dimora;
  bool found = false;
  plat::DisplayDevice adapter;
  plat::DisplayDevice monitor;
  // Every adapter and every monitor is visited; a match does not end the enumeration.
  for (uint32_t a = 0;; ++a) {
    Prepare(adapter);
    if (!plat::EnumDisplayDevicesW(nullptr, a, &adapter, 0)) break;
    // The platform terminates the name; the last unit is forced to NUL in case it did not.
    adapter.device_name[std::size(adapter.device_name) - 1] = u'\0';
    for (uint32_t m = 0;; ++m) {
      Prepare(monitor);
      if (!plat::EnumDisplayDevicesW(adapter.device_name, m, &monitor, 0)) break;
      if (IsMakersMonitor(monitor)) found = true;
    }
  }
  return found;
}

}  // extern "C"
