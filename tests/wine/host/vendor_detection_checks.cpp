// Group "vendor_detection": vemo_query_monitor_model_name on Wine's real display devices, with the
// DLL of the default build and with a second build whose maker ID ("TOR") occurs in the first 11
// units of Wine's monitor device ID (MONITOR\Default_Monitor\...).
#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "dimora_session.h"
#include "library.h"

namespace wine_host {
namespace {

constexpr size_t kIdPrefixUnits = 11;
constexpr wchar_t kSecondBuildId[] = L"TOR";
constexpr wchar_t kSecondBuildFolder[] = L"maker_tor";

struct MonitorDevice {
  std::wstring id;
  DWORD state_flags;
};

// The platform's monitors of every adapter, as the detection sees them.
std::vector<MonitorDevice> MonitorDevices() {
  std::vector<MonitorDevice> monitors;
  for (DWORD a = 0;; ++a) {
    DISPLAY_DEVICEW adapter{};
    adapter.cb = sizeof(adapter);
    if (!EnumDisplayDevicesW(nullptr, a, &adapter, 0)) break;
    for (DWORD m = 0;; ++m) {
      DISPLAY_DEVICEW monitor{};
      monitor.cb = sizeof(monitor);
      if (!EnumDisplayDevicesW(adapter.DeviceName, m, &monitor, 0)) break;
      monitors.push_back({monitor.DeviceID, monitor.StateFlags});
    }
  }
  return monitors;
}

// Whether an active, non-mirroring monitor carries `maker` in the first 11 units of its ID.
bool Carries(const std::vector<MonitorDevice>& monitors, const std::wstring& maker) {
  for (const MonitorDevice& m : monitors) {
    const bool active = (m.state_flags & DISPLAY_DEVICE_ACTIVE) != 0 &&
                        (m.state_flags & DISPLAY_DEVICE_MIRRORING_DRIVER) == 0;
    if (active && m.id.substr(0, kIdPrefixUnits).find(maker) != std::wstring::npos) return true;
  }
  return false;
}

bool Detect(const std::wstring& path, const std::string& label, bool& found) {
  Library dimora;
  if (!dimora.Load(path)) return false;
  DimoraExports d;
  if (!dimora.Resolve(d.vemo_query_monitor_model_name, "vemo_query_monitor_model_name"))
    return false;
  found = d.vemo_query_monitor_model_name();
  Note(label + Format(" answers %d", found));
  return true;
}

void RunVendorDetection(const Options& options) {
  const std::vector<MonitorDevice> monitors = MonitorDevices();
  for (const MonitorDevice& m : monitors)
    Note(Format("monitor device ID %s, state flags 0x%lx", Narrow(m.id).c_str(), m.state_flags));
  if (!Check(Carries(monitors, kSecondBuildId),
             "an active monitor's ID carries TOR in its first 11 units (Wine's default monitor)")) {
    return;
  }

  // The default build's maker ID decides on the same rule; with the usual setting it is absent.
#ifdef WINE_HOST_MAKER_PNP_ID
  const std::wstring default_id = wintools::Widen(WINE_HOST_MAKER_PNP_ID);
  const bool default_expected = Carries(monitors, default_id);
  bool found = false;
  if (Detect(JoinPath(options.dll_dir, L"Dimora_API.dll"),
             "Dimora_API.dll (maker " + Narrow(default_id) + ")", found)) {
    CheckEq(found, default_expected,
            "vemo_query_monitor_model_name of the default build (maker " + Narrow(default_id) +
                (default_expected ? ", present" : ", absent") + ")");
  }
#else
  bool found = false;
  Skip("vemo_query_monitor_model_name of the default build",
       "the build did not tell the host its maker ID (WINE_HOST_MAKER_PNP_ID)");
#endif
  const std::wstring second =
      JoinPath(JoinPath(options.dll_dir, kSecondBuildFolder), L"Dimora_API.dll");
  if (Detect(second, "maker_tor\\Dimora_API.dll (maker TOR)", found)) {
    CheckEq(found, true, "vemo_query_monitor_model_name of the build with maker TOR: 1");
  }
}

const GroupRegistration kVendorDetection("vendor_detection",
                                         "maker monitor detection with two maker IDs",
                                         RunVendorDetection);

}  // namespace
}  // namespace wine_host
