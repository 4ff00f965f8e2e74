// The tracker thread for real on the simulated desktop: enabling and teardown, the order of move
// start and move end, a host callback that blocks on the host's thread, teardown from inside the
// callback and many enable/drag/teardown cycles. Every wait is for a condition, bounded.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "host_messages.h"
#include "layout/tracker.h"
#include "layout_fixture.h"

namespace {

using std::chrono::milliseconds;

constexpr plat::Rect kStart{100, 100, 500, 400};
constexpr plat::Rect kLeftHd{0, 0, 1920, 1080};
constexpr plat::Rect kRightHd{1920, 0, 3840, 1080};

plat::Rect Shifted(const plat::Rect& r, int32_t d) {
  return {r.left + d, r.top + d, r.right + d, r.bottom + d};
}

// Polls `done` until it holds or `timeout` passes; `pump` also handles messages sent to this
// thread meanwhile, as a host's message loop would.
bool WaitUntil(const std::function<bool()>& done, milliseconds timeout = milliseconds(5000),
               bool pump = false) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (pump) sim::PumpSentMessages();
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

int OpenKernelHandles() {
  int n = 0;
  sim::With([&](sim::Desktop& d) { n = d.open_kernel_handles; });
  return n;
}

int ModuleReferences() {
  int n = 0;
  sim::With([&](sim::Desktop& d) { n = d.module_references; });
  return n;
}

class TrackerThread : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    sim::SetRealSleep(true, 16);
    sim::SetQuiet({"GetForegroundWindow", "GetCursorPos", "GetWindowRect", "Sleep", "SetEvent",
                   "WaitForSingleObject", "MsgWaitForSingleObject"});
    sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeftHd);
    sim::AddMonitor(u"\\\\.\\DISPLAY2", kRightHd);
    ASSERT_EQ(init_Zonara(0, u"\\\\.\\DISPLAY1"), 1);
    ASSERT_EQ(init_Zonara(1, u"\\\\.\\DISPLAY2"), 1);
    vemo_set_zonara(1, 1);
    window_ = sim::AddWindow(42, kStart);
    sim::SetForeground(window_);
    HostMessages::Install();
    threads_ = sim::RunningThreads();
    handles_ = OpenKernelHandles();
  }

  void TearDown() override {
    zonara::ResetForTesting();
    EXPECT_TRUE(WaitUntil([&] { return sim::RunningThreads() == threads_; }))
        << "a tracker thread was left behind";
    LayoutTest::TearDown();
  }

  // Move start, and wait until the tracker's first pass captured the start rectangle.
  void StartDrag(bool pump = true) {
    sim::MoveWindowTo(window_, kStart);
    sim::RaiseWinEvent(plat::kEventSystemMoveSizeStart, window_);
    ASSERT_TRUE(
        WaitUntil([] { return zonara::State().drag_started == 0; }, milliseconds(5000), pump));
  }

  // The cursor first: a pass that sees the moved window also sees the new cursor.
  void MoveTo(int32_t x, int32_t y) {
    sim::SetCursor(x, y);
    sim::MoveWindowTo(window_, Shifted(kStart, ++step_));
  }

  static bool WaitForMessages(size_t count, bool pump = true) {
    return WaitUntil([count] { return HostMessages::Count() >= count; }, milliseconds(5000), pump);
  }

  bool AllThreadsEnded() {
    return WaitUntil([&] { return sim::RunningThreads() == threads_; });
  }

  plat::Window window_ = nullptr;
  int32_t step_ = 0;
  int threads_ = 0;
  int handles_ = 0;
};

TEST_F(TrackerThread, TeardownBeforeEnablingReturnsZeroAndReleasesNothing) {
  EXPECT_EQ(vemo_unhook_Zonara_event(), 0);
  EXPECT_EQ(vemo_unhook_windows_event(), 0);
  EXPECT_TRUE(sim::Log("UnhookWinEvent").empty());
  EXPECT_TRUE(sim::Log("CloseHandle").empty());
}

TEST_F(TrackerThread, EnableSetsTheTemplateInstallsTheHookAndTeardownEndsTheThread) {
  ASSERT_EQ(vemo_init_zonara_setting(2, 8), 1);
  EXPECT_EQ(vemo_get_zonara_template(2), 8);
  const auto hooks = sim::Log("SetWinEventHook");
  ASSERT_EQ(hooks.size(), 1u);
  EXPECT_EQ(hooks[0].args, (std::vector<int64_t>{0x3, 0x17, 0x2})) << "out of context, skip own";
  EXPECT_EQ(sim::CallCount("AddModuleReference"), 1);
  EXPECT_EQ(sim::RunningThreads(), threads_ + 1);
  // Parked at once: no pass before the first move start.
  ASSERT_TRUE(WaitUntil([] { return zonara::TrackerCountsForTesting().parks > 0; }));
  EXPECT_EQ(zonara::TrackerCountsForTesting().passes, 0u);

  EXPECT_NE(vemo_unhook_Zonara_event(), 0);
  EXPECT_EQ(sim::LiveWinEventHooks(), 0);
  EXPECT_TRUE(AllThreadsEnded());
  EXPECT_EQ(ModuleReferences(), 0) << "the thread left through FreeLibraryAndExitThread";
  EXPECT_EQ(OpenKernelHandles(), handles_);
  EXPECT_EQ(vemo_unhook_Zonara_event(), 0) << "a second teardown releases nothing";
  EXPECT_EQ(sim::CallCount("UnhookWinEvent"), 1);
}

TEST_F(TrackerThread, EnablingTwiceReplacesTheFirstHookAndThread) {
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  EXPECT_EQ(sim::LiveWinEventHooks(), 1);
  EXPECT_TRUE(WaitUntil([&] { return sim::RunningThreads() == threads_ + 1; }));
  EXPECT_EQ(ModuleReferences(), 1);
  EXPECT_NE(vemo_unhook_Zonara_event(), 0);
  EXPECT_TRUE(AllThreadsEnded());
  EXPECT_EQ(OpenKernelHandles(), handles_);
}

TEST_F(TrackerThread, AFailedHookReturnsZeroAndTheThreadIsStillEndedByTeardown) {
  sim::FailNext("SetWinEventHook");
  EXPECT_EQ(vemo_init_zonara_setting(0, 1), 0);
  EXPECT_EQ(sim::RunningThreads(), threads_ + 1);
  EXPECT_NE(vemo_unhook_Zonara_event(), 0);
  EXPECT_TRUE(AllThreadsEnded());
  EXPECT_EQ(sim::CallCount("UnhookWinEvent"), 0) << "no hook, nothing to release";
}

TEST_F(TrackerThread, FullTeardownReleasesInOrder) {
  ASSERT_EQ(vemo_hotkey_KB_detection(), 1);
  ASSERT_EQ(vemo_hotkey_Mouse_detection(), 1);
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  sim::ClearLog();
  EXPECT_NE(vemo_unhook_windows_event(), 0);
  std::vector<std::string> releases;
  for (const sim::Call& c : sim::Log())
    if (c.op == "UnhookWinEvent" || c.op == "UnhookWindowsHookEx" ||
        (c.op == "CloseHandle" && c.thread == plat::GetCurrentThreadId()))
      releases.push_back(c.op);
  EXPECT_EQ(releases,
            (std::vector<std::string>{"UnhookWinEvent", "UnhookWindowsHookEx",
                                      "UnhookWindowsHookEx", "CloseHandle", "CloseHandle"}))
      << "hooks, then the thread (its handle and its wake event)";
  EXPECT_EQ(sim::LiveLowLevelHooks(), 0);
}

TEST_F(TrackerThread, ADragReportsUntilTheMoveEndAndNothingRunsAfterIt) {
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  ASSERT_TRUE(WaitUntil([] { return zonara::TrackerCountsForTesting().parks > 0; }));
  StartDrag();
  MoveTo(1200, 500);
  ASSERT_TRUE(WaitForMessages(1));
  MoveTo(960, 500);
  ASSERT_TRUE(WaitForMessages(2));
  MoveTo(1300, 500);
  ASSERT_TRUE(WaitForMessages(3));
  const uint32_t parks = zonara::TrackerCountsForTesting().parks;
  sim::RaiseWinEvent(plat::kEventSystemMoveSizeEnd, window_);
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{960, 0, 1920, 1080})) << "dropped right";
  // The tracker parks by itself; from then on no pass starts.
  ASSERT_TRUE(WaitUntil([&] { return zonara::TrackerCountsForTesting().parks > parks; }));
  const uint32_t passes = zonara::TrackerCountsForTesting().passes;
  MoveTo(300, 500);  // would be a new zone
  EXPECT_NE(vemo_unhook_Zonara_event(), 0);
  EXPECT_EQ(zonara::TrackerCountsForTesting().passes, passes);
  EXPECT_EQ(HostMessages::Text(), "012 010 012 000");
}

TEST_F(TrackerThread, ADraggedWindowGoneWithoutAMoveEndParksTheTrackerUntilTheNextDrag) {
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  StartDrag();
  MoveTo(1200, 500);
  ASSERT_TRUE(WaitForMessages(1));
  const uint32_t parks = zonara::TrackerCountsForTesting().parks;
  // The window's process ends in the middle of the drag: the window is gone, none is in the
  // foreground, and no move end comes.
  sim::FailNext("GetWindowRect", -1);
  sim::SetForeground(nullptr);
  ASSERT_TRUE(WaitUntil([&] { return zonara::TrackerCountsForTesting().parks > parks; }))
      << "the tracker runs passes with no window to follow";
  const uint32_t passes = zonara::TrackerCountsForTesting().passes;
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(zonara::TrackerCountsForTesting().passes, passes);

  // The next drag, of another window, is tracked as always.
  sim::ClearFailures();
  window_ = sim::AddWindow(43, kStart);
  sim::SetForeground(window_);
  StartDrag();
  MoveTo(300, 500);
  ASSERT_TRUE(WaitForMessages(2));
  sim::RaiseWinEvent(plat::kEventSystemMoveSizeEnd, window_);
  EXPECT_NE(vemo_unhook_Zonara_event(), 0);
  EXPECT_EQ(HostMessages::Text(), "012 011 000");
}

TEST_F(TrackerThread, ACallbackBlockedOnTheHostThreadDoesNotDeadlockMoveEndOrTeardown) {
  const uint32_t host = plat::GetCurrentThreadId();
  std::atomic<bool> entered{false}, delivered{false}, ran_on_host{false};
  HostMessages::Install([&](const std::u16string&) -> int32_t {
    if (plat::GetCurrentThreadId() == host) return 0;
    entered = true;
    // What SendMessage to a window of the host's thread (or Control.Invoke) does.
    delivered = sim::SendToThread(
        host, [&] { ran_on_host = plat::GetCurrentThreadId() == host; }, 10000);
    return 0;
  });
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  // From here the host thread does not pump until the teardown: the tracker stays blocked.
  StartDrag(/*pump=*/false);
  MoveTo(3000, 500);  // zone 2 of slot 1: zone and slot changed, the code goes out twice
  ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
  sim::RaiseWinEvent(plat::kEventSystemMoveSizeEnd, window_);  // returns: no wait for the tracker
  EXPECT_EQ(HostMessages::Text(), "112 000");
  EXPECT_NE(vemo_unhook_Zonara_event(), 0);  // pumps, so the tracker's call completes
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(ran_on_host);
  EXPECT_TRUE(AllThreadsEnded());
  EXPECT_EQ(HostMessages::Text(), "112 000") << "the second send of a finished drag is dropped";
  EXPECT_EQ(ModuleReferences(), 0);
}

TEST_F(TrackerThread, TeardownFromInsideTheTrackersCallbackDoesNotWaitForItself) {
  std::atomic<int32_t> result{-1};
  HostMessages::Install([&](const std::u16string&) -> int32_t {
    if (result == -1) result = vemo_unhook_Zonara_event();
    return 0;
  });
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  StartDrag();
  MoveTo(500, 500);
  ASSERT_TRUE(WaitUntil([&] { return result != -1; }));
  EXPECT_NE(result.load(), 0);
  EXPECT_TRUE(AllThreadsEnded());

  // The window-event hook can only be removed on the thread that installed it: it stays, the
  // library stays pinned, and its events do nothing until a teardown on the right thread.
  EXPECT_EQ(sim::LiveWinEventHooks(), 1);
  EXPECT_EQ(ModuleReferences(), 1);
  const std::string before = HostMessages::Text();
  sim::ClearLog();
  sim::RaiseWinEvent(plat::kEventSystemMoveSizeStart, window_);
  sim::RaiseWinEvent(plat::kEventSystemMoveSizeEnd, window_);
  EXPECT_EQ(HostMessages::Text(), before) << "no \"000\" after the teardown";
  EXPECT_TRUE(sim::Log("SetWindowPos").empty()) << "nothing placed after the teardown";

  EXPECT_EQ(vemo_unhook_Zonara_event(), 0) << "no thread left to close";
  EXPECT_EQ(sim::LiveWinEventHooks(), 0);
  EXPECT_EQ(ModuleReferences(), 0);
  EXPECT_EQ(OpenKernelHandles(), handles_);
}

TEST_F(TrackerThread, EnablingAgainOnAnotherThreadKeepsTheFirstHookInService) {
  ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
  int32_t again = -1;
  std::thread other([&] { again = vemo_init_zonara_setting(0, 1); });
  other.join();
  EXPECT_EQ(again, 1);
  EXPECT_EQ(sim::LiveWinEventHooks(), 1) << "no second hook beside the one that could not go";
  StartDrag();
  MoveTo(3000, 500);
  ASSERT_TRUE(WaitUntil([] { return HostMessages::Text() == "112 112"; }, milliseconds(5000), true))
      << HostMessages::Text();
  sim::RaiseWinEvent(plat::kEventSystemMoveSizeEnd, window_);
  EXPECT_EQ(HostMessages::Text(), "112 112 000") << "events of the kept hook are acted on once";
  EXPECT_NE(vemo_unhook_Zonara_event(), 0);
  EXPECT_EQ(sim::LiveWinEventHooks(), 0);
  EXPECT_TRUE(AllThreadsEnded());
  EXPECT_EQ(ModuleReferences(), 0);
}

TEST_F(TrackerThread, ThousandEnableDragTeardownCyclesLeaveNothingBehind) {
  constexpr int kCycles = 1000;
  for (int i = 0; i < kCycles; ++i) {
    ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1) << "cycle " << i;
    StartDrag();
    const size_t before = HostMessages::Count();
    MoveTo(i % 2 == 0 ? 500 : 1500, 500);
    // Until the code of this cursor arrives: a pass can read the cursor before the move and the
    // window after it, and report the other half first.
    const std::u16string expected = i % 2 == 0 ? u"011" : u"012";
    ASSERT_TRUE(WaitUntil(
        [&] {
          const auto all = HostMessages::All();
          return all.size() > before && all.back() == expected;
        },
        milliseconds(5000), true))
        << "cycle " << i;
    // Every third cycle tears down in the middle of the drag.
    if (i % 3 != 2) sim::RaiseWinEvent(plat::kEventSystemMoveSizeEnd, window_);
    ASSERT_NE(vemo_unhook_Zonara_event(), 0) << "cycle " << i;
    ASSERT_EQ(vemo_unhook_Zonara_event(), 0) << "cycle " << i;
  }
  EXPECT_TRUE(AllThreadsEnded());
  EXPECT_EQ(ModuleReferences(), 0);
  EXPECT_EQ(OpenKernelHandles(), handles_);
  EXPECT_EQ(sim::LiveWinEventHooks(), 0);
  EXPECT_EQ(sim::CallCount("UnhookWinEvent"), kCycles);
  EXPECT_EQ(sim::CallCount("CloseHandle"), 2 * kCycles) << "each thread and wake event once";
  EXPECT_EQ(sim::CallCount("FreeLibraryAndExitThread"), kCycles);
}

}  // namespace
