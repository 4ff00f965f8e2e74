// Why DDC/CI cannot be used on this machine, as dimora list reports it.
#pragma once

#include <windows.h>

#include <string>

namespace dimora {

// Empty when the system directory's dxva2.dll loads and has every Monitor Configuration function
// that Dimora_API.dll uses; otherwise what is missing, in a few words.
std::string Dxva2Unavailable();

// The number of physical monitors the system's dxva2.dll reports behind the display whose
// monitor contains the point, or -1 when it cannot tell.
int PhysicalMonitorCount(const RECT& display_area);

}  // namespace dimora
