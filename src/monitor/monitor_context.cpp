// The monitor library's state record.
#include "monitor_context.h"

namespace dimora {

constinit MonitorContext g_monitor_context;

}  // namespace dimora
