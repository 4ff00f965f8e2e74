// The host's registration of the displays (see display_tracking.h).
#include "display_tracking.h"

#include <vector>

#include "host_state.h"
#include "log.h"
#include "overlay.h"
#include "zonara_api.h"

namespace zonara_host {
namespace {

BOOL CALLBACK CollectDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<Display>*>(context)->push_back(
        Display{info.szDevice, info.rcWork});
  }
  return TRUE;
}

}  // namespace

void RegisterDisplays() {
  g_host.displays.clear();
  EnumDisplayMonitors(nullptr, nullptr, CollectDisplay, reinterpret_cast<LPARAM>(&g_host.displays));
  if (g_host.displays.size() > kSlotCount) g_host.displays.resize(kSlotCount);
  for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
    init_Zonara(static_cast<int32_t>(slot), g_host.displays[slot].name.c_str());
  }
  SyncOverlays();
}

void DisplaysChanged(const std::wstring& note) {
  RegisterDisplays();
  Note(note);
}

RECT WorkArea(int slot) {
  return RECT{vemo_get_WorkingArea_Left(slot), vemo_get_WorkingArea_Top(slot),
              vemo_get_WorkingArea_Right(slot), vemo_get_WorkingArea_Bottom(slot)};
}

int SlotOfWindow(HWND window) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return -1;
  for (size_t slot = 0; slot < g_host.displays.size(); ++slot) {
    if (g_host.displays[slot].name == info.szDevice) return static_cast<int>(slot);
  }
  return -1;
}

}  // namespace zonara_host
