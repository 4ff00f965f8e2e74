// The tracker thread interleaved with the host's thread deterministically: with serial threads the
// tracker runs only for a given number of platform calls, so a test puts the host's calls at every
// point of what the tracker does and checks what must hold at each one.
#include <string>

#include "host_messages.h"
#include "layout_fixture.h"

namespace {

constexpr plat::Rect kStart{100, 100, 500, 400};

class TrackerInterleaving : public LayoutTest {
 protected:
  // A fresh library and desktop with slot 0 registered on one display, and a drag of `window_`
  // started, its start rectangle taken, and the window moved into zone 2: the next pass reports.
  void StartDrag(HostMessages::Reaction reaction) {
    zonara::ResetForTesting();
    sim::Reset();
    sim::SetSerialThreads(true);
    sim::AddMonitor(u"\\\\.\\DISPLAY1", {0, 0, 1920, 1080});
    ASSERT_EQ(init_Zonara(0, u"\\\\.\\DISPLAY1"), 1);
    vemo_set_zonara(0, 1);
    window_ = sim::AddWindow(42, kStart);
    sim::SetForeground(window_);
    HostMessages::Install(std::move(reaction));
    ASSERT_EQ(vemo_init_zonara_setting(0, 1), 1);
    sim::RaiseWinEvent(plat::kEventSystemMoveSizeStart, window_);
    sim::StepSerialThreads(8);
    ASSERT_EQ(zonara::State().drag_started, 0) << "the start rectangle was taken";
    sim::SetCursor(1200, 500);
    sim::MoveWindowTo(window_, {110, 110, 510, 410});
  }

  // After everything has ended: nothing left running, pinned or open, nothing released twice.
  static void ExpectAllReleased(const std::string& where) {
    ASSERT_TRUE(sim::FinishSerialThreads(1000)) << where;
    EXPECT_EQ(sim::RunningThreads(), 0) << where;
    int references = -1;
    sim::With([&](sim::Desktop& d) { references = d.module_references; });
    EXPECT_EQ(references, 0) << where;
    EXPECT_EQ(sim::LiveWinEventHooks(), 0) << where;
    EXPECT_EQ(sim::LiveLowLevelHooks(), 0) << where;
    EXPECT_TRUE(sim::OpenHandles().empty()) << where;
    const auto violations = sim::HandleViolations();
    EXPECT_TRUE(violations.empty()) << where << ": " << (violations.empty() ? "" : violations[0]);
  }

  plat::Window window_ = nullptr;
};

// A callback on the tracker thread tears everything down (it can neither remove the layout hook
// nor wait for itself, so it pins the library) while the host's thread tears down as well: wherever
// the host's teardown falls within the tracker's, each hook goes once and the pin is given back.
TEST_F(TrackerInterleaving, TeardownInTheCallbackAndOnTheHostThreadAtOnce) {
  for (int turns = 1; turns <= 40; ++turns) {
    bool torn_down = false;
    StartDrag([&](const std::u16string&) {
      if (!torn_down) {
        torn_down = true;
        vemo_unhook_windows_event();
      }
      return 0;
    });
    ASSERT_EQ(vemo_hotkey_KB_detection(), 1);
    ASSERT_EQ(vemo_hotkey_Mouse_detection(), 1);
    sim::StepSerialThreads(turns);
    vemo_unhook_windows_event();
    ExpectAllReleased("host's teardown after " + std::to_string(turns) + " tracker calls");
  }
}

// The same with the host enabling layouts again instead: the kept hook serves, nothing leaks.
TEST_F(TrackerInterleaving, EnablingAgainWhileTheCallbackTearsDown) {
  for (int turns = 1; turns <= 40; ++turns) {
    bool torn_down = false;
    StartDrag([&](const std::u16string&) {
      if (!torn_down) {
        torn_down = true;
        vemo_unhook_Zonara_event();
      }
      return 0;
    });
    sim::StepSerialThreads(turns);
    EXPECT_EQ(vemo_init_zonara_setting(0, 1), 1) << turns;
    EXPECT_EQ(sim::LiveWinEventHooks(), 1) << turns;
    vemo_unhook_windows_event();
    ExpectAllReleased("enabled again after " + std::to_string(turns) + " tracker calls");
  }
}

}  // namespace
