// Group "zone_memory" (three displays): display ids and the zone memory of Zonara_API on real
// windows of a second process (placement_child.exe). The windows are put into the four zones of
// the third display, the display is switched off with xrandr and on again, and the restore puts
// each window back on its zone's rectangle. The ids are read before, while the display is off and
// after, and compared with what Wine's display configuration gives for each target.
//
// Wine does not move windows off a display that is switched off (Windows does): the check moves
// them onto the first display itself, as Windows would, before the display returns.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "display_setups.h"
#include "library.h"
#include "support/handshake_child.h"
#include "support/xrandr_request.h"
#include "zonara_api.h"

namespace wine_host {
namespace {

constexpr wchar_t kChildFile[] = L"placement_child.exe";
constexpr wchar_t kChildClass[] = L"placement_child_window";  // as in placement_child.cpp
constexpr DWORD kChildReadyMs = 15000;
constexpr DWORD kChildExitMs = 5000;
constexpr DWORD kXrandrMs = 20000;         // run_wine.sh polls every 50 ms, xrandr bounded at 10 s
constexpr DWORD kDisplayChangeMs = 10000;  // Wine's view of the displays after an xrandr change
constexpr DWORD kPollMs = 20;
constexpr DWORD kSettleMs = 500;  // displays and their ids unchanged this long count as settled
constexpr int32_t kQuadrants = 8;
constexpr int32_t kThirdSlot = 2;

struct Api {
  decltype(&::init_Zonara) init = nullptr;
  decltype(&::vemo_set_zonara) set_template = nullptr;
  decltype(&::Zonara_GetZoneRect) zone_rect = nullptr;
  decltype(&::Zonara_MoveWindowToZone) move_to_zone = nullptr;
  decltype(&::Zonara_GetDisplayId) display_id = nullptr;
  decltype(&::Zonara_GetWindowZone) window_zone = nullptr;
  decltype(&::Zonara_ForgetWindow) forget = nullptr;
  decltype(&::Zonara_RestoreWindows) restore = nullptr;

  bool Resolve(const Library& z) {
    bool ok = z.Resolve(init, "init_Zonara");
    ok = z.Resolve(set_template, "vemo_set_zonara") && ok;
    ok = z.Resolve(zone_rect, "Zonara_GetZoneRect") && ok;
    ok = z.Resolve(move_to_zone, "Zonara_MoveWindowToZone") && ok;
    ok = z.Resolve(display_id, "Zonara_GetDisplayId") && ok;
    ok = z.Resolve(window_zone, "Zonara_GetWindowZone") && ok;
    ok = z.Resolve(forget, "Zonara_ForgetWindow") && ok;
    return z.Resolve(restore, "Zonara_RestoreWindows") && ok;
  }

  std::wstring Id(const std::wstring& device) const {
    wchar_t buffer[128] = {};
    const int32_t length = display_id(device.c_str(), buffer, 128);
    return length > 0 ? std::wstring(buffer, static_cast<size_t>(length)) : std::wstring();
  }

  RECT Zone(int32_t slot, int32_t zone) const {
    ZonaraRect r{};
    zone_rect(slot, zone, &r);
    return {r.left, r.top, r.right, r.bottom};
  }
};

RECT RectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

// Polls `done` every kPollMs, handling this thread's messages, until it holds or `timeout_ms`.
template <class Done>
bool PollUntil(DWORD timeout_ms, Done done) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (done()) return true;
    if (GetTickCount() - start >= timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
  }
}

// The displays the platform reports, as device names in enumeration order.
std::vector<std::wstring> Devices() {
  std::vector<std::wstring> names;
  for (const DisplayMonitor& m : EnumerateMonitors()) names.push_back(m.device);
  return names;
}

// Every display with its id, "DEVICE=ID ...", or empty while some display has none.
std::wstring NamedDisplays(const Api& api) {
  std::wstring text;
  for (const std::wstring& device : Devices()) {
    const std::wstring id = api.Id(device);
    if (id.empty()) return {};
    text += device + L"=" + id + L" ";
  }
  return text;
}

// Waits until the platform reports `count` displays, each with its id, unchanged for kSettleMs,
// and `ready` holds. Right after an xrandr change Wine's display configuration flickers: for
// about 150 ms, some 100 to 200 ms after the change, one display or another has no id (its target
// is missing from the configuration), so one good reading is not enough. Notes how long it took.
template <class Ready>
bool WaitForDisplays(const Api& api, size_t count, Ready ready, const std::string& what) {
  const DWORD start = GetTickCount();
  std::wstring stable;
  DWORD since = 0;
  const bool ok = PollUntil(kDisplayChangeMs, [&] {
    const std::wstring now = Devices().size() == count ? NamedDisplays(api) : std::wstring();
    if (now.empty() || now != stable) {
      stable = now;
      since = GetTickCount();
      return false;
    }
    return GetTickCount() - since >= kSettleMs && ready();
  });
  if (ok) Note(Format("%s: settled after %lu ms", what.c_str(), GetTickCount() - start));
  return Check(ok, what, Format("%zu displays: %s", Devices().size(), Narrow(stable).c_str()));
}

// The device name of the attached display whose id is `id`, or empty.
std::wstring DeviceWithId(const Api& api, const std::wstring& id) {
  for (const std::wstring& device : Devices())
    if (api.Id(device) == id) return device;
  return {};
}

// What Wine's display configuration gives for each target: EDID maker, product code, connector
// instance and device path, by the source's device name.
struct TargetName {
  std::wstring device;
  unsigned maker = 0, product = 0, connector = 0;
  std::wstring path;
};

std::vector<TargetName> TargetNames() {
  std::vector<TargetName> out;
  UINT32 paths = 0, modes = 0;
  if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &paths, &modes) != ERROR_SUCCESS)
    return out;
  std::vector<DISPLAYCONFIG_PATH_INFO> path_info(paths);
  std::vector<DISPLAYCONFIG_MODE_INFO> mode_info(modes);
  if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &paths, path_info.data(), &modes, mode_info.data(),
                         nullptr) != ERROR_SUCCESS)
    return out;
  for (UINT32 i = 0; i < paths; ++i) {
    DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
    source.header = {DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME, sizeof(source),
                     path_info[i].sourceInfo.adapterId, path_info[i].sourceInfo.id};
    DISPLAYCONFIG_TARGET_DEVICE_NAME target{};
    target.header = {DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME, sizeof(target),
                     path_info[i].targetInfo.adapterId, path_info[i].targetInfo.id};
    if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS ||
        DisplayConfigGetDeviceInfo(&target.header) != ERROR_SUCCESS)
      continue;
    out.push_back({source.viewGdiDeviceName, target.edidManufactureId, target.edidProductCodeId,
                   target.connectorInstance, target.monitorDevicePath});
  }
  return out;
}

bool Xrandr(const std::vector<std::wstring>& args) {
  std::string what = "xrandr";
  for (const std::wstring& a : args) what.append(" ").append(Narrow(a));
  std::string failure;
  return Check(wintools::RequestXrandr(args, kXrandrMs, &failure), what, failure);
}

class Child {
 public:
  // Starts the child with its four windows and finds them.
  bool Start(const Options& options) {
    wintools::HandshakeChild::Launch launch;
    launch.prefix = L"zonemem";
    launch.before = {L"zones"};
    launch.tag = true;
    if (!child_.Start(JoinPath(options.exe_dir, kChildFile), launch))
      return Check(false, "start placement_child.exe zones", Format("error %lu", child_.error()));
    if (!child_.WaitReady(kChildReadyMs))
      return Check(false, "start placement_child.exe zones", "its windows did not come up");
    for (int zone = 1; zone <= 4; ++zone) {
      const std::wstring title = L"placement zone" + std::to_wstring(zone) + L" " + child_.tag();
      HWND w = FindWindowW(kChildClass, title.c_str());
      if (w == nullptr) return Check(false, "find " + Narrow(title), "FindWindowW found none");
      windows.push_back(w);
    }
    return true;
  }

  std::vector<HWND> windows;  // the window of zone 1 first

 private:
  wintools::HandshakeChild child_{kChildExitMs};  // ready, stop
};

// Every window of the child stands on its zone of the slot, and the memory says so.
void CheckInZones(const Api& api, const Child& child, int32_t slot, const std::string& when) {
  for (int32_t zone = 1; zone <= 4; ++zone) {
    HWND w = child.windows[zone - 1];
    const RECT want = api.Zone(slot, zone);
    Check(SameRect(RectOf(w), want),
          Format("%s: the window of zone %d is on it", when.c_str(), zone),
          "at " + ToString(RectOf(w)) + ", the zone is " + ToString(want));
    int32_t held_slot = -1, held_zone = -1;
    const int32_t held = api.window_zone(w, &held_slot, &held_zone);
    Check(held == 1 && held_slot == slot && held_zone == zone,
          Format("%s: Zonara_GetWindowZone of zone %d's window", when.c_str(), zone),
          Format("result %d, slot %d, zone %d", held, held_slot, held_zone));
  }
}

void RunZoneMemory(const Options& options) {
  std::vector<DisplayMonitor> monitors;
  if (!CheckDisplaySetup(options, monitors) || monitors.size() != 3) {
    Check(false, "three displays for the zone memory checks", "run it in the dummy3 setup");
    return;
  }
  Library zonara;
  if (!zonara.Load(JoinPath(options.dll_dir, L"Zonara_API.dll"))) return;
  Api api;
  if (!api.Resolve(zonara)) return;

  // ---- the ids before ----
  const std::vector<TargetName> targets = TargetNames();
  for (const TargetName& t : targets) {
    Note(Format("Wine's target of %s: EDID maker 0x%04x, product 0x%04x, connector %u, path %s",
                Narrow(t.device).c_str(), t.maker, t.product, t.connector, Narrow(t.path).c_str()));
  }
  std::vector<std::wstring> ids;
  for (const DisplayMonitor& m : monitors) {
    ids.push_back(api.Id(m.device));
    bool from_path = false;
    for (const TargetName& t : targets) from_path |= t.device == m.device && t.path == ids.back();
    Check(!ids.back().empty() && from_path,
          "the id of " + Narrow(m.device) + " is its target's monitor device path",
          "id '" + Narrow(ids.back()) + "'");
  }
  Check(ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2], "three displays, three ids");
  const std::wstring third_id = ids[2];
  const std::wstring third_before = monitors[2].device;

  for (int32_t slot = 0; slot < 3; ++slot) {
    CheckEq(api.init(slot, monitors[slot].device.c_str()), 1,
            Format("init_Zonara(%d, %s)", slot, Narrow(monitors[slot].device).c_str()));
    api.set_template(slot, kQuadrants);
  }

  // ---- the child's windows into the third display's zones ----
  Child child;
  if (!child.Start(options)) return;
  for (int32_t zone = 1; zone <= 4; ++zone) {
    CheckEq(api.move_to_zone(child.windows[zone - 1], kThirdSlot, zone), 1,
            Format("Zonara_MoveWindowToZone(window %d, slot 2, zone %d)", zone, zone));
  }
  CheckInZones(api, child, kThirdSlot, "placed");
  CheckEq(api.restore(), 0, "Zonara_RestoreWindows with every window in place moves nothing");

  // ---- the third display switched off ----
  if (!Xrandr({L"--output", L"DUMMY2", L"--off"})) return;
  if (!WaitForDisplays(
          api, 2, [&] { return DeviceWithId(api, third_id).empty(); },
          "DUMMY2 off: two displays, none with the third's id"))
    return;
  CheckEq(api.display_id(third_before.c_str(), nullptr, 0), 0,
          "Zonara_GetDisplayId of " + Narrow(third_before) + " while it is off: 0");
  Check(api.Id(monitors[0].device) == ids[0] && api.Id(monitors[1].device) == ids[1],
        "the other two displays keep their ids",
        "now " + Narrow(api.Id(monitors[0].device)) + " and " + Narrow(api.Id(monitors[1].device)));
  const RECT first = monitors[0].work;
  bool still_there = true;
  for (int32_t zone = 1; zone <= 4; ++zone)
    still_there &= SameRect(RectOf(child.windows[zone - 1]), api.Zone(kThirdSlot, zone));
  Note(still_there ? "Wine left the windows where they were on the display switched off"
                   : "Wine moved the windows off the display switched off");
  // What Windows does when a display goes away: its windows go onto a display that remains.
  for (int32_t i = 0; i < 4; ++i) {
    SetWindowPos(child.windows[i], nullptr, first.left + 40 + 30 * i, first.top + 40 + 30 * i, 640,
                 480, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CheckEq(api.restore(), 0, "Zonara_RestoreWindows while the display is off moves nothing");
  int32_t slot = -1, zone = -1;
  Check(api.window_zone(child.windows[0], &slot, &zone) == 1 && slot == kThirdSlot && zone == 1,
        "a window moved off by the system stays remembered");

  // ---- back on ----
  // Back on the other side of the desk, so that its zones lie elsewhere than before.
  if (!Xrandr({L"--output", L"DUMMY2", L"--mode", L"1920x1080", L"--left-of", L"DUMMY0"})) return;
  // The display configuration can lag behind the monitor list for a moment: wait for the id.
  std::wstring third_after;
  if (!WaitForDisplays(
          api, 3,
          [&] {
            third_after = DeviceWithId(api, third_id);
            return !third_after.empty();
          },
          "DUMMY2 on: the display with the third's id is back"))
    return;
  Note("the third display came back as " + Narrow(third_after) + " (it was " +
       Narrow(third_before) + "), at " + ToString(EnumerateMonitors().back().monitor));
  CheckEq(api.init(kThirdSlot, third_after.c_str()), 1, "init_Zonara(2, the returned display)");
  CheckEq(api.restore(), 4, "Zonara_RestoreWindows puts the four windows back");
  CheckInZones(api, child, kThirdSlot, "restored");
  CheckEq(api.restore(), 0, "a second Zonara_RestoreWindows moves nothing");
  CheckEq(api.forget(child.windows[3]), 1, "Zonara_ForgetWindow of a held window");
  CheckEq(api.forget(child.windows[3]), 0, "Zonara_ForgetWindow again");
}

const GroupRegistration kZoneMemory(
    "zone_memory", "display ids and the zone memory across a display switched off and on",
    RunZoneMemory);

}  // namespace
}  // namespace wine_host
