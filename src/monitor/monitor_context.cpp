// The monitor library's state record.
#include "monitor_context.h"

#include <new>

namespace dimora {

MonitorContext& Context() {
  static MonitorContext context;
  return context;
}

plat::Handle PrimaryMonitor() {
  const MonitorContext& c = Context();
  if (c.physical_monitors == nullptr || c.physical_count == 0 || c.primary_index >= c.physical_count)
    return nullptr;
  return c.physical_monitors[c.primary_index].handle;
}

void ResetForTesting() {
  MonitorContext& c = Context();
  if (c.physical_monitors != nullptr) plat::HeapFree(c.physical_monitors);
  c.physical_monitors = nullptr;
  c.win_event_hook.release();  // the simulated desktop is reset with it
  c.~MonitorContext();
  new (&c) MonitorContext();
}

}  // namespace dimora
