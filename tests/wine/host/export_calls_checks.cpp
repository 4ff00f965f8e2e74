// Group "export_calls": every setting export of Dimora_API through the fake monitor, each read
// and written where the fake keeps its value (setting_rows.h, generated from the description),
// and the exports no other group calls: the customised layout's template, shift and free
// rectangles, the Windows 10 flag, the app list's removal and print.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "dimora_session.h"
#include "display_setups.h"
#include "library.h"
#include "setting_rows.h"
#include "zonara_api.h"

namespace wine_host {
namespace {

using Set1 = bool(__cdecl*)(uint32_t);
using Set0 = bool(__cdecl*)();
using Get2 = bool(__cdecl*)(uint32_t*, uint32_t*);
using Get3 = bool(__cdecl*)(uint32_t*, uint32_t*, uint32_t*);

constexpr int kPhysical = 0;  // the one physical monitor of DISPLAY1 after a reset
constexpr uint32_t kPowerOn = 1;

// Puts a value where the fake keeps the setting: its register, or its page item (for the
// serial-number item also its first chunk, which a read of that item returns).
void Plant(const FakeDxva2& f, const SettingRow& row, uint32_t current, uint32_t maximum) {
  if (!row.paged) {
    f.FakeDdc_SetRegister(kPhysical, row.code, current, maximum);
    return;
  }
  f.FakeDdc_SetPageItem(kPhysical, row.selector, row.item, current, maximum);
  f.FakeDdc_SetSerialChunk(kPhysical, 0, current, maximum);
}

uint32_t Held(const FakeDxva2& f, const SettingRow& row) {
  uint32_t current = 0, maximum = 0;
  if (row.paged)
    f.FakeDdc_GetPageItem(kPhysical, row.selector, row.item, &current, &maximum);
  else
    f.FakeDdc_GetRegister(kPhysical, row.code, &current, &maximum);
  return current;
}

void CheckSetter(const Library& dimora, const FakeDxva2& f, const SettingRow& row, uint32_t value) {
  // A power-mode value other than on would switch the fake monitor off for the rest.
  if (!row.fixed && row.code == 0xD6 && !row.paged) value = kPowerOn;
  bool ok = false;
  if (row.fixed) {
    Set0 set = nullptr;
    if (!dimora.Resolve(set, row.set_name)) return;
    ok = set();
    value = row.value;
  } else {
    Set1 set = nullptr;
    if (!dimora.Resolve(set, row.set_name)) return;
    ok = set(value);
  }
  const uint32_t held = Held(f, row);
  Check(ok && held == value,
        Format("%s writes %u to its setting %s", row.set_name, value, row.name),
        Format("result %d, the monitor holds %u", ok, held));
}

void CheckGetter(const Library& dimora, const FakeDxva2& f, const SettingRow& row, uint32_t value) {
  Plant(f, row, value, value + 50);
  uint32_t minimum = 7, current = 7, maximum = 7;
  bool ok = false;
  if (row.high_level) {
    Get3 get = nullptr;
    if (!dimora.Resolve(get, row.get_name)) return;
    ok = get(&minimum, &current, &maximum);
  } else {
    Get2 get = nullptr;
    if (!dimora.Resolve(get, row.get_name)) return;
    ok = get(&current, &maximum);
  }
  Check(ok && current == value && maximum == value + 50,
        Format("%s reads (%u, %u) of its setting %s", row.get_name, value, value + 50, row.name),
        Format("result %d -> (%u, %u)", ok, current, maximum));
}

void CheckSettings(const Options& options) {
  Library dxva2;
  FakeDxva2 f;
  if (!LoadFakeDxva2(dxva2, f)) return;
  f.FakeDdc_Reset();
  Library dimora;
  DimoraExports d;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll")) || !d.Resolve(dimora)) return;
  if (!Check(d.init_MCCS(0, kFirstDisplay, 0, 0), "init_MCCS binds the fake monitor of DISPLAY1"))
    return;
  // Every page item listed, so that no getter is held back by its gate.
  f.FakeDdc_SetCapabilities("(prot(monitor)vcp(10 12 16 18 1A 62 8A D6 E0(00 01 02 04 05) E2))");
  Check(d.Monitor_Get_VCP_Support_List(), "the capabilities list every page item");
  uint32_t value = 20;
  for (const SettingRow& row : kSettingRows) {
    ++value;
    if (row.set_name != nullptr) CheckSetter(dimora, f, row, value);
    if (row.get_name != nullptr) CheckGetter(dimora, f, row, value);
  }
  d.FreePhysicalMonitor();
}

void CheckAppList(const Options& options) {
  Library dxva2;
  FakeDxva2 f;
  if (!LoadFakeDxva2(dxva2, f)) return;
  Library dimora;
  DimoraExports d;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll")) || !d.Resolve(dimora)) return;
  using Delete = bool(__cdecl*)(const wchar_t*);
  using Print = void(__cdecl*)();
  Delete remove = nullptr;
  Print print = nullptr;
  if (!dimora.Resolve(remove, "vemo_delete_AppfromList") ||
      !dimora.Resolve(print, "print_App_list"))
    return;
  d.init_AppSync();
  d.vemo_set_app_string(L"alpha.exe", 3, 0);
  const bool other_case = remove(L"ALPHA.EXE");
  const bool removed = remove(L"alpha.exe");
  const bool again = remove(L"alpha.exe");
  Check(!other_case && removed && !again,
        "vemo_delete_AppfromList removes the row of exactly its name, once",
        Format("other case %d, exact %d, again %d", other_case, removed, again));
  f.FakeDdc_ClearLog();
  print();
  Check(f.FakeDdc_LogCount() == 0, "print_App_list does nothing",
        Format("%d monitor calls", f.FakeDdc_LogCount()));
}

void CheckCustomLayout(const Options& options) {
  Library zonara;
  if (!zonara.Load(JoinPath(options.dll_dir, L"Zonara_API.dll"))) return;
  decltype(&::init_Zonara) init = nullptr;
  decltype(&::vemo_set_zonara) set_template = nullptr;
  decltype(&::vemo_set_zonara_forCustomize) set_custom = nullptr;
  decltype(&::vemo_set_Customize_shift_2) set_shift_2 = nullptr;
  decltype(&::vemo_set_CustomizeTemplate) set_rectangle = nullptr;
  decltype(&::vemo_detect_if_Win10) detect_win10 = nullptr;
  decltype(&::vemo_get_zonara_template) get_template = nullptr;
  decltype(&::Zonara_GetZoneRect) zone_rect = nullptr;
  bool ok = zonara.Resolve(init, "init_Zonara");
  ok = zonara.Resolve(set_template, "vemo_set_zonara") && ok;
  ok = zonara.Resolve(set_custom, "vemo_set_zonara_forCustomize") && ok;
  ok = zonara.Resolve(set_shift_2, "vemo_set_Customize_shift_2") && ok;
  ok = zonara.Resolve(set_rectangle, "vemo_set_CustomizeTemplate") && ok;
  ok = zonara.Resolve(detect_win10, "vemo_detect_if_Win10") && ok;
  ok = zonara.Resolve(get_template, "vemo_get_zonara_template") && ok;
  ok = zonara.Resolve(zone_rect, "Zonara_GetZoneRect") && ok;
  if (!ok || !Check(init(0, kFirstDisplay) == 1, "init_Zonara registers DISPLAY1 under slot 0"))
    return;

  // The customised layout's template, used once the slot switches to it (14).
  set_custom(0, 5);
  set_template(0, 14);
  CheckEq(get_template(0), 5, "vemo_set_zonara_forCustomize(0, 5), then 14: template 5");

  // Template 3's second split moves with shift 2: zone 3 starts 40 pixels further right.
  set_shift_2(0, 3, 0);
  set_template(0, 14);
  ZonaraRect plain{}, shifted{};
  const bool got_plain = zone_rect(0, 3, &plain) == 1;
  set_shift_2(0, 3, 40);
  const bool got_shifted = zone_rect(0, 3, &shifted) == 1;
  Check(got_plain && got_shifted && get_template(0) == 3 && shifted.left == plain.left + 40 &&
            shifted.right == plain.right,
        "vemo_set_Customize_shift_2(0, 3, 40) moves template 3's second split 40 pixels right",
        Format("zone 3 from %ld..%ld to %ld..%ld", static_cast<long>(plain.left),
               static_cast<long>(plain.right), static_cast<long>(shifted.left),
               static_cast<long>(shifted.right)));

  // A free rectangle: zone 1 of template 14 is x, y, x + width, y + height.
  set_rectangle(0, 14, 0, 100, 200, 300, 400);
  ZonaraRect free{};
  const bool got_free = zone_rect(0, 1, &free) == 1;
  Check(got_free && get_template(0) == 14 && free.left == 100 && free.top == 200 &&
            free.right == 400 && free.bottom == 600,
        "vemo_set_CustomizeTemplate(0, 14, 0, 100, 200, 300, 400): zone 1 is 100,200 to 400,600",
        Format("result %d, template %d, zone 1 %ld,%ld %ld,%ld", got_free, get_template(0),
               static_cast<long>(free.left), static_cast<long>(free.top),
               static_cast<long>(free.right), static_cast<long>(free.bottom)));

  detect_win10(0);
  ZonaraRect after{};
  zone_rect(0, 1, &after);
  Check(get_template(0) == 14 && after.left == free.left && after.bottom == free.bottom,
        "vemo_detect_if_Win10 changes nothing");
}

void RunExportCalls(const Options& options) {
  CheckSettings(options);
  CheckAppList(options);
  CheckCustomLayout(options);
}

const GroupRegistration kExportCalls("export_calls",
                                     "every setting export through the fake monitor, and the "
                                     "exports no other group calls",
                                     RunExportCalls);

}  // namespace
}  // namespace wine_host
