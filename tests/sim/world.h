// The simulator's own state behind the sim:: and plat:: functions, shared by its parts (the
// desktop, the DDC/CI monitors, the hooks, the scheduler, the handle ledger): the world under one
// lock, the call log with its injected failures, and the handles and thread ids it hands out.
// Only the simulator's files include this.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim.h"

namespace sim {

struct SimThread {
  std::mutex mu;
  std::condition_variable cv;
  int suspend_count = 0;
  bool finished = false;
  bool closed = false;
  uint32_t id = 0;
  std::thread thread;
  // Serial threads only, guarded by the turn's mutex.
  bool serial = false;
  bool waiting_for_turn =
      false;  // parked at a platform call until the main thread hands it the turn
  bool ended = false;
};

// A handle the platform issued: how often it was handed out and released (a physical monitor's
// fixed handle can be handed out again after its release).
struct LedgerEntry {
  std::string kind;
  int issued = 0;
  int released = 0;
};

struct SimEvent {
  std::mutex mu;
  std::condition_variable cv;
  bool manual = false;
  bool set = false;
};

struct SentMessage {
  std::function<void()> fn;
  bool done = false;
  bool dropped = false;
};

struct World {
  std::recursive_mutex mu;
  Desktop desktop;
  std::vector<Call> log;
  std::array<bool, kOpCount> quiet{};
  std::array<int, kOpCount> counts{};
  std::array<int, kOpCount> failures{};
  std::array<int, kOpCount> failure_skips{};  // calls of an op that succeed before its failures
  bool real_sleep = false;
  uint32_t sleep_divisor = 1;
  uint64_t clock_ms = 0;
  uintptr_t next_handle = 0x1000;
  // Kernel objects by handle.
  std::map<plat::Handle, std::shared_ptr<SimThread>> threads;
  std::map<plat::Handle, std::shared_ptr<SimEvent>> events;
  std::map<plat::Handle, size_t> snapshots;    // handle -> next entry
  std::map<plat::Handle, uint32_t> processes;  // handle -> process id
  // Sent messages per thread id.
  std::mutex sent_mu;
  std::condition_variable sent_cv;
  std::map<uint32_t, std::deque<std::shared_ptr<SentMessage>>> sent;
  std::atomic<int> running_threads{0};
  // The handle ledger.
  std::map<uintptr_t, LedgerEntry> ledger;
  std::vector<std::string> violations;
  std::map<plat::Handle, int>
      physical_alias;  // fresh physical-monitor handle -> Desktop::ddc index
  // Serial threads: whose turn it is (a thread id), guarded by turn_mu.
  std::mutex turn_mu;
  std::condition_variable turn_cv;
  bool serial = false;
  uint32_t serial_main = 0;
  uint32_t turn = 0;
  std::vector<std::shared_ptr<SimThread>> serial_threads;  // creation order, until they end
};

World& W();

extern std::atomic<uint32_t> g_next_thread_id;
extern thread_local uint32_t t_thread_id;
extern thread_local SimThread* t_serial;  // this thread's record when it is a serial thread
extern thread_local int t_world_locks;    // depth of this thread's hold on World::mu

uint32_t ThisThread();
void* NewHandle();
int64_t H(const void* handle);
std::string Hex(const void* handle);
// `text` into a buffer of `units` units, cut to fit and terminated.
void CopyText(char16_t* out, size_t units, const std::u16string& text);

// Logs a call and tells whether an injected failure applies to it. Call with the lock held.
// A call that ignores the answer would not fail when armed: the answer must be used.
[[nodiscard]] bool Record(OpName op, std::vector<int64_t> args, std::u16string text = {});
// Logs a call that has no failure to give (a pause, a release without result, a walk over text).
void RecordUnfailing(OpName op, std::vector<int64_t> args, std::u16string text = {});

// Scheduler: a serial thread waits for its turn at every platform call (see scheduler.cpp).
void AwaitTurn();
bool GiveTurn(const std::shared_ptr<SimThread>& thread);

// World::mu held for a scope; a serial thread first waits for its turn, so every platform call is
// a point where the main thread may run.
class Lock {
 public:
  explicit Lock(std::recursive_mutex& mu) : mu_(mu) {
    AwaitTurn();
    mu_.lock();
    ++t_world_locks;
  }
  ~Lock() {
    --t_world_locks;
    mu_.unlock();
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::recursive_mutex& mu_;
};

// The handle ledger (ledger.cpp); call with World::mu held.
void Issue(const char* kind, const void* handle);
bool IsReleased(const void* handle);
// A call that takes a handle the platform issued earlier: it must not have been released.
void Use(OpName op, const void* handle);
// A release must name a handle that is open; true when it does.
bool CheckRelease(OpName op, const void* handle);
void MarkReleased(const void* handle);

// The desktop (desktop.cpp); call with World::mu held.
int MonitorIndex(plat::Monitor monitor);
SimWindow* FindWindow(plat::Window window);

// The DDC/CI monitors (ddc_monitors.cpp); call with World::mu held.
int DdcIndex(plat::Handle handle);
// The monitor that answers a DDC/CI operation on `handle`, or null: unknown handle, a fresh handle
// already destroyed, or a monitor that stopped answering.
DdcMonitor* FindDdc(plat::Handle handle);

}  // namespace sim

// The plat:: functions of each part call these without the prefix.
namespace plat {
using sim::CheckRelease;
using sim::H;
using sim::Issue;
using sim::Lock;
using sim::MarkReleased;
using sim::Record;
using sim::RecordUnfailing;
using sim::Use;
using sim::W;
}  // namespace plat
