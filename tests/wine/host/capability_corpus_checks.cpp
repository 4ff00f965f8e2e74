// Group "capabilities_corpus": every real monitor's capabilities string of
// tests/data/capabilities.json (built into the host) sent by the fake monitor, through the two
// discovery exports: their results, the overdrive and refresh-rate outputs, and the three gates
// as the gated getters show them (an open gate asks the monitor, a closed one sends nothing).
#include <windows.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "capabilities_table.h"
#include "check.h"
#include "dimora_session.h"
#include "library.h"

namespace wine_host {
namespace {

using nlohmann::json;

struct GatedGetters {
  bool(__cdecl* Monitor_GET_PowerIndicator)(uint32_t*, uint32_t*) = nullptr;
};

bool Listed(const json& items, const char* item) {
  for (const json& listed : items)
    if (listed.get<std::string>() == item) return true;
  return false;
}

// "1" when the gated getter asked the monitor (and it answered), "0" when it answered 0 at once.
std::string Gate(FakeDxva2& f, bool (*get)(uint32_t*, uint32_t*, void*), void* context) {
  f.FakeDdc_ClearLog();
  uint32_t current = 0, maximum = 0;
  const bool result = get(&current, &maximum, context);
  return result && f.FakeDdc_LogCount() > 0 ? "1"
                                            : (!result && f.FakeDdc_LogCount() == 0 ? "0" : "?");
}

void RunCapabilitiesCorpus(const Options& options) {
  const json table = json::parse(kCapabilitiesTable);
  Library dxva2;
  FakeDxva2 f;
  if (!LoadFakeDxva2(dxva2, f)) return;
  f.FakeDdc_Reset();
  Library dimora;
  DimoraExports d;
  GatedGetters g;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll")) || !d.Resolve(dimora) ||
      !dimora.Resolve(g.Monitor_GET_PowerIndicator, "Monitor_GET_PowerIndicator")) {
    return;
  }
  if (!Check(d.init_MCCS(0, kFirstDisplay, 0, 0), "init_MCCS binds the fake monitor")) return;
  int rows = 0;
  for (const json& row : table.at("monitors")) {
    ++rows;
    const std::string name =
        (row.at("maker").is_null() ? std::string("?") : row.at("maker").get<std::string>()) + " " +
        row.at("model").get<std::string>();
    f.FakeDdc_SetCapabilities(row.at("caps").get<std::string>().c_str());
    const json& items = row.at("items");
    const bool expected = row.at("result").get<int>() != 0;

    const bool listed = d.Monitor_Get_VCP_Support_List();
    bool od = !Listed(items, "04"), refresh_rate = !Listed(items, "05");
    const bool decoded = d.Monitor_Decode_VCP_String(&od, &refresh_rate);
    const std::string gates =
        Gate(
            f,
            [](uint32_t* c, uint32_t* m, void* x) {
              return static_cast<DimoraExports*>(x)->Monitor_GET_KeyLock(c, m);
            },
            &d) +
        Gate(
            f,
            [](uint32_t* c, uint32_t* m, void* x) {
              return static_cast<DimoraExports*>(x)->Monitor_GET_PowerKey(c, m);
            },
            &d) +
        Gate(
            f,
            [](uint32_t* c, uint32_t* m, void* x) {
              return static_cast<GatedGetters*>(x)->Monitor_GET_PowerIndicator(c, m);
            },
            &g);
    const std::string expected_gates = std::string(Listed(items, "00") ? "1" : "0") +
                                       (Listed(items, "01") ? "1" : "0") +
                                       (Listed(items, "02") ? "1" : "0");
    Check(
        listed == expected && decoded == expected && od == Listed(items, "04") &&
            refresh_rate == Listed(items, "05") && gates == expected_gates,
        name + ": results, outputs and gates as pinned",
        Format("results %d %d (pinned %d), overdrive %d, refresh rate %d, gates %s (pinned %s)",
               listed, decoded, expected, od, refresh_rate, gates.c_str(), expected_gates.c_str()));
  }
  Note(Format("%d capabilities strings", rows));
  d.FreePhysicalMonitor();
}

const GroupRegistration kCapabilitiesCorpus("capabilities_corpus",
                                            "real monitors' capabilities strings through discovery",
                                            RunCapabilitiesCorpus);

}  // namespace
}  // namespace wine_host
