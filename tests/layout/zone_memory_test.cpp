// The zone memory and the restore: windows put into zones of a display are put back when the
// display returns, under its old or a new name and slot; what the user moves is forgotten, what
// Windows moves is not; the restore follows template and shift changes and moves nothing twice.
#include "layout/zone_memory.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "layout/tracker.h"
#include "layout_fixture.h"

namespace {

constexpr plat::Rect kFirst{0, 0, 1920, 1080};
constexpr plat::Rect kSecond{1920, 0, 3840, 1080};
constexpr plat::Rect kThird{3840, 0, 5760, 1080};
constexpr plat::Rect kLeftOfFirst{-1920, 0, 0, 1080};
constexpr char16_t kThirdPath[] =
    u"\\\\?\\DISPLAY#DEL40A3#5&1a2b3c4d&0&UID4355#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
constexpr char16_t kOtherPath[] =
    u"\\\\?\\DISPLAY#DEL40A3#5&1a2b3c4d&0&UID4356#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
constexpr int32_t kQuadrants = 8;

plat::Rect ZoneRect(int32_t slot, int32_t zone) {
  ZonaraRect r{};
  if (Zonara_GetZoneRect(slot, zone, &r) != 1) return {};
  return {r.left, r.top, r.right, r.bottom};
}

struct Held {
  int32_t result, slot, zone;
  friend bool operator==(const Held&, const Held&) = default;
};
std::ostream& operator<<(std::ostream& out, const Held& h) {
  return out << "{" << h.result << ", slot " << h.slot << ", zone " << h.zone << "}";
}

Held WindowZone(plat::Window window) {
  Held h{0, -1, -1};
  h.result = Zonara_GetWindowZone(window, &h.slot, &h.zone);
  return h;
}

// Three displays under slots 0 to 2, each on four quadrants; four windows of another process in
// the four zones of the third display.
class Memory : public LayoutTest {
 public:
  void SetUp() override {
    LayoutTest::SetUp();
    Build();
  }

  void Build() {
    sim::Reset();
    zonara::ResetForTesting();
    sim::AddMonitor(u"\\\\.\\DISPLAY1", kFirst);
    sim::AddMonitor(u"\\\\.\\DISPLAY2", kSecond);
    AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
    for (int32_t slot = 0; slot < 3; ++slot) {
      const std::u16string name = u"\\\\.\\DISPLAY" + std::u16string(1, char16_t(u'1' + slot));
      ASSERT_EQ(init_Zonara(slot, name.c_str()), 1);
      vemo_set_zonara(slot, kQuadrants);
    }
    windows_.clear();
    for (int32_t zone = 1; zone <= 4; ++zone) {
      const plat::Window w = sim::AddWindow(7, {100, 100, 500, 400});
      ASSERT_EQ(Zonara_MoveWindowToZone(w, 2, zone), 1);
      windows_.push_back(w);
    }
  }

  static void AddThird(const char16_t* name, plat::Rect work, const char16_t* path) {
    const int i = sim::AddMonitor(name, work);
    sim::Unlocked().monitors[i].device_path = path;
  }

  // The third display goes away, and Windows moves its windows onto the first.
  void RemoveThird() {
    auto& monitors = sim::Unlocked().monitors;
    std::erase_if(monitors, [](const sim::SimMonitor& m) { return m.device_path == kThirdPath; });
    int32_t i = 0;
    for (plat::Window w : windows_) {
      sim::MoveWindowTo(w, {50 + 30 * i, 50 + 30 * i, 850 + 30 * i, 650 + 30 * i});
      ++i;
    }
  }

  // A move/size loop of `w` through the event procedure and the tracker's passes: the window
  // ends at `end` (by default moved diagonally when `moved`, else where it was), the cursor at
  // `cursor`.
  void Drag(plat::Window w, plat::Point cursor, bool moved, std::optional<plat::Rect> end = {}) {
    sim::SetForeground(w);
    sim::SetCursor(cursor.x, cursor.y);
    const plat::Rect start = sim::WindowRect(w);
    zonara::WinEventProc(nullptr, plat::kEventSystemMoveSizeStart, w, 0, 0, 0, 0);
    zonara::TrackerLocal local;
    zonara::RunTrackerPass({true, cursor, start}, local);
    const plat::Rect last =
        end     ? *end
        : moved ? plat::Rect{start.left + 37, start.top + 23, start.right + 37, start.bottom + 23}
                : start;
    sim::MoveWindowTo(w, last);
    zonara::RunTrackerPass({true, cursor, last}, local);
    zonara::WinEventProc(nullptr, plat::kEventSystemMoveSizeEnd, w, 0, 0, 0, 0);
  }

  std::vector<plat::Window> windows_;
};

TEST_F(Memory, PlacementsAreRememberedWithTheirSlotAndZone) {
  for (int32_t zone = 1; zone <= 4; ++zone) {
    EXPECT_EQ(WindowZone(windows_[zone - 1]), (Held{1, 2, zone}));
    EXPECT_EQ(sim::WindowRect(windows_[zone - 1]), ZoneRect(2, zone));
  }
  const plat::Window never = sim::AddWindow(7, {0, 0, 10, 10});
  EXPECT_EQ(WindowZone(never), (Held{0, -1, -1}));
  EXPECT_EQ(Zonara_GetWindowZone(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Zonara_GetWindowZone(windows_[0], nullptr, nullptr), 1) << "null outputs are skipped";
  EXPECT_EQ(Zonara_RestoreWindows(), 0) << "everything is where it was put";
}

// The third display goes away with its windows moved to the first, and then the case happens;
// one restore then puts the windows back, or leaves them where Windows put them.
TEST_F(Memory, ADisplayThatReturnsGetsItsWindowsBack) {
  struct Case {
    const char* name;
    std::function<void()> then;
    int32_t moved;
    int32_t slot;  // where the windows are afterwards, by the memory
  } cases[] = {
      {"back under its name and slot",
       [] {
         AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
         init_Zonara(2, u"\\\\.\\DISPLAY3");
       },
       4, 2},
      {"back as DISPLAY4 left of the first, registered under slot 5",
       [] {
         AddThird(u"\\\\.\\DISPLAY4", kLeftOfFirst, kThirdPath);
         init_Zonara(5, u"\\\\.\\DISPLAY4");
         vemo_set_zonara(5, kQuadrants);
       },
       4, 5},
      {"back as DISPLAY4, its slot registered again under the new name",
       [] {
         AddThird(u"\\\\.\\DISPLAY4", kLeftOfFirst, kThirdPath);
         init_Zonara(2, u"\\\\.\\DISPLAY4");
       },
       4, 2},
      {"flapping off and on twice, registered each time it is back",
       [] {
         AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
         init_Zonara(2, u"\\\\.\\DISPLAY3");
         std::erase_if(sim::Unlocked().monitors,
                       [](const sim::SimMonitor& m) { return m.device_path == kThirdPath; });
         AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
         init_Zonara(2, u"\\\\.\\DISPLAY3");
       },
       4, 2},
      {"back as DISPLAY4, not registered: slot 2 names a display that is gone",
       [] { AddThird(u"\\\\.\\DISPLAY4", kLeftOfFirst, kThirdPath); }, 0, 2},
      {"another monitor comes as DISPLAY3 and takes slot 2",
       [] {
         AddThird(u"\\\\.\\DISPLAY3", kThird, kOtherPath);
         init_Zonara(2, u"\\\\.\\DISPLAY3");
       },
       0, 2},
      {"back, but the display configuration does not list it yet",
       [] {
         AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
         sim::Unlocked().monitors.back().in_config = false;
         init_Zonara(2, u"\\\\.\\DISPLAY3");
       },
       0, 2},
      {"never back", [] {}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    RemoveThird();
    std::vector<plat::Rect> moved_by_windows;
    for (plat::Window w : windows_) moved_by_windows.push_back(sim::WindowRect(w));
    c.then();
    sim::ClearLog();
    EXPECT_EQ(Zonara_RestoreWindows(), c.moved);
    for (const sim::Call& call : sim::Log("SetWindowPos")) {
      EXPECT_EQ(call.args[6], plat::kSwpNoZOrder | plat::kSwpNoActivate)
          << "neither raised nor activated";
    }
    for (int32_t zone = 1; zone <= 4; ++zone) {
      const plat::Window w = windows_[zone - 1];
      EXPECT_EQ(sim::WindowRect(w), c.moved ? ZoneRect(c.slot, zone) : moved_by_windows[zone - 1])
          << "zone " << zone;
      EXPECT_EQ(WindowZone(w), (Held{1, c.slot, zone})) << "still remembered";
    }
    EXPECT_EQ(Zonara_RestoreWindows(), 0) << "a second restore moves nothing";
  }
}

TEST_F(Memory, ASlotRegisteredBeforeTheConfigurationNamedItsDisplayIsNamedByTheRestore) {
  RemoveThird();
  AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
  sim::Unlocked().monitors.back().in_config = false;
  init_Zonara(2, u"\\\\.\\DISPLAY3");
  EXPECT_EQ(Zonara_RestoreWindows(), 0) << "not named yet";
  sim::Unlocked().monitors.back().in_config = true;
  EXPECT_EQ(Zonara_RestoreWindows(), 4) << "named now, with no new registration";
  for (int32_t zone = 1; zone <= 4; ++zone)
    EXPECT_EQ(sim::WindowRect(windows_[zone - 1]), ZoneRect(2, zone)) << "zone " << zone;
}

TEST_F(Memory, WindowsFollowTheirZonesThroughTemplateAndShiftChanges) {
  // Four quadrants to two halves: zones 3 and 4 no longer exist, 1 and 2 follow.
  vemo_set_zonara(2, 1);
  EXPECT_EQ(Zonara_RestoreWindows(), 2);
  EXPECT_EQ(sim::WindowRect(windows_[0]), ZoneRect(2, 1));
  EXPECT_EQ(sim::WindowRect(windows_[1]), ZoneRect(2, 2));
  vemo_set_zonara(2, kQuadrants);
  EXPECT_EQ(sim::WindowRect(windows_[2]), ZoneRect(2, 3)) << "zone 3 stayed";
  EXPECT_EQ(sim::WindowRect(windows_[3]), ZoneRect(2, 4)) << "zone 4 stayed";
  EXPECT_EQ(WindowZone(windows_[3]), (Held{1, 2, 4})) << "and stayed remembered";
  EXPECT_EQ(Zonara_RestoreWindows(), 2) << "back to quadrants: zones 1 and 2 return";

  // Both splits move: every quadrant's rectangle changes.
  vemo_set_Customize_shift_1(2, kQuadrants, 100);
  vemo_set_Customize_shift_2(2, kQuadrants, -50);
  EXPECT_EQ(Zonara_RestoreWindows(), 4);
  for (int32_t zone = 1; zone <= 4; ++zone)
    EXPECT_EQ(sim::WindowRect(windows_[zone - 1]), ZoneRect(2, zone)) << "zone " << zone;
  EXPECT_EQ(Zonara_RestoreWindows(), 0);

  // A split moved past the display's middle leaves zones 3 and 4 without width: they stay.
  vemo_set_Customize_shift_1(2, kQuadrants, 960);
  EXPECT_EQ(Zonara_RestoreWindows(), 2);
  EXPECT_EQ(WindowZone(windows_[2]), (Held{1, 2, 3}));
}

// How a window leaves the memory or stays in it, by what happens to it.
TEST_F(Memory, TheUsersMovesForgetAndTheSystemsDoNot) {
  struct Case {
    const char* name;
    // What happens to windows_[0]; `drag` plays a move/size loop through the event procedure.
    std::function<void(Memory&, plat::Window)> happen;
    Held after;
  } cases[] = {
      {"dragged diagonally onto a split line: dropped into no zone",
       [](Memory& t, plat::Window w) {
         t.Drag(w, {4800, 540}, true);
       },
       {0, -1, -1}},
      {"dragged into another zone of another display: remembered there",
       [](Memory& t, plat::Window w) {
         t.Drag(w, {2000, 900}, true);
       },
       {1, 1, 2}},
      {"sized by an edge",
       [](Memory& t, plat::Window w) {
         const plat::Rect r = sim::WindowRect(w);
         t.Drag(w, {r.right, r.bottom}, false, plat::Rect{r.left, r.top, r.right + 40, r.bottom});
       },
       {0, -1, -1}},
      {"its caption clicked, nothing moved",
       [](Memory& t, plat::Window w) {
         t.Drag(w, {4000, 100}, false);
       },
       {1, 2, 1}},
      {"moved by a program or by Windows, no move/size loop",
       [](Memory&, plat::Window w) {
         sim::MoveWindowTo(w, {10, 10, 400, 300});
       },
       {1, 2, 1}},
      {"destroyed", [](Memory&, plat::Window w) { sim::DestroyWindow(w); }, {0, -1, -1}},
      {"forgotten by the host",
       [](Memory&, plat::Window w) { EXPECT_EQ(Zonara_ForgetWindow(w), 1); },
       {0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    c.happen(*this, windows_[0]);
    EXPECT_EQ(WindowZone(windows_[0]), c.after);
    sim::MoveWindowTo(windows_[1], {10, 10, 400, 300});  // moved off by Windows meanwhile
    const int32_t expected = 1 + (c.after.result == 1 && c.after.slot == 2 &&
                                  !(sim::WindowRect(windows_[0]) == ZoneRect(2, 1)));
    EXPECT_EQ(Zonara_RestoreWindows(), expected);
    EXPECT_EQ(sim::WindowRect(windows_[1]), ZoneRect(2, 2));
  }
  EXPECT_EQ(Zonara_ForgetWindow(windows_[0]), 0) << "forgetting twice";
  EXPECT_EQ(Zonara_ForgetWindow(nullptr), 0);
}

TEST_F(Memory, MinimizedAndMaximizedWindowsStayAsTheUserLeftThem) {
  RemoveThird();
  AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
  init_Zonara(2, u"\\\\.\\DISPLAY3");
  sim::EditWindow(windows_[0], [](sim::SimWindow& w) { w.minimized = true; });
  sim::EditWindow(windows_[1], [](sim::SimWindow& w) { w.maximized = true; });
  EXPECT_EQ(Zonara_RestoreWindows(), 2);
  EXPECT_TRUE(sim::WindowMaximized(windows_[1]));
  EXPECT_EQ(WindowZone(windows_[0]), (Held{1, 2, 1}));
  sim::EditWindow(windows_[0], [](sim::SimWindow& w) { w.minimized = false; });
  EXPECT_EQ(Zonara_RestoreWindows(), 1) << "restored by the user, it goes back at the next call";
}

TEST_F(Memory, TheMemoryHoldsTheLatest256Placements) {
  std::vector<plat::Window> more;
  for (int32_t i = 0; i < zonara::kRememberedWindows; ++i) {
    more.push_back(sim::AddWindow(8, {0, 0, 10, 10}));
    ASSERT_EQ(Zonara_MoveWindowToZone(more.back(), 0, 1 + i % 4), 1);
  }
  // The four windows of the fixture were placed first: they made room for the last four.
  for (plat::Window w : windows_) EXPECT_EQ(WindowZone(w).result, 0);
  int32_t held = 0;
  for (plat::Window w : more) held += WindowZone(w).result;
  EXPECT_EQ(held, zonara::kRememberedWindows);
  // Placing a held window again makes it the latest: the next one to go is the oldest other.
  ASSERT_EQ(Zonara_MoveWindowToZone(more[0], 1, 1), 1);
  ASSERT_EQ(Zonara_MoveWindowToZone(windows_[0], 2, 1), 1);
  EXPECT_EQ(WindowZone(more[0]), (Held{1, 1, 1}));
  EXPECT_EQ(WindowZone(more[1]).result, 0);
}

// Windows placed, forgotten and evicted in a long mixed run: the memory answers for every window
// as a plain map of the same operations does (the table's index is rebuilt by every removal).
TEST_F(Memory, LongRunsOfPlacementsAndForgettingAgreeWithAPlainMap) {
  std::vector<plat::Window> windows;
  for (int i = 0; i < 600; ++i) windows.push_back(sim::AddWindow(9, {0, 0, 10, 10}));
  std::map<plat::Window, std::pair<int32_t, uint64_t>> expected;  // zone, placement order
  uint64_t order = 0;
  uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 600; };
  for (plat::Window w : windows_) Zonara_ForgetWindow(w);
  for (int step = 0; step < 5000; ++step) {
    const plat::Window w = windows[next()];
    if (step % 3 == 0) {
      EXPECT_EQ(Zonara_ForgetWindow(w), expected.erase(w) ? 1 : 0) << "step " << step;
      continue;
    }
    const int32_t zone = 1 + static_cast<int32_t>(step % 4);
    ASSERT_EQ(Zonara_MoveWindowToZone(w, 0, zone), 1);
    expected[w] = {zone, ++order};
    if (expected.size() > static_cast<size_t>(zonara::kRememberedWindows)) {
      auto oldest = expected.begin();
      for (auto it = expected.begin(); it != expected.end(); ++it)
        if (it->second.second < oldest->second.second) oldest = it;
      expected.erase(oldest);
    }
  }
  for (plat::Window w : windows) {
    const auto it = expected.find(w);
    EXPECT_EQ(WindowZone(w),
              it == expected.end() ? (Held{0, -1, -1}) : (Held{1, 0, it->second.first}));
  }
}

TEST_F(Memory, ADestroyedWindowIsForgottenByTheRestore) {
  RemoveThird();
  AddThird(u"\\\\.\\DISPLAY3", kThird, kThirdPath);
  init_Zonara(2, u"\\\\.\\DISPLAY3");
  sim::DestroyWindow(windows_[2]);
  EXPECT_EQ(Zonara_RestoreWindows(), 3);
  EXPECT_EQ(zonara::TheZoneMemory().count, 3);
}

}  // namespace
