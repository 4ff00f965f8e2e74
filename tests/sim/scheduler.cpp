// The scheduler: threads created through the platform, events and waits, messages sent to a
// thread, sleeping on the simulated clock, and serial threads that run only when the main thread
// hands them the turn, so that a test interleaves them with its own calls deterministically.
#include <algorithm>
#include <chrono>

#include "world.h"

namespace sim {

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

void SetRealSleep(bool real, uint32_t divisor) {
  Lock lock(W().mu);
  W().real_sleep = real;
  W().sleep_divisor = divisor == 0 ? 1 : divisor;
}

uint64_t NowMs() {
  Lock lock(W().mu);
  return W().clock_ms;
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

}  // namespace sim

namespace plat {

void PeekSentMessages() { sim::PumpSentMessages(); }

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

void Sleep(uint32_t milliseconds) {
  bool real;
  uint32_t divisor;
  {
    Lock lock(W().mu);
    RecordUnfailing("Sleep", {milliseconds});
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

namespace {

// SetEvent and ResetEvent.
bool SignalEvent(sim::OpName op, Handle handle, bool set) {
  {
    Lock lock(W().mu);
    if (Record(op, {H(handle)})) return false;
    Use(op, handle);
  }
  auto event = FindEvent(handle);
  if (!event) return false;
  std::lock_guard<std::mutex> lock(event->mu);
  event->set = set;
  if (set) event->cv.notify_all();
  return true;
}

// WaitForSingleObject and MsgWaitForSingleObject.
uint32_t RecordedWait(sim::OpName op, Handle handle, uint32_t milliseconds, bool wake_on_message) {
  {
    Lock lock(W().mu);
    if (Record(op, {H(handle), milliseconds})) return 0xFFFFFFFF;
    Use(op, handle);
  }
  return Wait(handle, milliseconds, wake_on_message);
}

}  // namespace

bool SetEvent(Handle handle) { return SignalEvent("SetEvent", handle, true); }

bool ResetEvent(Handle handle) { return SignalEvent("ResetEvent", handle, false); }

uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) {
  return RecordedWait("WaitForSingleObject", handle, milliseconds, false);
}

uint32_t MsgWaitForSingleObject(Handle handle, uint32_t milliseconds) {
  return RecordedWait("MsgWaitForSingleObject", handle, milliseconds, true);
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

}  // namespace plat
