#include "displays.h"

#include <string_view>

#include "dimora_api.h"
#include "formatting.h"

namespace dimora {
namespace {

BOOL CALLBACK CollectDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    Display d;
    d.name = info.szDevice;
    d.monitor = info.rcMonitor;
    d.work = info.rcWork;
    d.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    reinterpret_cast<std::vector<Display>*>(context)->push_back(d);
  }
  return TRUE;
}

}  // namespace

std::vector<Display> Displays() {
  std::vector<Display> displays;
  EnumDisplayMonitors(nullptr, nullptr, CollectDisplay, reinterpret_cast<LPARAM>(&displays));
  return displays;
}

std::string Names(const std::vector<Display>& displays) {
  std::string names;
  for (const Display& d : displays) names += (names.empty() ? "" : ", ") + Narrow(d.name);
  return names;
}

std::vector<MonitorDevice> MonitorDevices(const Display& d) {
  std::vector<MonitorDevice> devices;
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  for (DWORD j = 0; EnumDisplayDevicesW(d.name.c_str(), j, &device, 0); ++j) {
    if (device.StateFlags & DISPLAY_DEVICE_ACTIVE) {
      devices.push_back(MonitorDevice{Narrow(device.DeviceString), Narrow(device.DeviceID)});
    }
    device = DISPLAY_DEVICEW{};
    device.cb = sizeof device;
  }
  return devices;
}

std::wstring ShortName(const std::wstring& device) {
  const size_t slash = device.find_last_of(L'\\');
  std::wstring name = slash == std::wstring::npos ? device : device.substr(slash + 1);
  for (wchar_t& c : name) {
    if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) c = L'_';
  }
  return name.empty() ? L"display" : name;
}

Binding::Binding(const std::wstring& device, bool select, uint32_t physical)
    : bound_(init_MCCS(0, device.c_str(), select ? 1 : 0, static_cast<int32_t>(physical))) {}

Binding::~Binding() { FreePhysicalMonitor(); }

namespace {
DimoraSession g_session = nullptr;  // one command at a time
}  // namespace

CommandSession::CommandSession(const std::wstring& device, uint32_t physical)
    : status_(Dimora_OpenSession(device.c_str(), static_cast<int32_t>(physical), &g_session)) {
  if (status_ != DIMORA_OK) g_session = nullptr;
}

CommandSession::~CommandSession() {
  if (g_session != nullptr) Dimora_CloseSession(g_session);
  g_session = nullptr;
}

DimoraSession CommandSession::Current() { return g_session; }

}  // namespace dimora
