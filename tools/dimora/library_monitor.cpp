#include "library_monitor.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "dimora_api.h"
#include "setting_access.h"

namespace dimora {

using cli::GetKind;

Offered ReadOffered() {
  Monitor_Get_VCP_Support_List();  // on failure its flags stay 0: the three items count as absent
  dimora_bool od = false, refresh_rate = false;
  Monitor_Decode_VCP_String(&od, &refresh_rate);
  return Offered{od != 0, refresh_rate != 0, true};
}

profile::Reading LibraryMonitor::Read(const cli::Setting& s) {
  profile::Reading r;
  if ((s.name == "od" && !offered_.od) || (s.name == "refresh-rate" && !offered_.refresh_rate)) {
    r.state = profile::ReadState::NotOffered;
    return r;
  }
  // The library's session says whether the capabilities offer a gated item; its getter would
  // answer 0 for one that is not, without traffic, which a failed read cannot be told from.
  if (s.gated && offered_.gates) {
    dimora_bool listed = true;
    const std::wstring name(s.name.begin(), s.name.end());
    if (Dimora_SessionIsOffered(CommandSession::Current(), name.c_str(), &listed) == DIMORA_OK &&
        !listed) {
      r.state = profile::ReadState::NotOffered;
      return r;
    }
  }
  const Access& a = AccessOf(s);
  const bool ok = s.get == GetKind::MinCurrentMax ? a.get3(&r.minimum, &r.current, &r.maximum)
                                                  : a.get2(&r.current, &r.maximum);
  if (ok) {
    r.state = profile::ReadState::Ok;
  } else {
    r.state = profile::ReadState::Failed;
    r.minimum = r.current = r.maximum = 0;
  }
  return r;
}

bool LibraryMonitor::Write(const cli::Setting& s, uint32_t value) {
  return AccessOf(s).set1(value);
}

Identity ReadIdentity(const Display& display, const cli::Invocation& inv) {
  Identity id;
  const std::vector<MonitorDevice> devices = MonitorDevices(display);
  if (!devices.empty()) {
    const size_t i =
        inv.select_physical && inv.physical_index < devices.size() ? inv.physical_index : 0;
    id.description = devices[i].description;
  }
  std::string serial;
  bool ok = true;
  for (int32_t chunk = 0; chunk <= cli::kSerialLastChunk; ++chunk) {
    uint32_t current = 0, maximum = 0;
    // Every chunk, also after a failed one: chunk 5 ends the run.
    ok = Monitor_Get_SN(&current, &maximum, chunk, cli::kDefaultSerialDelayMs) != 0 && ok;
    char text[24];
    std::snprintf(text, sizeof text, "%s%X.%X", chunk == 0 ? "" : "-",
                  static_cast<unsigned>(current), static_cast<unsigned>(maximum));
    serial += text;
  }
  if (ok) id.serial = serial;
  return id;
}

std::string SerialText(const std::optional<std::string>& serial) {
  return serial ? "'" + *serial + "'" : "none";
}

}  // namespace dimora
