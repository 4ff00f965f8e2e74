// The session calls: the attachment check before every exchange, the tries with fresh handles,
// the capabilities read once and kept, the range of each setting read once, and the buffers.
#include "monitor/session.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "monitor/vcp_settings_table.h"
#include "text.h"

namespace dimora {
namespace {

constexpr std::size_t kMonitorInfoDeviceUnits =
    sizeof(plat::MonitorInfoEx::device) / sizeof(char16_t);
// A capabilities string is a few hundred bytes; a reported length past this is not believed.
constexpr uint32_t kMaxCapabilitiesBytes = 64 * 1024;
constexpr std::size_t kMaxSettingNameUnits = 64;

struct DisplaySearch {
  std::u16string_view device;
  plat::Monitor found = nullptr;
};

int32_t PLAT_CALLBACK MatchDisplay(plat::Monitor monitor, void* /*dc*/, plat::Rect* /*clip*/,
                                   intptr_t data) {
  auto* search = reinterpret_cast<DisplaySearch*>(data);
  plat::MonitorInfoEx info{};
  info.size = sizeof(info);
  if (!plat::GetMonitorInfoW(monitor, &info)) return 1;
  const std::u16string_view reported(info.device,
                                     BoundedLength(info.device, kMonitorInfoDeviceUnits));
  if (reported == search->device) search->found = monitor;
  return 1;
}

bool IsHighLevel(const Setting& setting) {
  return setting.access == Access::kBrightness || setting.access == Access::kContrast ||
         setting.access == Access::kGain;
}

// Finds the display and its physical monitor, and opens handles when the record has none for it.
// Every call checks this first: a display or physical monitor that is not attached answers
// DIMORA_E_GONE without an exchange, and the learnt state is dropped, since the monitor that comes
// back under the name and index may be another one. The checks ask the platform for the display's
// information (a search of the display list only when the name moved) and for its physical-monitor
// count; neither talks to the monitor.
bool StillNamed(plat::Monitor display, std::u16string_view device) {
  plat::MonitorInfoEx info{};
  info.size = sizeof(info);
  return plat::GetMonitorInfoW(display, &info) &&
         std::u16string_view(info.device, BoundedLength(info.device, kMonitorInfoDeviceUnits)) ==
             device;
}

int32_t Attach(SessionRecord& s, plat::Handle* handle) {
  // The display of the open handles, while it still has the name, saves a search of all of them.
  const plat::Monitor display =
      s.display != nullptr && StillNamed(s.display, s.device) ? s.display : FindDisplay(s.device);
  uint32_t count = 0;
  const bool counted =
      display != nullptr && plat::GetNumberOfPhysicalMonitorsFromHMONITOR(display, &count);
  if (!counted && display != nullptr && !plat::Dxva2Usable()) return DIMORA_E_DXVA2;
  if (!counted || count <= s.physical_index) {
    ReleaseHandles(s);
    s.Forget();
    return DIMORA_E_GONE;
  }
  if (s.monitors == nullptr || s.display != display || s.count != count) {
    ReleaseHandles(s);
    if (static_cast<size_t>(count) > SIZE_MAX / sizeof(plat::PhysicalMonitor))
      return DIMORA_E_NO_ANSWER;
    auto* monitors =
        static_cast<plat::PhysicalMonitor*>(plat::HeapAlloc(count * sizeof(plat::PhysicalMonitor)));
    if (monitors == nullptr) return DIMORA_E_NO_ANSWER;
    if (!plat::GetPhysicalMonitorsFromHMONITOR(display, count, monitors)) {
      (void)plat::HeapFree(monitors);  // nothing was opened
      return DIMORA_E_NO_ANSWER;
    }
    s.monitors = monitors;
    s.count = count;
    s.display = display;
  }
  *handle = s.monitors[s.physical_index].handle;
  return DIMORA_OK;
}

// Runs one exchange (`attempt` returns its success) with up to kSessionTries tries, each after a
// fresh attachment; the handles are dropped between tries, so a retry never reuses a handle that
// went stale with the monitor's power or cable.
template <typename Attempt>
int32_t Run(SessionRecord& s, Attempt attempt) {
  for (int tries = 0; tries < kSessionTries; ++tries) {
    if (tries > 0) {
      ReleaseHandles(s);
      plat::Sleep(kRetryPauseMs);
      if (s.closing.load(std::memory_order_acquire)) return DIMORA_E_ARGUMENT;
    }
    plat::Handle handle = nullptr;
    const int32_t attached = Attach(s, &handle);
    if (attached == DIMORA_E_GONE || attached == DIMORA_E_DXVA2) return attached;
    if (attached == DIMORA_OK && attempt(handle)) return DIMORA_OK;
  }
  return DIMORA_E_NO_ANSWER;
}

int32_t EnsureCapabilities(SessionRecord& s) {
  if (s.capabilities_read) return DIMORA_OK;
  std::string buffer;
  const int32_t status = Run(s, [&](plat::Handle monitor) {
    uint32_t length = 0;
    if (!plat::GetCapabilitiesStringLength(monitor, &length)) return false;
    if (length > kMaxCapabilitiesBytes) return false;
    buffer.assign(length, '\0');
    return length == 0 ||
           plat::CapabilitiesRequestAndCapabilitiesReply(monitor, buffer.data(), length);
  });
  if (status != DIMORA_OK) return status;
  s.page_items = ParseCapabilities(buffer.data(), buffer.size());
  s.capabilities.assign(buffer.c_str());  // up to the terminator, if the monitor sent one
  s.codes = ParseVcpCodes(s.capabilities);
  s.capabilities_read = true;
  return DIMORA_OK;
}

// Whether a page item of selector 0xE0 is offered, read as the capability flags read it.
bool PageItemOffered(const SessionRecord& s, uint8_t item) {
  if (s.page_items.outcome != CapsOutcome::kParsed) return false;
  const PageItems& p = s.page_items.items;
  switch (item) {
    case 0:
      return p.key_lock;
    case 1:
      return p.power_key;
    case 2:
      return p.power_indicator;
    case 4:
      return p.od;
    case 5:
      return p.refresh_rate;
    default:
      return false;
  }
}

// A gated setting (one that carries a capability flag) is refused, before any traffic of its
// own, when the capabilities do not offer it.
int32_t CheckGate(SessionRecord& s, const NamedSetting& n) {
  if (n.setting->gate == nullptr) return DIMORA_OK;
  if (const int32_t status = EnsureCapabilities(s); status != DIMORA_OK) return status;
  return PageItemOffered(s, n.setting->item) ? DIMORA_OK : DIMORA_E_NOT_OFFERED;
}

int32_t ReadRange(SessionRecord& s, std::size_t row, Range* range) {
  if (auto known = s.ranges.find(static_cast<uint32_t>(row)); known != s.ranges.end()) {
    *range = known->second;
    return DIMORA_OK;
  }
  DimoraReading reading{};
  const int32_t status = SessionGet(s, row, &reading);
  if (status == DIMORA_OK) *range = Range{reading.minimum, reading.maximum};
  return status;
}

int32_t ReadCodeRange(SessionRecord& s, uint32_t code, Range* range) {
  if (auto known = s.ranges.find(kRawCodeKey + code); known != s.ranges.end()) {
    *range = known->second;
    return DIMORA_OK;
  }
  DimoraReading reading{};
  const int32_t status = SessionGetVcp(s, code, &reading);
  if (status == DIMORA_OK) *range = Range{0, reading.maximum};
  return status;
}

}  // namespace

void SessionRecord::Forget() {
  capabilities_read = false;
  capabilities.clear();
  page_items = CapsParse{};
  codes = VcpCodeList{};
  ranges.clear();
}

plat::Monitor FindDisplay(std::u16string_view device) {
  DisplaySearch search{device};
  (void)plat::EnumDisplayMonitors(MatchDisplay, reinterpret_cast<intptr_t>(&search));
  return search.found;
}

void ReleaseHandles(SessionRecord& s) {
  if (s.monitors != nullptr) {
    if (s.count != 0) (void)plat::DestroyPhysicalMonitors(s.count, s.monitors);
    (void)plat::HeapFree(s.monitors);
  }
  s.monitors = nullptr;
  s.count = 0;
  s.display = nullptr;
}

int FindSettingRow(const char16_t* name) {
  if (name == nullptr) return -1;
  const std::u16string_view wanted(name, BoundedLength(name, kMaxSettingNameUnits + 1));
  for (std::size_t row = 0; row < std::size(kNamedSettings); ++row)
    if (wanted == kNamedSettings[row].name) return static_cast<int>(row);
  return -1;
}

int32_t SessionGet(SessionRecord& s, std::size_t row, DimoraReading* reading) {
  const NamedSetting& n = kNamedSettings[row];
  if (!n.readable) return DIMORA_E_ACCESS;
  if (const int32_t status = CheckGate(s, n); status != DIMORA_OK) return status;
  DimoraReading read{};
  const int32_t status = Run(s, [&](plat::Handle monitor) {
    uint32_t minimum = 0, current = 0, maximum = 0;
    if (!ReadSetting(monitor, *n.setting, &minimum, &current, &maximum)) return false;
    read = DimoraReading{IsHighLevel(*n.setting) ? minimum : 0, current, maximum};
    return true;
  });
  if (status != DIMORA_OK) return status;
  s.ranges[static_cast<uint32_t>(row)] = Range{read.minimum, read.maximum};
  *reading = read;
  return DIMORA_OK;
}

int32_t SessionSet(SessionRecord& s, std::size_t row, uint32_t value) {
  const NamedSetting& n = kNamedSettings[row];
  if (!n.writable) return DIMORA_E_ACCESS;
  if (value > kMaxVcpValue) return DIMORA_E_RANGE;
  if (const int32_t status = CheckGate(s, n); status != DIMORA_OK) return status;
  // A setter without a value (factory reset) writes its own value; a write-only setting has no
  // range to read, so only the 16 bits bound it.
  const uint32_t sent = n.fixed_value >= 0 ? static_cast<uint32_t>(n.fixed_value) : value;
  if (n.fixed_value < 0 && n.readable) {
    Range range;
    if (const int32_t status = ReadRange(s, row, &range); status != DIMORA_OK) return status;
    if (value < range.minimum || value > range.maximum) return DIMORA_E_RANGE;
  }
  return Run(s, [&](plat::Handle monitor) { return WriteSetting(monitor, *n.setting, sent); });
}

int32_t SessionGetVcp(SessionRecord& s, uint32_t code, DimoraReading* reading) {
  if (code > 0xFF) return DIMORA_E_ARGUMENT;
  DimoraReading read{};
  const int32_t status = Run(s, [&](plat::Handle monitor) {
    uint32_t current = 0, maximum = 0;
    if (!plat::GetVCPFeatureAndVCPFeatureReply(monitor, static_cast<uint8_t>(code), nullptr,
                                               &current, &maximum))
      return false;
    read = DimoraReading{0, current, maximum};
    return true;
  });
  if (status != DIMORA_OK) return status;
  s.ranges[kRawCodeKey + code] = Range{0, read.maximum};
  *reading = read;
  return DIMORA_OK;
}

int32_t SessionSetVcp(SessionRecord& s, uint32_t code, uint32_t value) {
  if (code > 0xFF) return DIMORA_E_ARGUMENT;
  if (value > kMaxVcpValue) return DIMORA_E_RANGE;
  Range range;
  if (const int32_t status = ReadCodeRange(s, code, &range); status != DIMORA_OK) return status;
  if (value > range.maximum) return DIMORA_E_RANGE;
  return Run(s, [&](plat::Handle monitor) {
    return plat::SetVCPFeature(monitor, static_cast<uint8_t>(code), value);
  });
}

int32_t SessionIsOffered(SessionRecord& s, std::size_t row, bool* offered) {
  const NamedSetting& n = kNamedSettings[row];
  if (const int32_t status = EnsureCapabilities(s); status != DIMORA_OK) return status;
  if (n.setting->gate != nullptr) {
    *offered = PageItemOffered(s, n.setting->item);
  } else if (n.setting->access == Access::kPaged) {
    *offered = s.codes.ListsValue(n.listed_code, n.setting->item);
  } else {
    *offered = s.codes.Lists(n.listed_code);
  }
  return DIMORA_OK;
}

int32_t SessionCapabilities(SessionRecord& s, std::u16string* text) {
  if (const int32_t status = EnsureCapabilities(s); status != DIMORA_OK) return status;
  text->clear();
  for (const char c : s.capabilities)
    text->push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return DIMORA_OK;
}

int32_t SessionSerialNumber(SessionRecord& s, std::u16string* text) {
  const Setting& item = kSettingSnNumber;
  uint32_t chunks[kSerialChunks][2] = {};
  // One run: select the serial-number item once, then write each chunk's number and read it.
  const int32_t status = Run(s, [&](plat::Handle monitor) {
    (void)plat::SetVCPFeature(monitor, item.selector, item.item);
    plat::Sleep(kSerialPauseMs);
    for (int chunk = 0; chunk < kSerialChunks; ++chunk) {
      (void)plat::SetVCPFeature(monitor, item.code, static_cast<uint32_t>(chunk));
      plat::Sleep(kSerialPauseMs);
      if (!plat::GetVCPFeatureAndVCPFeatureReply(monitor, item.code, nullptr, &chunks[chunk][0],
                                                 &chunks[chunk][1]))
        return false;
    }
    return true;
  });
  if (status != DIMORA_OK) return status;
  std::string out;
  for (int chunk = 0; chunk < kSerialChunks; ++chunk) {
    char part[24];
    std::snprintf(part, sizeof part, "%s%lX.%lX", chunk == 0 ? "" : "-",
                  static_cast<unsigned long>(chunks[chunk][0]),
                  static_cast<unsigned long>(chunks[chunk][1]));
    out += part;
  }
  text->assign(out.begin(), out.end());
  return DIMORA_OK;
}

int32_t CopyToBuffer(std::u16string_view text, dimora_char16* buffer, int32_t capacity,
                     int32_t* length) {
  const std::size_t units = text.size();
  *length = static_cast<int32_t>(units);
  const std::size_t room = static_cast<std::size_t>(capacity);
  const std::size_t copied = units < room ? units : (room > 0 ? room - 1 : 0);
  for (std::size_t i = 0; i < copied; ++i) buffer[i] = static_cast<dimora_char16>(text[i]);
  if (room > 0) buffer[copied] = 0;
  return units < room ? DIMORA_OK : DIMORA_E_BUFFER;
}

}  // namespace dimora
