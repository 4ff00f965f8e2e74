// The serial number, read chunk by chunk through page item 3 of selector 0xE0. A run selects the
// item once, before its first chunk, and ends with chunk 5; every pause is the host's delay.
#include <cstdint>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "monitor/monitor_lock.h"
#include "monitor/vcp_settings.h"
#include "monitor/vcp_settings_table.h"
#include "platform.h"

namespace dimora {
namespace {

// The chunk that ends a run: the call after it selects the serial-number item again.
constexpr int32_t kLastSerialChunk = 5;

bool ReadSerialChunk(uint32_t* current, uint32_t* maximum, int32_t chunk_index, uint32_t delay_ms) {
  MonitorContext& c = Context();
  bool ok = false;
  BoundExchange exchange;
  plat::Handle monitor = PrimaryMonitor();
  if (monitor != nullptr) {
    if (c.sn_select_pending != 0) {
      (void)plat::SetVCPFeature(monitor, kSettingSnNumber.selector, kSettingSnNumber.item);
      plat::Sleep(delay_ms);
      c.sn_select_pending = 0;
    }
    // The chunk number travels as the 32 bits the host gave.
    (void)plat::SetVCPFeature(monitor, kSettingSnNumber.code, static_cast<uint32_t>(chunk_index));
    plat::Sleep(delay_ms);
    ok = ReadIntoScratch(monitor, kSettingSnNumber.code);
  }
  // As in every scratch read, the outputs are written even after a failed read. With no monitor
  // bound the call counts as a failed read: nothing is sent and the selection stays as it was.
  CopyScratch(current, maximum);
  if (chunk_index == kLastSerialChunk) c.sn_select_pending = 1;
  return ok;
}

}  // namespace
}  // namespace dimora

extern "C" int32_t Monitor_Get_SN(uint32_t* current, uint32_t* maximum, int32_t chunk_index,
                                  uint32_t delay_ms) noexcept {
  return dimora::ReadSerialChunk(current, maximum, chunk_index, delay_ms) ? 1 : 0;
}
