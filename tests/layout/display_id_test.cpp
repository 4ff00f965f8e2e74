// Display ids: what names the monitor behind a display, how it survives renumbering and replugging,
// and the buffer protocol of the export.
#include "layout/display_id.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "layout_fixture.h"

namespace {

constexpr plat::Rect kLeft{0, 0, 1920, 1080};
constexpr plat::Rect kRight{1920, 0, 3840, 1080};

// Two monitors of one model: the same EDID maker and product, each on a connector of its own.
constexpr char16_t kPathA[] =
    u"\\\\?\\DISPLAY#GSM5B08#5&2a4f0c5&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
constexpr char16_t kPathB[] =
    u"\\\\?\\DISPLAY#GSM5B08#5&2a4f0c5&0&UID4353#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
constexpr uint16_t kMakerGsm = 0x6D1E;  // "GSM", big-endian as the platform gives it

std::u16string Id(const char16_t* device) {
  zonara_char16 buffer[zonara::kDisplayIdUnits] = {};
  const int32_t length = Zonara_GetDisplayId(device, buffer, zonara::kDisplayIdUnits);
  if (length <= 0) {
    const std::string n = "(" + std::to_string(length) + ")";
    return std::u16string(n.begin(), n.end());
  }
  return std::u16string(buffer, buffer + length);
}

class DisplayId : public LayoutTest {
 protected:
  int Add(const char16_t* device, plat::Rect work, const char16_t* path, uint32_t target) {
    const int i = sim::AddMonitor(device, work);
    sim::SimMonitor& m = sim::Unlocked().monitors[i];
    m.device_path = path;
    m.target_id = target;
    m.edid_maker = kMakerGsm;
    m.edid_product = 0x5B08;
    m.target_flags = plat::kTargetEdidIdsValid;
    return i;
  }
};

TEST_F(DisplayId, TheMonitorKeepsItsIdWhateverNumberItsDisplayHas) {
  Add(u"\\\\.\\DISPLAY1", kLeft, kPathA, 0x1100);
  Add(u"\\\\.\\DISPLAY2", kRight, kPathB, 0x1101);
  const std::u16string a = Id(u"\\\\.\\DISPLAY1");
  const std::u16string b = Id(u"\\\\.\\DISPLAY2");
  EXPECT_EQ(a, kPathA);
  EXPECT_NE(a, b) << "one model on two connectors";

  // Unplugged and plugged into the same connector, it comes back as DISPLAY3.
  sim::Unlocked().monitors.erase(sim::Unlocked().monitors.begin());
  EXPECT_EQ(Id(u"\\\\.\\DISPLAY1"), u"(0)") << "0: no display of that name";
  Add(u"\\\\.\\DISPLAY3", kLeft, kPathA, 0x1100);
  EXPECT_EQ(Id(u"\\\\.\\DISPLAY3"), a);
  EXPECT_EQ(Id(u"\\\\.\\DISPLAY2"), b);
}

TEST_F(DisplayId, WhatNamesATarget) {
  struct Case {
    const char* name;
    const char16_t* path;
    uint32_t flags;
    uint16_t maker, product;
    uint32_t technology, connector;
    std::u16string id;
  } cases[] = {
      {"the device path, whatever the EDID says", kPathA, plat::kTargetEdidIdsValid, kMakerGsm,
       0x5B08, 10, 1, kPathA},
      {"the device path of a monitor without EDID ids (Wine's dummy outputs)",
       u"\\\\?\\DISPLAY#Default_Monitor#1", 0, 0, 0, 0, 0, u"\\\\?\\DISPLAY#Default_Monitor#1"},
      {"no path: the EDID ids and the connector", u"", plat::kTargetEdidIdsValid, kMakerGsm, 0x5B08,
       5, 2, u"EDID\\GSM5B08\\5-2"},
      {"no path, EDID ids not valid: no id", u"", 0, kMakerGsm, 0x5B08, 5, 2, u"(0)"},
  };
  for (const Case& c : cases) {
    sim::Reset();
    const int i = sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
    sim::SimMonitor& m = sim::Unlocked().monitors[i];
    m.device_path = c.path;
    m.target_flags = c.flags;
    m.edid_maker = c.maker;
    m.edid_product = c.product;
    m.output_technology = c.technology;
    m.connector_instance = c.connector;
    EXPECT_EQ(Id(u"\\\\.\\DISPLAY1"), c.id) << c.name;
  }
}

TEST_F(DisplayId, NoIdWhenTheConfigurationCannotTellIt) {
  struct Case {
    const char* name;
    const char* fail_op;
    bool lagging;
  } cases[] = {
      {"the configuration does not list the display yet", nullptr, true},
      {"the size query fails", "GetDisplayConfigBufferSizes", false},
      {"the query fails", "QueryDisplayConfig", false},
      {"no memory for the arrays", "HeapAlloc", false},
      {"the target cannot be named", "DisplayConfigGetDeviceInfo", false},
  };
  for (const Case& c : cases) {
    sim::Reset();
    const int i = sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
    sim::Unlocked().monitors[i].in_config = !c.lagging;
    if (c.fail_op != nullptr) sim::FailNext(c.fail_op);
    EXPECT_EQ(Id(u"\\\\.\\DISPLAY1"), u"(0)") << c.name;
    EXPECT_EQ(sim::CallCount("HeapAlloc") -
                  (c.fail_op != nullptr && std::string(c.fail_op) == "HeapAlloc" ? 1 : 0),
              sim::CallCount("HeapFree"))
        << c.name << ": every array is released";
    sim::ClearFailures();
    sim::Unlocked().monitors[i].in_config = true;
    EXPECT_EQ(Id(u"\\\\.\\DISPLAY1"), sim::DefaultDevicePath(0)) << c.name << ", asked again";
  }
}

TEST_F(DisplayId, ADisplayArrivingBetweenTheTwoQueriesIsReadAgain) {
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
  sim::Unlocked().config_grow_active_once = 1;
  EXPECT_EQ(Id(u"\\\\.\\DISPLAY1"), sim::DefaultDevicePath(0));
  EXPECT_EQ(sim::CallCount("QueryDisplayConfig"), 2);
}

TEST_F(DisplayId, BufferAndNameRules) {
  sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeft);
  const std::u16string id = sim::DefaultDevicePath(0);
  const auto needed = static_cast<int32_t>(id.size() + 1);
  zonara_char16 buffer[zonara::kDisplayIdUnits];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(Zonara_GetDisplayId(u"\\\\.\\DISPLAY1", nullptr, 0), -needed) << "null buffer";
  EXPECT_EQ(Zonara_GetDisplayId(u"\\\\.\\DISPLAY1", buffer, needed - 1), -needed) << "one short";
  EXPECT_EQ(buffer[0], u'#') << "nothing written";
  EXPECT_EQ(Zonara_GetDisplayId(u"\\\\.\\DISPLAY1", buffer, needed), needed - 1) << "exact fit";
  EXPECT_EQ(std::u16string(buffer), id);

  const std::u16string too_long(40, u'A');
  const struct {
    const char* what;
    const char16_t* name;
  } refused[] = {{"null", nullptr},
                 {"empty", u""},
                 {"another letter case", u"\\\\.\\display1"},
                 {"longer than any display name", too_long.c_str()}};
  for (const auto& r : refused)
    EXPECT_EQ(Zonara_GetDisplayId(r.name, buffer, zonara::kDisplayIdUnits), 0) << r.what;
}

}  // namespace
