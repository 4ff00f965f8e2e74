// The tracker thread and its lifecycle.
//
// The host's thread and the tracker meet only under the channel's short lock (notification.h):
// a move start opens a new drag generation and wakes the tracker; a move end closes it. The
// tracker runs passes only while the drag it read is open, commits each pass's results under the
// lock only if that drag is still open, and checks again under the lock right before each call of
// the host. So the move end never waits for the tracker and never stops it in the middle of
// anything (inside the heap, the lock or the host's callback), and no zone code of a finished
// drag reaches the host after its "000" unless the call had been committed under the lock before
// the move end took it. Between drags the thread blocks on its wake event.
//
// Teardown ends the thread: it closes the drag, tells the thread to exit, wakes it and waits for
// it (bounded) while handling messages sent to the waiting thread, so that a tracker blocked in a
// host callback that calls SendMessage to that thread can finish. The thread holds a reference to
// the module and leaves through FreeLibraryAndExitThread, so a FreeLibrary after teardown never
// leaves code of this library running.
#include "layout/tracker.h"

#include <atomic>
#include <new>
#include <utility>

#include "handles.h"
#include "layout/drop_placement.h"
#include "layout/input_hooks.h"
#include "layout/layout_state.h"
#include "layout/never_destroyed.h"
#include "layout/notification.h"
#include "layout/tracker_state.h"
#include "layout/zone_memory.h"
#include "zonara_api.h"

namespace zonara {
namespace {

// Teardown waits for the tracker's exit at most this long, in slices, handling the messages sent
// to the waiting thread in between (a tracker blocked in a host callback that calls SendMessage to
// this thread can then finish).
inline constexpr uint32_t kExitWaitSliceMs = 50;
inline constexpr uint64_t kExitWaitMs = 2000;

}  // namespace

// One per tracker thread, shared by the thread and the tracker's owner (two references); the last
// one to let go closes the wake event and frees it, so a thread that outlives a bounded wait
// never touches freed memory or a closed handle.
struct TrackerControl {
  plat::Handle wake = nullptr;    // auto-reset: set at each move start and at exit
  plat::Module module = nullptr;  // the thread's reference to this library
  std::atomic<int> references{2};
  bool exit = false;  // guarded by the channel lock
};

namespace {

void Release(TrackerControl* control) {
  if (control->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  plat::CloseHandle(control->wake);
  delete control;
}

}  // namespace

Tracker& TheTracker() {
  static NeverDestroyed<Tracker> tracker;
  return tracker.get();
}

std::atomic<uint32_t> pass_count{0};
std::atomic<uint32_t> park_count{0};

namespace {

// The drag fields as LayoutState holds them; call under the channel lock.
DragFields LoadDragFields(const plat::Rect& start_rect) {
  const LayoutState& s = State();
  DragFields f;
  f.drag_started = s.drag_started != 0;
  f.zone_shown = s.zone_shown != 0;
  f.hover_zone = s.hover_zone;
  f.prev_zone = s.prev_zone;
  f.hover_slot = s.hover_slot;
  f.prev_slot = s.prev_slot;
  f.start_rect = start_rect;
  return f;
}

void StoreDragFields(const DragFields& f) {
  LayoutState& s = State();
  s.drag_started = f.drag_started ? 1 : 0;
  s.zone_shown = f.zone_shown ? 1 : 0;
  s.hover_zone = f.hover_zone;
  s.prev_zone = f.prev_zone;
  s.hover_slot = f.hover_slot;
  s.prev_slot = f.prev_slot;
}

bool StillOpen(uint64_t generation) {
  const Tracker& t = TheTracker();
  return t.drag_open && t.generation == generation;
}

// One pass of the drag `generation`.
bool RunPassFor(uint64_t generation, const PassSample& sample, TrackerLocal& local) {
  pass_count.fetch_add(1, std::memory_order_relaxed);
  DragFields fields;
  {
    ChannelLock lock;
    if (!StillOpen(generation)) return false;
    fields = LoadDragFields(local.start_rect);
  }
  const PassResult result = TrackerPass(sample, fields);
  {
    ChannelLock lock;
    if (!StillOpen(generation)) return false;  // the drag ended meanwhile: commit nothing
    StoreDragFields(fields);
    local.start_rect = fields.start_rect;
    if (result.code_built) StoreLastMessageLocked(result.code);
  }
  for (int i = 0; i < result.sends; ++i) {
    {
      ChannelLock lock;
      if (!StillOpen(generation)) break;
    }
    CallHost(result.code);
  }
  return result.pause;
}

// No window is in the foreground and the window that the drag's passes sampled is gone: its
// process ended in the middle of the drag, and no move end will come. Passes without a foreground
// window follow each other with no pause, so the tracker would spin until some window comes to the
// foreground; it parks instead, until the next move start.
bool DraggedWindowGone(const PassSample& sample, const TrackerLocal& local) {
  if (sample.foreground || local.dragged == nullptr) return false;
  plat::Rect rect;
  return !plat::GetWindowRect(local.dragged, &rect);
}

uint32_t PLAT_CALLBACK TrackerThreadProc(void* parameter) {
  auto* control = static_cast<TrackerControl*>(parameter);
  TrackerLocal local;
  for (;;) {
    uint64_t generation = 0;
    bool run = false;
    {
      ChannelLock lock;
      if (control->exit) break;
      const Tracker& t = TheTracker();
      run = t.drag_open && t.current == control;
      generation = t.generation;
    }
    if (run && local.generation != generation) {
      local.generation = generation;
      local.dragged = nullptr;
    }
    PassSample sample;
    if (run) sample = TakeSample(local);
    if (!run || DraggedWindowGone(sample, local)) {
      park_count.fetch_add(1, std::memory_order_relaxed);
      // A wake event that cannot be waited on can never wake the thread: end it.
      if (plat::WaitForSingleObject(control->wake, plat::kInfinite) != plat::kWaitObject0) break;
      continue;
    }
    if (RunPassFor(generation, sample, local)) plat::Sleep(kPassPauseMs);
  }
  const plat::Module module = control->module;
  Release(control);
  if (module != nullptr) plat::FreeLibraryAndExitThread(module, 0);
  return 0;
}

// Creates the tracker thread, parked until the first move start. Not detected as a failure when
// it cannot be made: layouts then place windows but report no zones.
void StartTracker() {
  Tracker& t = TheTracker();
  auto* control = new (std::nothrow) TrackerControl;
  if (control == nullptr) return;
  control->wake = plat::CreateEventW(false, false);
  if (control->wake == nullptr) {
    delete control;
    return;
  }
  uint32_t id = 0;
  // Created suspended so that the module reference is in place before the thread can run.
  const plat::Handle thread = plat::CreateThread(TrackerThreadProc, control, true, &id);
  if (thread == nullptr) {
    plat::CloseHandle(control->wake);
    delete control;
    return;
  }
  control->module = plat::AddModuleReference(&t);
  {
    ChannelLock lock;
    if (control->module == nullptr) {
      control->exit = true;  // without a reference of its own it must not outlive teardown
    } else {
      t.current = control;
    }
  }
  t.tracker_thread.reset(thread);
  t.tracker_thread_id = id;
  t.owned = control;
  plat::ResumeThread(thread);
}

// Waits until the thread has ended, handling messages sent to this thread meanwhile; bounded.
void WaitForExit(plat::Handle thread) {
  const uint64_t start = plat::GetTickCount64();
  while (plat::GetTickCount64() - start < kExitWaitMs) {
    const uint32_t result = plat::MsgWaitForSingleObject(thread, kExitWaitSliceMs);
    if (result == plat::kWaitObject0) return;
    if (result == plat::kWaitMessage) {
      plat::PeekSentMessages();
    } else if (result != plat::kWaitTimeout) {
      return;  // the wait itself failed
    }
  }
}

}  // namespace

// Ends the tracker thread and closes its handle; the close's result, 0 when there was none.
int32_t StopTracker() {
  Tracker& t = TheTracker();
  TrackerControl* control = std::exchange(t.owned, nullptr);
  if (control != nullptr) {
    {
      ChannelLock lock;
      control->exit = true;
      if (t.current == control) t.current = nullptr;
      t.drag_open = false;  // teardown during a drag: its passes commit nothing from now on
      ++t.generation;
    }
    plat::SetEvent(control->wake);
  }
  // Taken out before the wait: a host window procedure run by the wait may enable or tear down
  // again, and must neither see nor close this thread's handle.
  UniqueKernelHandle thread = std::move(t.tracker_thread);
  const uint32_t thread_id = std::exchange(t.tracker_thread_id, 0);
  // From inside a callback on the tracker thread itself: it ends when the callback returns.
  if (control != nullptr && thread && plat::GetCurrentThreadId() != thread_id)
    WaitForExit(thread.get());
  const int32_t result = thread.reset() ? 1 : 0;
  if (control != nullptr) Release(control);
  return result;
}

// Stops acting on move/size events and removes the hook. Windows removes a window-event hook only
// on the thread that installed it: called on another thread (from inside a callback on the tracker
// thread, say) the removal fails, and the hook is kept for a later teardown on the installing
// thread, with the library pinned meanwhile so that a FreeLibrary never leaves a live hook
// pointing into unloaded code. Its events are ignored while layouts are torn down.
//
// A teardown inside a callback on the tracker thread can run at the same time as one on the
// installing thread: the hook and the pin are read and changed under the channel lock, the platform
// calls made outside it, so that the hook is removed once, by its own thread, and a pin taken while
// the other thread removed the hook is given back rather than kept for ever.
void ReleaseWinEventHook() {
  Tracker& t = TheTracker();
  const uint32_t me = plat::GetCurrentThreadId();
  plat::WinEventHook hook;
  bool own_thread;
  {
    ChannelLock lock;
    t.torn_down = true;
    hook = t.win_event_hook.get();
    own_thread = t.hook_thread == me;
  }
  if (hook == nullptr) return;
  if (own_thread && plat::UnhookWinEvent(hook)) {
    plat::Module pin;
    {
      ChannelLock lock;
      t.win_event_hook.release();
      pin = std::exchange(t.pin, nullptr);
    }
    // The host's own reference keeps the library loaded while it runs this export.
    if (pin != nullptr) plat::FreeLibrary(pin);
    return;
  }
  const auto still_unpinned = [&] { return t.pin == nullptr && t.win_event_hook.get() == hook; };
  {
    ChannelLock lock;
    if (!still_unpinned()) return;
  }
  const plat::Module pin = plat::AddModuleReference(&t);
  bool kept = false;
  {
    ChannelLock lock;
    if (still_unpinned()) {
      t.pin = pin;
      kept = true;
    }
  }
  if (!kept && pin != nullptr) plat::FreeLibrary(pin);
}

namespace {

void OnMoveStart() {
  Tracker& t = TheTracker();
  ChannelLock lock;
  if (t.torn_down) return;
  LayoutState& s = State();
  s.zone_shown = 0;
  s.drag_started = 1;
  ++t.generation;
  t.drag_open = true;
  // Under the lock, so that teardown cannot free the event between the read and the set.
  if (t.current != nullptr) plat::SetEvent(t.current->wake);
}

void OnMoveEnd(plat::Window window) {
  Tracker& t = TheTracker();
  LayoutState& s = State();
  bool moved;
  {
    ChannelLock lock;
    if (t.torn_down) return;
    // Parks the tracker: no pass of this drag commits or sends from here on. No waiting.
    ++t.generation;
    t.drag_open = false;
    moved = s.zone_shown != 0;
    if (moved) {
      s.hover_zone = 0;
      s.prev_zone = 0;
      StoreLastMessageLocked(kMsgDragEnd);
    }
  }
  if (!moved) {
    // A resize, or a move the tracker does not count: a remembered window left where the
    // library put it stays remembered, one sized or moved away is forgotten. Windows moves windows
    // off a display that goes away without a move/size loop, so those are never forgotten here.
    NoteMoveSizeEnd(window);
    return;
  }
  CallHost(kMsgDragEnd);
  DropPlacement();
}

}  // namespace

void PLAT_CALLBACK WinEventProc(plat::WinEventHook, uint32_t event, plat::Window window, int32_t,
                                int32_t, uint32_t, uint32_t) {
  if (event == plat::kEventSystemMoveSizeStart) {
    OnMoveStart();
  } else if (event == plat::kEventSystemMoveSizeEnd) {
    OnMoveEnd(window);
  }
}

PassSample TakeSample(TrackerLocal& local) {
  PassSample sample;
  const plat::Window window = plat::GetForegroundWindow();
  if (window == nullptr) return sample;
  sample.foreground = true;
  local.dragged = window;
  plat::Point cursor;
  if (plat::GetCursorPos(&cursor)) local.cursor = cursor;
  plat::Rect rect;
  if (plat::GetWindowRect(window, &rect)) local.window = rect;
  sample.cursor = local.cursor;
  sample.window = local.window;
  return sample;
}

bool RunTrackerPass(const PassSample& sample, TrackerLocal& local) {
  uint64_t generation;
  {
    ChannelLock lock;
    generation = TheTracker().generation;
  }
  return RunPassFor(generation, sample, local);
}

}  // namespace zonara

extern "C" {

int32_t ZONARA_CALL vemo_init_zonara_setting(int32_t slot, int32_t template_id) noexcept {
  using namespace zonara;
  if (ValidSlot(slot)) State().slot_template[slot] = template_id;
  Tracker& t = TheTracker();
  // Enabling again without a teardown replaces the first hook and thread. A hook that cannot be
  // removed from this thread stays in service (its events keep arriving at the thread that
  // installed it), rather than a second one being added beside it.
  ReleaseWinEventHook();
  StopTracker();
  ForgetLatestDrop();
  StartTracker();
  if (!t.win_event_hook) {
    const plat::WinEventHook hook = plat::SetWinEventHook(
        plat::kEventSystemForeground, plat::kEventSystemMinimizeEnd, WinEventProc,
        plat::kWinEventOutOfContext | plat::kWinEventSkipOwnProcess);
    ChannelLock lock;
    t.win_event_hook.reset(hook);  // was empty: releases nothing
    t.hook_thread = plat::GetCurrentThreadId();
  }
  ChannelLock lock;
  t.torn_down = false;
  return t.win_event_hook ? 1 : 0;
}

int32_t ZONARA_CALL vemo_unhook_Zonara_event(void) noexcept {
  zonara::ReleaseWinEventHook();
  return zonara::StopTracker();
}

int32_t ZONARA_CALL vemo_unhook_windows_event(void) noexcept {
  zonara::ReleaseWinEventHook();
  zonara::ReleaseInputHooks();
  return zonara::StopTracker();
}

}  // extern "C"
