#include "list_command.h"

#include <algorithm>
#include <vector>

#include "dimora_api.h"
#include "displays.h"
#include "dxva2_probe.h"
#include "formatting.h"

namespace dimora {

Result RunList() {
  const std::vector<Display> displays = Displays();
  if (displays.empty()) return Failure(cli::kExitNoDisplay, "the desktop reports no display");
  // Every physical monitor a session could be opened on, once for all displays.
  std::vector<DimoraMonitorInfo> physical(16);
  int32_t count = 0;
  if (Dimora_EnumerateMonitors(physical.data(), static_cast<int32_t>(physical.size()), &count) ==
      DIMORA_E_BUFFER) {
    physical.resize(static_cast<size_t>(count));
    Dimora_EnumerateMonitors(physical.data(), count, &count);
  }
  physical.resize(
      static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(physical.size()))));
  Result r;
  Json list = Json::array();
  for (size_t i = 0; i < displays.size(); ++i) {
    const Display& d = displays[i];
    std::string text = Narrow(d.name) + (d.primary ? " (primary)" : "") + "\n";
    text += "  monitor " + Rect(d.monitor) + ", work area " + Rect(d.work) + "\n";
    const std::vector<MonitorDevice> devices = MonitorDevices(d);
    text += "  monitor devices: " + std::to_string(devices.size()) + "\n";
    Json devices_json = Json::array();
    for (const MonitorDevice& m : devices) {
      text += "    " + m.description + " (" + m.id + ")\n";
      devices_json.push_back({{"description", m.description}, {"id", m.id}});
    }
    bool bound = false;
    for (const DimoraMonitorInfo& m : physical) bound = bound || d.name == m.device_name;
    std::string why;
    if (bound) {
      text += "  DDC/CI: bound\n";
    } else {
      why = Dxva2Unavailable();
      text += "  DDC/CI: not available" + (why.empty() ? std::string() : " (" + why + ")") + "\n";
    }
    r.text += text;
    auto rect = [](const RECT& x) { return Json::array({x.left, x.top, x.right, x.bottom}); };
    list.push_back({{"display", Narrow(d.name)},
                    {"primary", d.primary},
                    {"monitor", rect(d.monitor)},
                    {"work_area", rect(d.work)},
                    {"monitor_devices", devices_json},
                    {"ddcci", bound}});
    if (!why.empty()) list.back()["ddcci_unavailable"] = why;
  }
  const bool maker = vemo_query_monitor_model_name();
  const bool clone = GetCurrentDisplayConfig();
  r.text += std::string("maker's monitor attached: ") + (maker ? "yes" : "no") + "\n";
  r.text += std::string("clone topology: ") + (clone ? "yes" : "no") + "\n";
  r.data = {{"displays", list}, {"maker_monitor", maker}, {"clone_topology", clone}};
  return r;
}

}  // namespace dimora
