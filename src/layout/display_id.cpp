// Display ids from the display configuration, and the export that gives them to hosts.
#include "layout/display_id.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "platform.h"
#include "text.h"
#include "zonara_api.h"

namespace zonara {
namespace {

// How often the read starts again when a display came between the size query and the query.
inline constexpr int kReadAttempts = 3;

std::u16string_view Bounded(const char16_t* text, std::size_t units) {
  return {text, BoundedLength(text, units)};
}

void Copy(std::u16string_view text, char16_t* out, std::size_t units) {
  const std::size_t n = std::min(text.size(), units - 1);
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
}

// The EDID form, for a target without a device path: EDID\MMMPPPP\T-C, with the three letters of
// the maker's PNP id, the product code in four hex digits, the output technology and the connector
// instance in decimal. Two monitors of one model on one adapter differ by their connector.
void EdidId(const plat::DisplayConfigTargetDeviceName& t, char16_t* out) {
  // The PNP id is three 5-bit letters, stored big-endian.
  const uint16_t pnp =
      static_cast<uint16_t>((t.edid_manufacture_id >> 8) | ((t.edid_manufacture_id & 0xFF) << 8));
  char16_t text[48];
  std::size_t n = 0;
  for (const char16_t c : u"EDID\\") {
    if (c != u'\0') text[n++] = c;
  }
  for (int shift = 10; shift >= 0; shift -= 5)
    text[n++] = static_cast<char16_t>(u'A' - 1 + ((pnp >> shift) & 0x1F));
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4)
    text[n++] = kHex[(t.edid_product_code_id >> shift) & 0xF];
  text[n++] = u'\\';
  const auto decimal = [&](uint32_t value) {
    char16_t digits[10];
    int d = 0;
    do {
      digits[d++] = static_cast<char16_t>(u'0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (d > 0) text[n++] = digits[--d];
  };
  decimal(t.output_technology);
  text[n++] = u'-';
  decimal(t.connector_instance);
  Copy({text, n}, out, kDisplayIdUnits);
}

template <typename T>
T* Records(uint32_t count) {
  // One record at least: the query wants an array even for an empty configuration.
  const std::size_t n = std::max<uint32_t>(count, 1);
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) return nullptr;
  return static_cast<T*>(plat::HeapAlloc(n * sizeof(T)));
}

// Names the display of one active path into `out`; false when either name cannot be had.
bool NamePath(const plat::DisplayConfigPathInfo& path, DisplayIds* out) {
  plat::DisplayConfigSourceDeviceName source{};
  source.header = {plat::kDeviceInfoGetSourceName, sizeof(source), path.source_info.adapter_id,
                   path.source_info.id};
  if (plat::DisplayConfigGetDeviceInfo(&source.header) != plat::kErrorSuccess) return false;
  const std::u16string_view device = Bounded(source.view_gdi_device_name, kDeviceNameUnits32);
  if (device.empty() || !out->IdOf(device).empty()) return false;  // a clone's further target
  plat::DisplayConfigTargetDeviceName target{};
  target.header = {plat::kDeviceInfoGetTargetName, sizeof(target), path.target_info.adapter_id,
                   path.target_info.id};
  if (plat::DisplayConfigGetDeviceInfo(&target.header) != plat::kErrorSuccess) return false;
  DisplayIdEntry& entry = out->entries[out->count];
  const std::u16string_view device_path =
      Bounded(target.monitor_device_path, std::size(target.monitor_device_path));
  if (!device_path.empty()) {
    Copy(device_path, entry.id, kDisplayIdUnits);
  } else if (target.flags & plat::kTargetEdidIdsValid) {
    EdidId(target, entry.id);
  } else {
    return false;  // nothing that names this monitor
  }
  Copy(device, entry.device, kDeviceNameUnits32);
  ++out->count;
  return true;
}

}  // namespace

std::u16string_view DisplayIds::IdOf(std::u16string_view device) const {
  for (int32_t i = 0; i < count; ++i) {
    if (Bounded(entries[i].device, kDeviceNameUnits32) == device)
      return Bounded(entries[i].id, kDisplayIdUnits);
  }
  return {};
}

bool ReadDisplayIds(DisplayIds* out) {
  out->count = 0;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    uint32_t path_count = 0;
    uint32_t mode_count = 0;
    if (plat::GetDisplayConfigBufferSizes(plat::kQdcOnlyActivePaths, &path_count, &mode_count) !=
        plat::kErrorSuccess)
      return false;
    auto* paths = Records<plat::DisplayConfigPathInfo>(path_count);
    auto* modes = Records<plat::DisplayConfigModeInfo>(mode_count);
    int32_t result = -1;
    if (paths != nullptr && modes != nullptr) {
      result = plat::QueryDisplayConfig(plat::kQdcOnlyActivePaths, &path_count, paths, &mode_count,
                                        modes, nullptr);
    }
    if (result == plat::kErrorSuccess) {
      for (uint32_t i = 0; i < path_count && out->count < kMaxDisplays; ++i) {
        if (paths[i].flags & plat::kDisplayConfigPathActive) NamePath(paths[i], out);
      }
    }
    if (paths != nullptr) plat::HeapFree(paths);
    if (modes != nullptr) plat::HeapFree(modes);
    if (result == plat::kErrorSuccess) return true;
    if (result != plat::kErrorInsufficientBuffer) return false;
  }
  return false;
}

}  // namespace zonara

extern "C" int32_t ZONARA_CALL Zonara_GetDisplayId(const zonara_char16* device_name,
                                                   zonara_char16* buffer,
                                                   int32_t capacity) noexcept {
  using namespace zonara;
  if (device_name == nullptr) return 0;
  const char16_t* name = AsText(device_name);
  const std::size_t length = BoundedLength(name, kDeviceNameUnits32);
  if (length == 0 || length >= kDeviceNameUnits32) return 0;  // no display has such a name
  DisplayIds ids;
  if (!ReadDisplayIds(&ids)) return 0;
  const std::u16string_view id = ids.IdOf({name, length});
  if (id.empty()) return 0;
  const auto id_length = static_cast<int32_t>(id.size());
  if (buffer == nullptr || capacity < id_length + 1) return -(id_length + 1);
  for (int32_t i = 0; i < id_length; ++i) buffer[i] = static_cast<zonara_char16>(id[i]);
  buffer[id_length] = 0;
  return id_length;
}
