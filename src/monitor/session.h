// A monitor session: one physical monitor named by display device name and physical index, with
// what the library learns about it (its capabilities, the range of each setting) and the recovery
// that every call gets (attachment check, tries with fresh handles). The settings' protocol itself
// is the one of vcp_settings.h that the binding of init_MCCS uses too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "dimora_api.h"
#include "monitor/capabilities_parser.h"
#include "monitor/capability_codes.h"
#include "monitor/monitor_lock.h"
#include "monitor/vcp_settings.h"
#include "platform.h"

namespace dimora {

// Tries of one exchange before DIMORA_E_NO_ANSWER, and the pause between two.
inline constexpr int kSessionTries = 3;
inline constexpr uint32_t kRetryPauseMs = 50;
// The pause after each write of a serial-number run (the select delay of the page protocol).
inline constexpr uint32_t kSerialPauseMs = kSelectDelayMs;
inline constexpr int kSerialChunks = 6;
// The longest display device name a session takes (the platform's are at most 31 units).
inline constexpr std::size_t kMaxDeviceNameUnits = 254;
// Values cross DDC/CI in 16 bits.
inline constexpr uint32_t kMaxVcpValue = 0xFFFF;

struct Range {
  uint32_t minimum = 0;
  uint32_t maximum = 0;
};

struct SessionRecord {
  // Set at open, fixed while the session is open.
  std::u16string device;
  uint32_t physical_index = 0;
  MonitorLock* lock = nullptr;

  // Under the monitor lock: the handles in use, and what the session has learnt.
  plat::Monitor display = nullptr;
  plat::PhysicalMonitor* monitors = nullptr;  // heap array of `count`, or null
  uint32_t count = 0;
  bool capabilities_read = false;
  std::string capabilities;
  CapsParse page_items;  // the E0 list as the capability flags read it
  VcpCodeList codes;
  std::map<uint32_t, Range> ranges;  // by kNamedSettings row, or kRawCodeKey + code

  // Under the session table's lock.
  uint32_t generation = 0;
  uint32_t calls = 0;  // calls in progress
  bool open = false;
  std::atomic<bool> closing{false};  // read without the table lock by a call that waits

  void Forget();  // back to a fresh record's learnt state (after the handles are released)
};

inline constexpr uint32_t kRawCodeKey = 0x10000;

// The display of that device name among the active ones (the last one of that name), or null.
plat::Monitor FindDisplay(std::u16string_view device);

// Destroys the record's physical-monitor handles, each once, and frees their array.
void ReleaseHandles(SessionRecord& s);

// The session calls, with the record's monitor lock held; each returns a DIMORA_ status.
int32_t SessionGet(SessionRecord& s, std::size_t row, DimoraReading* reading);
int32_t SessionSet(SessionRecord& s, std::size_t row, uint32_t value);
int32_t SessionGetVcp(SessionRecord& s, uint32_t code, DimoraReading* reading);
int32_t SessionSetVcp(SessionRecord& s, uint32_t code, uint32_t value);
int32_t SessionIsOffered(SessionRecord& s, std::size_t row, bool* offered);
int32_t SessionCapabilities(SessionRecord& s, std::u16string* text);
int32_t SessionSerialNumber(SessionRecord& s, std::u16string* text);

// The row of kNamedSettings for a readable name, or -1.
int FindSettingRow(const char16_t* name);

// Copies `text` into a host buffer: DIMORA_OK when it fits with its NUL, else DIMORA_E_BUFFER with
// as much as fits (NUL-terminated when capacity > 0); *length is the text's length either way.
int32_t CopyToBuffer(std::u16string_view text, dimora_char16* buffer, int32_t capacity,
                     int32_t* length);

}  // namespace dimora
