#include "setting_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "dimora_api.h"
#include "formatting.h"
#include "library_monitor.h"

namespace dimora {
namespace {

using cli::GetKind;
using cli::SetKind;

// The session refused the value as past the setting's range before writing anything; the range
// for the message is read once more (the refusal does not carry it).
Result OutOfRange(const std::string& name, uint32_t value, const DimoraReading* range) {
  std::string text = name;
  text.append(": ").append(N(value)).append(" is out of range");
  if (range != nullptr)
    text.append(" ").append(N(range->minimum)).append("..").append(N(range->maximum));
  return Failure(cli::kExitUsage, text);
}

}  // namespace

Result RunGet(const Display& display, const cli::Setting& s) {
  profile::Reading now;
  if (const int32_t status = SessionGet(s, &now); status != DIMORA_OK) {
    return SessionFailed("reading " + std::string(s.name), status);
  }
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
  Result r;
  const std::string name(s.name);
  if (s.set == SetKind::NoValue) {
    if (const int32_t status = SessionSet(s, 1); status != DIMORA_OK) {
      return SessionFailed(name, status);
    }
    r.text = name + " done\n";
    return r;
  }
  if (!inv.relative) {
    // The session reads the range before the first write and refuses a value past it.
    const int32_t status = SessionSet(s, inv.value);
    if (status == DIMORA_E_RANGE) {
      profile::Reading now;
      if (s.get == GetKind::None || SessionGet(s, &now) != DIMORA_OK) {
        return OutOfRange(name, inv.value, nullptr);
      }
      const DimoraReading range{s.get == GetKind::MinCurrentMax ? now.minimum : 0, now.current,
                                now.maximum};
      return OutOfRange(name, inv.value, &range);
    }
    if (status != DIMORA_OK) return SessionFailed("writing " + name, status);
    r.text = name + " set to " + N(inv.value) + "\n";
    return r;
  }
  profile::Reading now;
  if (const int32_t status = SessionGet(s, &now); status != DIMORA_OK) {
    return SessionFailed("reading " + name, status);
  }
  const uint64_t low = s.get == GetKind::MinCurrentMax ? now.minimum : 0;
  const uint64_t high = std::max<uint64_t>(now.maximum, low);
  int64_t wanted = static_cast<int64_t>(now.current) +
                   (inv.decrease ? -static_cast<int64_t>(inv.value) : inv.value);
  uint64_t target = static_cast<uint64_t>(
      std::clamp<int64_t>(wanted, static_cast<int64_t>(low), static_cast<int64_t>(high)));
  const char* note = "";
  if (wanted < static_cast<int64_t>(low)) note = " (the minimum)";
  if (wanted > static_cast<int64_t>(high)) note = " (the maximum)";
  if (target != now.current) {
    if (const int32_t status = SessionSet(s, static_cast<uint32_t>(target)); status != DIMORA_OK) {
      return SessionFailed("writing " + name, status);
    }
  }
  r.text = name;
  r.text.append(" ").append(N(now.current)).append(" -> ");
  r.text.append(N(static_cast<uint32_t>(target))).append(note).append("\n");
  return r;
}

Result RunVcp(const cli::Invocation& inv) {
  const std::string code = Hex(inv.vcp_code);
  const DimoraSession session = CommandSession::Current();
  Result r;
  if (inv.has_value) {
    const int32_t status = Dimora_SessionSetVcp(session, inv.vcp_code, inv.value);
    if (status == DIMORA_E_RANGE) {
      DimoraReading range{};
      const bool known =
          inv.value <= 0xFFFF && Dimora_SessionGetVcp(session, inv.vcp_code, &range) == DIMORA_OK;
      if (!known) range.maximum = 0xFFFF;  // a VCP value has 16 bits
      return OutOfRange("vcp " + code, inv.value, &range);
    }
    if (status != DIMORA_OK) return SessionFailed("writing VCP " + code, status);
    r.text = "vcp " + code + " set to " + N(inv.value) + "\n";
    return r;
  }
  DimoraReading now{};
  if (const int32_t status = Dimora_SessionGetVcp(session, inv.vcp_code, &now);
      status != DIMORA_OK) {
    return SessionFailed("reading VCP " + code, status);
  }
  r.text = "vcp " + code + " current=" + N(now.current) + " max=" + N(now.maximum) + "\n";
  return r;
}

}  // namespace dimora
