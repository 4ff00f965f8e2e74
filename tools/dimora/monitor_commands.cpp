#include "monitor_commands.h"

#include <cstdint>
#include <string>
#include <utility>

#include "dimora_api.h"
#include "formatting.h"
#include "library_monitor.h"

namespace dimora {

Result RunCaps(const Display& display) {
  // The session reads the capabilities once; every item below is answered from them.
  wchar_t unused[1];
  int32_t length = 0;
  const int32_t read = Dimora_SessionGetCapabilities(CommandSession::Current(), unused, 1, &length);
  const Offered offered = ReadOffered();
  bool any = offered.od || offered.refresh_rate;
  for (const char* name : {"key-lock", "power-key", "power-indicator"}) {
    bool listed = false;
    SessionIsOffered(*cli::FindSetting(name), &listed);
    any = any || listed;
  }
  if ((read != DIMORA_OK && read != DIMORA_E_BUFFER) || !any) {
    if (read == DIMORA_E_GONE) return SessionFailed("reading the capabilities", read);
    return Failure(cli::kExitFailed,
                   "reading the capabilities of " + Narrow(display.name) +
                       " failed: the monitor did not answer, or its capabilities list no page E0");
  }
  Result r;
  r.text = "page E0 items of " + Narrow(display.name) + ":\n";
  Json items = Json::object();
  LibraryMonitor monitor(offered);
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
  for (auto [name, on] :
       {std::pair{"od", offered.od}, std::pair{"refresh-rate", offered.refresh_rate}}) {
    std::string line = "  " + std::string(name);
    line.resize(20, ' ');
    r.text += line + (on ? "offered" : "not offered") + "\n";
    items[name] = {{"offered", on}};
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
