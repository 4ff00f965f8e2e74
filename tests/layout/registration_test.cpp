// Registration of displays under slots, clone detection and the display topology query.
#include <string>

#include "display_config.h"
#include "layout_fixture.h"

namespace {

using Registration = LayoutTest;

// The bottom edge is 40 less than that of the 1080-high monitor rectangle used with it, so storing
// the wrong one of the two would be noticed.
constexpr plat::Rect kLeft{0, 0, 1920, 1040};
constexpr plat::Rect kRight{1920, 0, 3840, 1080};

// A name that matches no display is not an error: the call returns 1 and records the slot as the
// current one, but the slot's area stays zero and is not marked present. Names must match in full
// and in letter case.
TEST_F(Registration, StoresTheWorkAreaOfTheDisplayWithThatExactName) {
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft, {0, 0, 1920, 1080});
  sim::AddMonitor(u"\\\\.\\DISPLAY2", kRight);
  struct Case {
    const char* name;
    int32_t slot;
    const char16_t* device;
    int32_t result;
    plat::Rect area;
  } cases[] = {
      {"first display: its work area, not its monitor rectangle", 0, u"\\\\.\\DISPLAY1", 1, kLeft},
      {"second display", 1, u"\\\\.\\DISPLAY2", 1, kRight},
      {"a name in other letter case matches nothing but succeeds", 2, u"\\\\.\\display1", 1, {}},
      {"a prefix of a name matches nothing", 3, u"\\\\.\\DISPLAY", 1, {}},
      {"a longer name matches nothing", 4, u"\\\\.\\DISPLAY10", 1, {}},
      {"an empty name matches nothing", 5, u"", 1, {}},
      {"the last slot", 9, u"\\\\.\\DISPLAY2", 1, kRight},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(init_Zonara(c.slot, c.device), c.result) << c.name;
    EXPECT_EQ(WorkArea(c.slot), c.area) << c.name;
    // The expected flag is derived from the area: rows with an empty rectangle are those where no
    // display matched.
    EXPECT_EQ(zonara::State().monitor_rect[c.slot].present, c.area == plat::Rect{} ? 0 : 1) << c.name;
    EXPECT_EQ(zonara::State().monitor_index, c.slot) << c.name;
  }
}

TEST_F(Registration, RefusedCallsChangeNothing) {
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
  // Sets up the state that the refused calls must leave alone: current slot 2 and the name of
  // display 1.
  ASSERT_EQ(init_Zonara(2, u"\\\\.\\DISPLAY1"), 1);
  // These two lengths straddle the limit: 255 units are refused, while 254 units, 255 with the
  // terminator, are accepted.
  std::u16string too_long(255, u'A');
  std::u16string longest(254, u'A');
  struct Case {
    const char* name;
    int32_t slot;
    const char16_t* device;
  } cases[] = {
      {"negative slot", -1, u"\\\\.\\DISPLAY1"},
      {"slot above 9", 10, u"\\\\.\\DISPLAY1"},
      {"null name", 4, nullptr},
      {"name of 255 units", 4, too_long.c_str()},
  };
  for (const Case& c : cases) {
    // The successful registration, and each earlier row, may have left calls in the log; clearing
    // it makes an empty log mean that this call was refused before any enumeration.
    sim::ClearLog();
    EXPECT_EQ(init_Zonara(c.slot, c.device), 0) << c.name;
    EXPECT_EQ(zonara::State().monitor_index, 2) << c.name;
    EXPECT_EQ(std::u16string(zonara::State().device_name), u"\\\\.\\DISPLAY1") << c.name;
    EXPECT_TRUE(sim::Log().empty()) << c.name << ": no enumeration";
  }
  EXPECT_EQ(init_Zonara(4, longest.c_str()), 1) << "254 units fit";
  EXPECT_EQ(std::u16string(zonara::State().device_name), longest);
}

TEST_F(Registration, VisitsEveryMonitorAndKeepsTheLastMatch) {
  // Two displays report the same name (a driver quirk): the last one wins, and an unreadable
  // one in between does not stop the enumeration.
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
  // The unreadable monitor has an area of its own, so taking it by mistake would show as {5, 5, 6,
  // 6}.
  int broken = sim::AddMonitor(u"\\\\.\\DISPLAY1", {5, 5, 6, 6});
  sim::Unlocked().monitors[broken].info_fails = true;
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kRight);
  EXPECT_EQ(init_Zonara(0, u"\\\\.\\DISPLAY1"), 1);
  EXPECT_EQ(WorkArea(0), kRight);
  // Three calls for three monitors: neither the first match nor the failure ended the enumeration.
  EXPECT_EQ(sim::Log("GetMonitorInfoW").size(), 3u);
  // 104 bytes is the extended structure with the device name: 4 for cbSize, two rectangles of 16,
  // 4 for the flags and 32 UTF-16 units of 2 bytes. With the size of the basic structure, 40,
  // Windows would not fill in the name.
  for (const auto& call : sim::Log("GetMonitorInfoW")) EXPECT_EQ(call.args[1], 104) << "cbSize";
}

TEST_F(Registration, ANameThatNoLongerMatchesKeepsTheEarlierArea) {
  int display = sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
  init_Zonara(0, u"\\\\.\\DISPLAY1");
  // The display's area changes behind the library's back, so the old kLeft still read below shows
  // that the failed match neither cleared nor refreshed the slot.
  sim::Unlocked().monitors[display].work = kRight;
  init_Zonara(0, u"\\\\.\\DISPLAY7");
  EXPECT_EQ(WorkArea(0), kLeft);
  EXPECT_EQ(zonara::State().monitor_rect[0].present, 1);
  init_Zonara(0, u"\\\\.\\DISPLAY1");
  EXPECT_EQ(WorkArea(0), kRight) << "registering again refreshes the area";
}

using CloneDetection = LayoutTest;

// The given slot's template is written to every other slot with an equal work area, and the result
// is the highest such slot, or -1 if there is none. Slots 0, 3 and 7 share display 1: asking for 0
// returns 7, asking for 7 returns 3.
TEST_F(CloneDetection, CopiesTheTemplateToSlotsWithTheSameWorkArea) {
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
  sim::AddMonitor(u"\\\\.\\DISPLAY2", kRight);
  for (int32_t slot : {0, 3, 7}) init_Zonara(slot, u"\\\\.\\DISPLAY1");
  init_Zonara(5, u"\\\\.\\DISPLAY2");
  vemo_set_zonara(0, 8);
  vemo_set_zonara(3, 2);
  vemo_set_zonara(5, 4);

  EXPECT_EQ(vemo_Zonara_detect_if_clone_mode(0), 7);
  EXPECT_EQ(vemo_get_zonara_template(3), 8);
  EXPECT_EQ(vemo_get_zonara_template(7), 8);
  EXPECT_EQ(vemo_get_zonara_template(5), 4) << "a different work area is left alone";

  vemo_set_zonara(7, 11);
  EXPECT_EQ(vemo_Zonara_detect_if_clone_mode(7), 3) << "the highest other matching slot";
  EXPECT_EQ(vemo_get_zonara_template(0), 11);
  EXPECT_EQ(vemo_get_zonara_template(3), 11);

  EXPECT_EQ(vemo_Zonara_detect_if_clone_mode(5), -1) << "no other slot shows display 2";
  EXPECT_EQ(vemo_get_zonara_template(5), 4);
}

// Unregistered slots all hold the same zero area and would look like clones of each other if only
// the edges were compared. Slot 4 must therefore return -1 although several slots equal it, and
// its template 6 must not spread.
TEST_F(CloneDetection, SlotsNeverRegisteredTakeNoPart) {
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
  init_Zonara(1, u"\\\\.\\DISPLAY1");
  vemo_set_zonara(4, 6);
  EXPECT_EQ(vemo_Zonara_detect_if_clone_mode(4), -1) << "an unregistered slot matches no display";
  EXPECT_EQ(vemo_get_zonara_template(1), 0);
  EXPECT_EQ(vemo_Zonara_detect_if_clone_mode(1), -1) << "unregistered slots hold zero areas";
  // Slot numbers outside 0 to 9 give the same -1 as a slot without clones.
  for (int32_t slot : {-1, 10}) EXPECT_EQ(vemo_Zonara_detect_if_clone_mode(slot), -1);
}

TEST_F(CloneDetection, ComparesEveryEdge) {
  // Each rectangle differs from kLeft in exactly one edge. If the comparison skipped an edge, the
  // slot with that difference would count as a clone and the result would be 1 to 4 instead of -1.
  const plat::Rect areas[] = {{1, 0, 1920, 1040}, {0, 1, 1920, 1040}, {0, 0, 1921, 1040},
                              {0, 0, 1920, 1041}};
  sim::AddMonitor(u"A", kLeft);
  for (int i = 0; i < 4; ++i) {
    // Builds the one-letter names "B" to "E" for slots 1 to 4; "A" is the reference display in
    // slot 0.
    std::u16string name(1, static_cast<char16_t>(u'B' + i));
    sim::AddMonitor(name, areas[i]);
    init_Zonara(1 + i, name.c_str());
  }
  init_Zonara(0, u"A");
  vemo_set_zonara(0, 3);
  EXPECT_EQ(vemo_Zonara_detect_if_clone_mode(0), -1);
}

// One simulated outcome of the display configuration calls. A result of 0 means success, grow adds
// paths between the size query and the real query, and fail_op names a platform call to fail once,
// or is null.
struct TopologyCase {
  const char* name;
  uint32_t paths, modes, topology;
  int32_t sizes_result, query_result;
  uint32_t grow;
  const char* fail_op;
  bool clone;
};

TEST(DisplayTopology, AnswersCloneOnlyForASuccessfulCloneQuery) {
  const TopologyCase cases[] = {
      {"one display", 1, 2, plat::kTopologyInternal, 0, 0, 0, nullptr, false},
      {"two displays extending the desktop", 2, 4, 0x4, 0, 0, 0, nullptr, false},
      {"two displays duplicating the desktop", 2, 3, plat::kTopologyClone, 0, 0, 0, nullptr, true},
      {"clone but the query fails", 2, 3, plat::kTopologyClone, 0, 31, 0, nullptr, false},
      {"clone but the size query fails", 2, 3, plat::kTopologyClone, 87, 0, 0, nullptr, false},
      {"configuration grew between the calls", 2, 3, plat::kTopologyClone, 0, 0, 1, nullptr, false},
      {"no memory for the path array", 2, 3, plat::kTopologyClone, 0, 0, 0, "HeapAlloc", false},
  };
  for (const TopologyCase& c : cases) {
    // Starts each case with empty call counts, so the allocation balance below covers a single
    // query.
    sim::Reset();
    sim::With([&](sim::Desktop& d) {
      d.config_paths = c.paths;
      d.config_modes = c.modes;
      d.config_topology = c.topology;
      d.config_sizes_result = c.sizes_result;
      d.config_query_result = c.query_result;
      d.config_grow_paths = c.grow;
    });
    if (c.fail_op) sim::FailNext(c.fail_op);
    EXPECT_EQ(GetCurrentDisplayConfig(), c.clone) << c.name;
    // The failed HeapAlloc is counted as a call but returned nothing to free, so it is subtracted
    // before allocations and releases are compared.
    EXPECT_EQ(sim::CallCount("HeapAlloc") - (c.fail_op ? 1 : 0), sim::CallCount("HeapFree"))
        << c.name << ": every array is released";
    if (c.fail_op) {
      EXPECT_EQ(sim::CallCount("QueryDisplayConfig"), 0) << c.name;
    }
    // 4 is QDC_DATABASE_CURRENT, the kind of query for which Windows reports a topology.
    for (const auto& call : sim::Log("GetDisplayConfigBufferSizes")) EXPECT_EQ(call.args[0], 4);
  }
  // This is a plain TEST without the fixture's TearDown, so the last case's settings have to be
  // removed here.
  sim::Reset();
}

}  // namespace
