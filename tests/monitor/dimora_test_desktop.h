// A freshly loaded monitor library on an empty simulated desktop, bound through init_MCCS itself,
// and the log lines of the DDC/CI calls that tests expect, with "@" standing for the handle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "monitor/testing/monitor_testing.h"
#include "sim.h"

class DimoraTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  static void ResetAll() {
    dimora::ResetForTesting();
    sim::Reset();
  }

  // Adds a display named `device` with `physical` DDC/CI monitors behind it; returns their indexes
  // in Desktop::ddc.
  static std::vector<int> AddDisplay(const std::u16string& device, int physical) {
    const int display = sim::AddMonitor(device, {0, 0, 1920, 1080});
    std::vector<int> ddc;
    for (int i = 0; i < physical; ++i) ddc.push_back(sim::AddPhysicalMonitor(display));
    return ddc;
  }

  static std::string Num(plat::Handle handle) {
    return std::to_string(static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle)));
  }
  static std::string Num(plat::Monitor monitor) {
    return std::to_string(static_cast<int64_t>(reinterpret_cast<uintptr_t>(monitor)));
  }

  // The log, with every argument equal to `handle` written as "@".
  static std::vector<std::string> Traffic(plat::Handle handle) {
    const std::string number = Num(handle);
    std::vector<std::string> lines;
    for (const std::string& line : sim::LogLines()) {
      std::string out;
      size_t start = 0;
      while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        const std::string word = line.substr(start, end - start);
        if (!out.empty()) out += ' ';
        out += start > 0 && word == number ? "@" : word;
        start = end + 1;
      }
      lines.push_back(out);
    }
    return lines;
  }
};

// Expected log lines.
inline std::string Vcp(uint32_t code, uint32_t value) {
  return "SetVCPFeature @ " + std::to_string(code) + " " + std::to_string(value);
}
inline std::string Read(uint32_t code) {
  return "GetVCPFeatureAndVCPFeatureReply @ " + std::to_string(code) + " 0";  // no code type
}
inline std::string Pause(uint32_t ms) { return "Sleep " + std::to_string(ms); }
