// Monitor sessions beyond the shared behaviour table: what the session values are worth after a
// close and a reuse of their slot, one monitor's exchanges kept apart across sessions, threads
// and the init_MCCS binding, the listing of physical monitors, and the handles released once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dimora_test_desktop.h"
#include "monitor/monitor_lock.h"

namespace {

constexpr const char16_t* kDisplay = u"\\\\.\\DISPLAY1";

class SessionTest : public DimoraTest {
 protected:
  static DimoraSession Open(const char16_t* device = kDisplay, int32_t index = 0) {
    DimoraSession session = nullptr;
    EXPECT_EQ(Dimora_OpenSession(device, index, &session), DIMORA_OK);
    return session;
  }
};

TEST_F(SessionTest, ClosedZeroedAndMadeUpValuesAreRefusedAlsoAfterTheSlotIsReused) {
  AddDisplay(kDisplay, 1);
  DimoraReading reading{};
  std::vector<DimoraSession> closed;
  for (int i = 0; i < 300; ++i) {  // past one chunk of records, each slot reused many times
    DimoraSession session = Open();
    ASSERT_EQ(Dimora_CloseSession(session), DIMORA_OK);
    closed.push_back(session);
  }
  DimoraSession live = Open();
  for (DimoraSession old : closed) {
    EXPECT_EQ(Dimora_SessionGet(old, u"brightness", &reading), DIMORA_E_ARGUMENT);
    EXPECT_EQ(Dimora_CloseSession(old), DIMORA_E_ARGUMENT);
  }
  const uintptr_t made_up[] = {
      0, 1, 0xFFFF, 0x10000, 0x12345678, UINTPTR_MAX, reinterpret_cast<uintptr_t>(&reading)};
  for (uintptr_t value : made_up) {
    const auto session = reinterpret_cast<DimoraSession>(value);
    EXPECT_EQ(Dimora_SessionSet(session, u"brightness", 1), DIMORA_E_ARGUMENT) << value;
    EXPECT_EQ(Dimora_CloseSession(session), DIMORA_E_ARGUMENT) << value;
  }
  EXPECT_EQ(Dimora_SessionGet(live, u"brightness", &reading), DIMORA_OK);
  EXPECT_EQ(Dimora_CloseSession(live), DIMORA_OK);
  EXPECT_TRUE(sim::OpenHandles().empty());
  EXPECT_TRUE(sim::HandleViolations().empty());
}

TEST_F(SessionTest, NullArgumentsAndMissingMonitorsAtOpen) {
  AddDisplay(kDisplay, 2);
  DimoraSession session = Open();
  DimoraReading reading{};
  dimora_bool offered = false;
  int32_t length = 0;
  dimora_char16 buffer[4];
  EXPECT_EQ(Dimora_OpenSession(nullptr, 0, &session), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_OpenSession(kDisplay, 0, nullptr), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_SessionGet(session, nullptr, &reading), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_SessionGet(session, u"brightness", nullptr), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_SessionGetVcp(session, 0x10, nullptr), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_SessionIsOffered(session, u"brightness", nullptr), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_SessionGetCapabilities(session, buffer, 4, nullptr), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_SessionGetCapabilities(session, nullptr, 4, &length), DIMORA_E_ARGUMENT);
  EXPECT_EQ(Dimora_SessionGetSerialNumber(session, buffer, -1, &length), DIMORA_E_ARGUMENT);
  (void)offered;
  DimoraSession other = nullptr;
  EXPECT_EQ(Dimora_OpenSession(u"\\\\.\\DISPLAY2", 0, &other), DIMORA_E_NO_MONITOR);
  EXPECT_EQ(Dimora_OpenSession(u"\\\\.\\display1", 0, &other), DIMORA_E_NO_MONITOR);
  EXPECT_EQ(Dimora_OpenSession(kDisplay, 2, &other), DIMORA_E_NO_MONITOR);
  EXPECT_EQ(Dimora_OpenSession(kDisplay, -1, &other), DIMORA_E_NO_MONITOR);
  EXPECT_EQ(sim::CallCount("GetPhysicalMonitorsFromHMONITOR"), 0) << "open asks for no handle";
  EXPECT_EQ(Dimora_CloseSession(session), DIMORA_OK);
}

TEST_F(SessionTest, TheListingNamesEveryPhysicalMonitorInDisplayOrderAndKeepsNoHandle) {
  AddDisplay(kDisplay, 2);
  AddDisplay(u"\\\\.\\DISPLAY2", 1);
  AddDisplay(u"\\\\.\\DISPLAY3", 0);
  int32_t count = -1;
  EXPECT_EQ(Dimora_EnumerateMonitors(nullptr, 0, &count), DIMORA_E_BUFFER);
  EXPECT_EQ(count, 3);
  DimoraMonitorInfo list[4] = {};
  EXPECT_EQ(Dimora_EnumerateMonitors(list, 2, &count), DIMORA_E_BUFFER);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(list[2].physical_index, 0) << "nothing written past the capacity";
  EXPECT_EQ(Dimora_EnumerateMonitors(list, 4, &count), DIMORA_OK);
  const std::pair<std::u16string, int32_t> expected[] = {
      {kDisplay, 0}, {kDisplay, 1}, {u"\\\\.\\DISPLAY2", 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::u16string(list[i].device_name), expected[i].first);
    EXPECT_EQ(list[i].physical_index, expected[i].second);
    EXPECT_EQ(std::u16string(list[i].description), u"Simulated monitor");
  }
  EXPECT_EQ(Dimora_EnumerateMonitors(list, 4, nullptr), DIMORA_E_ARGUMENT);
  EXPECT_TRUE(sim::OpenHandles().empty());
  EXPECT_TRUE(sim::HandleViolations().empty());
}

TEST_F(SessionTest, SessionsOfTwoMonitorsKeepTheirOwnHandlesAndLearntState) {
  const auto ddc = AddDisplay(kDisplay, 2);
  sim::Ddc(ddc[0]).brightness[2] = 50;
  sim::Ddc(ddc[1]).brightness[2] = 200;
  DimoraSession first = Open(kDisplay, 0), second = Open(kDisplay, 1);
  EXPECT_EQ(Dimora_SessionSet(first, u"brightness", 100), DIMORA_E_RANGE);
  EXPECT_EQ(Dimora_SessionSet(second, u"brightness", 100), DIMORA_OK);
  EXPECT_EQ(sim::Ddc(ddc[1]).brightness[1], 100u);
  EXPECT_EQ(sim::Ddc(ddc[0]).brightness[1], 50u);
  EXPECT_EQ(Dimora_CloseSession(first), DIMORA_OK);
  EXPECT_EQ(Dimora_CloseSession(second), DIMORA_OK);
  // Each session opened the display's two handles once and released them once.
  EXPECT_TRUE(sim::OpenHandles().empty());
  EXPECT_TRUE(sim::HandleViolations().empty());
}

// The paged protocol's selection and data access belong together: on each monitor, whatever
// thread selected an item makes the next access too.
void ExpectNoInterleavedPageAccess(const std::vector<sim::Call>& log) {
  std::map<int, uint32_t> selecting_thread;  // DDC monitor -> thread of its pending selection
  for (const sim::Call& call : log) {
    if (call.op != "SetVCPFeature" && call.op != "GetVCPFeatureAndVCPFeatureReply") continue;
    const int monitor = sim::DdcIndexOf(reinterpret_cast<plat::Handle>(call.args[0]));
    const auto code = call.args[1];
    if (call.op == "SetVCPFeature" && (code == 0xE0 || code == 0xE7)) {
      selecting_thread[monitor] = call.thread;
    } else if (code == 0xE1 || code == 0xE8) {
      ASSERT_TRUE(selecting_thread.count(monitor));
      EXPECT_EQ(selecting_thread[monitor], call.thread) << "another thread's page access";
      selecting_thread.erase(monitor);
    }
  }
}

TEST_F(SessionTest, OneMonitorsExchangesNeverInterleaveAcrossSessionsThreadsAndTheBinding) {
  const auto ddc = AddDisplay(kDisplay, 2);
  sim::Ddc(ddc[0]).page_e7 = {{0, {10, 20}}, {1, {11, 20}}, {2, {12, 20}}};
  sim::Ddc(ddc[1]).page_e7 = {{0, {20, 30}}, {1, {21, 30}}, {2, {22, 30}}};
  ASSERT_TRUE(init_MCCS(0, kDisplay, 0, 0));
  sim::ClearLog();
  DimoraSession a = Open(kDisplay, 0), b = Open(kDisplay, 0), other = Open(kDisplay, 1);
  constexpr int kRounds = 50;
  std::atomic<int> wrong{0};
  auto reader = [&](DimoraSession session, const char16_t* setting, uint32_t expected) {
    for (int i = 0; i < kRounds; ++i) {
      DimoraReading r{};
      if (Dimora_SessionGet(session, setting, &r) != DIMORA_OK || r.current != expected) ++wrong;
    }
  };
  std::thread ta(reader, a, u"color-temp", 12u), tb(reader, b, u"blue-light", 10u),
      tc(reader, other, u"gamma", 21u);
  for (int i = 0; i < kRounds; ++i) {
    uint32_t current = 0, maximum = 0;
    if (!Monitor_GET_Gamma(&current, &maximum) || current != 11) ++wrong;
  }
  ta.join();
  tb.join();
  tc.join();
  EXPECT_EQ(wrong.load(), 0);
  ExpectNoInterleavedPageAccess(sim::Log());
  for (DimoraSession s : {a, b, other}) EXPECT_EQ(Dimora_CloseSession(s), DIMORA_OK);
  FreePhysicalMonitor();
  EXPECT_TRUE(sim::OpenHandles().empty());
  EXPECT_TRUE(sim::HandleViolations().empty());
}

TEST_F(SessionTest, TheBindingWaitsWhileASessionHoldsItsMonitor) {
  AddDisplay(kDisplay, 1);
  ASSERT_TRUE(init_MCCS(0, kDisplay, 0, 0));
  sim::ClearLog();
  dimora::MonitorLock* lock = dimora::LockOf(kDisplay, 0);
  ASSERT_NE(lock, nullptr);
  std::atomic<bool> done{false};
  std::thread binding;
  {
    dimora::Exchange held(lock);  // as a session's exchange holds it
    binding = std::thread([&] {
      Monitor_SET_Brightness(30);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(sim::CallCount("SetMonitorBrightness"), 0);
  }
  binding.join();
  EXPECT_EQ(sim::CallCount("SetMonitorBrightness"), 1);
  FreePhysicalMonitor();
}

TEST_F(SessionTest, ACloseWhileACallWaitsForTheMonitorEndsThatCallWithoutAnExchange) {
  AddDisplay(kDisplay, 1);
  DimoraSession session = Open();
  std::atomic<int32_t> status{-1};
  std::thread caller;
  {
    dimora::Exchange held(dimora::LockOf(kDisplay, 0));
    caller = std::thread([&] {
      DimoraReading r{};
      status = Dimora_SessionGet(session, u"brightness", &r);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Dimora_CloseSession(session), DIMORA_OK);
  }
  caller.join();
  EXPECT_EQ(status.load(), DIMORA_E_ARGUMENT);
  EXPECT_EQ(sim::CallCount("GetMonitorBrightness"), 0);
  EXPECT_TRUE(sim::OpenHandles().empty());
}

}  // namespace
