// The monitor library's fixture with one bound DDC/CI monitor at hand.
#pragma once

#include <string>
#include <vector>

#include "dimora_test_desktop.h"

class MonitorTest : public DimoraTest {
 protected:
  static constexpr const char16_t* kDisplay = u"\\\\.\\DISPLAY1";

  // Adds a display named `device` with one DDC/CI monitor behind it and binds it through
  // init_MCCS; returns the monitor's index in Desktop::ddc. The log is cleared afterwards, so a
  // test sees only its own calls.
  static int BindMonitor(const std::u16string& device = kDisplay) {
    const int ddc = AddDisplay(device, 1).front();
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
