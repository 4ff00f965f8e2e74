// The handle ledger: every handle the platform issues is recorded with its kind, and every use
// and release of it is checked (a release of a handle not open, a use of one already released).
// CloseHandle, the release of the kernel objects, lives here too.
#include "world.h"

namespace sim {

// The ledger; call with World::mu held.
void Issue(const char* kind, const void* handle) {
  LedgerEntry& entry = W().ledger[reinterpret_cast<uintptr_t>(handle)];
  entry.kind = kind;
  ++entry.issued;
}

bool IsReleased(const void* handle) {
  auto it = W().ledger.find(reinterpret_cast<uintptr_t>(handle));
  return it != W().ledger.end() && it->second.released >= it->second.issued;
}

// A call that takes a handle the platform issued earlier: it must not have been released.
void Use(OpName op, const void* handle) {
  if (handle == nullptr || !IsReleased(handle)) return;
  W().violations.push_back(std::string(NameOf(op.op)) + " received " +
                           W().ledger[reinterpret_cast<uintptr_t>(handle)].kind + " " +
                           Hex(handle) + ", already released");
}

// A release must name a handle that is open; true when it does.
bool CheckRelease(OpName name, const void* handle) {
  const std::string op(NameOf(name.op));
  if (handle == nullptr) return false;
  auto it = W().ledger.find(reinterpret_cast<uintptr_t>(handle));
  if (it == W().ledger.end()) {
    W().violations.push_back(op + " of " + Hex(handle) + ", never issued");
    return false;
  }
  if (it->second.released >= it->second.issued) {
    W().violations.push_back(op + " of " + it->second.kind + " " + Hex(handle) +
                             ", already released");
    return false;
  }
  return true;
}

void MarkReleased(const void* handle) {
  ++W().ledger[reinterpret_cast<uintptr_t>(handle)].released;
}

std::vector<OpenHandle> OpenHandles() {
  Lock lock(W().mu);
  std::vector<OpenHandle> open;
  for (const auto& [value, entry] : W().ledger)
    for (int i = entry.released; i < entry.issued; ++i)
      open.push_back({entry.kind, reinterpret_cast<plat::Handle>(value)});
  return open;
}

std::vector<std::string> HandleViolations() {
  Lock lock(W().mu);
  return W().violations;
}

}  // namespace sim

namespace plat {

bool CloseHandle(Handle handle) {
  Lock lock(W().mu);
  if (Record("CloseHandle", {H(handle)})) return false;
  sim::World& w = W();
  bool known = w.threads.erase(handle) + w.events.erase(handle) + w.snapshots.erase(handle) +
               w.processes.erase(handle);
  if (CheckRelease("CloseHandle", handle)) {
    if (known) {
      MarkReleased(handle);
    } else {
      w.violations.push_back("CloseHandle of " +
                             w.ledger[reinterpret_cast<uintptr_t>(handle)].kind + " " +
                             sim::Hex(handle) + ", not a kernel object");
    }
  }
  if (known) --w.desktop.open_kernel_handles;
  return known;
}

}  // namespace plat
