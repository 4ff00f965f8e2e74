#include "setting_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "dimora_api.h"
#include "formatting.h"
#include "library_monitor.h"
#include "setting_access.h"

namespace dimora {

using cli::GetKind;
using cli::SetKind;

Result RunGet(const Display& display, const cli::Setting& s) {
  LibraryMonitor monitor(Offered{true, true});
  const profile::Reading now = monitor.Read(s);
  if (now.state != profile::ReadState::Ok) return ExchangeFailed("reading " + std::string(s.name));
  Result r;
  r.text = std::string(s.name) + " current=" + N(now.current) + " max=" + N(now.maximum);
  r.data = {{"display", Narrow(display.name)},
            {"setting", s.name},
            {"code", s.code},
            {"current", now.current},
            {"max", now.maximum}};
  if (s.get == GetKind::MinCurrentMax) {
    r.text += " min=" + N(now.minimum);
    r.data["min"] = now.minimum;
  }
  r.text += "\n";
  return r;
}

Result RunSet(const cli::Setting& s, const cli::Invocation& inv) {
  const Access& a = AccessOf(s);
  Result r;
  if (s.set == SetKind::NoValue) {
    if (!a.set0()) return ExchangeFailed(std::string(s.name));
    r.text = std::string(s.name) + " done\n";
    return r;
  }
  if (!inv.relative) {
    // A value past the monitor's maximum is refused before anything is written.
    if (s.get != GetKind::None) {
      LibraryMonitor monitor(Offered{true, true});
      const profile::Reading now = monitor.Read(s);
      if (now.state != profile::ReadState::Ok) {
        return ExchangeFailed("reading " + std::string(s.name) + " (its maximum, before writing)");
      }
      const uint32_t low = s.get == GetKind::MinCurrentMax ? now.minimum : 0;
      if (inv.value < low || inv.value > now.maximum) {
        return Failure(cli::kExitUsage, std::string(s.name) + ": " + N(inv.value) +
                                            " is out of range " + N(low) + ".." + N(now.maximum));
      }
    }
    if (!a.set1(inv.value)) return ExchangeFailed("writing " + std::string(s.name));
    r.text = std::string(s.name) + " set to " + N(inv.value) + "\n";
    return r;
  }
  LibraryMonitor monitor(Offered{true, true});
  const profile::Reading now = monitor.Read(s);
  if (now.state != profile::ReadState::Ok) return ExchangeFailed("reading " + std::string(s.name));
  const uint64_t low = s.get == GetKind::MinCurrentMax ? now.minimum : 0;
  const uint64_t high = std::max<uint64_t>(now.maximum, low);
  int64_t wanted = static_cast<int64_t>(now.current) +
                   (inv.decrease ? -static_cast<int64_t>(inv.value) : inv.value);
  uint64_t target = static_cast<uint64_t>(
      std::clamp<int64_t>(wanted, static_cast<int64_t>(low), static_cast<int64_t>(high)));
  std::string note;
  if (wanted < static_cast<int64_t>(low)) note = " (the minimum)";
  if (wanted > static_cast<int64_t>(high)) note = " (the maximum)";
  if (target != now.current && !a.set1(static_cast<uint32_t>(target))) {
    return ExchangeFailed("writing " + std::string(s.name));
  }
  r.text = std::string(s.name) + " " + N(now.current) + " -> " + N(static_cast<uint32_t>(target)) +
           note + "\n";
  return r;
}

Result RunVcp(const cli::Invocation& inv) {
  const std::string code = Hex(inv.vcp_code);
  Result r;
  if (inv.has_value) {
    if (!Monitor_SET_VCP_code(inv.vcp_code, inv.value)) {
      return ExchangeFailed("writing VCP " + code);
    }
    r.text = "vcp " + code + " set to " + N(inv.value) + "\n";
    return r;
  }
  uint32_t current = 0, maximum = 0;
  if (!Monitor_Get_VCP_code(inv.vcp_code, &current, &maximum)) {
    return ExchangeFailed("reading VCP " + code);
  }
  r.text = "vcp " + code + " current=" + N(current) + " max=" + N(maximum) + "\n";
  return r;
}

}  // namespace dimora
