// The 44 setting exports as one table: every name's exact DDC/CI traffic and pauses, its result
// and its outputs, run with the monitor answering, with the final access failing, with the page
// selection failing, with no monitor bound, and with each capability flag cleared.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dimora_test_desktop.h"

namespace {

// One table of calls serves as the expectation for every condition tested here. Prepare resets the
// library and simulator, binds a monitor and plants known scratch values in dimora::Context(); Run
// makes one call and collects its result, outputs and traffic; ExpectOutputs compares the outputs
// with the row's values or with those from StaleOutputs. Rows describe success only, and the tests
// derive the failing outcomes from them. Injected failures, preselected items and cleared flags
// must go between Prepare and Run, since Prepare starts everything afresh.
constexpr const char16_t* kDisplay = u"\\\\.\\DISPLAY1";
constexpr uint32_t kUntouched = 0xDEADBEEF;  // what the outputs hold before a call
constexpr uint32_t kStaleMin = 7, kStaleCurrent = 8, kStaleMax = 9;  // scratch before a call

// The operand of sizeof is not evaluated, so no monitor call happens here. A result type widened
// to a four-byte integer would stop the build.
static_assert(sizeof(Monitor_GET_Brightness(nullptr, nullptr, nullptr)) == 1,
              "setting results are one-byte booleans");

// Besides saying how many outputs a call writes, the kind decides through StaleOutputs what they
// must hold when the call fails.
enum class Outputs {
  kNone,          // a setter
  kRange,         // minimum, current, maximum from the scratch values
  kPair,          // current, maximum from the scratch values
  kHostPointers,  // current, maximum written by the platform itself (pass-through)
};

// Names the capability flag that closes a getter. No row carries kOverdrive or kRefreshRate, so
// with either of those flags cleared the test expects every export, Monitor_GET_OD and
// Monitor_GET_RefreshRate included, to work as before.
enum class Gate { kNone, kKeyLock, kPowerKey, kPowerIndicator, kOverdrive, kRefreshRate };

struct Case {
  const char* name;
  // Gives exports with different signatures one shape. The pointer leads to three slots; setters
  // ignore it and pair getters use the first two.
  std::function<bool(uint32_t* out)> call;
  Outputs outputs;
  // The last entry must be the access that decides the result, because the failure test takes the
  // operation to fail from it.
  std::vector<std::string> traffic;  // on success; "@" is the primary monitor's handle
  // May be shorter than three; the slots it does not cover must still hold kUntouched after the
  // call.
  std::vector<uint32_t> values;      // outputs on success
  Gate gate = Gate::kNone;
};

// Register contents, all distinct, so that a wrong code, item or output order shows in the values.
void FillRegisters(sim::DdcMonitor& d) {
  const uint32_t brightness[3] = {11, 12, 13}, contrast[3] = {21, 22, 23};
  for (int i = 0; i < 3; ++i) {
    d.brightness[i] = brightness[i];
    d.contrast[i] = contrast[i];
    // The first index is the colour as passed to the gain calls, the second runs over minimum,
    // current and maximum. Green's maximum is g = 1, i = 2, so 31 + 10 + 2 = 43.
    for (int g = 0; g < 3; ++g) d.gain[g][i] = 31 + 10 * g + i;  // red 31.., green 41.., blue 51..
  }
  // The code is part of its own answer: 0x8A reads back as 0x18A and 0x28A, which shows at once
  // which register was really read.
  for (uint32_t code : {0x10, 0x62, 0x8A, 0xE2, 0xE3, 0xE4, 0xE5})
    d.vcp[static_cast<uint8_t>(code)] = {0x100 + code, 0x200 + code};
  for (uint32_t item = 0; item < 7; ++item) d.page_e0[item] = {0x1000 + item, 0x2000 + item};
  // Item 3 also has a page value, 0x1003, from the loop above. The row for Monitor_GET_SN_number
  // expects 0x5003, so an answer taken from the page value would fail.
  d.serial_chunks[0] = {0x5003, 0x6003};  // what 0xE1 answers while item 3 is selected
  for (uint32_t item = 0; item < 3; ++item) d.page_e7[item] = {0x3000 + item, 0x4000 + item};
}

// The three-entry shape with a pause of 50 in the middle is what IsPaged recognises. Paged(0xE7,
// 1, Read(0xE8)) means 1 written to 0xE7, the pause, then a read of 0xE8.
std::vector<std::string> Paged(uint32_t selector, uint32_t item, const std::string& access) {
  return {Vcp(selector, item), Pause(50), access};
}

// clang-format off
const std::vector<Case>& Table() {
  // Built once, on first use, and shared by the tests as const. Setters that take a value each get
  // a different one, from 101 to 120, so a value sent by the wrong export shows in the traffic.
  static const std::vector<Case> table = {
      // High-level picture settings.
      {"Monitor_SET_Brightness", [](uint32_t*) { return Monitor_SET_Brightness(101); },
       Outputs::kNone, {"SetMonitorBrightness @ 101"}, {}},
      {"Monitor_GET_Brightness", [](uint32_t* o) { return Monitor_GET_Brightness(&o[0], &o[1], &o[2]); },
       Outputs::kRange, {"GetMonitorBrightness @"}, {11, 12, 13}},
      {"Monitor_SET_Contrast", [](uint32_t*) { return Monitor_SET_Contrast(102); },
       Outputs::kNone, {"SetMonitorContrast @ 102"}, {}},
      {"Monitor_GET_Contrast", [](uint32_t* o) { return Monitor_GET_Contrast(&o[0], &o[1], &o[2]); },
       Outputs::kRange, {"GetMonitorContrast @"}, {21, 22, 23}},
      {"Monitor_SET_Rgain", [](uint32_t*) { return Monitor_SET_Rgain(103); },
       Outputs::kNone, {"SetMonitorRedGreenOrBlueGain @ 0 103"}, {}},
      {"Monitor_GET_Rgain", [](uint32_t* o) { return Monitor_GET_Rgain(&o[0], &o[1], &o[2]); },
       Outputs::kRange, {"GetMonitorRedGreenOrBlueGain @ 0"}, {31, 32, 33}},
      {"Monitor_SET_Ggain", [](uint32_t*) { return Monitor_SET_Ggain(104); },
       Outputs::kNone, {"SetMonitorRedGreenOrBlueGain @ 1 104"}, {}},
      {"Monitor_GET_Ggain", [](uint32_t* o) { return Monitor_GET_Ggain(&o[0], &o[1], &o[2]); },
       Outputs::kRange, {"GetMonitorRedGreenOrBlueGain @ 1"}, {41, 42, 43}},
      {"Monitor_SET_Bgain", [](uint32_t*) { return Monitor_SET_Bgain(105); },
       Outputs::kNone, {"SetMonitorRedGreenOrBlueGain @ 2 105"}, {}},
      {"Monitor_GET_Bgain", [](uint32_t* o) { return Monitor_GET_Bgain(&o[0], &o[1], &o[2]); },
       Outputs::kRange, {"GetMonitorRedGreenOrBlueGain @ 2"}, {51, 52, 53}},
      // Single-code settings.
      {"Monitor_SET_Saturation", [](uint32_t*) { return Monitor_SET_Saturation(106); },
       Outputs::kNone, {Vcp(0x8A, 106)}, {}},
      {"Monitor_GET_Saturation", [](uint32_t* o) { return Monitor_GET_Saturation(&o[0], &o[1]); },
       Outputs::kPair, {Read(0x8A)}, {0x18A, 0x28A}},
      {"Monitor_SET_SPK_Volume", [](uint32_t*) { return Monitor_SET_SPK_Volume(107); },
       Outputs::kNone, {Vcp(0x62, 107)}, {}},
      {"Monitor_GET_SPK_Volume", [](uint32_t* o) { return Monitor_GET_SPK_Volume(&o[0], &o[1]); },
       Outputs::kPair, {Read(0x62)}, {0x162, 0x262}},
      {"Monitor_Set_FactoryReset", [](uint32_t*) { return Monitor_Set_FactoryReset(); },
       Outputs::kNone, {Vcp(0x04, 1)}, {}},
      {"Monitor_Set_PowerModeControl", [](uint32_t*) { return Monitor_Set_PowerModeControl(108); },
       Outputs::kNone, {Vcp(0xD6, 108)}, {}},
      {"Monitor_Set_DisplayMode", [](uint32_t*) { return Monitor_Set_DisplayMode(109); },
       Outputs::kNone, {Vcp(0xE2, 109)}, {}},
      {"Monitor_GET_DisplayMode", [](uint32_t* o) { return Monitor_GET_DisplayMode(&o[0], &o[1]); },
       Outputs::kPair, {Read(0xE2)}, {0x1E2, 0x2E2}},
      {"Monitor_Set_BlackBoost", [](uint32_t*) { return Monitor_Set_BlackBoost(110); },
       Outputs::kNone, {Vcp(0xE5, 110)}, {}},
      {"Monitor_GET_BlackBoost", [](uint32_t* o) { return Monitor_GET_BlackBoost(&o[0], &o[1]); },
       Outputs::kPair, {Read(0xE5)}, {0x1E5, 0x2E5}},
      {"Monitor_Query_SupportDisplayMode",
       [](uint32_t* o) { return Monitor_Query_SupportDisplayMode(&o[0], &o[1]); },
       Outputs::kPair, {Read(0xE3)}, {0x1E3, 0x2E3}},
      {"Monitor_Query_ModelCategory",
       [](uint32_t* o) { return Monitor_Query_ModelCategory(&o[0], &o[1]); },
       Outputs::kPair, {Read(0xE4)}, {0x1E4, 0x2E4}},
      // Pass-through: the code's low 8 bits travel.
      {"Monitor_SET_VCP_code", [](uint32_t*) { return Monitor_SET_VCP_code(0x112, 111); },
       Outputs::kNone, {Vcp(0x12, 111)}, {}},
      {"Monitor_Get_VCP_code", [](uint32_t* o) { return Monitor_Get_VCP_code(0x10, &o[0], &o[1]); },
       Outputs::kHostPointers, {Read(0x10)}, {0x110, 0x210}},
      {"Monitor_Get_VCP_code_BCB",
       [](uint32_t* o) { return Monitor_Get_VCP_code_BCB(0x10, &o[0], &o[1]); },
       Outputs::kHostPointers, {Read(0x10)}, {0x110, 0x210}},
      // Paged settings: selector <- item, the 50 ms select delay, then the data code.
      {"Monitor_Set_KeyLock", [](uint32_t*) { return Monitor_Set_KeyLock(112); },
       Outputs::kNone, Paged(0xE0, 0, Vcp(0xE1, 112)), {}},
      {"Monitor_GET_KeyLock", [](uint32_t* o) { return Monitor_GET_KeyLock(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE0, 0, Read(0xE1)), {0x1000, 0x2000}, Gate::kKeyLock},
      {"Monitor_Set_PowerKey", [](uint32_t*) { return Monitor_Set_PowerKey(113); },
       Outputs::kNone, Paged(0xE0, 1, Vcp(0xE1, 113)), {}},
      {"Monitor_GET_PowerKey", [](uint32_t* o) { return Monitor_GET_PowerKey(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE0, 1, Read(0xE1)), {0x1001, 0x2001}, Gate::kPowerKey},
      {"Monitor_Set_PowerIndicator", [](uint32_t*) { return Monitor_Set_PowerIndicator(114); },
       Outputs::kNone, Paged(0xE0, 2, Vcp(0xE1, 114)), {}},
      {"Monitor_GET_PowerIndicator",
       [](uint32_t* o) { return Monitor_GET_PowerIndicator(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE0, 2, Read(0xE1)), {0x1002, 0x2002}, Gate::kPowerIndicator},
      {"Monitor_GET_SN_number", [](uint32_t* o) { return Monitor_GET_SN_number(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE0, 3, Read(0xE1)), {0x5003, 0x6003}},
      {"Monitor_Set_OD", [](uint32_t*) { return Monitor_Set_OD(115); },
       Outputs::kNone, Paged(0xE0, 4, Vcp(0xE1, 115)), {}},
      {"Monitor_GET_OD", [](uint32_t* o) { return Monitor_GET_OD(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE0, 4, Read(0xE1)), {0x1004, 0x2004}},
      {"Monitor_Set_RefreshRate", [](uint32_t*) { return Monitor_Set_RefreshRate(116); },
       Outputs::kNone, Paged(0xE0, 5, Vcp(0xE1, 116)), {}},
      {"Monitor_GET_RefreshRate", [](uint32_t* o) { return Monitor_GET_RefreshRate(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE0, 5, Read(0xE1)), {0x1005, 0x2005}},
      {"Monitor_Set_AimType", [](uint32_t*) { return Monitor_Set_AimType(117); },
       Outputs::kNone, Paged(0xE0, 6, Vcp(0xE1, 117)), {}},
      {"Monitor_GET_AimType", [](uint32_t* o) { return Monitor_GET_AimType(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE0, 6, Read(0xE1)), {0x1006, 0x2006}},
      {"Monitor_Set_BlueLight", [](uint32_t*) { return Monitor_Set_BlueLight(118); },
       Outputs::kNone, Paged(0xE7, 0, Vcp(0xE8, 118)), {}},
      {"Monitor_GET_BlueLight", [](uint32_t* o) { return Monitor_GET_BlueLight(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE7, 0, Read(0xE8)), {0x3000, 0x4000}},
      {"Monitor_Set_Gamma", [](uint32_t*) { return Monitor_Set_Gamma(119); },
       Outputs::kNone, Paged(0xE7, 1, Vcp(0xE8, 119)), {}},
      {"Monitor_GET_Gamma", [](uint32_t* o) { return Monitor_GET_Gamma(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE7, 1, Read(0xE8)), {0x3001, 0x4001}},
      {"Monitor_Set_ColorTemp", [](uint32_t*) { return Monitor_Set_ColorTemp(120); },
       Outputs::kNone, Paged(0xE7, 2, Vcp(0xE8, 120)), {}},
      {"Monitor_GET_ColorTemp", [](uint32_t* o) { return Monitor_GET_ColorTemp(&o[0], &o[1]); },
       Outputs::kPair, Paged(0xE7, 2, Read(0xE8)), {0x3002, 0x4002}},
  };
  return table;
}
// clang-format on

bool IsPaged(const Case& c) { return c.traffic.size() == 3 && c.traffic[1] == Pause(50); }

// Turns "SetMonitorBrightness @ 101" into "SetMonitorBrightness", the form in which the
// simulator's failure calls take an operation. A line without a space comes back whole, since
// substr accepts npos as a length.
std::string OpOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// Binding is left to Prepare instead of SetUp, because the tests need a fresh state for each row
// and not just for each test.
class SettingsTableTest : public DimoraTest {
 protected:
  struct Outcome {
    bool result = false;
    // Refilled for every Run, so a value written by one row cannot pass for an output of the next.
    uint32_t out[3] = {kUntouched, kUntouched, kUntouched};
    std::vector<std::string> traffic;
  };

  // A fresh library bound to the second of two physical monitors behind kDisplay, whose registers
  // hold known values; the scratch values hold 7, 8, 9 and the log is empty.
  void Prepare(bool bind = true) {
    ResetAll();
    const std::vector<int> ddc = AddDisplay(kDisplay, 2);
    primary_ = ddc[1];
    // Only the second monitor gets the known registers, so a read that went to the first would not
    // give the row's values.
    FillRegisters(sim::Ddc(primary_));
    handle_ = sim::Ddc(primary_).handle;
    if (bind) {
      // A failed assertion leaves Prepare but not the test that called it; the row would then
      // still run.
      ASSERT_TRUE(init_MCCS(0, kDisplay, 1, 1));
    } else {
      // The flags have to be set even here. With a flag cleared, a getter such as
      // Monitor_GET_KeyLock gives zeros, and the unbound test could not see the stale values it
      // expects.
      ASSERT_FALSE(init_MCCS(0, u"\\\\.\\DISPLAY9", 1, 1));  // sets the flags, binds nothing
    }
    dimora::MonitorContext& c = dimora::Context();
    // 7, 8 and 9 match no register value from FillRegisters, so a stale output cannot be mistaken
    // for a fresh one.
    c.min_value = kStaleMin;
    c.current_value = kStaleCurrent;
    c.max_value = kStaleMax;
    // Drops what binding logged, so the tests can compare the complete traffic or demand an empty
    // log.
    sim::ClearLog();
  }

  // Relies on Prepare having emptied the log and does not clear it itself. The traffic is
  // collected only after the call has returned.
  Outcome Run(const Case& c) {
    Outcome outcome;
    outcome.result = c.call(outcome.out);
    outcome.traffic = Traffic(handle_);
    return outcome;
  }

  // The outputs of a call that failed (or never reached the monitor): the stale scratch values,
  // or nothing written for a setter and the pass-through.
  static std::vector<uint32_t> StaleOutputs(const Case& c) {
    // For a pair getter this gives {8, 9}. An empty list does not mean unchecked: ExpectOutputs
    // then wants all three slots untouched.
    switch (c.outputs) {
      case Outputs::kRange:
        return {kStaleMin, kStaleCurrent, kStaleMax};
      case Outputs::kPair:
        return {kStaleCurrent, kStaleMax};
      case Outputs::kNone:
      case Outputs::kHostPointers:
        return {};
    }
    return {};
  }

  static void ExpectOutputs(const Outcome& outcome, const std::vector<uint32_t>& expected) {
    // Checks all three slots whatever the list's length: with {8, 9} expected, the third must
    // still be 0xDEADBEEF, which catches a getter writing too much.
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(outcome.out[i], i < expected.size() ? expected[i] : kUntouched) << "output " << i;
    }
  }

  // An index for sim::Ddc, not a handle; tests use it to change the bound monitor's state after
  // Prepare.
  int primary_ = 0;
  plat::Handle handle_ = nullptr;
};

TEST_F(SettingsTableTest, TableNamesEveryExportOnce) {
  std::set<std::string> names;
  // insert reports false in second for a name already present, which points at the duplicated row
  // itself. The count below has to change together with the table.
  for (const Case& c : Table()) EXPECT_TRUE(names.insert(c.name).second) << c.name;
  EXPECT_EQ(names.size(), 44u);
}

TEST_F(SettingsTableTest, EachExportSendsItsTrafficAndReportsTheMonitorsValues) {
  for (const Case& c : Table()) {
    SCOPED_TRACE(c.name);
    // A fresh state per row keeps setters from affecting getters: Monitor_SET_Brightness(101) runs
    // just before the getter that must still read 11, 12, 13.
    Prepare();
    const Outcome outcome = Run(c);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.traffic, c.traffic);
    ExpectOutputs(outcome, c.values);
  }
}

TEST_F(SettingsTableTest, FailedFinalAccessGivesZeroAndTheStaleScratch) {
  for (const Case& c : Table()) {
    SCOPED_TRACE(c.name);
    Prepare();
    // Fail the last call of the expected traffic, letting the earlier calls of its kind through.
    const std::string op = OpOf(c.traffic.back());
    // A paged setter is write, pause, write, so one earlier call of the same kind must succeed
    // before the data write fails. A paged getter ends in the only read, so the count is 0 and
    // that read fails directly.
    int earlier = 0;
    // Stops before the last entry, which is the one to fail. Each comparison adds 0 or 1.
    for (size_t i = 0; i + 1 < c.traffic.size(); ++i) earlier += OpOf(c.traffic[i]) == op;
    sim::FailAfter(op, earlier);
    const Outcome outcome = Run(c);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.traffic, c.traffic);  // no retry, nothing skipped
    ExpectOutputs(outcome, StaleOutputs(c));
  }
}

TEST_F(SettingsTableTest, FailedPageSelectionIsIgnored) {
  // Counted so that the test cannot pass by skipping everything if IsPaged stops matching. The 19
  // rows are 13 behind 0xE0 and 6 behind 0xE7.
  int paged = 0;
  for (const Case& c : Table()) {
    if (!IsPaged(c)) continue;
    ++paged;
    SCOPED_TRACE(c.name);
    Prepare();
    // The monitor keeps the item selected before (5 of 0xE0, 1 of 0xE7) and answers for it.
    sim::Ddc(primary_).selected_e0 = 5;
    // The preselected items decide the answers below: 5 gives 0x1005 and 0x2005, 1 gives 0x3001
    // and 0x4001. Rows that ask for those very items read the same values either way.
    sim::Ddc(primary_).selected_e7 = 1;
    // Hits only the first write. A paged setter's second write, the one carrying the data, still
    // goes through, which is why the result stays true.
    sim::FailNext("SetVCPFeature");  // the selector write
    const Outcome outcome = Run(c);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.traffic, c.traffic);
    if (c.outputs == Outputs::kNone) {
      ExpectOutputs(outcome, {});
    } else if (c.traffic.back() == Read(0xE1)) {
      ExpectOutputs(outcome, {0x1005, 0x2005});
    } else {
      ExpectOutputs(outcome, {0x3001, 0x4001});
    }
  }
  EXPECT_EQ(paged, 19);
}

TEST_F(SettingsTableTest, WithNoMonitorBoundNothingIsSent) {
  for (const Case& c : Table()) {
    SCOPED_TRACE(c.name);
    Prepare(/*bind=*/false);
    const Outcome outcome = Run(c);
    EXPECT_FALSE(outcome.result);
    // Pauses are logged as well, so an empty log also rules out the select delay of the paged
    // exports.
    EXPECT_TRUE(sim::Log().empty()) << ::testing::PrintToString(sim::LogLines());
    ExpectOutputs(outcome, StaleOutputs(c));
  }
}

TEST_F(SettingsTableTest, ClearedCapabilityFlagClosesOnlyItsGetter) {
  struct Flag {
    Gate gate;
    // A pointer to member lets one loop clear a different flag of the context on each pass.
    uint8_t dimora::MonitorContext::*field;
  };
  const Flag flags[] = {
      {Gate::kKeyLock, &dimora::MonitorContext::supports_key_lock},
      {Gate::kPowerKey, &dimora::MonitorContext::supports_power_key},
      {Gate::kPowerIndicator, &dimora::MonitorContext::supports_power_indicator},
      {Gate::kOverdrive, &dimora::MonitorContext::supports_od},
      {Gate::kRefreshRate, &dimora::MonitorContext::supports_refresh_rate},
  };
  for (const Flag& flag : flags) {
    for (const Case& c : Table()) {
      SCOPED_TRACE(std::string(c.name) + " with flag " +
                   std::to_string(static_cast<int>(flag.gate)) + " cleared");
      Prepare();
      // Must follow Prepare, which sets the flags again through init_MCCS; thus exactly one flag
      // is cleared in each pass.
      dimora::Context().*flag.field = 0;
      const Outcome outcome = Run(c);
      if (c.gate == flag.gate) {
        EXPECT_FALSE(outcome.result);
        EXPECT_TRUE(sim::Log().empty()) << "no traffic and no select delay";
        // A closed getter writes zeros, not the stale 8 and 9, and leaves the third slot
        // untouched. Callers can therefore tell it from a failed read only by the outputs, as both
        // return false.
        ExpectOutputs(outcome, {0, 0});
      } else {
        EXPECT_TRUE(outcome.result);
        EXPECT_EQ(outcome.traffic, c.traffic);
        ExpectOutputs(outcome, c.values);
      }
    }
  }
}

// The order of calls matters. Brightness leaves 11, 12, 13 in the scratch, then the display mode
// replaces current and maximum with 0x1E2 and 0x2E2 but not the minimum, so the failed read
// returns a mix of both.
TEST_F(SettingsTableTest, GettersShareOneScratch) {
  Prepare();
  uint32_t range[3] = {};
  ASSERT_TRUE(Monitor_GET_Brightness(&range[0], &range[1], &range[2]));
  uint32_t pair[2] = {};
  ASSERT_TRUE(Monitor_GET_DisplayMode(&pair[0], &pair[1]));
  // A failed high-level read hands out the brightness minimum and the display mode's pair.
  sim::FailNext("GetMonitorBrightness");
  EXPECT_FALSE(Monitor_GET_Brightness(&range[0], &range[1], &range[2]));
  EXPECT_EQ(range[0], 11u);
  EXPECT_EQ(range[1], 0x1E2u);
  EXPECT_EQ(range[2], 0x2E2u);
  // The pass-through leaves the scratch alone.
  ASSERT_TRUE(Monitor_Get_VCP_code(0x10, &pair[0], &pair[1]));
  // Had the pass-through stored its 0x110 and 0x210 in the scratch, this failed read would hand
  // those out instead of the display mode's pair.
  sim::FailNext("GetVCPFeatureAndVCPFeatureReply");
  EXPECT_FALSE(Monitor_GET_BlackBoost(&pair[0], &pair[1]));
  EXPECT_EQ(pair[0], 0x1E2u);
  EXPECT_EQ(pair[1], 0x2E2u);
}

TEST_F(SettingsTableTest, NullOutputsAreSkipped) {
  Prepare();
  EXPECT_TRUE(Monitor_GET_Brightness(nullptr, nullptr, nullptr));
  EXPECT_TRUE(Monitor_GET_Gamma(nullptr, nullptr));
  EXPECT_TRUE(Monitor_Get_VCP_code(0x10, nullptr, nullptr));
  // A closed getter takes the path that writes zeros, so its null handling needs a check of its
  // own.
  dimora::Context().supports_key_lock = 0;
  EXPECT_FALSE(Monitor_GET_KeyLock(nullptr, nullptr));
  EXPECT_EQ(Monitor_Get_SN(nullptr, nullptr, 0, 0), 1);
}

}  // namespace
