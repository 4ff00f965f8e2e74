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

  // Adds a display named `device` with one DDC/CI monitor behind it and binds it through
  // init_MCCS; returns the monitor's index in Desktop::ddc. The log is cleared afterwards, so a
  // test sees only its own calls.
  static int BindMonitor(const std::u16string& device = kDisplay) {
    const int display = sim::AddMonitor(device, {0, 0, 1920, 1080}, {0, 0, 1920, 1080});
    const int ddc = sim::AddPhysicalMonitor(display);
    EXPECT_TRUE(init_MCCS(0, device.c_str(), 0, 0));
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
