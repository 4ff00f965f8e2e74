#include "monitor_commands.h"

#include <cstdint>
#include <string>
#include <utility>

#include "dimora_api.h"
#include "formatting.h"
#include "library_monitor.h"

namespace dimora {

Result RunCaps(const Display& display) {
  // Sets the key-lock, power-key and power-indicator flags that gate their getters.
  if (!Monitor_Get_VCP_Support_List()) {
    return Failure(cli::kExitFailed,
                   "reading the capabilities of " + Narrow(display.name) +
                       " failed: the monitor did not answer, or its capabilities list no page E0");
  }
  dimora_bool od = false, refresh_rate = false;
  if (!Monitor_Decode_VCP_String(&od, &refresh_rate)) {
    return Failure(cli::kExitFailed,
                   "reading the capabilities of " + Narrow(display.name) + " a second time failed");
  }
  Result r;
  r.text = "page E0 items of " + Narrow(display.name) + ":\n";
  Json items = Json::object();
  // Whether the three gated items are offered comes from the library's session on the monitor.
  LibraryMonitor monitor(Offered{true, true, true});
  for (const char* name : {"key-lock", "power-key", "power-indicator"}) {
    const profile::Reading now = monitor.Read(*cli::FindSetting(name));
    std::string line = "  " + std::string(name);
    line.resize(20, ' ');
    if (now.state == profile::ReadState::Ok) {
      line += "offered (current=" + N(now.current) + " max=" + N(now.maximum) + ")";
      items[name] = {{"offered", true}, {"current", now.current}, {"max", now.maximum}};
    } else if (now.state == profile::ReadState::Failed) {
      line += "offered, but reading it failed";
      items[name] = {{"offered", true}, {"read_failed", true}};
      r.status = cli::kExitFailed;
    } else {
      line += "not offered";
      items[name] = {{"offered", false}};
    }
    r.text += line + "\n";
  }
  for (auto [name, offered] : {std::pair{"od", od}, std::pair{"refresh-rate", refresh_rate}}) {
    std::string line = "  " + std::string(name);
    line.resize(20, ' ');
    r.text += line + (offered ? "offered" : "not offered") + "\n";
    items[name] = {{"offered", offered != 0}};
  }
  r.data = {{"display", Narrow(display.name)}, {"items", items}};
  return r;
}

Result RunSerial(const Display& display, const cli::Invocation& inv) {
  Result r;
  Json chunks = Json::array();
  // Always through chunk 5: that call ends the run, so the next run selects the item again.
  for (int32_t chunk = 0; chunk <= cli::kSerialLastChunk; ++chunk) {
    uint32_t current = 0, maximum = 0;
    if (Monitor_Get_SN(&current, &maximum, chunk, inv.delay_ms)) {
      r.text +=
          "chunk " + std::to_string(chunk) + " current=" + N(current) + " max=" + N(maximum) + "\n";
      chunks.push_back({{"chunk", chunk}, {"ok", true}, {"current", current}, {"max", maximum}});
    } else {
      if (!r.error.empty()) r.error += "\n";
      r.error += "reading serial-number chunk " + std::to_string(chunk) +
                 " failed: the monitor did not answer (DDC/CI exchange failed)";
      chunks.push_back({{"chunk", chunk}, {"ok", false}});
      r.status = cli::kExitFailed;
    }
  }
  r.data = {{"display", Narrow(display.name)}, {"delay_ms", inv.delay_ms}, {"chunks", chunks}};
  return r;
}

}  // namespace dimora
