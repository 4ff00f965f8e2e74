// One lock per physical monitor, named by its display's device name and its position behind that
// display. Every exchange with a monitor (a paged setting's selection, delay and data access
// included) runs under its lock, whether it comes from a session or from the binding of init_MCCS,
// so two exchanges never interleave on one DDC/CI bus while different monitors run in parallel.
// A thread holds at most one of these locks at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform.h"

namespace dimora {

struct MonitorLock {
  plat::LockWord word;
};

// The lock of physical monitor `physical_index` of display `device`: made on first use and kept
// for the life of the process, so a pointer to it never dangles. Null when no memory is available.
MonitorLock* LockOf(std::u16string_view device, uint32_t physical_index);

// Holds a monitor's lock for one exchange; a null lock holds nothing.
class Exchange {
 public:
  explicit Exchange(MonitorLock* lock) : lock_(lock) {
    if (lock_ != nullptr) plat::AcquireSRWLockExclusive(&lock_->word);
  }
  ~Exchange() {
    if (lock_ != nullptr) plat::ReleaseSRWLockExclusive(&lock_->word);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

 private:
  MonitorLock* lock_;
};

// An exchange of the init_MCCS binding: under the lock of its primary physical monitor.
class BoundExchange : public Exchange {
 public:
  BoundExchange();
};

}  // namespace dimora
