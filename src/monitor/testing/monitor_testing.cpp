#include "monitor/testing/monitor_testing.h"

#include <new>

#include "dimora_api.h"
#include "monitor/monitor_context.h"
#include "monitor/session_table.h"

namespace dimora {

void ResetForTesting() {
  MonitorContext& c = Context();
  if (c.physical_monitors != nullptr) plat::HeapFree(c.physical_monitors);
  c.physical_monitors = nullptr;
  c.win_event_hook.release();  // the simulated desktop is reset with it
  c.~MonitorContext();
  new (&c) MonitorContext();
  // Every session closed, its handle array back to the heap without platform calls.
  for (uint32_t i = 0; i < SessionSlotCount(); ++i) {
    SessionRecord& record = SessionSlot(i);
    if (record.monitors != nullptr) plat::HeapFree(record.monitors);
    record.monitors = nullptr;
    record.count = 0;
    record.display = nullptr;
    record.Forget();
    record.open = false;
    record.calls = 0;
  }
}

}  // namespace dimora

// The DLL has Monitor_Get_VCP_code's second name from its .def file; a native build has no .def
// file, so the tests get the name from here.
extern "C" dimora_bool DIMORA_CALL Monitor_Get_VCP_code_BCB(uint32_t code, uint32_t* current,
                                                            uint32_t* maximum) noexcept {
  return Monitor_Get_VCP_code(code, current, maximum);
}
