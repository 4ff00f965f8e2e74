// Drag tracking: the move/size event procedure, the tracker thread and the exports that enable and
// tear down layouts. The tracker parks between passes on an event rather than being suspended at
// an arbitrary point, and every pass is tied to the drag generation it started in: a pass that
// finishes after its drag ended commits and sends nothing.
#pragma once

#include <cstdint>

#include "layout/tracker_pass.h"
#include "platform.h"

namespace zonara {

// The layout hook's procedure: move start wakes the tracker, move end parks it, sends "000" and
// places the window when a move was seen. Every other event is ignored.
void PLAT_CALLBACK WinEventProc(plat::WinEventHook hook, uint32_t event, plat::Window window,
                                int32_t object_id, int32_t child_id, uint32_t event_thread,
                                uint32_t event_time);

// The tracker's state that lives with its thread: the start rectangle and the latest samples.
struct TrackerLocal {
  plat::Rect start_rect;
  plat::Point cursor;
  plat::Rect window;
  plat::Window dragged = nullptr;  // the foreground window of the drag's latest sample
  uint64_t generation = 0;         // the drag that `dragged` belongs to
};

// Takes the pass's samples from the platform; a failed cursor or rectangle query keeps the
// previous sample.
PassSample TakeSample(TrackerLocal& local);

// Runs one pass for the current drag with `sample` and commits it: the drag fields, the start
// rectangle and last_message change, and the code goes to the host, only while the drag in which
// the pass began is still under way. Returns whether the tracker should pause before the next
// pass; false when no drag is under way.
bool RunTrackerPass(const PassSample& sample, TrackerLocal& local);

}  // namespace zonara
