// Group "demo": loads both DLLs, asks them what they see on this desktop and on the fake monitor,
// and prints the answers (NOTE lines), with a check for each call that must succeed.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"
#include "dimora_api.h"
#include "display_setups.h"
#include "fake_dxva2_api.h"
#include "library.h"

namespace wine_host {
namespace {

using InitZonaraFn = bool(__cdecl*)(int32_t slot, const wchar_t* device_name);
using SlotGetterFn = int32_t(__cdecl*)(int32_t slot);
using DisplayConfigFn = bool(__cdecl*)(void);

constexpr BYTE kGammaSelector = 0xE7;
constexpr BYTE kGammaData = 0xE8;

void DemoZonara(const Options& options, const std::vector<DisplayMonitor>& monitors) {
  Library zonara;
  if (!zonara.Load(JoinPath(options.dll_dir, L"Zonara_API.dll"))) return;
  InitZonaraFn init = nullptr;
  SlotGetterFn left = nullptr, top = nullptr, right = nullptr, bottom = nullptr;
  DisplayConfigFn topology = nullptr;
  bool ok = zonara.Resolve(init, "init_Zonara");
  ok = zonara.Resolve(left, "vemo_get_WorkingArea_Left") && ok;
  ok = zonara.Resolve(top, "vemo_get_WorkingArea_Top") && ok;
  ok = zonara.Resolve(right, "vemo_get_WorkingArea_Right") && ok;
  ok = zonara.Resolve(bottom, "vemo_get_WorkingArea_Bottom") && ok;
  ok = zonara.Resolve(topology, "GetCurrentDisplayConfig") && ok;
  if (!ok) return;
  for (size_t i = 0; i < monitors.size() && i < 10; ++i) {
    int slot = static_cast<int>(i);
    bool result = init(slot, monitors[i].device.c_str());
    RECT area{left(slot), top(slot), right(slot), bottom(slot)};
    Check(result && SameRect(area, monitors[i].work),
          Format("Zonara_API: init_Zonara(%d, %s) -> %d, work area %s", slot,
                 Narrow(monitors[i].device).c_str(), result ? 1 : 0, ToString(area).c_str()),
          "rcWork is " + ToString(monitors[i].work));
  }
  Note(Format("Zonara_API: GetCurrentDisplayConfig() -> %d", topology() ? 1 : 0));
}

void DemoDimora(const Options& options, const std::vector<DisplayMonitor>& monitors) {
  Library dxva2;
  if (!dxva2.LoadFromSystem(L"dxva2.dll")) return;
  FakeDxva2 fake;
  if (!fake.Resolve(dxva2)) return;
  fake.FakeDdc_Reset();

  Library dimora;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll"))) return;
  decltype(&::init_MCCS) bind = nullptr;
  decltype(&::FreePhysicalMonitor) release = nullptr;
  decltype(&::Vemo_get_Monitor_index) index = nullptr;
  decltype(&::Monitor_GET_Brightness) get_brightness = nullptr;
  decltype(&::Monitor_SET_Brightness) set_brightness = nullptr;
  decltype(&::Monitor_Set_Gamma) set_gamma = nullptr;
  decltype(&::Monitor_Decode_VCP_String) decode = nullptr;
  decltype(&::vemo_query_monitor_model_name) maker_attached = nullptr;
  decltype(&::GetCurrentDisplayConfig) topology = nullptr;
  bool ok = dimora.Resolve(bind, "init_MCCS");
  ok = dimora.Resolve(release, "FreePhysicalMonitor") && ok;
  ok = dimora.Resolve(index, "Vemo_get_Monitor_index") && ok;
  ok = dimora.Resolve(get_brightness, "Monitor_GET_Brightness") && ok;
  ok = dimora.Resolve(set_brightness, "Monitor_SET_Brightness") && ok;
  ok = dimora.Resolve(set_gamma, "Monitor_Set_Gamma") && ok;
  ok = dimora.Resolve(decode, "Monitor_Decode_VCP_String") && ok;
  ok = dimora.Resolve(maker_attached, "vemo_query_monitor_model_name") && ok;
  ok = dimora.Resolve(topology, "GetCurrentDisplayConfig") && ok;
  if (!ok) return;

  Note(Format("Dimora_API: GetCurrentDisplayConfig() -> %d, vemo_query_monitor_model_name() -> %d",
              topology() ? 1 : 0, maker_attached() ? 1 : 0));
  const std::wstring& device = monitors[0].device;
  bool bound = bind(0, device.c_str(), 0, 0);
  if (!Check(bound, Format("Dimora_API: init_MCCS(0, %s, 0, 0) -> 1 on the fake monitor (index %d)",
                           Narrow(device).c_str(), index()))) {
    return;
  }
  uint32_t minimum = 0, current = 0, maximum = 0;
  bool read = get_brightness(&minimum, &current, &maximum);
  bool written = set_brightness(70);
  uint32_t after = 0;
  get_brightness(&minimum, &after, &maximum);
  Check(read && written && after == 70,
        Format("Dimora_API: brightness (%u, %u, %u), set 70 -> %d, reads %u", minimum, current,
               maximum, written ? 1 : 0, after));

  bool overdrive = false, refresh_rate = false;
  bool decoded = decode(&overdrive, &refresh_rate);
  Note(Format("Dimora_API: Monitor_Decode_VCP_String -> %d (overdrive %d, refresh rate %d)",
              decoded ? 1 : 0, overdrive ? 1 : 0, refresh_rate ? 1 : 0));

  // The vendor page protocol as the monitor sees it: selector, pause, data.
  fake.FakeDdc_ClearLog();
  bool gamma = set_gamma(2);
  FakeDdcCall select{}, data{};
  bool two = fake.FakeDdc_LogCount() == 2 && fake.FakeDdc_LogEntry(0, &select) &&
             fake.FakeDdc_LogEntry(1, &data);
  Check(gamma && two && select.code == kGammaSelector && select.value == 1 &&
            data.code == kGammaData && data.value == 2,
        Format("Dimora_API: Monitor_Set_Gamma(2) -> %d; the monitor saw %02X <- %u, then %.1f ms "
               "later %02X <- %u",
               gamma ? 1 : 0, select.code, select.value, data.time_ms - select.time_ms, data.code,
               data.value));

  release();
  Check(fake.FakeDdc_LiveHandleCount() == 0 && fake.FakeDdc_DestroyedCount() == 1,
        "Dimora_API: FreePhysicalMonitor destroys the one physical monitor handle",
        Format("live %d, destroyed %d", fake.FakeDdc_LiveHandleCount(),
               fake.FakeDdc_DestroyedCount()));
}

void RunDemo(const Options& options) {
  std::vector<DisplayMonitor> monitors;
  CheckDisplaySetup(options, monitors);
  for (const DisplayMonitor& m : monitors) {
    Note(Format("platform: %s monitor %s work %s%s", Narrow(m.device).c_str(),
                ToString(m.monitor).c_str(), ToString(m.work).c_str(),
                m.primary ? " primary" : ""));
  }
  if (monitors.empty()) return;
  DemoZonara(options, monitors);
  DemoDimora(options, monitors);
}

const GroupRegistration kDemo("demo", "both DLLs' answers on this desktop and the fake monitor",
                              RunDemo);

}  // namespace
}  // namespace wine_host
