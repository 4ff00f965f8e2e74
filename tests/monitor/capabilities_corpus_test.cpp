// Real monitors' capabilities strings (tests/data/capabilities.json): the parser's reading of each
// one, and what the two discovery exports make of it against a simulated monitor that sends it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "monitor/capabilities_parser.h"
#include "monitor_fixture.h"

namespace {

struct Row {
  std::string name;   // maker and model, for the failure messages
  std::string maker;  // empty when not known
  bool has_source = false;
  bool derived = false;  // a real string cut short
  std::string caps;
  std::string outcome;
  bool has_list = false;
  std::string e0_list;
  bool list_closed = false;
  std::string items;  // the listed page items, space-separated
  int result = 0;
};

std::vector<Row> LoadCorpus() {
  std::ifstream in(CAPABILITIES_CORPUS);
  EXPECT_TRUE(in) << CAPABILITIES_CORPUS;
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<Row> rows;
  for (const nlohmann::json& m : doc.at("monitors")) {
    Row row;
    row.name = (m.at("maker").is_null() ? std::string("?") : m.at("maker").get<std::string>()) +
               " " + m.at("model").get<std::string>();
    if (!m.at("maker").is_null()) row.maker = m.at("maker").get<std::string>();
    row.has_source = !m.at("source").is_null();
    row.derived = m.value("derived", false);
    row.caps = m.at("caps").get<std::string>();
    row.outcome = m.at("outcome").get<std::string>();
    row.has_list = !m.at("e0_list").is_null();
    if (row.has_list) row.e0_list = m.at("e0_list").get<std::string>();
    row.list_closed = m.at("list_closed").get<bool>();
    for (const nlohmann::json& item : m.at("items")) {
      row.items += (row.items.empty() ? "" : " ") + item.get<std::string>();
    }
    row.result = m.at("result").get<int>();
    rows.push_back(row);
  }
  return rows;
}

const char* OutcomeName(dimora::CapsOutcome outcome) {
  switch (outcome) {
    case dimora::CapsOutcome::kNoVcp:
      return "no-vcp";
    case dimora::CapsOutcome::kNoE0List:
      return "no-e0-list";
    case dimora::CapsOutcome::kParsed:
      return "parsed";
  }
  return "?";
}

std::string ItemNames(bool key_lock, bool power_key, bool power_indicator, bool od,
                      bool refresh_rate) {
  std::string out;
  const std::pair<bool, const char*> items[] = {{key_lock, "00"},
                                                {power_key, "01"},
                                                {power_indicator, "02"},
                                                {od, "04"},
                                                {refresh_rate, "05"}};
  for (const auto& [listed, name] : items) {
    if (listed) out += (out.empty() ? "" : " ") + std::string(name);
  }
  return out;
}

// The corpus stays one of many makers' real monitors: at least 40 strings as published by at least
// 12 makers, and a cut string always names the real one it was cut from.
TEST(CapabilitiesCorpus, RealStringsOfManyMakers) {
  std::set<std::string> makers;
  int real = 0;
  for (const Row& row : LoadCorpus()) {
    if (row.derived) {
      EXPECT_TRUE(row.has_source) << row.name;
      continue;
    }
    ++real;
    if (!row.maker.empty()) makers.insert(row.maker);
  }
  EXPECT_GE(real, 40);
  EXPECT_GE(makers.size(), 12u);
}

TEST(CapabilitiesCorpus, TheParserReadsEachStringAsPinned) {
  const std::vector<Row> rows = LoadCorpus();
  ASSERT_FALSE(rows.empty());
  for (const Row& row : rows) {
    // A heap buffer of exactly the string's size: a read past it is an AddressSanitizer finding.
    auto buffer = std::make_unique<char[]>(row.caps.size());
    std::memcpy(buffer.get(), row.caps.data(), row.caps.size());
    const dimora::CapsParse parsed = dimora::ParseCapabilities(buffer.get(), row.caps.size());

    EXPECT_EQ(OutcomeName(parsed.outcome), row.outcome) << row.name;
    EXPECT_EQ(parsed.outcome == dimora::CapsOutcome::kParsed, row.has_list) << row.name;
    EXPECT_EQ(std::string(parsed.list), row.e0_list) << row.name;
    EXPECT_EQ(parsed.list_closed, row.list_closed) << row.name;
    const dimora::PageItems& i = parsed.items;
    EXPECT_EQ(ItemNames(i.key_lock, i.power_key, i.power_indicator, i.od, i.refresh_rate),
              row.items)
        << row.name;
  }
}

class CapabilitiesCorpusExports : public MonitorTest {};

// Both exports against a monitor that sends the string, in the order a host calls them: the
// results are the pinned one, and the five flags end as the listed items, whatever they were.
TEST_F(CapabilitiesCorpusExports, DiscoveryGivesThePinnedResultAndFlags) {
  const int ddc = BindMonitor();
  dimora::MonitorContext& c = dimora::Context();
  for (const Row& row : LoadCorpus()) {
    for (const uint8_t before : {0, 1}) {
      sim::Ddc(ddc).capabilities = row.caps;
      c.supports_key_lock = c.supports_power_key = c.supports_power_indicator = before;
      c.supports_od = c.supports_refresh_rate = before;

      EXPECT_EQ(Monitor_Get_VCP_Support_List(), row.result != 0) << row.name;
      dimora_bool od = !before, refresh_rate = !before;
      EXPECT_EQ(Monitor_Decode_VCP_String(&od, &refresh_rate), row.result != 0) << row.name;
      EXPECT_EQ(ItemNames(c.supports_key_lock, c.supports_power_key, c.supports_power_indicator,
                          c.supports_od, c.supports_refresh_rate),
                row.items)
          << row.name << " (flags before: " << int(before) << ")";
      EXPECT_EQ(od, c.supports_od != 0) << row.name;
      EXPECT_EQ(refresh_rate, c.supports_refresh_rate != 0) << row.name;
    }
  }
}

}  // namespace
