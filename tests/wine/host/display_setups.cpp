// Monitor enumeration and the display setups of the driver script.
#include "display_setups.h"

#include <cstdlib>

namespace wine_host {
namespace {

constexpr LONG kWidth = 1920;
constexpr LONG kHeight = 1080;

BOOL CALLBACK CollectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
  auto* monitors = reinterpret_cast<std::vector<DisplayMonitor>*>(data);
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(handle, &info)) {
    monitors->push_back(DisplayMonitor{handle, info.szDevice, info.rcMonitor, info.rcWork,
                                       (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

std::vector<ExpectedMonitor> SideBySide(int count) {
  std::vector<ExpectedMonitor> monitors;
  for (int i = 0; i < count; ++i) {
    monitors.push_back(ExpectedMonitor{L"\\\\.\\DISPLAY" + std::to_wstring(i + 1),
                                       RECT{i * kWidth, 0, (i + 1) * kWidth, kHeight}});
  }
  return monitors;
}

std::string Describe(const std::vector<DisplayMonitor>& monitors) {
  std::string text;
  for (const DisplayMonitor& m : monitors) {
    if (!text.empty()) text += ", ";
    text += Narrow(m.device) + " " + ToString(m.monitor);
  }
  return text.empty() ? "no monitor" : text;
}

}  // namespace

std::vector<DisplayMonitor> EnumerateMonitors() {
  std::vector<DisplayMonitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::vector<ExpectedMonitor> ExpectedMonitors(const Options& options) {
  if (!options.desktop.empty()) {
    // A Wine virtual desktop shows as one monitor of the desktop's size.
    long width = std::strtol(options.desktop.c_str(), nullptr, 10);
    size_t x = options.desktop.find('x');
    long height =
        x == std::string::npos ? 0 : std::strtol(options.desktop.c_str() + x + 1, nullptr, 10);
    return {ExpectedMonitor{L"\\\\.\\DISPLAY1", RECT{0, 0, width, height}}};
  }
  if (options.setup == "xvfb1") return SideBySide(1);
  if (options.setup == "dummy2") return SideBySide(2);
  if (options.setup == "dummy3") return SideBySide(3);
  // A clone is one display monitor with two physical monitors behind it.
  if (options.setup == "clone") return SideBySide(1);
  return {};
}

const ExpectedMonitor* FindExpected(const std::vector<ExpectedMonitor>& expected,
                                    const std::wstring& device) {
  for (const ExpectedMonitor& e : expected) {
    if (e.device == device) return &e;
  }
  return nullptr;
}

bool CheckDisplaySetup(const Options& options, std::vector<DisplayMonitor>& monitors) {
  monitors = EnumerateMonitors();
  std::vector<ExpectedMonitor> expected = ExpectedMonitors(options);
  std::string name = "display setup " + (options.setup.empty() ? "(none)" : options.setup) +
                     (options.desktop.empty() ? "" : " desktop " + options.desktop);
  if (expected.empty()) {
    return Check(false, name, "unknown setup; pass --setup or run through run_wine.sh");
  }
  bool same = monitors.size() == expected.size();
  for (const DisplayMonitor& m : monitors) {
    const ExpectedMonitor* e = FindExpected(expected, m.device);
    same = same && e != nullptr && SameRect(e->area, m.monitor);
  }
  std::string detail = "the platform reports " + Describe(monitors);
  if (monitors.size() == 1 && expected.size() > 1) {
    detail += " (with one fake monitor Wine lacks the i386 X libraries, e.g. libxrandr2:i386)";
  }
  return Check(same, name + ": " + std::to_string(expected.size()) + " monitor(s) as expected",
               detail);
}

}  // namespace wine_host
