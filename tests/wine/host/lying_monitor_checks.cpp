// Group "lying_monitors": the table of monitors that lie (tests/data/lying_monitors.json, built
// into the host) through the exports of Dimora_API.dll on the fake monitor: each call gives the
// monitor's answer with one try, and each paged call waits its 50 ms between selection and data.
#include <windows.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check.h"
#include "dimora_session.h"
#include "library.h"
#include "lying_monitors_table.h"

namespace wine_host {
namespace {

using nlohmann::json;

#define WINE_HOST_LYING_EXPORTS(X)                                        \
  X(init_MCCS, bool(__cdecl*)(int32_t, const wchar_t*, int32_t, int32_t)) \
  X(FreePhysicalMonitor, void(__cdecl*)())                                \
  X(Monitor_Get_VCP_code, bool(__cdecl*)(uint32_t, uint32_t*, uint32_t*)) \
  X(Monitor_SET_VCP_code, bool(__cdecl*)(uint32_t, uint32_t))             \
  X(Monitor_GET_Saturation, bool(__cdecl*)(uint32_t*, uint32_t*))         \
  X(Monitor_SET_Saturation, bool(__cdecl*)(uint32_t))                     \
  X(Monitor_GET_Gamma, bool(__cdecl*)(uint32_t*, uint32_t*))              \
  X(Monitor_Set_Gamma, bool(__cdecl*)(uint32_t))                          \
  X(Monitor_Set_PowerModeControl, bool(__cdecl*)(uint32_t))               \
  X(Monitor_GET_Brightness, bool(__cdecl*)(uint32_t*, uint32_t*, uint32_t*))

struct Exports {
#define WINE_HOST_LYING_DECLARE(name, type) std::type_identity_t<type> name = nullptr;
  WINE_HOST_LYING_EXPORTS(WINE_HOST_LYING_DECLARE)
#undef WINE_HOST_LYING_DECLARE

  bool Resolve(const Library& dll) {
    bool ok = true;
#define WINE_HOST_LYING_RESOLVE(name, type) ok = dll.Resolve(name, #name) && ok;
    WINE_HOST_LYING_EXPORTS(WINE_HOST_LYING_RESOLVE)
#undef WINE_HOST_LYING_RESOLVE
    return ok;
  }
};

uint32_t Hex(const std::string& text) { return std::stoul(text, nullptr, 16); }

int Unsupported(const std::string& name) {
  if (name == "zeros") return 1;
  if (name == "last-value") return 2;
  if (name == "plausible") return 3;
  return 0;  // refuse
}

bool SetUpMonitor(FakeDxva2& f, const json& m) {
  const std::string codes = m.value("codes", "");
  FakeDdcLies lies{};
  lies.codes = m.contains("codes") ? codes.c_str() : nullptr;
  lies.unsupported = Unsupported(m.value("unsupported", "refuse"));
  lies.settle_ms = m.value("settle_ms", 0u);
  lies.sleeps_after_power_off = m.value("sleeps_after_power_off", false) ? 1 : 0;
  bool ok = f.FakeDdc_SetLies(0, &lies) != 0;
  f.FakeDdc_SetLatency(m.value("answer_ms", 0u));
  const json registers = m.value("registers", json::object());
  const json page_e7 = m.value("page_e7", json::object());
  for (const auto& [code, value] : registers.items()) {
    ok = f.FakeDdc_SetRegister(0, static_cast<int>(Hex(code)), value.at(0), value.at(1)) && ok;
  }
  for (const auto& [item, value] : page_e7.items()) {
    ok = f.FakeDdc_SetPageItem(0, 0xE7, std::stoi(item), value.at(0), value.at(1)) && ok;
  }
  return ok;
}

bool CallExport(const Exports& d, const json& step, uint32_t& current, uint32_t& maximum) {
  const std::string name = step.at("call");
  const uint32_t code = step.contains("code") ? Hex(step.at("code")) : 0;
  const uint32_t value = step.value("value", 0u);
  uint32_t minimum = 0;
  if (name == "Monitor_Get_VCP_code") return d.Monitor_Get_VCP_code(code, &current, &maximum);
  if (name == "Monitor_SET_VCP_code") return d.Monitor_SET_VCP_code(code, value);
  if (name == "Monitor_GET_Saturation") return d.Monitor_GET_Saturation(&current, &maximum);
  if (name == "Monitor_SET_Saturation") return d.Monitor_SET_Saturation(value);
  if (name == "Monitor_GET_Gamma") return d.Monitor_GET_Gamma(&current, &maximum);
  if (name == "Monitor_Set_Gamma") return d.Monitor_Set_Gamma(value);
  if (name == "Monitor_Set_PowerModeControl") return d.Monitor_Set_PowerModeControl(value);
  if (name == "Monitor_GET_Brightness")
    return d.Monitor_GET_Brightness(&minimum, &current, &maximum);
  Check(false, "the table's call " + name + " is known to the host");
  return false;
}

bool IsExchange(const std::string& op) {
  return op == "SetVCPFeature" || op == "GetVCPFeatureAndVCPFeatureReply" ||
         op.rfind("GetMonitor", 0) == 0 || op.rfind("SetMonitor", 0) == 0 ||
         op == "GetCapabilitiesStringLength" || op == "CapabilitiesRequestAndCapabilitiesReply";
}

void RunStep(const Exports& d, FakeDxva2& f, const json& step, const std::string& where) {
  f.FakeDdc_ClearLog();
  uint32_t current = 0xDEAD, maximum = 0xDEAD;
  const double start = f.FakeDdc_NowMs();
  const bool result = CallExport(d, step, current, maximum);
  const double lasted = f.FakeDdc_NowMs() - start;
  std::string detail = Format("result %d", result);
  bool ok = result == (step.at("result").get<int>() != 0);
  if (step.contains("current") || step.contains("maximum")) {
    detail += Format(", %u of %u", current, maximum);
    ok = ok && current == step.value("current", current) &&
         maximum == step.value("maximum", maximum);
  }
  std::vector<FakeDdcCall> exchanges;
  for (int i = 0; i < f.FakeDdc_LogCount(); ++i) {
    FakeDdcCall call{};
    if (f.FakeDdc_LogEntry(i, &call) && IsExchange(call.op)) exchanges.push_back(call);
  }
  detail += Format(", %zu exchanges", exchanges.size());
  ok = ok && static_cast<int>(exchanges.size()) == step.at("exchanges").get<int>();
  if (step.value("pauses", 0) == 1 && exchanges.size() == 2) {
    // The selection, then the data access no sooner than the select delay after it.
    const double gap = exchanges[1].time_ms - exchanges[0].time_ms;
    detail += Format(", %.1f ms between selection and data", gap);
    ok = ok && exchanges[0].op == std::string("SetVCPFeature") &&
         (exchanges[0].code == 0xE0 || exchanges[0].code == 0xE7) && gap >= 49.0;
  }
  const double min_ms = step.value("min_ms", 0.0);
  if (min_ms > 0) {
    detail += Format(", lasted %.0f ms", lasted);
    ok = ok && lasted >= min_ms - 1.0;
  }
  Check(ok, where, detail);
}

void RunLyingMonitors(const Options& options) {
  const json table = json::parse(kLyingMonitorsTable);
  Library dxva2;
  FakeDxva2 f;
  if (!LoadFakeDxva2(dxva2, f)) return;
  Library dimora;
  Exports d;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll")) || !d.Resolve(dimora)) return;
  for (const json& c : table.at("cases")) {
    const std::string name = c.at("name");
    f.FakeDdc_Reset();
    if (!Check(SetUpMonitor(f, c.at("monitor")), name + ": the fake plays the monitor")) continue;
    if (!Check(d.init_MCCS(0, kFirstDisplay, 0, 0), name + ": init_MCCS binds it")) continue;
    int index = 0;
    for (const json& step : c.at("steps")) {
      ++index;
      if (step.contains("wait_ms")) {
        Sleep(step.at("wait_ms").get<DWORD>());
      } else if (step.contains("wake")) {
        f.FakeDdc_SetAnswering(0, 1);
      } else {
        RunStep(d, f, step,
                Format("%s, step %d: %s", name.c_str(), index,
                       step.at("call").get<std::string>().c_str()));
      }
    }
    d.FreePhysicalMonitor();
    CheckEq(f.FakeDdc_LiveHandleCount(), 0, name + ": the binding is released");
  }
}

const GroupRegistration kLyingMonitors("lying_monitors",
                                       "monitors that lie, through the exports on the fake monitor",
                                       RunLyingMonitors);

}  // namespace
}  // namespace wine_host
