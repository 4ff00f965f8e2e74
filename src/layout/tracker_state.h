// The tracker's own state and the two calls that end it, shared by tracker.cpp and the test
// builds' reset (testing/layout_testing.cpp). Nothing else includes this.
#pragma once

#include <atomic>
#include <cstdint>

#include "handles.h"
#include "platform.h"

namespace zonara {

struct TrackerControl;  // one per tracker thread (tracker.cpp)

struct Tracker {
  // Guarded by the channel lock.
  uint64_t generation = 0;            // one more at every move start, move end and teardown
  bool drag_open = false;             // between a move start and its move end
  bool torn_down = false;             // from a teardown to the next enable: events are ignored
  TrackerControl* current = nullptr;  // the live tracker, the one a move start wakes
  // Written under the channel lock, which also orders a teardown inside a callback on the
  // tracker thread with one on the host's thread: only the installing thread removes the hook.
  UniqueWinEventHook win_event_hook;
  uint32_t hook_thread = 0;    // the thread that installed win_event_hook
  plat::Module pin = nullptr;  // keeps the library loaded while a hook it could not remove lives
  // Owned by the host's thread that enables and tears down layouts.
  UniqueKernelHandle tracker_thread;
  uint32_t tracker_thread_id = 0;
  TrackerControl* owned = nullptr;
};

Tracker& TheTracker();

// Passes begun and times the tracker parked, since the load.
extern std::atomic<uint32_t> pass_count;
extern std::atomic<uint32_t> park_count;

// Ends the tracker thread and closes its handle; the close's result, 0 when there was none.
int32_t StopTracker();
// Stops acting on move/size events and removes the hook (kept, with the library pinned, when this
// is not the thread that installed it).
void ReleaseWinEventHook();

}  // namespace zonara
