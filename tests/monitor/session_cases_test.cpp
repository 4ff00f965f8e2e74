// The shared table of session behaviour (tests/data/monitor_sessions.json) on the simulated
// platform: each case's monitor script becomes a simulated display with its DDC/CI monitors.
#include <set>
#include <string>

#include "dimora_test_desktop.h"
#include "sessions/session_case_runner.h"

namespace {

constexpr const char16_t* kDisplay = u"\\\\.\\DISPLAY1";

// The operations that are exchanges with the monitor (the binding calls are not).
const std::set<std::string>& ExchangeOps() {
  static const std::set<std::string> ops = {"SetMonitorBrightness",
                                            "GetMonitorBrightness",
                                            "SetMonitorContrast",
                                            "GetMonitorContrast",
                                            "SetMonitorRedGreenOrBlueGain",
                                            "GetMonitorRedGreenOrBlueGain",
                                            "SetVCPFeature",
                                            "GetVCPFeatureAndVCPFeatureReply",
                                            "GetCapabilitiesStringLength",
                                            "CapabilitiesRequestAndCapabilitiesReply"};
  return ops;
}

class SimulatedMonitor : public session_cases::FakeMonitor {
 public:
  void Setup(const session_cases::MonitorScript& script) override {
    dimora::ResetForTesting();
    sim::Reset();
    display_ = sim::AddMonitor(kDisplay, {0, 0, 1920, 1080});
    for (int i = 0; i < script.physical; ++i) ddc_.push_back(sim::AddPhysicalMonitor(display_));
    sim::DdcMonitor& d = sim::Ddc(ddc_.front());
    for (const auto& r : script.registers) {
      uint32_t* triple = r.code == 0x10   ? d.brightness
                         : r.code == 0x12 ? d.contrast
                         : r.code == 0x16 ? d.gain[0]
                         : r.code == 0x18 ? d.gain[1]
                         : r.code == 0x1A ? d.gain[2]
                                          : nullptr;
      if (triple != nullptr) {
        triple[0] = r.minimum;
        triple[1] = r.current;
        triple[2] = r.maximum;
      } else {
        d.vcp[static_cast<uint8_t>(r.code)] = {r.current, r.maximum};
      }
    }
    for (const auto& p : script.pages)
      (p.selector == 0xE0 ? d.page_e0 : d.page_e7)[static_cast<uint32_t>(p.item)] = {p.current,
                                                                                     p.maximum};
    for (size_t chunk = 0; chunk < script.serial.size(); ++chunk)
      d.serial_chunks[static_cast<uint32_t>(chunk)] = script.serial[chunk];
    d.capabilities = script.capabilities;
    if (!script.has_capabilities) sim::FailNext("GetCapabilitiesStringLength", -1);
    sim::ClearLog();
  }
  void Fail(const std::string& op, int count) override { sim::FailNext(op, count); }
  void Answering(bool answering) override {
    for (int i : ddc_) sim::Ddc(i).unresponsive = !answering;
  }
  void Attached(bool attached) override {
    sim::With([&](sim::Desktop& d) {
      d.monitors[static_cast<size_t>(display_)].device = attached ? kDisplay : u"\\\\.\\GONE";
    });
  }
  int Exchanges() override {
    int n = 0;
    for (const sim::Call& call : sim::Log()) n += ExchangeOps().count(call.op) != 0 ? 1 : 0;
    return n;
  }

 private:
  int display_ = -1;
  std::vector<int> ddc_;
};

session_cases::SessionApi Exports() {
  session_cases::SessionApi api;
  api.open = Dimora_OpenSession;
  api.close = Dimora_CloseSession;
  api.get = Dimora_SessionGet;
  api.set = Dimora_SessionSet;
  api.get_vcp = Dimora_SessionGetVcp;
  api.set_vcp = Dimora_SessionSetVcp;
  api.offered = Dimora_SessionIsOffered;
  api.capabilities = Dimora_SessionGetCapabilities;
  api.serial = Dimora_SessionGetSerialNumber;
  return api;
}

using SessionCasesTest = DimoraTest;

TEST_F(SessionCasesTest, EveryCaseOfTheTableHolds) {
  const auto cases = session_cases::LoadCases(MONITOR_SESSIONS_TABLE);
  ASSERT_FALSE(cases.empty()) << MONITOR_SESSIONS_TABLE;
  for (const auto& c : cases) {
    SimulatedMonitor monitor;
    for (const std::string& fault : session_cases::RunCase(c, Exports(), monitor))
      ADD_FAILURE() << fault;
    // Every handle a session opened was released once, by its close.
    EXPECT_TRUE(sim::OpenHandles().empty()) << c.value("name", "?");
    EXPECT_TRUE(sim::HandleViolations().empty()) << c.value("name", "?");
  }
}

}  // namespace
