// The monitor library's state record.
#include "monitor_context.h"

#include <new>

namespace dimora {

constinit MonitorContext g_monitor_context;

void ResetForTesting() {
  MonitorContext& c = Context();
  if (c.physical_monitors != nullptr) plat::HeapFree(c.physical_monitors);
  c.physical_monitors = nullptr;
  c.win_event_hook.release();  // the simulated desktop is reset with it
  c.~MonitorContext();
  new (&c) MonitorContext();
}

}  // namespace dimora
