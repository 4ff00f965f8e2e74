#include "library_monitor.h"

#include <windows.h>

#include <vector>

#include "dimora_api.h"
#include "formatting.h"

namespace dimora {
namespace {

std::wstring NameOf(const cli::Setting& s) { return std::wstring(s.name.begin(), s.name.end()); }

}  // namespace

int32_t SessionGet(const cli::Setting& s, profile::Reading* reading) {
  DimoraReading r{};
  const int32_t status = Dimora_SessionGet(CommandSession::Current(), NameOf(s).c_str(), &r);
  if (status == DIMORA_OK) {
    reading->minimum = r.minimum;
    reading->current = r.current;
    reading->maximum = r.maximum;
  }
  return status;
}

int32_t SessionSet(const cli::Setting& s, uint32_t value) {
  return Dimora_SessionSet(CommandSession::Current(), NameOf(s).c_str(), value);
}

int32_t SessionIsOffered(const cli::Setting& s, bool* offered) {
  dimora_bool answer = 0;
  const int32_t status =
      Dimora_SessionIsOffered(CommandSession::Current(), NameOf(s).c_str(), &answer);
  *offered = status == DIMORA_OK && answer != 0;
  return status;
}

Offered ReadOffered() {
  Offered o;
  SessionIsOffered(*cli::FindSetting("od"), &o.od);
  SessionIsOffered(*cli::FindSetting("refresh-rate"), &o.refresh_rate);
  return o;
}

profile::Reading LibraryMonitor::Read(const cli::Setting& s) {
  profile::Reading r;
  if ((s.name == "od" && !offered_.od) || (s.name == "refresh-rate" && !offered_.refresh_rate)) {
    r.state = profile::ReadState::NotOffered;
    return r;
  }
  const int32_t status = SessionGet(s, &r);
  if (status == DIMORA_OK) {
    r.state = profile::ReadState::Ok;
  } else {
    r.state = status == DIMORA_E_NOT_OFFERED ? profile::ReadState::NotOffered
                                             : profile::ReadState::Failed;
    r.minimum = r.current = r.maximum = 0;
  }
  return r;
}

bool LibraryMonitor::Write(const cli::Setting& s, uint32_t value) {
  return SessionSet(s, value) == DIMORA_OK;
}

Identity ReadIdentity(const Display& display, const cli::Invocation& inv) {
  Identity id;
  const std::vector<MonitorDevice> devices = MonitorDevices(display);
  if (!devices.empty()) {
    const size_t i =
        inv.select_physical && inv.physical_index < devices.size() ? inv.physical_index : 0;
    id.description = devices[i].description;
  }
  // Six chunks of at most "FFFF.FFFF-": the buffer never needs more.
  wchar_t serial[128] = {};
  int32_t length = 0;
  if (Dimora_SessionGetSerialNumber(CommandSession::Current(), serial, 128, &length) == DIMORA_OK)
    id.serial = Narrow(serial);
  return id;
}

std::string SerialText(const std::optional<std::string>& serial) {
  return serial ? "'" + *serial + "'" : "none";
}

}  // namespace dimora
