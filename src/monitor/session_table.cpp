// The session table and the session exports of Dimora_API.
#include "monitor/session_table.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "monitor/vcp_settings_table.h"
#include "platform.h"
#include "text.h"

namespace dimora {
namespace {

constexpr uint32_t kChunkRecords = 256;
constexpr uint32_t kChunks = 255;  // slots fit the low 16 bits of a session value, with 0 unused
constexpr uint32_t kSlotBits = 16;
constexpr uint32_t kGenerationMask = 0xFFFF;  // what a 32-bit session value has room for

constinit plat::LockWord g_table_lock;
constinit SessionRecord* g_chunks[kChunks] = {};  // never freed: a waiting call may still use one
constinit uint32_t g_slots = 0;                   // slots made so far

class TableLock {
 public:
  TableLock() { plat::AcquireSRWLockExclusive(&g_table_lock); }
  ~TableLock() { plat::ReleaseSRWLockExclusive(&g_table_lock); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
};

SessionRecord& Slot(uint32_t slot) { return g_chunks[slot / kChunkRecords][slot % kChunkRecords]; }

DimoraSession Encode(uint32_t slot, uint32_t generation) {
  const uintptr_t value = (static_cast<uintptr_t>(generation) << kSlotBits) | (slot + 1);
  return reinterpret_cast<DimoraSession>(value);
}

// The open record a session value names, or null; the table lock is held.
SessionRecord* Decode(DimoraSession session) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(session);
  const uintptr_t low = value & ((uintptr_t{1} << kSlotBits) - 1);
  if (low == 0 || low > g_slots) return nullptr;
  if ((value >> kSlotBits) > kGenerationMask) return nullptr;
  SessionRecord& record = Slot(static_cast<uint32_t>(low - 1));
  if (!record.open || record.generation != (value >> kSlotBits)) return nullptr;
  return &record;
}

// A free slot (neither open nor still in a call), making one when all are taken; table lock held.
SessionRecord* FreeSlot(uint32_t* slot) {
  for (uint32_t i = 0; i < g_slots; ++i) {
    SessionRecord& record = Slot(i);
    if (!record.open && record.calls == 0 && record.monitors == nullptr) {
      *slot = i;
      return &record;
    }
  }
  if (g_slots == kChunks * kChunkRecords) return nullptr;
  if (g_slots % kChunkRecords == 0) {
    SessionRecord* chunk = new (std::nothrow) SessionRecord[kChunkRecords];
    if (chunk == nullptr) return nullptr;
    g_chunks[g_slots / kChunkRecords] = chunk;
  }
  *slot = g_slots++;
  return &Slot(*slot);
}

// Hands a closed record's handles over for release once no call uses it; table lock held.
void DetachHandles(SessionRecord& record, SessionRecord& out) {
  out.monitors = record.monitors;
  out.count = record.count;
  record.monitors = nullptr;
  record.count = 0;
  record.display = nullptr;
  record.Forget();
}

void ReleaseDetached(SessionRecord& detached) { ReleaseHandles(detached); }

}  // namespace

int32_t OpenSessionRecord(const char16_t* device_name, int32_t physical_index,
                          DimoraSession* session) {
  if (device_name == nullptr || session == nullptr) return DIMORA_E_ARGUMENT;
  *session = nullptr;
  const std::size_t length = BoundedLength(device_name, kMaxDeviceNameUnits + 1);
  if (length > kMaxDeviceNameUnits || physical_index < 0) return DIMORA_E_NO_MONITOR;
  const std::u16string_view device(device_name, length);

  const plat::Monitor display = FindDisplay(device);
  if (display == nullptr) return DIMORA_E_NO_MONITOR;
  uint32_t count = 0;
  if (!plat::GetNumberOfPhysicalMonitorsFromHMONITOR(display, &count))
    return plat::Dxva2Usable() ? DIMORA_E_NO_MONITOR : DIMORA_E_DXVA2;
  if (static_cast<uint32_t>(physical_index) >= count) return DIMORA_E_NO_MONITOR;

  MonitorLock* lock = LockOf(device, static_cast<uint32_t>(physical_index));
  if (lock == nullptr) return DIMORA_E_NO_MONITOR;
  TableLock table;
  uint32_t slot = 0;
  SessionRecord* record = FreeSlot(&slot);
  if (record == nullptr) return DIMORA_E_NO_MONITOR;
  try {
    record->device.assign(device);
  } catch (const std::bad_alloc&) {
    return DIMORA_E_NO_MONITOR;
  }
  record->physical_index = static_cast<uint32_t>(physical_index);
  record->lock = lock;
  record->Forget();
  record->generation = (record->generation % kGenerationMask) + 1;  // 1..0xFFFF, never 0
  record->closing.store(false, std::memory_order_release);
  record->open = true;
  *session = Encode(slot, record->generation);
  return DIMORA_OK;
}

int32_t CloseSessionRecord(DimoraSession session) {
  SessionRecord detached;
  {
    TableLock table;
    SessionRecord* record = Decode(session);
    if (record == nullptr) return DIMORA_E_ARGUMENT;
    record->open = false;
    record->closing.store(true, std::memory_order_release);
    if (record->calls != 0) return DIMORA_OK;  // the last call out releases the handles
    DetachHandles(*record, detached);
  }
  ReleaseDetached(detached);
  return DIMORA_OK;
}

uint32_t SessionSlotCount() {
  TableLock table;
  return g_slots;
}

SessionRecord& SessionSlot(uint32_t slot) { return Slot(slot); }

SessionCall::SessionCall(DimoraSession session) {
  {
    TableLock table;
    record_ = Decode(session);
    if (record_ == nullptr) return;
    ++record_->calls;
  }
  plat::AcquireSRWLockExclusive(&record_->lock->word);
  // Closed while this call waited for the monitor: it ends here, before any exchange.
  status_ = record_->closing.load(std::memory_order_acquire) ? DIMORA_E_ARGUMENT : DIMORA_OK;
}

SessionCall::~SessionCall() {
  if (record_ == nullptr) return;
  plat::ReleaseSRWLockExclusive(&record_->lock->word);
  SessionRecord detached;
  {
    TableLock table;
    --record_->calls;
    if (record_->open || record_->calls != 0) return;
    DetachHandles(*record_, detached);
  }
  ReleaseDetached(detached);
}

}  // namespace dimora

using dimora::SessionCall;

namespace {

// The two text calls: the arguments checked, the text read through the session, then copied out.
int32_t SessionText(DimoraSession session, int32_t (*read)(dimora::SessionRecord&, std::u16string*),
                    dimora_char16* buffer, int32_t capacity, int32_t* length) noexcept {
  if (length == nullptr || capacity < 0 || (buffer == nullptr && capacity > 0))
    return DIMORA_E_ARGUMENT;
  SessionCall call(session);
  if (call.status() != DIMORA_OK) return call.status();
  std::u16string text;
  const int32_t status = read(call.record(), &text);
  if (status != DIMORA_OK) return status;
  return dimora::CopyToBuffer(text, buffer, capacity, length);
}

}  // namespace

extern "C" {

int32_t DIMORA_CALL Dimora_OpenSession(const dimora_char16* device_name, int32_t physical_index,
                                       DimoraSession* session) noexcept {
  return dimora::OpenSessionRecord(AsText(device_name), physical_index, session);
}

int32_t DIMORA_CALL Dimora_CloseSession(DimoraSession session) noexcept {
  return dimora::CloseSessionRecord(session);
}

int32_t DIMORA_CALL Dimora_SessionGet(DimoraSession session, const dimora_char16* setting,
                                      DimoraReading* reading) noexcept {
  const int row = dimora::FindSettingRow(AsText(setting));
  if (row < 0 || reading == nullptr) return DIMORA_E_ARGUMENT;
  SessionCall call(session);
  if (call.status() != DIMORA_OK) return call.status();
  return dimora::SessionGet(call.record(), static_cast<std::size_t>(row), reading);
}

int32_t DIMORA_CALL Dimora_SessionSet(DimoraSession session, const dimora_char16* setting,
                                      uint32_t value) noexcept {
  const int row = dimora::FindSettingRow(AsText(setting));
  if (row < 0) return DIMORA_E_ARGUMENT;
  SessionCall call(session);
  if (call.status() != DIMORA_OK) return call.status();
  return dimora::SessionSet(call.record(), static_cast<std::size_t>(row), value);
}

int32_t DIMORA_CALL Dimora_SessionGetVcp(DimoraSession session, uint32_t code,
                                         DimoraReading* reading) noexcept {
  if (reading == nullptr) return DIMORA_E_ARGUMENT;
  SessionCall call(session);
  if (call.status() != DIMORA_OK) return call.status();
  return dimora::SessionGetVcp(call.record(), code, reading);
}

int32_t DIMORA_CALL Dimora_SessionSetVcp(DimoraSession session, uint32_t code,
                                         uint32_t value) noexcept {
  SessionCall call(session);
  if (call.status() != DIMORA_OK) return call.status();
  return dimora::SessionSetVcp(call.record(), code, value);
}

int32_t DIMORA_CALL Dimora_SessionIsOffered(DimoraSession session, const dimora_char16* setting,
                                            dimora_bool* offered) noexcept {
  const int row = dimora::FindSettingRow(AsText(setting));
  if (row < 0 || offered == nullptr) return DIMORA_E_ARGUMENT;
  SessionCall call(session);
  if (call.status() != DIMORA_OK) return call.status();
  bool answer = false;
  const int32_t status =
      dimora::SessionIsOffered(call.record(), static_cast<std::size_t>(row), &answer);
  if (status == DIMORA_OK) *offered = answer;
  return status;
}

int32_t DIMORA_CALL Dimora_SessionGetCapabilities(DimoraSession session, dimora_char16* buffer,
                                                  int32_t capacity, int32_t* length) noexcept {
  return SessionText(session, dimora::SessionCapabilities, buffer, capacity, length);
}

int32_t DIMORA_CALL Dimora_SessionGetSerialNumber(DimoraSession session, dimora_char16* buffer,
                                                  int32_t capacity, int32_t* length) noexcept {
  return SessionText(session, dimora::SessionSerialNumber, buffer, capacity, length);
}

}  // extern "C"
