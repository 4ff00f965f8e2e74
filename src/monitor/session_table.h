// The table of open sessions. A DimoraSession is not a pointer the library follows: it encodes a
// slot and that slot's generation, so a closed, zeroed or made-up value is recognised and refused.
// Records live in chunks that are never freed; a record is reused only after its last call left.
#pragma once

#include <cstdint>

#include "dimora_api.h"
#include "monitor/session.h"

namespace dimora {

// Opens a record for the physical monitor and hands out its session value.
int32_t OpenSessionRecord(const char16_t* device_name, int32_t physical_index,
                          DimoraSession* session);
// Closes it: later calls are refused, and the handles are released by whoever leaves last.
int32_t CloseSessionRecord(DimoraSession session);

// The records made so far, slot by slot (for a reset of the whole library; no call may run).
uint32_t SessionSlotCount();
SessionRecord& SessionSlot(uint32_t slot);

// One call on a session: enters the record (counted, so it is not reused while the call runs) and
// holds its monitor's lock. status() is DIMORA_E_ARGUMENT for a session that is not open, or that
// was closed while the call waited for the lock.
class SessionCall {
 public:
  explicit SessionCall(DimoraSession session);
  ~SessionCall();
  SessionCall(const SessionCall&) = delete;
  SessionCall& operator=(const SessionCall&) = delete;

  int32_t status() const { return status_; }
  SessionRecord& record() { return *record_; }

 private:
  SessionRecord* record_ = nullptr;
  int32_t status_ = DIMORA_E_ARGUMENT;
};

}  // namespace dimora
