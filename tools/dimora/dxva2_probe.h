// Why DDC/CI cannot be used on this machine, as dimora list reports it.
#pragma once

#include <string>

namespace dimora {

// Empty when the system directory's dxva2.dll loads and has every Monitor Configuration function
// that Dimora_API.dll uses; otherwise what is missing, in a few words.
std::string Dxva2Unavailable();

}  // namespace dimora
