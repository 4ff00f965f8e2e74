// Group "monitor": Dimora_API.dll binds the physical monitor behind the device name Wine reports,
// reads and writes a setting of each kind through the fake dxva2, keeps the 50 ms select delay of
// a paged setting on the real clock, reads a serial number run, and releases every handle once.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "display_setups.h"
#include "fake_dxva2_api.h"
#include "library.h"

namespace wine_host {
namespace {

using InitFn = bool(__cdecl*)(int32_t index, const wchar_t* device, int32_t select_flag,
                              int32_t physical_index);
using VoidFn = void(__cdecl*)(void);
using IndexFn = int32_t(__cdecl*)(void);
using SetFn = bool(__cdecl*)(uint32_t value);
using GetRangeFn = bool(__cdecl*)(uint32_t* minimum, uint32_t* current, uint32_t* maximum);
using GetPairFn = bool(__cdecl*)(uint32_t* current, uint32_t* maximum);
using SetCodeFn = bool(__cdecl*)(uint32_t code, uint32_t value);
using GetCodeFn = bool(__cdecl*)(uint32_t code, uint32_t* current, uint32_t* maximum);
using SerialFn = int32_t(__cdecl*)(uint32_t* current, uint32_t* maximum, int32_t chunk,
                                   uint32_t delay_ms);

constexpr int kPhysical = 2;
constexpr int kPrimary = 1;  // the host selects the second physical monitor
constexpr uint32_t kBrightnessCode = 0x10;
constexpr uint32_t kVolumeCode = 0x62;
constexpr uint32_t kSelector2 = 0xE7, kData2 = 0xE8;
constexpr uint32_t kSelector1 = 0xE0, kData1 = 0xE1;
constexpr uint32_t kGammaItem = 1, kSerialItem = 3;
constexpr double kSelectDelayMs = 50.0;

struct Dimora {
  InitFn init = nullptr;
  VoidFn release = nullptr;
  IndexFn index = nullptr;
  SetFn set_brightness = nullptr;
  GetRangeFn get_brightness = nullptr;
  SetFn set_volume = nullptr;
  GetPairFn get_volume = nullptr;
  SetFn set_gamma = nullptr;
  GetPairFn get_gamma = nullptr;
  SetCodeFn set_code = nullptr;
  GetCodeFn get_code = nullptr;
  GetCodeFn get_code_bcb = nullptr;
  SerialFn serial = nullptr;

  bool Resolve(const Library& dll) {
    bool ok = dll.Resolve(init, "init_MCCS");
    ok = dll.Resolve(release, "FreePhysicalMonitor") && ok;
    ok = dll.Resolve(index, "Vemo_get_Monitor_index") && ok;
    ok = dll.Resolve(set_brightness, "Monitor_SET_Brightness") && ok;
    ok = dll.Resolve(get_brightness, "Monitor_GET_Brightness") && ok;
    ok = dll.Resolve(set_volume, "Monitor_SET_SPK_Volume") && ok;
    ok = dll.Resolve(get_volume, "Monitor_GET_SPK_Volume") && ok;
    ok = dll.Resolve(set_gamma, "Monitor_Set_Gamma") && ok;
    ok = dll.Resolve(get_gamma, "Monitor_GET_Gamma") && ok;
    ok = dll.Resolve(set_code, "Monitor_SET_VCP_code") && ok;
    ok = dll.Resolve(get_code, "Monitor_Get_VCP_code") && ok;
    ok = dll.Resolve(get_code_bcb, "Monitor_Get_VCP_code_BCB") && ok;
    ok = dll.Resolve(serial, "Monitor_Get_SN") && ok;
    return ok;
  }
};

std::vector<FakeDdcCall> LogOf(FakeDxva2& f) {
  std::vector<FakeDdcCall> calls(static_cast<size_t>(f.FakeDdc_LogCount()));
  for (size_t i = 0; i < calls.size(); ++i) f.FakeDdc_LogEntry(static_cast<int>(i), &calls[i]);
  return calls;
}

std::string Describe(const std::vector<FakeDdcCall>& calls) {
  std::string text;
  for (const FakeDdcCall& c : calls) {
    text += Format("%s[%s m%d code %02x value %u ok %d @%.1f]", text.empty() ? "" : " ", c.op,
                   c.monitor, c.code, c.value, c.ok, c.time_ms);
  }
  return text.empty() ? "no calls" : text;
}

bool Is(const FakeDdcCall& c, const char* op, uint32_t code, uint32_t value) {
  return std::strcmp(c.op, op) == 0 && c.monitor == kPrimary && c.code == code &&
         c.value == value && c.ok;
}

void CheckBinding(FakeDxva2& f, Dimora& d, const DisplayMonitor& display) {
  f.FakeDdc_ClearLog();
  Check(!d.init(1, L"\\\\.\\NOWHERE", 0, 0) && d.index() == 1 && f.FakeDdc_LiveHandleCount() == 0,
        "init_MCCS with a name no display has returns 0 and opens no handle",
        Format("index %d, live handles %d", d.index(), f.FakeDdc_LiveHandleCount()));

  f.FakeDdc_ClearLog();
  const bool bound = d.init(2, display.device.c_str(), 1, kPrimary);
  const std::vector<FakeDdcCall> log = LogOf(f);
  Check(bound && d.index() == 2 && f.FakeDdc_LiveHandleCount() == kPhysical && log.size() == 2 &&
            std::strcmp(log[0].op, "GetNumberOfPhysicalMonitorsFromHMONITOR") == 0 &&
            log[0].display == display.handle &&
            std::strcmp(log[1].op, "GetPhysicalMonitorsFromHMONITOR") == 0 &&
            log[1].code == static_cast<uint32_t>(kPhysical),
        "init_MCCS(2, \"" + Narrow(display.device) +
            "\", select 1, index 1) binds the display's two physical monitors",
        Format("result %d, index %d, live %d; ", bound, d.index(), f.FakeDdc_LiveHandleCount()) +
            Describe(log));
}

void CheckSettings(FakeDxva2& f, Dimora& d) {
  // High-level: brightness on the selected physical monitor only.
  f.FakeDdc_ClearLog();
  const bool set = d.set_brightness(70);
  uint32_t minimum = 9, current = 9, maximum = 9;
  const bool got = d.get_brightness(&minimum, &current, &maximum);
  uint32_t on_primary = 0, on_other = 0;
  f.FakeDdc_GetRegister(kPrimary, kBrightnessCode, &on_primary, nullptr);
  f.FakeDdc_GetRegister(0, kBrightnessCode, &on_other, nullptr);
  Check(set && got && minimum == 0 && current == 70 && maximum == 100 && on_primary == 70 &&
            on_other == 50,
        "Monitor_SET_Brightness(70) then Monitor_GET_Brightness gives (0, 70, 100) on physical "
        "monitor 1",
        Format("set %d get %d -> (%u, %u, %u); monitor 1 holds %u, monitor 0 %u; ", set, got,
               minimum, current, maximum, on_primary, on_other) +
            Describe(LogOf(f)));

  // Single code: speaker volume, code 0x62.
  f.FakeDdc_ClearLog();
  const bool set_volume = d.set_volume(33);
  current = maximum = 0;
  const bool got_volume = d.get_volume(&current, &maximum);
  std::vector<FakeDdcCall> log = LogOf(f);
  Check(set_volume && got_volume && current == 33 && maximum == 100 && log.size() == 2 &&
            Is(log[0], "SetVCPFeature", kVolumeCode, 33) &&
            Is(log[1], "GetVCPFeatureAndVCPFeatureReply", kVolumeCode, 33),
        "Monitor_SET_SPK_Volume(33) writes code 0x62; Monitor_GET_SPK_Volume reads (33, 100)",
        Format("set %d get %d -> (%u, %u); ", set_volume, got_volume, current, maximum) +
            Describe(log));

  // Paged: gamma, item 1 of selector 0xE7, data 0xE8, with the select delay between.
  f.FakeDdc_ClearLog();
  const bool set_gamma = d.set_gamma(7);
  log = LogOf(f);
  uint32_t item = 0;
  f.FakeDdc_GetPageItem(kPrimary, kSelector2, kGammaItem, &item, nullptr);
  const bool two = log.size() == 2;
  Check(set_gamma && two && Is(log[0], "SetVCPFeature", kSelector2, kGammaItem) &&
            Is(log[1], "SetVCPFeature", kData2, 7) && item == 7,
        "Monitor_Set_Gamma(7) sends 0xE7 <- 1, then 0xE8 <- 7",
        Format("result %d, item 1 holds %u; ", set_gamma, item) + Describe(log));
  const double delay = two ? log[1].time_ms - log[0].time_ms : 0.0;
  Check(two && delay >= kSelectDelayMs, "the select delay between the two writes is at least 50 ms",
        Format("%.2f ms", delay));
  Note(Format("select delay measured between selector and data write: %.2f ms", delay));

  f.FakeDdc_SetPageItem(kPrimary, kSelector2, kGammaItem, 5, 12);
  f.FakeDdc_ClearLog();
  current = maximum = 0;
  const bool got_gamma = d.get_gamma(&current, &maximum);
  log = LogOf(f);
  Check(got_gamma && current == 5 && maximum == 12 && log.size() == 2 &&
            Is(log[0], "SetVCPFeature", kSelector2, kGammaItem) &&
            Is(log[1], "GetVCPFeatureAndVCPFeatureReply", kData2, 5) &&
            log[1].time_ms - log[0].time_ms >= kSelectDelayMs,
        "Monitor_GET_Gamma selects item 1, waits, and reads (5, 12) from 0xE8",
        Format("result %d -> (%u, %u); ", got_gamma, current, maximum) + Describe(log));

  // A failed data read: result 0 and the values of the previous read.
  f.FakeDdc_FailNextCode("GetVCPFeatureAndVCPFeatureReply", static_cast<int>(kData2), 1);
  current = maximum = 0;
  const bool failed = d.get_gamma(&current, &maximum);
  Check(!failed && current == 5 && maximum == 12,
        "a failed 0xE8 read gives 0 and the values of the previous read",
        Format("result %d -> (%u, %u)", failed, current, maximum));

  // Pass-through: any code, both names of the getter are one function.
  f.FakeDdc_ClearLog();
  const bool set_code = d.set_code(0xDC, 4);
  uint32_t c1 = 0, m1 = 0, c2 = 0, m2 = 0;
  const bool got1 = d.get_code(0xDC, &c1, &m1);
  const bool got2 = d.get_code_bcb(0xDC, &c2, &m2);
  Check(set_code && got1 && got2 && c1 == 4 && m1 == 100 && c2 == 4 && m2 == 100 &&
            reinterpret_cast<void*>(d.get_code) == reinterpret_cast<void*>(d.get_code_bcb),
        "Monitor_SET_VCP_code(0xDC, 4); Monitor_Get_VCP_code and its _BCB name read (4, 100)",
        Format("set %d, get %d (%u, %u), bcb %d (%u, %u); ", set_code, got1, c1, m1, got2, c2, m2) +
            Describe(LogOf(f)));
}

void CheckSerialNumber(FakeDxva2& f, Dimora& d) {
  for (int n = 0; n <= 5; ++n) {
    f.FakeDdc_SetSerialChunk(kPrimary, n, 0x100 + static_cast<uint32_t>(n),
                             0x200 + static_cast<uint32_t>(n));
  }
  f.FakeDdc_ClearLog();
  bool values_ok = true;
  std::string values;
  for (int n = 0; n <= 5; ++n) {
    uint32_t current = 0, maximum = 0;
    const int32_t result = d.serial(&current, &maximum, n, 10);
    values_ok = values_ok && result == 1 && current == 0x100u + n && maximum == 0x200u + n;
    values += Format(" %d:(%x,%x)", result, current, maximum);
  }
  std::vector<FakeDdcCall> log = LogOf(f);
  // Expected: 0xE0 <- 3, then per chunk 0xE1 <- n and a read of 0xE1.
  bool traffic_ok = log.size() == 1 + 2 * 6 && Is(log[0], "SetVCPFeature", kSelector1, kSerialItem);
  for (int n = 0; traffic_ok && n <= 5; ++n) {
    const FakeDdcCall& write = log[1 + 2 * n];
    const FakeDdcCall& read = log[2 + 2 * n];
    traffic_ok = Is(write, "SetVCPFeature", kData1, static_cast<uint32_t>(n)) &&
                 std::strcmp(read.op, "GetVCPFeatureAndVCPFeatureReply") == 0 &&
                 read.code == kData1 && read.value == 0x100u + n &&
                 read.time_ms - write.time_ms >= 10.0;
  }
  Check(values_ok, "Monitor_Get_SN reads chunks 0 to 5 with the host's delay", values);
  Check(traffic_ok, "a serial-number run selects item 3 once, then writes and reads each chunk",
        Describe(log));

  f.FakeDdc_ClearLog();
  uint32_t current = 0, maximum = 0;
  const int32_t again = d.serial(&current, &maximum, 0, 0);
  log = LogOf(f);
  Check(again == 1 && !log.empty() && Is(log[0], "SetVCPFeature", kSelector1, kSerialItem),
        "after chunk 5 the next run selects item 3 again", Describe(log));
  // Finish the run so the library is armed again for whoever comes next.
  d.serial(&current, &maximum, 5, 0);
}

void CheckRelease(FakeDxva2& f, Dimora& d) {
  d.release();
  const int destroyed = f.FakeDdc_DestroyedCount();
  const int live = f.FakeDdc_LiveHandleCount();
  d.release();
  f.FakeDdc_ClearLog();
  const bool after = d.set_brightness(10);
  Check(destroyed == kPhysical && live == 0 && f.FakeDdc_DestroyedCount() == kPhysical &&
            f.FakeDdc_BadHandleCount() == 0 && !after && f.FakeDdc_LogCount() == 0,
        "FreePhysicalMonitor destroys both handles once; a second release and a setting after it "
        "touch nothing",
        Format("destroyed %d (then %d), live %d, bad handles %d, set after release %d, calls %d",
               destroyed, f.FakeDdc_DestroyedCount(), live, f.FakeDdc_BadHandleCount(), after,
               f.FakeDdc_LogCount()));
  Check(d.index() == 2, "Vemo_get_Monitor_index keeps 2 after the release");
}

void RunMonitor(const Options& options) {
  std::vector<DisplayMonitor> monitors;
  CheckDisplaySetup(options, monitors);
  if (monitors.empty()) {
    Check(false, "monitor needs a display", "EnumDisplayMonitors reported none");
    return;
  }
  Library dxva2;
  if (!dxva2.LoadFromSystem(L"dxva2.dll")) return;
  FakeDxva2 fake;
  if (!fake.Resolve(dxva2)) return;
  fake.FakeDdc_Reset();
  fake.FakeDdc_SetPhysicalCount(kPhysical);

  Library dimora_dll;
  if (!dimora_dll.Load(JoinPath(options.dll_dir, L"Dimora_API.dll"))) return;
  Dimora dimora;
  if (!dimora.Resolve(dimora_dll)) return;

  // The last display: with several, binding it shows the name picked the right one.
  CheckBinding(fake, dimora, monitors.back());
  if (fake.FakeDdc_LiveHandleCount() != kPhysical) return;
  CheckSettings(fake, dimora);
  CheckSerialNumber(fake, dimora);
  CheckRelease(fake, dimora);
  fake.FakeDdc_Reset();
}

const GroupRegistration kMonitor("monitor",
                                 "Dimora_API binding, settings of each kind, the select delay, "
                                 "serial number and release over the fake dxva2",
                                 RunMonitor);

}  // namespace
}  // namespace wine_host
