// Capability discovery through the exports: the capabilities exchange with the bound monitor, the
// flags each export clears and sets, the results of the failure paths and the buffer's lifetime.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "monitor_fixture.h"

namespace {

// Calls the two capability exports against a simulated monitor and checks their results, the
// support flags in the shared MonitorContext and the platform calls they make. Both table tests
// walk the same kCases: Prepare loads a row into the simulated monitor, the test presets the flags
// and notes the heap call counts, then it calls the export and compares. The context outlives a
// row, so flags must be preset before every call or one row's result would leak into the next. The
// remaining tests look at call order and arguments, gated getters, null outputs and the unbound
// state.
struct Flags {
  int key_lock, power_key, power_indicator;
};

// One monitor reply or platform failure with what both exports must make of it. The rows fill the
// fields by position, so a field inserted in the middle shifts every value after it.
struct Case {
  const char* name;
  // Built from a plain literal, so it ends at the first NUL. How the reply ends is set by
  // reported_length and unterminated instead.
  std::string capabilities;
  const char* fail_op = nullptr;  // this platform operation fails once
  int64_t reported_length = -1;   // -1: the string's size with its terminator
  bool unterminated = false;      // the monitor fills the buffer without a NUL
  bool list_result;               // Monitor_Get_VCP_Support_List
  // Both table tests use these. The support list must clear the flags that are 0 here, while
  // decode only sets the ones that are 1.
  Flags listed;                   // its three flags afterwards
  bool decode_result;             // Monitor_Decode_VCP_String
  // Compared both with the bool outputs and with the context flags, so each must be exactly 0 or
  // 1.
  int od, refresh_rate;           // its outputs
};

// Lists all five items, so in the failure rows that use it the zero flags come from the failure
// and not from a missing item. It must stay above kCases: objects in one source file are
// initialized in order, and the rows copy this string.
const std::string kFull =
    "(prot(monitor)type(LCD)model(X27)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 10 12 14(05 08 0B) "
    "16 18 1A 52 60(11 12 0F) AC AE B2 B6 C6 C8 C9 D6(01 04) DF E0(00 01 02 04 05) E1 E2(00 01 02))"
    "mccs_ver(2.2))";

// Failure does not always mean false. A failed length query, a failed request and a vcp without
// "E0(" after it return false, while a refused buffer, a reported length of 0 and a string without
// vcp return true with all flags 0. In the unterminated row "vcp(E0(02 04" is exactly 12
// characters, so the reported length alone ends the last token. In the 4096 row the NUL after the
// text ends the parse long before the reported length.
const Case kCases[] = {
    // Lists that parse.
    {"items 00 02 05",
     "vcp(10 12 E0(00 02 05) E1)",
     nullptr,
     -1,
     false,
     true,
     {1, 0, 1},
     true,
     0,
     1},
    {"all five items in a full string", kFull, nullptr, -1, false, true, {1, 1, 1}, true, 1, 1},
    {"empty E0 list", "vcp(10 E0() E1)", nullptr, -1, false, true, {0, 0, 0}, true, 0, 0},
    {"values without spaces are one token",
     "vcp(E0(0001020405))",
     nullptr,
     -1,
     false,
     true,
     {0, 0, 0},
     true,
     0,
     0},
    {"runs of spaces and spaces at the ends",
     "vcp(E0(   00    04  ))",
     nullptr,
     -1,
     false,
     true,
     {1, 0, 0},
     true,
     1,
     0},
    {"a tab does not separate",
     "vcp(E0(00\t01 05))",
     nullptr,
     -1,
     false,
     true,
     {0, 0, 0},
     true,
     0,
     1},
    {"tokens are not numbers",
     "vcp(E0(0 001 0x02 04, 5))",
     nullptr,
     -1,
     false,
     true,
     {0, 0, 0},
     true,
     0,
     0},
    {"a nested parenthesis ends the list",
     "vcp(E0(00 (01) 02 05))",
     nullptr,
     -1,
     false,
     true,
     {1, 0, 0},
     true,
     0,
     0},
    {"E0( after the vcp group still counts",
     "vcp(10 12)mswhql(1)E0(01 04)",
     nullptr,
     -1,
     false,
     true,
     {0, 1, 0},
     true,
     1,
     0},
    {"repeated items", "vcp(E0(05 05 00 00))", nullptr, -1, false, true, {1, 0, 0}, true, 0, 1},
    {"a list without ) runs to the end of the string",
     "vcp(E0(01 05",
     nullptr,
     -1,
     false,
     true,
     {0, 1, 0},
     true,
     0,
     1},
    {"unterminated reply of exactly the reported length",
     "vcp(E0(02 04",
     nullptr,
     12,
     true,
     true,
     {0, 0, 1},
     true,
     1,
     0},
    {"reported length beyond the string's terminator",
     "vcp(E0(00))",
     nullptr,
     4096,
     false,
     true,
     {1, 0, 0},
     true,
     0,
     0},
    // The failure table.
    {"length query fails",
     kFull,
     "GetCapabilitiesStringLength",
     -1,
     false,
     false,
     {0, 0, 0},
     false,
     0,
     0},
    {"no capabilities buffer", kFull, "HeapAlloc", -1, false, true, {0, 0, 0}, true, 0, 0},
    {"capabilities request fails",
     kFull,
     "CapabilitiesRequestAndCapabilitiesReply",
     -1,
     false,
     false,
     {0, 0, 0},
     false,
     0,
     0},
    {"no vcp in the string",
     "(prot(monitor)E0(00 01 02 04 05))",
     nullptr,
     -1,
     false,
     true,
     {0, 0, 0},
     true,
     0,
     0},
    {"VCP in upper case is not the tag",
     "VCP(E0(00))",
     nullptr,
     -1,
     false,
     true,
     {0, 0, 0},
     true,
     0,
     0},
    {"vcp but no E0( after it",
     "E0(00 01) vcp(10 12 E1)",
     nullptr,
     -1,
     false,
     false,
     {0, 0, 0},
     false,
     0,
     0},
    {"E0 in lower case",
     "vcp(e0(00 01 02 04 05))",
     nullptr,
     -1,
     false,
     false,
     {0, 0, 0},
     false,
     0,
     0},
    {"a space before the parenthesis",
     "vcp(E0 (00 01))",
     nullptr,
     -1,
     false,
     false,
     {0, 0, 0},
     false,
     0,
     0},
    {"reported length 0", kFull, nullptr, 0, false, true, {0, 0, 0}, true, 0, 0},
};

class CapabilitiesTest : public MonitorTest {
 protected:
  // Puts one row into the simulated monitor. Every field is written each time, so nothing carries
  // over from the row before.
  void Prepare(const Case& c) {
    sim::DdcMonitor& ddc = sim::Ddc(ddc_);
    ddc.capabilities = c.capabilities;
    ddc.capabilities_length = c.reported_length;
    ddc.capabilities_unterminated = c.unterminated;
    // A failure that the previous row armed but never reached would otherwise hit this one, so
    // clearing has to come before arming.
    sim::ClearFailures();
    if (c.fail_op != nullptr) sim::FailNext(c.fail_op);
    sim::ClearLog();
  }

  // Every buffer a call took was given back (a refused allocation took none).
  static void ExpectBuffersReleased(const Case& c, int allocs_before, int frees_before) {
    // A refused HeapAlloc is still counted as a call but leaves nothing to free. In that row one
    // allocation less one refused gives 0, which must equal the number of frees.
    const int refused = c.fail_op != nullptr && std::string(c.fail_op) == "HeapAlloc" ? 1 : 0;
    EXPECT_EQ(sim::CallCount("HeapAlloc") - allocs_before - refused,
              sim::CallCount("HeapFree") - frees_before)
        << c.name;
  }

  void SetUp() override {
    MonitorTest::SetUp();
    ddc_ = BindMonitor();
  }

  // Index of the bound monitor, as sim::Ddc takes it; -1 until SetUp has bound one.
  int ddc_ = -1;
};

TEST_F(CapabilitiesTest, SupportListSetsOnlyItsThreeFlags) {
  dimora::MonitorContext& m = dimora::Context();
  // The overdrive and refresh-rate flags start at 0 and at 1: neither is set nor cleared here.
  for (const uint8_t others : {0, 1}) {
    for (const Case& c : kCases) {
      Prepare(c);
      // Starting at 1 makes the clearing visible: a row that expects 0 passes only if the export
      // wrote it, on the failure paths too.
      m.supports_key_lock = m.supports_power_key = m.supports_power_indicator = 1;
      m.supports_od = m.supports_refresh_rate = others;
      // The counts are compared as differences, so calls made by earlier rows do not matter.
      const int allocs_before = sim::CallCount("HeapAlloc");
      const int frees_before = sim::CallCount("HeapFree");

      EXPECT_EQ(Monitor_Get_VCP_Support_List(), c.list_result) << c.name;
      EXPECT_EQ(m.supports_key_lock, c.listed.key_lock) << c.name;
      EXPECT_EQ(m.supports_power_key, c.listed.power_key) << c.name;
      EXPECT_EQ(m.supports_power_indicator, c.listed.power_indicator) << c.name;
      EXPECT_EQ(m.supports_od, others) << c.name << ": the overdrive flag is not this export's";
      EXPECT_EQ(m.supports_refresh_rate, others) << c.name;
      ExpectBuffersReleased(c, allocs_before, frees_before);
    }
  }
}

TEST_F(CapabilitiesTest, DecodeClearsItsTwoFlagsAndSetsAllFiveListed) {
  dimora::MonitorContext& m = dimora::Context();
  for (const Case& c : kCases) {
    Prepare(c);
    // Cleared as a failed support list leaves them, so that the items decode sets show.
    m.supports_key_lock = m.supports_power_key = m.supports_power_indicator = 0;
    // These two start at 1, the opposite of the three above, because decode must clear them before
    // it sets what the list names.
    m.supports_od = m.supports_refresh_rate = 1;
    const int allocs_before = sim::CallCount("HeapAlloc");
    const int frees_before = sim::CallCount("HeapFree");

    // An output that the export leaves unwritten fails the row. On the failure rows this means
    // false has to be written over true.
    dimora_bool od = !c.od, refresh_rate = !c.refresh_rate;  // the opposite of what is expected
    EXPECT_EQ(Monitor_Decode_VCP_String(&od, &refresh_rate), c.decode_result) << c.name;
    EXPECT_EQ(od, c.od != 0) << c.name;
    EXPECT_EQ(refresh_rate, c.refresh_rate != 0) << c.name;
    EXPECT_EQ(m.supports_od, c.od) << c.name;
    EXPECT_EQ(m.supports_refresh_rate, c.refresh_rate) << c.name;
    EXPECT_EQ(m.supports_key_lock, c.listed.key_lock) << c.name;
    EXPECT_EQ(m.supports_power_key, c.listed.power_key) << c.name;
    EXPECT_EQ(m.supports_power_indicator, c.listed.power_indicator) << c.name;
    ExpectBuffersReleased(c, allocs_before, frees_before);
  }
}

// The list names only 05, so the three flags can be 1 at the end only if they were 1 before the
// call. The test relies on that starting value and does not set it itself.
TEST_F(CapabilitiesTest, DecodeAloneNeverClearsTheSupportListFlags) {
  sim::Ddc(ddc_).capabilities = "vcp(E0(05))";
  dimora_bool od = true, refresh_rate = false;
  EXPECT_TRUE(Monitor_Decode_VCP_String(&od, &refresh_rate));
  EXPECT_FALSE(od);
  EXPECT_TRUE(refresh_rate);
  const dimora::MonitorContext& m = dimora::Context();
  EXPECT_EQ(m.supports_key_lock, 1);
  EXPECT_EQ(m.supports_power_key, 1);
  EXPECT_EQ(m.supports_power_indicator, 1);
}

TEST_F(CapabilitiesTest, EachCallAsksTheBoundMonitorForTheReportedLength) {
  sim::Ddc(ddc_).capabilities = "vcp(E0(00 02 05))";  // 17 characters and the terminator
  // The simulation logs arguments as int64_t, so the handle is converted once for the comparisons
  // below.
  const auto handle = reinterpret_cast<int64_t>(sim::Ddc(ddc_).handle);
  ASSERT_TRUE(Monitor_Get_VCP_Support_List());
  dimora_bool od = false, refresh_rate = false;
  ASSERT_TRUE(Monitor_Decode_VCP_String(&od, &refresh_rate));

  // The reported length sizes the buffer, the request fills it, and it is freed last.
  const std::vector<std::string> per_call = {"GetCapabilitiesStringLength", "HeapAlloc",
                                             "CapabilitiesRequestAndCapabilitiesReply", "HeapFree"};
  std::vector<std::string> expected = per_call;
  // The sequence is expected twice because the second export asks the monitor again instead of
  // reusing the first one's string.
  expected.insert(expected.end(), per_call.begin(), per_call.end());
  EXPECT_EQ(Ops(), expected);
  for (const sim::Call& call : sim::Log("GetCapabilitiesStringLength"))
    EXPECT_EQ(call.args, std::vector<int64_t>{handle});
  // 18 is the reported length with the terminator, and the same number must reach both the
  // allocation and the request. These loops would pass on an empty log; the sequence check above
  // is what proves the entries exist.
  for (const sim::Call& call : sim::Log("HeapAlloc"))
    EXPECT_EQ(call.args, std::vector<int64_t>{18});
  for (const sim::Call& call : sim::Log("CapabilitiesRequestAndCapabilitiesReply"))
    EXPECT_EQ(call.args, (std::vector<int64_t>{handle, 18}));
}

// The failed call leaves supports_key_lock at 0, and the getter then has to refuse without any
// traffic to the monitor.
TEST_F(CapabilitiesTest, AFailedSupportListClosesTheGatedGetters) {
  sim::FailNext("GetCapabilitiesStringLength");
  ASSERT_FALSE(Monitor_Get_VCP_Support_List());
  sim::ClearLog();
  // Nonzero starting values show that the refused getter writes zeros instead of leaving its
  // outputs alone.
  uint32_t current = 7, maximum = 7;
  EXPECT_FALSE(Monitor_GET_KeyLock(&current, &maximum));
  EXPECT_EQ(current, 0u);
  EXPECT_EQ(maximum, 0u);
  EXPECT_TRUE(sim::Log("SetVCPFeature").empty());
  EXPECT_TRUE(sim::Log("GetVCPFeatureAndVCPFeatureReply").empty());
}

// With no outputs to fill, the result still has to reach the context flags.
TEST_F(CapabilitiesTest, DecodeToleratesNullOutputs) {
  sim::Ddc(ddc_).capabilities = "vcp(E0(04 05))";
  EXPECT_TRUE(Monitor_Decode_VCP_String(nullptr, nullptr));
  EXPECT_EQ(dimora::Context().supports_od, 1);
  EXPECT_EQ(dimora::Context().supports_refresh_rate, 1);
}

// Built on MonitorTest because CapabilitiesTest binds a monitor in its SetUp. All flags start at
// 1, so the zeros at the end show that both exports clear their flags before giving up.
TEST_F(MonitorTest, CapabilityDiscoveryWithoutABoundMonitorAsksNothing) {
  dimora::MonitorContext& m = dimora::Context();
  m.supports_key_lock = m.supports_power_key = m.supports_power_indicator = 1;
  m.supports_od = m.supports_refresh_rate = 1;
  EXPECT_FALSE(Monitor_Get_VCP_Support_List());
  dimora_bool od = true, refresh_rate = true;
  EXPECT_FALSE(Monitor_Decode_VCP_String(&od, &refresh_rate));
  EXPECT_FALSE(od);
  EXPECT_FALSE(refresh_rate);
  EXPECT_EQ(m.supports_key_lock + m.supports_power_key + m.supports_power_indicator, 0);
  EXPECT_EQ(m.supports_od + m.supports_refresh_rate, 0);
  // No call at all is allowed, so the missing monitor must be noticed before a buffer is
  // allocated.
  EXPECT_TRUE(sim::Log().empty());
}

}  // namespace
