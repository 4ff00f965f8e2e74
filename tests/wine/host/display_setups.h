// What the platform reports about the desktop's monitors, and what each display setup of the driver
// (run_wine.sh --setup) is expected to give.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "check.h"

namespace wine_host {

struct DisplayMonitor {
  HMONITOR handle;
  std::wstring device;  // szDevice, e.g. \\.\DISPLAY1
  RECT monitor;         // rcMonitor
  RECT work;            // rcWork
  bool primary;
};

// EnumDisplayMonitors + GetMonitorInfoW, in enumeration order.
std::vector<DisplayMonitor> EnumerateMonitors();

struct ExpectedMonitor {
  std::wstring device;
  RECT area;  // rcMonitor
};

// The monitors that the setup named in the options gives; empty for an unknown setup.
std::vector<ExpectedMonitor> ExpectedMonitors(const Options& options);

// One check: the platform reports exactly the setup's monitors (device names and rectangles).
// Returns the enumeration through `monitors` either way.
bool CheckDisplaySetup(const Options& options, std::vector<DisplayMonitor>& monitors);

// The expected rectangle of a device in the setup, or null.
const ExpectedMonitor* FindExpected(const std::vector<ExpectedMonitor>& expected,
                                    const std::wstring& device);

}  // namespace wine_host
