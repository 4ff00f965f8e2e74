// The simulated platform's implementation of the plat:: seam.
#include "sim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

namespace sim {
namespace {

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
  std::set<std::string> quiet;
  std::map<std::string, int> counts;
  std::map<std::string, int> failures;
  std::map<std::string, int> failure_skips;  // calls of an op that succeed before its failures
  bool real_sleep = false;
  uint32_t sleep_divisor = 1;
  uint64_t clock_ms = 0;
  uintptr_t next_handle = 0x1000;
  // Kernel objects by handle.
  std::map<plat::Handle, std::shared_ptr<SimThread>> threads;
  std::map<plat::Handle, std::shared_ptr<SimEvent>> events;
  std::map<plat::Handle, size_t> snapshots;   // handle -> next entry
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

World& W() {
  static World* world = new World;  // never destroyed: detached threads may outlive main
  return *world;
}

std::atomic<uint32_t> g_next_thread_id{100};
thread_local uint32_t t_thread_id = 0;
thread_local SimThread* t_serial = nullptr;  // this thread's record when it is a serial thread
thread_local int t_world_locks = 0;          // depth of this thread's hold on World::mu

uint32_t ThisThread() {
  if (t_thread_id == 0) t_thread_id = g_next_thread_id++;
  return t_thread_id;
}

void* NewHandle() {
  World& w = W();
  w.next_handle += 4;
  return reinterpret_cast<void*>(w.next_handle);
}

int64_t H(const void* handle) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle)); }

std::string Hex(const void* handle) {
  std::ostringstream out;
  out << "0x" << std::hex << reinterpret_cast<uintptr_t>(handle);
  return out.str();
}

// A serial thread waits here for its turn; the main thread runs meanwhile. Not while the thread
// holds World::mu: the main thread would block on it.
void AwaitTurn() {
  SimThread* me = t_serial;
  if (me == nullptr || t_world_locks != 0) return;
  World& w = W();
  std::unique_lock<std::mutex> lock(w.turn_mu);
  me->waiting_for_turn = true;
  w.turn = w.serial_main;
  w.turn_cv.notify_all();
  w.turn_cv.wait(lock, [&] { return w.turn == me->id; });
  me->waiting_for_turn = false;
}

// Hands the turn to a serial thread and waits until it gives it back (at its next platform call
// or its end). False when the thread is not waiting for a turn (suspended, or ended).
bool GiveTurn(const std::shared_ptr<SimThread>& thread) {
  World& w = W();
  {
    std::lock_guard<std::mutex> tl(thread->mu);
    if (thread->suspend_count > 0) return false;
  }
  std::unique_lock<std::mutex> lock(w.turn_mu);
  // A thread just created or resumed reaches its first platform call at once.
  if (!w.turn_cv.wait_for(lock, std::chrono::seconds(2),
                          [&] { return thread->waiting_for_turn || thread->ended; }) ||
      thread->ended)
    return false;
  w.turn = thread->id;
  w.turn_cv.notify_all();
  w.turn_cv.wait(lock, [&] { return w.turn == w.serial_main; });
  return true;
}
// Logs a call and tells whether an injected failure applies to it. Call with the lock held.
bool Record(const std::string& op, std::vector<int64_t> args, std::u16string text = {}) {
  World& w = W();
  ++w.counts[op];
  if (!w.quiet.count(op)) {
    w.log.push_back(Call{op, std::move(args), std::move(text), ThisThread(), w.clock_ms});
  }
  auto it = w.failures.find(op);
  if (it == w.failures.end() || it->second == 0) return false;
  auto skip = w.failure_skips.find(op);
  if (skip != w.failure_skips.end() && skip->second > 0) {
    --skip->second;
    return false;
  }
  if (it->second > 0) --it->second;
  return true;
}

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
void Use(const char* op, const void* handle) {
  if (handle == nullptr || !IsReleased(handle)) return;
  W().violations.push_back(std::string(op) + " received " +
                           W().ledger[reinterpret_cast<uintptr_t>(handle)].kind + " " +
                           Hex(handle) + ", already released");
}

// A release must name a handle that is open; true when it does.
bool CheckRelease(const char* op, const void* handle) {
  if (handle == nullptr) return false;
  auto it = W().ledger.find(reinterpret_cast<uintptr_t>(handle));
  if (it == W().ledger.end()) {
    W().violations.push_back(std::string(op) + " of " + Hex(handle) + ", never issued");
    return false;
  }
  if (it->second.released >= it->second.issued) {
    W().violations.push_back(std::string(op) + " of " + it->second.kind + " " + Hex(handle) +
                             ", already released");
    return false;
  }
  return true;
}

void MarkReleased(const void* handle) {
  ++W().ledger[reinterpret_cast<uintptr_t>(handle)].released;
}

int MonitorIndex(plat::Monitor monitor) {
  auto value = reinterpret_cast<uintptr_t>(monitor);
  if (value < 0x10000 || value >= 0x10000 + 0x100) return -1;
  int index = static_cast<int>(value - 0x10000);
  return index < static_cast<int>(W().desktop.monitors.size()) ? index : -1;
}

SimWindow* FindWindow(plat::Window window) {
  for (auto& [handle, record] : W().desktop.windows)
    if (handle == window) return &record;
  return nullptr;
}

int DdcIndex(plat::Handle handle) {
  if (handle == nullptr) return -1;
  auto alias = W().physical_alias.find(handle);
  if (alias != W().physical_alias.end()) return alias->second;
  auto& ddc = W().desktop.ddc;
  for (size_t i = 0; i < ddc.size(); ++i)
    if (ddc[i].handle == handle) return static_cast<int>(i);
  return -1;
}

// The monitor that answers a DDC/CI operation on `handle`, or null: unknown handle, a fresh handle
// already destroyed, or a monitor that stopped answering.
DdcMonitor* FindDdc(plat::Handle handle) {
  const int index = DdcIndex(handle);
  if (index < 0 || index >= static_cast<int>(W().desktop.ddc.size())) return nullptr;
  if (W().desktop.fresh_physical_handles && W().physical_alias.count(handle) && IsReleased(handle))
    return nullptr;
  DdcMonitor& ddc = W().desktop.ddc[index];
  return ddc.unresponsive ? nullptr : &ddc;
}

void CopyText(char16_t* out, size_t units, const std::u16string& text) {
  size_t n = std::min(text.size(), units - 1);
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
}

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

std::string ToString(const Call& call) {
  std::ostringstream out;
  out << call.op;
  for (int64_t arg : call.args) out << ' ' << arg;
  if (!call.text.empty()) out << " \"" << Narrow(call.text) << '"';
  return out.str();
}

void Reset() {
  World& w = W();
  Lock lock(w.mu);
  w.desktop = Desktop{};
  w.log.clear();
  w.quiet.clear();
  w.counts.clear();
  w.failures.clear();
  w.failure_skips.clear();
  w.real_sleep = false;
  w.sleep_divisor = 1;
  w.clock_ms = 0;
  w.snapshots.clear();
  w.processes.clear();
  w.events.clear();
  w.ledger.clear();
  w.violations.clear();
  w.physical_alias.clear();
  {
    std::lock_guard<std::mutex> turn(w.turn_mu);
    w.serial = false;
    // Serial threads left behind keep waiting for a turn nobody gives; they are forgotten here.
    w.serial_threads.clear();
  }
  // Threads still running belong to a test that did not tear down; they keep their records.
  for (auto it = w.threads.begin(); it != w.threads.end();) {
    std::lock_guard<std::mutex> tl(it->second->mu);
    it = it->second->finished ? w.threads.erase(it) : std::next(it);
  }
}

void With(const std::function<void(Desktop&)>& fn) {
  Lock lock(W().mu);
  fn(W().desktop);
}

Desktop& Unlocked() { return W().desktop; }

plat::Monitor MonitorHandle(int index) {
  return reinterpret_cast<plat::Monitor>(static_cast<uintptr_t>(0x10000 + index));
}

int AddMonitor(std::u16string device, plat::Rect work, plat::Rect monitor) {
  Lock lock(W().mu);
  auto& monitors = W().desktop.monitors;
  if (monitor == plat::Rect{}) monitor = work;
  SimMonitor record;
  record.device = std::move(device);
  record.monitor = monitor;
  record.work = work;
  monitors.push_back(std::move(record));
  return static_cast<int>(monitors.size()) - 1;
}

plat::Window AddWindow(uint32_t process_id, plat::Rect rect, bool visible, plat::Window owner) {
  Lock lock(W().mu);
  auto window = static_cast<plat::Window>(NewHandle());
  W().desktop.windows.push_back({window, SimWindow{process_id, owner, visible, rect, false}});
  return window;
}

void SetForeground(plat::Window window) {
  Lock lock(W().mu);
  W().desktop.foreground = window;
}

void SetCursor(int32_t x, int32_t y) {
  Lock lock(W().mu);
  W().desktop.cursor = {x, y};
}

void MoveWindowTo(plat::Window window, plat::Rect rect) {
  Lock lock(W().mu);
  if (SimWindow* w = FindWindow(window)) w->rect = rect;
}

void DestroyWindow(plat::Window window) {
  Lock lock(W().mu);
  auto& windows = W().desktop.windows;
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [&](const auto& entry) { return entry.first == window; }),
                windows.end());
}

plat::Rect WindowRect(plat::Window window) {
  Lock lock(W().mu);
  SimWindow* w = FindWindow(window);
  return w ? w->rect : plat::Rect{};
}

bool WindowMaximized(plat::Window window) {
  Lock lock(W().mu);
  SimWindow* w = FindWindow(window);
  return w && w->maximized;
}

void AddProcess(uint32_t process_id, std::u16string exe_file, std::u16string image_path,
                bool can_open) {
  Lock lock(W().mu);
  W().desktop.processes.push_back(
      SimProcess{process_id, std::move(exe_file), std::move(image_path), can_open});
}

int AddPhysicalMonitor(int monitor_index) {
  Lock lock(W().mu);
  Desktop& d = W().desktop;
  DdcMonitor ddc;
  ddc.handle = NewHandle();
  d.ddc.push_back(ddc);
  int index = static_cast<int>(d.ddc.size()) - 1;
  if (monitor_index >= 0 && monitor_index < static_cast<int>(d.monitors.size()))
    d.monitors[monitor_index].physical.push_back(index);
  return index;
}

DdcMonitor& Ddc(int index) { return W().desktop.ddc.at(index); }

int DdcIndexOf(plat::Handle handle) {
  Lock lock(W().mu);
  return DdcIndex(handle);
}

void FailNext(const std::string& op, int count) {
  Lock lock(W().mu);
  W().failures[op] = count;
  W().failure_skips.erase(op);
}

void FailAfter(const std::string& op, int skip, int count) {
  Lock lock(W().mu);
  W().failures[op] = count;
  W().failure_skips[op] = skip;
}

void ClearFailures() {
  Lock lock(W().mu);
  W().failures.clear();
  W().failure_skips.clear();
}

std::vector<Call> Log() {
  Lock lock(W().mu);
  return W().log;
}

std::vector<Call> Log(const std::string& op) {
  Lock lock(W().mu);
  std::vector<Call> out;
  for (const Call& c : W().log)
    if (c.op == op) out.push_back(c);
  return out;
}

std::vector<std::string> LogLines() {
  std::vector<std::string> out;
  for (const Call& c : Log()) out.push_back(ToString(c));
  return out;
}

void ClearLog() {
  Lock lock(W().mu);
  W().log.clear();
  W().counts.clear();
}

size_t LogSize() {
  Lock lock(W().mu);
  return W().log.size();
}

std::vector<Call> LogFrom(size_t first) {
  Lock lock(W().mu);
  const auto& log = W().log;
  if (first >= log.size()) return {};
  return std::vector<Call>(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
}

void SetQuiet(const std::vector<std::string>& ops) {
  Lock lock(W().mu);
  W().quiet = std::set<std::string>(ops.begin(), ops.end());
}

int CallCount(const std::string& op) {
  Lock lock(W().mu);
  auto it = W().counts.find(op);
  return it == W().counts.end() ? 0 : it->second;
}

void SetRealSleep(bool real, uint32_t divisor) {
  Lock lock(W().mu);
  W().real_sleep = real;
  W().sleep_divisor = divisor == 0 ? 1 : divisor;
}

uint64_t NowMs() {
  Lock lock(W().mu);
  return W().clock_ms;
}

void RaiseWinEvent(uint32_t event, plat::Window window) {
  std::vector<WinEventHookRecord> hooks;
  {
    Lock lock(W().mu);
    hooks = W().desktop.win_event_hooks;
  }
  for (const auto& hook : hooks) {
    if (!hook.live || event < hook.event_min || event > hook.event_max) continue;
    {
      // A hook released by an earlier procedure of this delivery gets nothing more.
      Lock lock(W().mu);
      bool still_live = false;
      for (const auto& h : W().desktop.win_event_hooks)
        if (h.handle == hook.handle) still_live = h.live;
      if (!still_live) continue;
    }
    hook.proc(hook.handle, event, window, 0, 0, 0, 0);
  }
}

namespace {
intptr_t DeliverLowLevel(int32_t id, uint32_t message, intptr_t record) {
  std::vector<LowLevelHookRecord> hooks;
  {
    Lock lock(W().mu);
    hooks = W().desktop.low_level_hooks;
  }
  intptr_t result = 0;
  for (const auto& hook : hooks)
    if (hook.live && hook.id == id) result = hook.proc(plat::kHcAction, message, record);
  return result;
}
}  // namespace

intptr_t SendKey(uint32_t message, uint32_t vk_code) {
  plat::KeyboardHookRecord record{vk_code, 0, 0, 0, 0};
  return DeliverLowLevel(plat::kWhKeyboardLL, message, reinterpret_cast<intptr_t>(&record));
}

intptr_t SendMouse(uint32_t message) {
  unsigned char record[32] = {};
  return DeliverLowLevel(plat::kWhMouseLL, message, reinterpret_cast<intptr_t>(record));
}

int LiveWinEventHooks() {
  Lock lock(W().mu);
  int n = 0;
  for (const auto& h : W().desktop.win_event_hooks) n += h.live;
  return n;
}

int LiveLowLevelHooks() {
  Lock lock(W().mu);
  int n = 0;
  for (const auto& h : W().desktop.low_level_hooks) n += h.live;
  return n;
}

bool SendToThread(uint32_t thread_id, const std::function<void()>& fn, uint32_t timeout_ms) {
  World& w = W();
  auto message = std::make_shared<SentMessage>();
  message->fn = fn;
  std::unique_lock<std::mutex> lock(w.sent_mu);
  w.sent[thread_id].push_back(message);
  w.sent_cv.notify_all();
  if (t_serial != nullptr) {
    // A serial thread cannot block here: the main thread would never run. It gives the turn back
    // until the message was handled or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (message->done) return true;
      if (std::chrono::steady_clock::now() >= deadline) {
        message->dropped = true;
        return false;
      }
      lock.unlock();
      AwaitTurn();
      lock.lock();
    }
  }
  bool done = w.sent_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                 [&] { return message->done; });
  if (!done) message->dropped = true;
  return done;
}

void PumpSentMessages() {
  World& w = W();
  uint32_t me = ThisThread();
  for (;;) {
    std::shared_ptr<SentMessage> message;
    {
      std::lock_guard<std::mutex> lock(w.sent_mu);
      auto& queue = w.sent[me];
      while (!queue.empty() && queue.front()->dropped) queue.pop_front();
      if (queue.empty()) return;
      message = queue.front();
      queue.pop_front();
    }
    message->fn();
    std::lock_guard<std::mutex> lock(w.sent_mu);
    message->done = true;
    w.sent_cv.notify_all();
  }
}

int RunningThreads() { return W().running_threads.load(); }

void SetSerialThreads(bool serial) {
  World& w = W();
  std::lock_guard<std::mutex> lock(w.turn_mu);
  w.serial = serial;
  w.serial_main = ThisThread();
  w.turn = w.serial_main;
}

int StepSerialThreads(int rounds) {
  int turns = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::shared_ptr<SimThread>> threads;
    {
      std::lock_guard<std::mutex> lock(W().turn_mu);
      auto& list = W().serial_threads;
      list.erase(std::remove_if(list.begin(), list.end(), [](const auto& t) { return t->ended; }),
                 list.end());
      threads = list;
    }
    for (const auto& thread : threads) turns += GiveTurn(thread) ? 1 : 0;
  }
  return turns;
}

bool FinishSerialThreads(int max_rounds) {
  for (int round = 0; round < max_rounds; ++round) {
    {
      std::lock_guard<std::mutex> lock(W().turn_mu);
      bool any = false;
      for (const auto& t : W().serial_threads) any = any || !t->ended;
      if (!any) return true;
    }
    if (StepSerialThreads(1) == 0) {
      // Nothing could take a turn (a suspended thread never resumed): it cannot end.
      std::lock_guard<std::mutex> lock(W().turn_mu);
      for (const auto& t : W().serial_threads)
        if (!t->ended) return false;
      return true;
    }
  }
  std::lock_guard<std::mutex> lock(W().turn_mu);
  for (const auto& t : W().serial_threads)
    if (!t->ended) return false;
  return true;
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

// ---------------------------------------------------------------------------------------------
// The plat:: functions.

namespace plat {
using sim::CheckRelease;
using sim::H;
using sim::Issue;
using sim::Lock;
using sim::MarkReleased;
using sim::Record;
using sim::Use;
using sim::W;

WinEventHook SetWinEventHook(uint32_t event_min, uint32_t event_max, WinEventProc proc,
                             uint32_t flags) {
  Lock lock(W().mu);
  if (Record("SetWinEventHook", {event_min, event_max, flags})) return nullptr;
  auto handle = static_cast<WinEventHook>(sim::NewHandle());
  Issue("window-event hook", handle);
  W().desktop.win_event_hooks.push_back(
      sim::WinEventHookRecord{handle, event_min, event_max, flags, proc, sim::ThisThread()});
  return handle;
}

bool UnhookWinEvent(WinEventHook hook) {
  Lock lock(W().mu);
  if (Record("UnhookWinEvent", {H(hook)})) return false;
  if (!CheckRelease("UnhookWinEvent", hook)) return false;
  for (auto& h : W().desktop.win_event_hooks)
    if (h.handle == hook && h.live) {
      // As on Windows: only the thread that installed a window-event hook can remove it.
      if (h.thread != sim::ThisThread()) return false;
      h.live = false;
      MarkReleased(hook);
      return true;
    }
  return false;
}

Hook SetWindowsHookExW(int32_t id, LowLevelHookProc proc) {
  Lock lock(W().mu);
  if (Record("SetWindowsHookExW", {id})) return nullptr;
  auto handle = static_cast<Hook>(sim::NewHandle());
  Issue("low-level hook", handle);
  W().desktop.low_level_hooks.push_back(
      sim::LowLevelHookRecord{handle, id, proc, sim::ThisThread()});
  return handle;
}

bool UnhookWindowsHookEx(Hook hook) {
  Lock lock(W().mu);
  if (Record("UnhookWindowsHookEx", {H(hook)})) return false;
  if (!CheckRelease("UnhookWindowsHookEx", hook)) return false;
  for (auto& h : W().desktop.low_level_hooks)
    if (h.handle == hook && h.live) {
      h.live = false;
      MarkReleased(hook);
      return true;
    }
  return false;
}

Window GetForegroundWindow() {
  Lock lock(W().mu);
  if (Record("GetForegroundWindow", {})) return nullptr;
  return W().desktop.foreground;
}

bool GetCursorPos(Point* point) {
  Lock lock(W().mu);
  if (Record("GetCursorPos", {})) return false;
  *point = W().desktop.cursor;
  return true;
}

bool GetWindowRect(Window window, Rect* rect) {
  Lock lock(W().mu);
  if (Record("GetWindowRect", {H(window)})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  if (!w) return false;
  *rect = w->rect;
  return true;
}

bool SetWindowPos(Window window, Window insert_after, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags) {
  Lock lock(W().mu);
  if (Record("SetWindowPos", {H(window), H(insert_after), x, y, width, height, flags}))
    return false;
  auto& windows = W().desktop.windows;
  auto it = std::find_if(windows.begin(), windows.end(),
                         [&](const auto& entry) { return entry.first == window; });
  if (it == windows.end()) return false;
  it->second.rect = {x, y, x + width, y + height};
  it->second.maximized = false;
  if (flags & kSwpShowWindow) it->second.visible = true;
  if (insert_after == nullptr) std::rotate(windows.begin(), it, it + 1);  // to the top
  return true;
}

bool ShowWindow(Window window, int32_t command) {
  Lock lock(W().mu);
  if (Record("ShowWindow", {H(window), command})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  if (!w) return false;
  bool was_visible = w->visible;
  if (command == kSwShowMaximized) {
    w->maximized = true;
    w->visible = true;
  }
  return was_visible;
}

bool EnumWindows(WindowEnumProc proc, intptr_t data) {
  std::vector<Window> order;
  {
    Lock lock(W().mu);
    if (Record("EnumWindows", {})) return false;
    for (const auto& entry : W().desktop.windows) order.push_back(entry.first);
  }
  for (Window window : order)
    if (!proc(window, data)) break;
  return true;
}

uint32_t GetWindowThreadProcessId(Window window, uint32_t* process_id) {
  Lock lock(W().mu);
  if (Record("GetWindowThreadProcessId", {H(window)})) return 0;
  sim::SimWindow* w = sim::FindWindow(window);
  if (!w) return 0;
  if (process_id) *process_id = w->process_id;
  return 1;
}

Window GetWindow(Window window, uint32_t command) {
  Lock lock(W().mu);
  if (Record("GetWindow", {H(window), command})) return nullptr;
  sim::SimWindow* w = sim::FindWindow(window);
  return (w && command == kGwOwner) ? w->owner : nullptr;
}

bool IsWindowVisible(Window window) {
  Lock lock(W().mu);
  if (Record("IsWindowVisible", {H(window)})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  return w && w->visible;
}

void PeekSentMessages() { sim::PumpSentMessages(); }

bool EnumDisplayMonitors(MonitorEnumProc proc, intptr_t data) {
  size_t count;
  {
    Lock lock(W().mu);
    if (Record("EnumDisplayMonitors", {})) return false;
    count = W().desktop.monitors.size();
  }
  for (size_t i = 0; i < count; ++i) {
    Rect clip;
    {
      Lock lock(W().mu);
      clip = W().desktop.monitors[i].monitor;
    }
    if (!proc(sim::MonitorHandle(static_cast<int>(i)), nullptr, &clip, data)) break;
  }
  return true;
}

bool GetMonitorInfoW(Monitor monitor, MonitorInfoEx* info) {
  Lock lock(W().mu);
  if (Record("GetMonitorInfoW", {H(monitor), info ? info->size : 0})) return false;
  int index = sim::MonitorIndex(monitor);
  if (index < 0 || info == nullptr || info->size != sizeof(MonitorInfoEx)) return false;
  const sim::SimMonitor& m = W().desktop.monitors[index];
  if (m.info_fails) return false;
  info->monitor = m.monitor;
  info->work = m.work;
  info->flags = index == 0 ? 1 : 0;
  sim::CopyText(info->device, 32, m.device);
  return true;
}

bool EnumDisplayDevicesW(const char16_t* device, uint32_t index, DisplayDevice* out,
                         uint32_t flags) {
  Lock lock(W().mu);
  std::u16string name = device ? std::u16string(device) : std::u16string();
  if (Record("EnumDisplayDevicesW", {device ? 1 : 0, index, out ? out->size : 0, flags}, name))
    return false;
  if (out == nullptr || out->size != sizeof(DisplayDevice)) return false;
  const sim::SimDisplayDevice* found = nullptr;
  const auto& adapters = W().desktop.adapters;
  if (device == nullptr) {
    if (index < adapters.size()) found = &adapters[index];
  } else {
    for (const auto& adapter : adapters)
      if (adapter.device_name == name && index < adapter.monitors.size())
        found = &adapter.monitors[index];
  }
  if (!found) return false;
  sim::CopyText(out->device_name, 32, found->device_name);
  sim::CopyText(out->device_string, 128, found->device_string);
  out->state_flags = found->state_flags;
  sim::CopyText(out->device_id, 128, found->device_id);
  return true;
}

int32_t GetDisplayConfigBufferSizes(uint32_t flags, uint32_t* path_count, uint32_t* mode_count) {
  Lock lock(W().mu);
  if (Record("GetDisplayConfigBufferSizes", {flags})) return 87;  // ERROR_INVALID_PARAMETER
  const sim::Desktop& d = W().desktop;
  if (d.config_sizes_result != kErrorSuccess) return d.config_sizes_result;
  *path_count = d.config_paths;
  *mode_count = d.config_modes;
  return kErrorSuccess;
}

int32_t QueryDisplayConfig(uint32_t flags, uint32_t* path_count, DisplayConfigPathInfo* paths,
                           uint32_t* mode_count, DisplayConfigModeInfo* modes,
                           uint32_t* topology_id) {
  Lock lock(W().mu);
  if (Record("QueryDisplayConfig", {flags, *path_count, *mode_count, paths ? 1 : 0, modes ? 1 : 0}))
    return 31;  // ERROR_GEN_FAILURE
  const sim::Desktop& d = W().desktop;
  if (d.config_query_result != kErrorSuccess) return d.config_query_result;
  if (*path_count < d.config_paths + d.config_grow_paths || *mode_count < d.config_modes)
    return 122;  // ERROR_INSUFFICIENT_BUFFER
  if ((*path_count && !paths) || (*mode_count && !modes)) return 87;
  *topology_id = d.config_topology;
  return kErrorSuccess;
}

namespace {
void RunThread(std::shared_ptr<sim::SimThread> thread, ThreadProc proc, void* parameter) {
  sim::t_thread_id = thread->id;
  {
    std::unique_lock<std::mutex> lock(thread->mu);
    thread->cv.wait(lock, [&] { return thread->suspend_count == 0; });
  }
  if (thread->serial) {
    sim::t_serial = thread.get();
    sim::AwaitTurn();  // its first turn
  }
  proc(parameter);
  {
    std::lock_guard<std::mutex> lock(thread->mu);
    thread->finished = true;
  }
  thread->cv.notify_all();
  --W().running_threads;
  if (thread->serial) {
    sim::World& w = W();
    std::lock_guard<std::mutex> lock(w.turn_mu);
    thread->ended = true;
    w.turn = w.serial_main;
    w.turn_cv.notify_all();
  }
}
}  // namespace

Handle CreateThread(ThreadProc proc, void* parameter, bool suspended, uint32_t* thread_id) {
  Lock lock(W().mu);
  if (Record("CreateThread", {suspended ? 1 : 0})) return nullptr;
  auto thread = std::make_shared<sim::SimThread>();
  thread->suspend_count = suspended ? 1 : 0;
  thread->id = sim::g_next_thread_id++;
  if (thread_id) *thread_id = thread->id;
  Handle handle = sim::NewHandle();
  W().threads[handle] = thread;
  Issue("thread", handle);
  {
    std::lock_guard<std::mutex> turn(W().turn_mu);
    if (W().serial) {
      thread->serial = true;
      W().serial_threads.push_back(thread);
    }
  }
  ++W().desktop.open_kernel_handles;
  ++W().running_threads;
  thread->thread = std::thread(RunThread, thread, proc, parameter);
  thread->thread.detach();
  return handle;
}

uint32_t ResumeThread(Handle handle) {
  Lock lock(W().mu);
  if (Record("ResumeThread", {H(handle)})) return 0xFFFFFFFF;
  Use("ResumeThread", handle);
  auto it = W().threads.find(handle);
  if (it == W().threads.end()) return 0xFFFFFFFF;
  std::lock_guard<std::mutex> tl(it->second->mu);
  int previous = it->second->suspend_count;
  if (previous > 0) --it->second->suspend_count;
  it->second->cv.notify_all();
  return static_cast<uint32_t>(previous);
}

uint32_t SuspendThread(Handle handle) {
  // The simulated threads cannot be frozen; the call is recorded and counted only.
  Lock lock(W().mu);
  if (Record("SuspendThread", {H(handle)})) return 0xFFFFFFFF;
  Use("SuspendThread", handle);
  auto it = W().threads.find(handle);
  if (it == W().threads.end()) return 0xFFFFFFFF;
  return 0;
}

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

void Sleep(uint32_t milliseconds) {
  bool real;
  uint32_t divisor;
  {
    Lock lock(W().mu);
    Record("Sleep", {milliseconds});
    W().clock_ms += milliseconds;
    real = W().real_sleep;
    divisor = W().sleep_divisor;
  }
  if (real && milliseconds / divisor > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / divisor));
  else
    std::this_thread::yield();
}

uint32_t GetCurrentThreadId() { return sim::ThisThread(); }

uint64_t GetTickCount64() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

Handle CreateEventW(bool manual_reset, bool initially_set) {
  Lock lock(W().mu);
  if (Record("CreateEventW", {manual_reset, initially_set})) return nullptr;
  auto event = std::make_shared<sim::SimEvent>();
  event->manual = manual_reset;
  event->set = initially_set;
  Handle handle = sim::NewHandle();
  W().events[handle] = event;
  Issue("event", handle);
  ++W().desktop.open_kernel_handles;
  return handle;
}

namespace {
std::shared_ptr<sim::SimEvent> FindEvent(Handle handle) {
  Lock lock(W().mu);
  auto it = W().events.find(handle);
  return it == W().events.end() ? nullptr : it->second;
}
std::shared_ptr<sim::SimThread> FindThread(Handle handle) {
  Lock lock(W().mu);
  auto it = W().threads.find(handle);
  return it == W().threads.end() ? nullptr : it->second;
}

// Waits for an event or a thread; `wake_on_message` also returns when a message is sent to the
// calling thread. Polls in short steps so that both conditions are seen.
// The serial form: no real waiting, the turn goes round instead. A serial thread gives the main
// thread the turn between its checks; the main thread waiting for a serial thread gives it turns.
uint32_t SerialWait(const std::shared_ptr<sim::SimEvent>& event,
                    const std::shared_ptr<sim::SimThread>& thread, uint32_t milliseconds,
                    bool wake_on_message) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  const uint32_t me = sim::ThisThread();
  for (;;) {
    if (wake_on_message) {
      std::lock_guard<std::mutex> lock(W().sent_mu);
      for (const auto& m : W().sent[me])
        if (!m->dropped) return kWaitMessage;
    }
    if (event) {
      std::lock_guard<std::mutex> lock(event->mu);
      if (event->set) {
        if (!event->manual) event->set = false;
        return kWaitObject0;
      }
    } else {
      std::lock_guard<std::mutex> lock(thread->mu);
      if (thread->finished) return kWaitObject0;
    }
    if (milliseconds != kInfinite && std::chrono::steady_clock::now() >= deadline)
      return kWaitTimeout;
    if (sim::t_serial != nullptr) {
      sim::AwaitTurn();
    } else if (thread && thread->serial) {
      if (!sim::GiveTurn(thread)) std::this_thread::yield();
    } else {
      std::this_thread::yield();
    }
  }
}

uint32_t Wait(Handle handle, uint32_t milliseconds, bool wake_on_message) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  auto event = FindEvent(handle);
  auto thread = FindThread(handle);
  if (!event && !thread) return 0xFFFFFFFF;  // WAIT_FAILED
  if (sim::t_serial != nullptr || (thread && thread->serial))
    return SerialWait(event, thread, milliseconds, wake_on_message);
  uint32_t me = sim::ThisThread();
  for (;;) {
    if (event) {
      std::unique_lock<std::mutex> lock(event->mu);
      if (event->set) {
        if (!event->manual) event->set = false;
        return kWaitObject0;
      }
      event->cv.wait_for(lock, std::chrono::milliseconds(1));
      if (event->set) {
        if (!event->manual) event->set = false;
        return kWaitObject0;
      }
    } else {
      std::unique_lock<std::mutex> lock(thread->mu);
      if (thread->cv.wait_for(lock, std::chrono::milliseconds(1), [&] { return thread->finished; }))
        return kWaitObject0;
    }
    if (wake_on_message) {
      std::lock_guard<std::mutex> lock(W().sent_mu);
      auto& queue = W().sent[me];
      for (const auto& m : queue)
        if (!m->dropped) return kWaitMessage;
    }
    if (milliseconds != kInfinite && std::chrono::steady_clock::now() >= deadline)
      return kWaitTimeout;
  }
}
}  // namespace

bool SetEvent(Handle handle) {
  {
    Lock lock(W().mu);
    if (Record("SetEvent", {H(handle)})) return false;
    Use("SetEvent", handle);
  }
  auto event = FindEvent(handle);
  if (!event) return false;
  std::lock_guard<std::mutex> lock(event->mu);
  event->set = true;
  event->cv.notify_all();
  return true;
}

bool ResetEvent(Handle handle) {
  {
    Lock lock(W().mu);
    if (Record("ResetEvent", {H(handle)})) return false;
    Use("ResetEvent", handle);
  }
  auto event = FindEvent(handle);
  if (!event) return false;
  std::lock_guard<std::mutex> lock(event->mu);
  event->set = false;
  return true;
}

uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) {
  {
    Lock lock(W().mu);
    if (Record("WaitForSingleObject", {H(handle), milliseconds})) return 0xFFFFFFFF;
    Use("WaitForSingleObject", handle);
  }
  return Wait(handle, milliseconds, false);
}

uint32_t MsgWaitForSingleObject(Handle handle, uint32_t milliseconds) {
  {
    Lock lock(W().mu);
    if (Record("MsgWaitForSingleObject", {H(handle), milliseconds})) return 0xFFFFFFFF;
    Use("MsgWaitForSingleObject", handle);
  }
  return Wait(handle, milliseconds, true);
}

void AcquireSRWLockExclusive(LockWord* lock) {
  std::atomic_ref<void*> word(lock->word);
  void* expected = nullptr;
  while (!word.compare_exchange_weak(expected, reinterpret_cast<void*>(1),
                                     std::memory_order_acquire)) {
    expected = nullptr;
    std::this_thread::yield();
  }
}

void ReleaseSRWLockExclusive(LockWord* lock) {
  std::atomic_ref<void*>(lock->word).store(nullptr, std::memory_order_release);
}

Module AddModuleReference(const void*) {
  Lock lock(W().mu);
  if (Record("AddModuleReference", {})) return nullptr;
  ++W().desktop.module_references;
  return reinterpret_cast<Module>(0x400000);
}

bool FreeLibrary(Module module) {
  Lock lock(W().mu);
  if (Record("FreeLibrary", {H(module)})) return false;
  if (module == nullptr || W().desktop.module_references == 0) return false;
  --W().desktop.module_references;
  return true;
}

void FreeLibraryAndExitThread(Module module, uint32_t exit_code) {
  Lock lock(W().mu);
  Record("FreeLibraryAndExitThread", {H(module), exit_code});
  if (module) --W().desktop.module_references;
}

void* HeapAlloc(std::size_t bytes) {
  {
    Lock lock(W().mu);
    if (Record("HeapAlloc", {static_cast<int64_t>(bytes)})) return nullptr;
  }
  // The simulated process heap holds no more than this in one block; a bigger request fails as an
  // exhausted heap would.
  constexpr std::size_t kLargestBlock = std::size_t{64} << 20;
  if (bytes > kLargestBlock) return nullptr;
  return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

bool HeapFree(void* block) {
  {
    Lock lock(W().mu);
    Record("HeapFree", {});
  }
  std::free(block);
  return true;
}

Handle CreateToolhelp32Snapshot(uint32_t flags, uint32_t process_id) {
  Lock lock(W().mu);
  if (Record("CreateToolhelp32Snapshot", {flags, process_id})) return InvalidHandle();
  Handle handle = sim::NewHandle();
  W().snapshots[handle] = 0;
  Issue("snapshot", handle);
  ++W().desktop.open_kernel_handles;
  return handle;
}

namespace {
bool NextProcess(const char* op, Handle snapshot, ProcessEntry* entry, bool first) {
  Lock lock(W().mu);
  if (Record(op, {H(snapshot), entry ? entry->size : 0})) return false;
  Use(op, snapshot);
  auto it = W().snapshots.find(snapshot);
  if (it == W().snapshots.end() || entry == nullptr || entry->size != sizeof(ProcessEntry))
    return false;
  if (first) it->second = 0;
  const auto& processes = W().desktop.processes;
  if (it->second >= processes.size()) return false;
  const sim::SimProcess& p = processes[it->second++];
  entry->process_id = p.process_id;
  sim::CopyText(entry->exe_file, 260, p.exe_file);
  return true;
}
}  // namespace

bool Process32FirstW(Handle snapshot, ProcessEntry* entry) {
  return NextProcess("Process32FirstW", snapshot, entry, true);
}

bool Process32NextW(Handle snapshot, ProcessEntry* entry) {
  return NextProcess("Process32NextW", snapshot, entry, false);
}

Handle OpenProcess(uint32_t access, bool inherit, uint32_t process_id) {
  Lock lock(W().mu);
  if (Record("OpenProcess", {access, inherit, process_id})) return nullptr;
  for (const auto& p : W().desktop.processes)
    if (p.process_id == process_id && p.can_open) {
      Handle handle = sim::NewHandle();
      W().processes[handle] = process_id;
      Issue("process", handle);
      ++W().desktop.open_kernel_handles;
      return handle;
    }
  return nullptr;
}

bool QueryFullProcessImageNameW(Handle process, uint32_t flags, char16_t* buffer, uint32_t* size) {
  Lock lock(W().mu);
  if (Record("QueryFullProcessImageNameW", {H(process), flags, size ? *size : 0})) return false;
  Use("QueryFullProcessImageNameW", process);
  auto it = W().processes.find(process);
  if (it == W().processes.end() || buffer == nullptr || size == nullptr) return false;
  for (const auto& p : W().desktop.processes)
    if (p.process_id == it->second) {
      if (p.image_path.size() + 1 > *size) return false;  // ERROR_INSUFFICIENT_BUFFER
      std::copy(p.image_path.begin(), p.image_path.end(), buffer);
      buffer[p.image_path.size()] = u'\0';
      *size = static_cast<uint32_t>(p.image_path.size());
      return true;
    }
  return false;
}

const char16_t* PathFindFileNameW(const char16_t* path) {
  {
    Lock lock(W().mu);
    Record("PathFindFileNameW", {}, path ? std::u16string(path) : std::u16string());
  }
  if (path == nullptr) return nullptr;
  const char16_t* name = path;
  for (const char16_t* p = path; *p; ++p)
    if ((*p == u'\\' || *p == u'/' || *p == u':') && p[1] != u'\0') name = p + 1;
  return name;
}

bool GetNumberOfPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t* count) {
  Lock lock(W().mu);
  if (Record("GetNumberOfPhysicalMonitorsFromHMONITOR", {H(monitor)})) return false;
  int index = sim::MonitorIndex(monitor);
  if (index < 0 || count == nullptr) return false;
  const sim::SimMonitor& m = W().desktop.monitors[index];
  if (m.physical_count_fails) return false;
  *count = static_cast<uint32_t>(m.physical.size());
  return true;
}

bool GetPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t count, PhysicalMonitor* monitors) {
  Lock lock(W().mu);
  if (Record("GetPhysicalMonitorsFromHMONITOR", {H(monitor), count})) return false;
  int index = sim::MonitorIndex(monitor);
  if (index < 0 || monitors == nullptr) return false;
  const sim::SimMonitor& m = W().desktop.monitors[index];
  if (m.physical_get_fails || count != m.physical.size()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Handle handle = W().desktop.ddc[m.physical[i]].handle;
    if (W().desktop.fresh_physical_handles) {
      handle = sim::NewHandle();
      W().physical_alias[handle] = m.physical[i];
    }
    Issue("physical monitor", handle);
    monitors[i].handle = handle;
    sim::CopyText(monitors[i].description, 128, u"Simulated monitor");
  }
  return true;
}

bool DestroyPhysicalMonitors(uint32_t count, PhysicalMonitor* monitors) {
  Lock lock(W().mu);
  std::vector<int64_t> args{count};
  for (uint32_t i = 0; monitors && i < count; ++i) args.push_back(H(monitors[i].handle));
  if (Record("DestroyPhysicalMonitors", args)) return false;
  for (uint32_t i = 0; monitors && i < count; ++i) {
    ++W().desktop.destroyed_physical[monitors[i].handle];
    if (CheckRelease("DestroyPhysicalMonitors", monitors[i].handle))
      MarkReleased(monitors[i].handle);
  }
  return true;
}

namespace {
bool SetTriple(const char* op, Handle monitor, uint32_t value,
               uint32_t* (*field)(sim::DdcMonitor&)) {
  Lock lock(W().mu);
  if (Record(op, {H(monitor), value})) return false;
  Use(op, monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc) return false;
  field(*ddc)[1] = value;
  return true;
}
bool GetTriple(const char* op, Handle monitor, uint32_t* minimum, uint32_t* current,
               uint32_t* maximum, uint32_t* (*field)(sim::DdcMonitor&)) {
  Lock lock(W().mu);
  if (Record(op, {H(monitor)})) return false;
  Use(op, monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc) return false;
  uint32_t* values = field(*ddc);
  *minimum = values[0];
  *current = values[1];
  *maximum = values[2];
  return true;
}
uint32_t* BrightnessOf(sim::DdcMonitor& d) { return d.brightness; }
uint32_t* ContrastOf(sim::DdcMonitor& d) { return d.contrast; }
}  // namespace

bool SetMonitorBrightness(Handle monitor, uint32_t value) {
  return SetTriple("SetMonitorBrightness", monitor, value, BrightnessOf);
}
bool GetMonitorBrightness(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  return GetTriple("GetMonitorBrightness", monitor, minimum, current, maximum, BrightnessOf);
}
bool SetMonitorContrast(Handle monitor, uint32_t value) {
  return SetTriple("SetMonitorContrast", monitor, value, ContrastOf);
}
bool GetMonitorContrast(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  return GetTriple("GetMonitorContrast", monitor, minimum, current, maximum, ContrastOf);
}

bool SetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t value) {
  Lock lock(W().mu);
  if (Record("SetMonitorRedGreenOrBlueGain", {H(monitor), gain_type, value})) return false;
  Use("SetMonitorRedGreenOrBlueGain", monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc || gain_type > 2) return false;
  ddc->gain[gain_type][1] = value;
  return true;
}

bool GetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t* minimum,
                                  uint32_t* current, uint32_t* maximum) {
  Lock lock(W().mu);
  if (Record("GetMonitorRedGreenOrBlueGain", {H(monitor), gain_type})) return false;
  Use("GetMonitorRedGreenOrBlueGain", monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc || gain_type > 2) return false;
  *minimum = ddc->gain[gain_type][0];
  *current = ddc->gain[gain_type][1];
  *maximum = ddc->gain[gain_type][2];
  return true;
}

bool SetVCPFeature(Handle monitor, uint8_t code, uint32_t value) {
  Lock lock(W().mu);
  if (Record("SetVCPFeature", {H(monitor), code, value})) return false;
  Use("SetVCPFeature", monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc) return false;
  switch (code) {
    case 0xE0: ddc->selected_e0 = value; break;
    case 0xE7: ddc->selected_e7 = value; break;
    case 0xE1:
      if (ddc->selected_e0 == 3)
        ddc->serial_chunk = value;
      else
        ddc->page_e0[ddc->selected_e0].first = value;
      break;
    case 0xE8: ddc->page_e7[ddc->selected_e7].first = value; break;
    default: ddc->vcp[code].first = value; break;
  }
  return true;
}

bool GetVCPFeatureAndVCPFeatureReply(Handle monitor, uint8_t code, uint32_t* code_type,
                                     uint32_t* current, uint32_t* maximum) {
  Lock lock(W().mu);
  if (Record("GetVCPFeatureAndVCPFeatureReply", {H(monitor), code, code_type ? 1 : 0})) return false;
  Use("GetVCPFeatureAndVCPFeatureReply", monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc) return false;
  std::pair<uint32_t, uint32_t> value;
  switch (code) {
    case 0xE1:
      value = ddc->selected_e0 == 3 ? ddc->serial_chunks[ddc->serial_chunk]
                                    : ddc->page_e0[ddc->selected_e0];
      break;
    case 0xE8: value = ddc->page_e7[ddc->selected_e7]; break;
    default: value = ddc->vcp[code]; break;
  }
  if (code_type) *code_type = 0;
  if (current) *current = value.first;
  if (maximum) *maximum = value.second;
  return true;
}

bool GetCapabilitiesStringLength(Handle monitor, uint32_t* length) {
  Lock lock(W().mu);
  if (Record("GetCapabilitiesStringLength", {H(monitor)})) return false;
  Use("GetCapabilitiesStringLength", monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc || length == nullptr) return false;
  *length = ddc->capabilities_length >= 0 ? static_cast<uint32_t>(ddc->capabilities_length)
                                          : static_cast<uint32_t>(ddc->capabilities.size() + 1);
  return true;
}

bool CapabilitiesRequestAndCapabilitiesReply(Handle monitor, char* buffer, uint32_t length) {
  Lock lock(W().mu);
  if (Record("CapabilitiesRequestAndCapabilitiesReply", {H(monitor), length})) return false;
  Use("CapabilitiesRequestAndCapabilitiesReply", monitor);
  sim::DdcMonitor* ddc = sim::FindDdc(monitor);
  if (!ddc || (buffer == nullptr && length != 0)) return false;
  if (length == 0) return true;
  const std::string& caps = ddc->capabilities;
  if (ddc->capabilities_unterminated) {
    for (uint32_t i = 0; i < length; ++i) buffer[i] = caps.empty() ? 'x' : caps[i % caps.size()];
    return true;
  }
  size_t n = std::min<size_t>(caps.size(), length - 1);
  std::memcpy(buffer, caps.data(), n);
  buffer[n] = '\0';
  return true;
}

}  // namespace plat
