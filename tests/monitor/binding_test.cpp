// Binding by display device name: the display search, the choice of the primary physical monitor,
// the failures at each step, refused arguments, rebinding and the release of every handle once.
#include <cstdint>
#include <string>
#include <vector>

#include "dimora_test_desktop.h"

namespace {

// Binds simulated displays by device name through init_MCCS and judges the result by the return
// value, the simulator's call log, the shared context and the handle that a brightness write
// reaches. A test adds displays, clears the log so that setup calls do not count, binds, compares
// and often releases with FreePhysicalMonitor. The binding lives in the shared context until it is
// released or replaced, so table-driven tests call ResetAll before each case. Handle ownership is
// checked with the simulator's count of how often each handle was destroyed.
constexpr const char16_t* kDisplay1 = u"\\\\.\\DISPLAY1";
constexpr const char16_t* kDisplay2 = u"\\\\.\\DISPLAY2";

class BindingTest : public DimoraTest {
 protected:
  static std::string Display(int index) { return Num(sim::MonitorHandle(index)); }
  // The expected allocation is exactly count elements, with no room for a header or a spare
  // element.
  static std::string AllocLine(uint32_t count) {
    return "HeapAlloc " + std::to_string(count * sizeof(plat::PhysicalMonitor));
  }

  // The handle a brightness write reaches, or null when it reaches none.
  static plat::Handle AddressedHandle() {
    // Clears the log first and leaves its own call in it afterwards, so a test has to read the log
    // of the binding before calling this and clear it again before the next log check.
    sim::ClearLog();
    if (!Monitor_SET_Brightness(1)) return nullptr;
    const std::vector<sim::Call> calls = sim::Log("SetMonitorBrightness");
    // More than one write also gives null, so a write that reached several monitors cannot pass as
    // the right one.
    if (calls.size() != 1) return nullptr;
    return reinterpret_cast<plat::Handle>(static_cast<uintptr_t>(calls[0].args[0]));
  }

  // True only when all five flags equal value; a mixture is false for both 0 and 1.
  static bool AllFlagsAre(uint8_t value) {
    const dimora::MonitorContext& c = dimora::Context();
    return c.supports_key_lock == value && c.supports_power_key == value &&
           c.supports_power_indicator == value && c.supports_od == value &&
           c.supports_refresh_rate == value;
  }

  // Binding sets the flags to 1, so a test zeroes them first to see whether a call really wrote
  // them.
  static void ClearFlags() {
    dimora::MonitorContext& c = dimora::Context();
    c.supports_key_lock = c.supports_power_key = c.supports_power_indicator = 0;
    c.supports_od = c.supports_refresh_rate = 0;
  }

  // Returns a string, so that comparisons are by text and not by pointer.
  static std::u16string DeviceName() { return dimora::Context().device_name; }
};

TEST_F(BindingTest, SelectsThePrimaryPhysicalMonitorAndReleasesEveryHandleOnce) {
  struct Case {
    const char* name;
    int physical;
    int32_t select_flag;
    int32_t physical_index;
    int expected_primary;
  };
  // The flag has to be exactly 1 and the index inside the array for the choice to move. With two
  // monitors and index 2 the binding still succeeds and the first monitor stays primary.
  const Case cases[] = {
      {"flag 1 picks the second of two", 2, 1, 1, 1},
      {"flag 1 picks the third of three", 3, 1, 2, 2},
      {"flag 1 with index 0 picks the first", 3, 1, 0, 0},
      {"flag 0 keeps the first", 2, 0, 1, 0},
      {"flag 2 keeps the first", 2, 2, 1, 0},
      {"flag -1 keeps the first", 2, -1, 1, 0},
      {"one monitor ignores flag and index", 1, 1, 5, 0},
      {"index past the array selects nothing", 2, 1, 2, 0},
      {"negative index selects nothing", 2, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    // An extra display comes first, so the wanted one is the second. Using the first display found
    // would put the wrong handle in the log.
    AddDisplay(u"\\\\.\\DISPLAY0", 1);
    const std::vector<int> ddc = AddDisplay(kDisplay1, c.physical);
    std::vector<plat::Handle> handles;
    for (int i : ddc) handles.push_back(sim::Ddc(i).handle);
    sim::ClearLog();

    ASSERT_TRUE(init_MCCS(4, kDisplay1, c.select_flag, c.physical_index));
    const uint32_t n = static_cast<uint32_t>(c.physical);
    // The order is fixed by the data: the count sizes the array, and the array has to exist before
    // the handles can be written to it.
    EXPECT_EQ(sim::LogLines(),
              (std::vector<std::string>{
                  "EnumDisplayMonitors", "GetMonitorInfoW " + Display(0) + " 104",
                  "GetMonitorInfoW " + Display(1) + " 104",
                  "GetNumberOfPhysicalMonitorsFromHMONITOR " + Display(1), AllocLine(n),
                  "GetPhysicalMonitorsFromHMONITOR " + Display(1) + " " + std::to_string(n)}));
    EXPECT_EQ(Vemo_get_Monitor_index(), 4);
    EXPECT_EQ(AddressedHandle(), handles[c.expected_primary]);
    EXPECT_EQ(dimora::PrimaryMonitor(), handles[c.expected_primary]);

    sim::ClearLog();
    FreePhysicalMonitor();
    // The release passes the whole array in its original order whichever monitor was chosen, so
    // the selection must not swap or overwrite elements. The array is freed only after this call
    // has read it.
    std::string destroy = "DestroyPhysicalMonitors " + std::to_string(n);
    for (plat::Handle h : handles) destroy += " " + Num(h);  // element 0 as the platform gave it
    EXPECT_EQ(sim::LogLines(), (std::vector<std::string>{destroy, "HeapFree"}));
    const auto& destroyed = sim::Unlocked().destroyed_physical;
    EXPECT_EQ(destroyed.size(), handles.size());
    // A handle that was never destroyed counts as 0 and fails the check instead of making at()
    // throw. Together with the size check, this rules out leaks, double releases and foreign
    // handles.
    for (plat::Handle h : handles) EXPECT_EQ(destroyed.count(h) ? destroyed.at(h) : 0, 1);

    sim::ClearLog();
    FreePhysicalMonitor();  // a second release does nothing
    EXPECT_TRUE(sim::Log().empty());
    // The release also drops the primary handle, so the write is refused instead of going to a
    // destroyed one.
    EXPECT_EQ(AddressedHandle(), nullptr);
    EXPECT_EQ(Vemo_get_Monitor_index(), 4);
  }
}

TEST_F(BindingTest, SearchVisitsEveryDisplayAndMatchesTheWholeNameExactly) {
  struct Case {
    const char* name;
    const char16_t* device;
    bool bound;
  };
  // The names that must not bind each differ from a real one in a single way: case, a missing
  // digit, an extra digit. Prefix or case-blind matching would bind one of them.
  const Case cases[] = {
      {"the middle display", kDisplay2, true},
      {"another letter case", u"\\\\.\\display2", false},
      {"a prefix", u"\\\\.\\DISPLAY", false},
      {"a longer name", u"\\\\.\\DISPLAY22", false},
      {"the empty name", u"", false},
      {"a display whose information cannot be read", u"\\\\.\\DISPLAY3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    AddDisplay(kDisplay1, 1);
    const std::vector<int> second = AddDisplay(kDisplay2, 1);
    AddDisplay(u"\\\\.\\DISPLAY3", 1);
    // Index 2 is DISPLAY3. Its name cannot be read, so asking for it finds nothing, and the failed
    // read still counts among the three calls checked below.
    sim::Unlocked().monitors[2].info_fails = true;
    sim::ClearLog();

    EXPECT_EQ(init_MCCS(1, c.device, 0, 0), c.bound);
    EXPECT_EQ(sim::Log("GetMonitorInfoW").size(), 3u) << "the search runs to the last display";
    EXPECT_EQ(sim::CallCount("GetNumberOfPhysicalMonitorsFromHMONITOR"), c.bound ? 1 : 0);
    EXPECT_EQ(dimora::PrimaryMonitor(), c.bound ? sim::Ddc(second[0]).handle : nullptr);
    EXPECT_EQ(Vemo_get_Monitor_index(), 1) << "the index is taken whether or not it binds";
    // A valid name is stored even when no display has it, so a stored name does not mean that
    // something is bound.
    EXPECT_EQ(DeviceName(), std::u16string(c.device));
  }
}

TEST_F(BindingTest, FailureAtEachStepLeavesNothingBoundAndNoStaleMatch) {
  struct Case {
    const char* name;
    void (*inject)();  // a failure that hits only the next binding
    int physical;
    std::vector<std::string> tail;  // the log after the display search
  };
  const std::string d = Display(0);
  // The log stops at the failing call, except when retrieval fails: the array already exists then
  // and has to be freed. No DestroyPhysicalMonitors follows, since no handles were obtained.
  const Case cases[] = {
      {"count query fails",
       [] { sim::FailNext("GetNumberOfPhysicalMonitorsFromHMONITOR"); },
       2,
       {"GetNumberOfPhysicalMonitorsFromHMONITOR " + d}},
      {"no physical monitor behind the display",
       [] {},
       0,
       {"GetNumberOfPhysicalMonitorsFromHMONITOR " + d}},
      {"no memory for the array",
       [] { sim::FailNext("HeapAlloc"); },
       2,
       {"GetNumberOfPhysicalMonitorsFromHMONITOR " + d, AllocLine(2)}},
      {"retrieval fails",
       [] { sim::FailNext("GetPhysicalMonitorsFromHMONITOR"); },
       2,
       {"GetNumberOfPhysicalMonitorsFromHMONITOR " + d, AllocLine(2),
        "GetPhysicalMonitorsFromHMONITOR " + d + " 2", "HeapFree"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    AddDisplay(kDisplay1, c.physical);
    ClearFlags();
    sim::ClearLog();
    // Armed after the setup and just before the binding, so that no setup call can use up the
    // single failure.
    c.inject();

    EXPECT_FALSE(init_MCCS(5, kDisplay1, 1, 1));
    std::vector<std::string> expected{"EnumDisplayMonitors", "GetMonitorInfoW " + d + " 104"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(sim::LogLines(), expected);
    EXPECT_TRUE(AllFlagsAre(1)) << "the flags are set also by a failing call";
    EXPECT_EQ(Vemo_get_Monitor_index(), 5);
    EXPECT_EQ(AddressedHandle(), nullptr);

    // The display found above must not be bound by a name that matches nothing.
    sim::ClearLog();
    EXPECT_FALSE(init_MCCS(6, u"\\\\.\\NOWHERE", 0, 0));
    EXPECT_EQ(sim::CallCount("GetNumberOfPhysicalMonitorsFromHMONITOR"), 0);
    EXPECT_EQ(AddressedHandle(), nullptr);

    sim::ClearLog();
    FreePhysicalMonitor();
    // An empty log shows that a failed binding leaves neither handles to destroy nor memory to
    // free.
    EXPECT_TRUE(sim::Log().empty());
    EXPECT_TRUE(sim::Unlocked().destroyed_physical.empty());

    // The failure was transient: the same name binds now, where there is a monitor.
    EXPECT_EQ(init_MCCS(7, kDisplay1, 0, 0), c.physical > 0);
  }
}

TEST_F(BindingTest, RefusedArgumentsChangeOnlyTheFlags) {
  const std::u16string too_long(255, u'A');
  struct Case {
    const char* name;
    int32_t index;
    const char16_t* device;
  };
  // DISPLAY2 exists, so in the first case the negative index alone causes the refusal.
  const Case cases[] = {
      {"negative index", -1, kDisplay2},
      {"null device name", 3, nullptr},
      {"device name of 255 units", 3, too_long.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    const std::vector<int> first = AddDisplay(kDisplay1, 1);
    AddDisplay(kDisplay2, 1);
    ASSERT_TRUE(init_MCCS(2, kDisplay1, 0, 0));
    ClearFlags();
    sim::ClearLog();

    EXPECT_FALSE(init_MCCS(c.index, c.device, 0, 0));
    // No platform call at all means the arguments are checked before the old binding is released.
    // A valid name that matches no display is different: it passes this check and replaces the
    // stored index and name.
    EXPECT_TRUE(sim::Log().empty()) << ::testing::PrintToString(sim::LogLines());
    EXPECT_TRUE(AllFlagsAre(1));
    EXPECT_EQ(Vemo_get_Monitor_index(), 2);
    EXPECT_EQ(DeviceName(), kDisplay1);
    EXPECT_EQ(AddressedHandle(), sim::Ddc(first[0]).handle) << "the binding stays";
  }
}

TEST_F(BindingTest, LongestAcceptedNameIsKeptWhole) {
  // 254 units plus a terminator make 255, one unit below the refused length. No display has this
  // name, so the call returns false, and the stored name is what proves it was accepted.
  const std::u16string name(254, u'B');
  EXPECT_FALSE(init_MCCS(0, name.c_str(), 0, 0));
  EXPECT_EQ(DeviceName(), name);
  EXPECT_EQ(Vemo_get_Monitor_index(), 0);
}

TEST_F(BindingTest, IndexIsMinusOneUntilTheFirstCallWithAValidIndex) {
  EXPECT_EQ(Vemo_get_Monitor_index(), -1);
  EXPECT_FALSE(init_MCCS(-3, kDisplay1, 0, 0));
  EXPECT_EQ(Vemo_get_Monitor_index(), -1);
  // The index is stored before the outcome is known, so 3 stays although no display was added.
  EXPECT_FALSE(init_MCCS(3, kDisplay1, 0, 0));  // no display of that name
  EXPECT_EQ(Vemo_get_Monitor_index(), 3);
  FreePhysicalMonitor();
  EXPECT_EQ(Vemo_get_Monitor_index(), 3);
}

TEST_F(BindingTest, BindingAgainWithoutReleaseReleasesTheOldBindingFirst) {
  const std::vector<int> first = AddDisplay(kDisplay1, 2);
  const std::vector<int> second = AddDisplay(kDisplay2, 1);
  const plat::Handle a = sim::Ddc(first[0]).handle, b = sim::Ddc(first[1]).handle;
  const plat::Handle c = sim::Ddc(second[0]).handle;
  ASSERT_TRUE(init_MCCS(0, kDisplay1, 1, 1));
  sim::ClearLog();

  // DISPLAY2 has one physical monitor, so the flag and index 1 are ignored and c becomes primary.
  ASSERT_TRUE(init_MCCS(1, kDisplay2, 1, 1));
  // Copied now because AddressedHandle clears the log further down.
  const std::vector<std::string> lines = sim::LogLines();
  // Stops the test if the log is too short, before lines[0] to lines[2] are read.
  ASSERT_GE(lines.size(), 3u);
  // The old pair is released before the search begins, so the release does not wait for a match on
  // the new name.
  EXPECT_EQ(lines[0], "DestroyPhysicalMonitors 2 " + Num(a) + " " + Num(b));
  EXPECT_EQ(lines[1], "HeapFree");
  EXPECT_EQ(lines[2], "EnumDisplayMonitors");
  EXPECT_EQ(AddressedHandle(), c);

  sim::ClearLog();
  FreePhysicalMonitor();
  EXPECT_EQ(sim::LogLines(),
            (std::vector<std::string>{"DestroyPhysicalMonitors 1 " + Num(c), "HeapFree"}));
  const auto& destroyed = sim::Unlocked().destroyed_physical;
  EXPECT_EQ(destroyed.size(), 3u);
  // a and b were destroyed by the second binding and c by the final release, each exactly once.
  for (plat::Handle h : {a, b, c}) EXPECT_EQ(destroyed.count(h) ? destroyed.at(h) : 0, 1);
}

TEST_F(BindingTest, ReleaseKeepsIndexNameAndFlags) {
  AddDisplay(kDisplay1, 1);
  ASSERT_TRUE(init_MCCS(8, kDisplay1, 0, 0));
  // Binding has set this flag to 1. Changing it to 0 makes sure the check below would notice a
  // release that set the flags again.
  dimora::Context().supports_od = 0;
  FreePhysicalMonitor();
  EXPECT_EQ(Vemo_get_Monitor_index(), 8);
  EXPECT_EQ(DeviceName(), kDisplay1);
  EXPECT_EQ(dimora::Context().supports_od, 0);
  EXPECT_EQ(dimora::Context().selected_monitor, nullptr);
  // After the release the name binds again.
  EXPECT_TRUE(init_MCCS(8, kDisplay1, 0, 0));
}

}  // namespace
