// Every monitor library test starts from a freshly loaded library on an empty simulated desktop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "sim.h"

class MonitorTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kDisplay = u"\\\\.\\DISPLAY1";

  void SetUp() override {
    sim::Reset();
    dimora::ResetForTesting();
  }
  void TearDown() override {
    dimora::ResetForTesting();
    sim::Reset();
  }

  // Adds a display with one DDC/CI monitor behind it and binds it; returns the monitor's index
  // in Desktop::ddc. The log is cleared afterwards, so a test sees only its own calls.
  static int BindMonitor() {
    const int display = sim::AddMonitor(kDisplay, {0, 0, 1920, 1080}, {0, 0, 1920, 1080});
    const int ddc = sim::AddPhysicalMonitor(display);
    // The binding as init_MCCS leaves it: one physical monitor, element 0 primary, all five
    // capability flags set.
    dimora::MonitorContext& c = dimora::Context();
    c.physical_monitors =
        static_cast<plat::PhysicalMonitor*>(plat::HeapAlloc(sizeof(plat::PhysicalMonitor)));
    c.physical_monitors[0].handle = sim::Ddc(ddc).handle;
    c.physical_count = 1;
    c.primary_index = 0;
    c.supports_key_lock = c.supports_power_key = c.supports_power_indicator = 1;
    c.supports_od = c.supports_refresh_rate = 1;
    sim::ClearLog();
    return ddc;
  }

  // The operations in the log, in order.
  static std::vector<std::string> Ops() {
    std::vector<std::string> ops;
    for (const sim::Call& call : sim::Log()) ops.push_back(call.op);
    return ops;
  }
};
