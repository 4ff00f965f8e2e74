// Vendor monitor detection over simulated desktops: which monitors count as the maker's, and the
// enumeration visiting every adapter and monitor with freshly prepared records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "monitor_fixture.h"

namespace {

// Small helpers compose simulated desktops: Id builds a device ID, Monitor and Adapter wrap it in
// simulator records, and Cases pairs lists of adapters with the expected answer. The table test
// installs each list, calls vemo_query_monitor_model_name and then walks the EnumDisplayDevicesW
// log to check the order and arguments of the queries. The last test makes the first query fail.
// The maker's letters come from a build macro, made UTF-16 by the adjacent u"" literal, so the
// other IDs are derived from them instead of being written out.
const std::u16string kMaker = u"" MAKER_PNP_ID_TEXT;
const std::u16string kClassKey = u"\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001";

std::u16string Lower(std::u16string text) {
  for (char16_t& unit : text)
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
  return text;
}

// Another maker's three letters, different from the build's in every position.
std::u16string OtherMaker() {
  std::u16string other = kMaker;
  // Each letter moves on by one and Z wraps to A, so ABZ would become BCA. This assumes upper-case
  // letters.
  for (char16_t& unit : other) unit = unit == u'Z' ? u'A' : static_cast<char16_t>(unit + 1);
  return other;
}

constexpr uint32_t kActive = 0x1;
constexpr uint32_t kAttached = 0x2;
constexpr uint32_t kMirroring = 0x8;

sim::SimDisplayDevice Monitor(const std::u16string& adapter, int index, uint32_t flags,
                              const std::u16string& device_id) {
  sim::SimDisplayDevice monitor;
  // Adds a single digit, so the index must stay within 0 to 9.
  monitor.device_name = adapter + u"\\Monitor" + static_cast<char16_t>(u'0' + index);
  monitor.device_string = u"Generic PnP Monitor";
  monitor.state_flags = flags;
  monitor.device_id = device_id;
  return monitor;
}

// The prefix up to the backslash is 8 units long, so a three-letter maker fills units 9 to 11, the
// last ones that count. Id(u"ABC") starts with MONITOR\ABC2701.
std::u16string Id(const std::u16string& maker, const std::u16string& product = u"2701") {
  return u"MONITOR\\" + maker + product + kClassKey;
}

sim::SimDisplayDevice Adapter(int number,
                              std::vector<std::pair<uint32_t, std::u16string>> monitors) {
  sim::SimDisplayDevice adapter;
  adapter.device_name = u"\\\\.\\DISPLAY" + std::u16string(1, static_cast<char16_t>(u'0' + number));
  adapter.device_string = u"Display Adapter";
  adapter.state_flags = 0x5;
  int index = 0;
  // The index starts at 0 for each adapter, so monitor names are numbered per adapter, not across
  // the desktop.
  for (auto& [flags, id] : monitors)
    adapter.monitors.push_back(Monitor(adapter.device_name, index++, flags, id));
  return adapter;
}

struct Case {
  const char* name;
  std::vector<sim::SimDisplayDevice> adapters;
  bool found;
};

std::vector<Case> Cases() {
  const std::u16string other = OtherMaker();
  return {
      {"no adapter", {}, false},
      {"an adapter without monitors", {Adapter(1, {})}, false},
      {"another maker's active monitor", {Adapter(1, {{kActive | kAttached, Id(other)}})}, false},
      {"the maker's active monitor", {Adapter(1, {{kActive | kAttached, Id(kMaker)}})}, true},
      {"active is the only flag needed", {Adapter(1, {{kActive, Id(kMaker)}})}, true},
      {"attached but not active", {Adapter(1, {{kAttached, Id(kMaker)}})}, false},
      {"a mirroring driver", {Adapter(1, {{kActive | kAttached | kMirroring, Id(kMaker)}})}, false},
      {"the maker's ID only in the product code",
       {Adapter(1, {{kActive, Id(other, kMaker + u"1")}})},
       false},
      {"the maker's ID only in the instance part",
       {Adapter(1, {{kActive, u"MONITOR\\" + other + u"2701\\" + kMaker}})},
       false},
      {"the maker's ID straddling unit 11",
       {Adapter(1, {{kActive, u"MONITOR\\X" + kMaker + u"01"}})},
       false},
      {"the maker's ID anywhere in the first 11 units",
       {Adapter(1, {{kActive, u"MON" + kMaker + u"TOR\\" + other}})},
       true},
      {"a device ID shorter than 11 units", {Adapter(1, {{kActive, u"MON\\" + kMaker}})}, true},
      {"the maker's ID in lower case", {Adapter(1, {{kActive, Id(Lower(kMaker))}})}, false},
      {"the maker's monitor second on its adapter",
       {Adapter(1, {{kActive, Id(other)}, {kActive, Id(kMaker)}, {kActive, Id(other)}})},
       true},
      {"the maker's monitor on the second adapter",
       {Adapter(1, {{kActive, Id(other)}, {kActive | kAttached, Id(other)}}),
        Adapter(2, {{kActive, Id(kMaker)}})},
       true},
      {"the maker's monitor before an inactive one of the maker",
       {Adapter(1, {{kActive, Id(kMaker)}}), Adapter(2, {{0, Id(kMaker)}})},
       true},
  };
}

TEST_F(MonitorTest, VendorDetectionTable) {
  for (const Case& c : Cases()) {
    // Must come before the adapters are installed; it also keeps the previous row's calls out of
    // the counts below.
    sim::Reset();
    sim::Unlocked().adapters = c.adapters;

    EXPECT_EQ(vemo_query_monitor_model_name(), c.found) << c.name;

    // Every adapter and every monitor is visited, one failing call ending each level; each call
    // gets flags 0 and a record prepared with its size.
    std::size_t expected_calls = c.adapters.size() + 1;
    // Two adapters with two monitors and one give 3 + 3 + 2 = 8 calls. The count does not depend
    // on c.found, so a match must not end the enumeration early.
    for (const auto& adapter : c.adapters) expected_calls += adapter.monitors.size() + 1;
    const std::vector<sim::Call> calls = sim::Log("EnumDisplayDevicesW");
    EXPECT_EQ(calls.size(), expected_calls) << c.name;
    for (const sim::Call& call : calls) {
      // Fatal, because the checks below index the arguments directly.
      ASSERT_EQ(call.args.size(), 4u);
      EXPECT_EQ(call.args[2], static_cast<int64_t>(sizeof(plat::DisplayDevice))) << c.name;
      EXPECT_EQ(call.args[3], 0) << c.name;
    }
    // The monitors of each adapter are asked for by the adapter's device name.
    std::size_t next = 0;
    // Runs one past the last adapter, since the failing query that ends the list is logged too. No
    // monitor queries follow that one, hence the break.
    for (std::size_t a = 0; a <= c.adapters.size(); ++a) {
      ASSERT_LT(next, calls.size()) << c.name;
      EXPECT_EQ(calls[next].args[0], 0) << c.name << ": adapter query names no device";
      EXPECT_EQ(calls[next].args[1], static_cast<int64_t>(a)) << c.name;
      ++next;
      if (a == c.adapters.size()) break;
      // Also one past the end, for the failing query that closes the adapter's monitors; next
      // advances with m, so it ends on the following adapter query.
      for (std::size_t m = 0; m <= c.adapters[a].monitors.size(); ++m, ++next) {
        ASSERT_LT(next, calls.size()) << c.name;
        EXPECT_EQ(calls[next].text, c.adapters[a].device_name) << c.name;
        EXPECT_EQ(calls[next].args[1], static_cast<int64_t>(m)) << c.name;
      }
    }
  }
}

TEST_F(MonitorTest, VendorDetectionStopsAtTheFirstFailingEnumeration) {
  // The maker's active monitor is present, so a false result can come only from the failed query,
  // and the single logged call shows that no further index was tried.
  sim::Unlocked().adapters = {Adapter(1, {{kActive, Id(kMaker)}})};
  sim::FailNext("EnumDisplayDevicesW");
  EXPECT_FALSE(vemo_query_monitor_model_name());
  EXPECT_EQ(sim::Log("EnumDisplayDevicesW").size(), 1u);
}

}  // namespace
