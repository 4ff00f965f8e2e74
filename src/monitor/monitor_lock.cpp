// The registry of monitor locks: a list that only grows, searched under its own lock.
#include "monitor/monitor_lock.h"

#include <new>
#include <string>

#include "monitor/monitor_context.h"

namespace dimora {
namespace {

struct LockEntry {
  std::u16string device;
  uint32_t physical_index;
  MonitorLock lock;
  LockEntry* next;
};

constinit plat::LockWord g_registry_lock;
constinit LockEntry* g_locks = nullptr;  // never freed: sessions and the binding keep pointers

}  // namespace

MonitorLock* LockOf(std::u16string_view device, uint32_t physical_index) {
  plat::AcquireSRWLockExclusive(&g_registry_lock);
  LockEntry* found = nullptr;
  for (LockEntry* e = g_locks; e != nullptr && found == nullptr; e = e->next)
    if (e->physical_index == physical_index && e->device == device) found = e;
  if (found == nullptr) {
    try {
      found = new LockEntry{std::u16string(device), physical_index, MonitorLock{}, g_locks};
      g_locks = found;
    } catch (const std::bad_alloc&) {
      found = nullptr;
    }
  }
  plat::ReleaseSRWLockExclusive(&g_registry_lock);
  return found != nullptr ? &found->lock : nullptr;
}

BoundExchange::BoundExchange() : Exchange(Context().primary_lock) {}

}  // namespace dimora
