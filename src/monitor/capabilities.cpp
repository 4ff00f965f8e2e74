// Capability discovery: asks the bound monitor for its capabilities string and turns the E0 page
// item list into the capability flags. The parsing itself is in capabilities_parser.cpp.
#include <cstddef>
#include <cstdint>

#include "dimora_api.h"
#include "monitor/capabilities_parser.h"
#include "monitor/monitor_context.h"
#include "monitor/monitor_lock.h"

namespace dimora {
namespace {

enum class Which { kSupportList, kDecode };

// Runs one capabilities exchange and sets the flags of the items found: all five for the decode
// export, only key lock, power key and power indicator for the support list. The caller has
// cleared its own flags already. Returns the export's result.
bool DiscoverCapabilities(Which which) {
  BoundExchange exchange;
  const plat::Handle monitor = PrimaryMonitor();
  if (monitor == nullptr) return false;

  uint32_t length = 0;
  if (!plat::GetCapabilitiesStringLength(monitor, &length)) return false;

  // A monitor that reported a length no buffer can hold is not worth failing the call for:
  // nothing is parsed and the flags stay cleared, but the call reports success.
  char* buffer = static_cast<char*>(plat::HeapAlloc(length));
  if (buffer == nullptr) return true;

  const bool replied = plat::CapabilitiesRequestAndCapabilitiesReply(monitor, buffer, length);
  // The parser reads no more than `length` bytes, whether or not the monitor terminated them.
  const CapsParse parse = replied ? ParseCapabilities(buffer, length) : CapsParse{};
  plat::HeapFree(buffer);
  if (!replied) return false;

  switch (parse.outcome) {
    case CapsOutcome::kNoVcp:
      return true;
    case CapsOutcome::kNoE0List:
      return false;
    case CapsOutcome::kParsed:
      break;
  }

  MonitorContext& c = Context();
  // A listed item sets its flag; an item not listed leaves it as cleared (or as it was, for the
  // three flags that the decode export does not clear).
  if (parse.items.key_lock) c.supports_key_lock = 1;
  if (parse.items.power_key) c.supports_power_key = 1;
  if (parse.items.power_indicator) c.supports_power_indicator = 1;
  if (which == Which::kDecode) {
    if (parse.items.od) c.supports_od = 1;
    if (parse.items.refresh_rate) c.supports_refresh_rate = 1;
  }
  return true;
}

}  // namespace
}  // namespace dimora

extern "C" {

dimora_bool DIMORA_CALL Monitor_Get_VCP_Support_List(void) noexcept {
  using namespace dimora;
  MonitorContext& c = Context();
  c.supports_key_lock = 0;
  c.supports_power_key = 0;
  c.supports_power_indicator = 0;
  return DiscoverCapabilities(Which::kSupportList);
}

dimora_bool DIMORA_CALL Monitor_Decode_VCP_String(dimora_bool* overdrive,
                                                  dimora_bool* refresh_rate) noexcept {
  using namespace dimora;
  MonitorContext& c = Context();
  c.supports_od = 0;
  c.supports_refresh_rate = 0;
  const bool result = DiscoverCapabilities(Which::kDecode);
  if (overdrive != nullptr) *overdrive = c.supports_od != 0;
  if (refresh_rate != nullptr) *refresh_rate = c.supports_refresh_rate != 0;
  return result;
}

}  // extern "C"
