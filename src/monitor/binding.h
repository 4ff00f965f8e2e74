// Binding the primary physical monitor (init_MCCS) and releasing it (FreePhysicalMonitor).
#pragma once

#include <cstdint>

namespace dimora {

// init_MCCS: sets the five capability flags, then binds the physical monitors behind the display
// named `device_name`; true when they were obtained.
bool BindMonitor(int32_t index, const char16_t* device_name, int32_t select_flag,
                 int32_t physical_index);

// FreePhysicalMonitor: destroys every physical-monitor handle of the binding once, returns the
// array to the heap and forgets the display; does nothing more when nothing is bound.
void ReleaseBinding();

}  // namespace dimora
