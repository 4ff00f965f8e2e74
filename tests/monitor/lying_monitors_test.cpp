// Monitors that lie (tests/data/lying_monitors.json): a code it does not have answered with zeros,
// with its last reply or with a plausible value, late answers, a monitor that needs longer than
// the select delay after a write, and one that falls asleep after a power-mode write. Each call
// gives the monitor's answer with one try, and every paged call keeps its one 50 ms pause.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "monitor_fixture.h"

namespace {

using nlohmann::json;

uint8_t Hex(const std::string& text) { return static_cast<uint8_t>(std::stoul(text, nullptr, 16)); }

sim::UnsupportedAnswer Answer(const std::string& name) {
  if (name == "zeros") return sim::UnsupportedAnswer::kZeros;
  if (name == "last-value") return sim::UnsupportedAnswer::kLastValue;
  if (name == "plausible") return sim::UnsupportedAnswer::kPlausible;
  EXPECT_EQ(name, "refuse");
  return sim::UnsupportedAnswer::kRefuse;
}

void SetUpMonitor(sim::DdcMonitor& ddc, const json& m) {
  if (m.contains("codes")) {
    const std::string codes = m.at("codes");
    for (size_t at = 0; at < codes.size(); at += 3)
      ddc.lies.codes.push_back(Hex(codes.substr(at, 2)));
  }
  ddc.lies.unsupported = Answer(m.value("unsupported", "refuse"));
  ddc.lies.answer_ms = m.value("answer_ms", 0u);
  ddc.lies.settle_ms = m.value("settle_ms", 0u);
  ddc.lies.sleeps_after_power_off = m.value("sleeps_after_power_off", false);
  const json registers = m.value("registers", json::object());
  const json page_e7 = m.value("page_e7", json::object());
  for (const auto& [code, value] : registers.items())
    ddc.vcp[Hex(code)] = {value.at(0).get<uint32_t>(), value.at(1).get<uint32_t>()};
  for (const auto& [item, value] : page_e7.items())
    ddc.page_e7[std::stoul(item)] = {value.at(0).get<uint32_t>(), value.at(1).get<uint32_t>()};
}

// Calls the step's export; `current` and `maximum` receive what a getter hands out.
bool CallExport(const json& step, uint32_t& current, uint32_t& maximum) {
  const std::string name = step.at("call");
  const uint32_t code = step.contains("code") ? Hex(step.at("code")) : 0;
  const uint32_t value = step.value("value", 0u);
  uint32_t minimum = 0;
  if (name == "Monitor_Get_VCP_code") return Monitor_Get_VCP_code(code, &current, &maximum);
  if (name == "Monitor_SET_VCP_code") return Monitor_SET_VCP_code(code, value);
  if (name == "Monitor_GET_Saturation") return Monitor_GET_Saturation(&current, &maximum);
  if (name == "Monitor_SET_Saturation") return Monitor_SET_Saturation(value);
  if (name == "Monitor_GET_Gamma") return Monitor_GET_Gamma(&current, &maximum);
  if (name == "Monitor_Set_Gamma") return Monitor_Set_Gamma(value);
  if (name == "Monitor_Set_PowerModeControl") return Monitor_Set_PowerModeControl(value);
  if (name == "Monitor_GET_Brightness") return Monitor_GET_Brightness(&minimum, &current, &maximum);
  ADD_FAILURE() << "no such call in the table's runner: " << name;
  return false;
}

bool IsExchange(const std::string& op) {
  return op == "SetVCPFeature" || op == "GetVCPFeatureAndVCPFeatureReply" ||
         op.rfind("GetMonitor", 0) == 0 || op.rfind("SetMonitor", 0) == 0 ||
         op == "GetCapabilitiesStringLength" || op == "CapabilitiesRequestAndCapabilitiesReply";
}

class LyingMonitors : public MonitorTest {};

TEST_F(LyingMonitors, EachCallGivesTheMonitorsAnswerOnceAndKeepsThePause) {
  std::ifstream in(LYING_MONITORS_TABLE);
  ASSERT_TRUE(in) << LYING_MONITORS_TABLE;
  const json table = json::parse(in);
  ASSERT_FALSE(table.at("cases").empty());
  for (const json& c : table.at("cases")) {
    const std::string name = c.at("name");
    ResetAll();  // a fresh library and desktop for each monitor
    const int ddc = BindMonitor();
    SetUpMonitor(sim::Ddc(ddc), c.at("monitor"));
    int index = 0;
    for (const json& step : c.at("steps")) {
      const std::string where = name + ", step " + std::to_string(++index);
      if (step.contains("wait_ms")) {
        plat::Sleep(step.at("wait_ms"));
        continue;
      }
      if (step.contains("wake")) {
        sim::Ddc(ddc).unresponsive = false;
        continue;
      }
      sim::ClearLog();
      const uint64_t start = sim::NowMs();
      uint32_t current = 0xDEAD, maximum = 0xDEAD;
      EXPECT_EQ(CallExport(step, current, maximum), step.at("result").get<int>() != 0) << where;
      const uint64_t lasted = sim::NowMs() - start;
      if (step.contains("current")) {
        EXPECT_EQ(current, step.at("current").get<uint32_t>()) << where;
      }
      if (step.contains("maximum")) {
        EXPECT_EQ(maximum, step.at("maximum").get<uint32_t>()) << where;
      }
      int exchanges = 0, pauses = 0, other_sleeps = 0;
      for (const sim::Call& call : sim::Log()) {
        if (IsExchange(call.op)) ++exchanges;
        if (call.op == "Sleep") ++(call.args == std::vector<int64_t>{50} ? pauses : other_sleeps);
      }
      EXPECT_EQ(exchanges, step.at("exchanges").get<int>()) << where << ": one try, no retry";
      EXPECT_EQ(pauses, step.value("pauses", 0))
          << where << ": the select delay, once per paged call";
      EXPECT_EQ(other_sleeps, 0) << where;
      EXPECT_GE(lasted, step.value("min_ms", 0u)) << where;
    }
  }
}

}  // namespace
