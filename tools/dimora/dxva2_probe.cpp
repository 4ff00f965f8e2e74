// Looks for dxva2.dll the way Dimora_API.dll loads it (system directory only) and for the
// functions it resolves, so that dimora can say why DDC/CI is not available.
#include "dxva2_probe.h"

#include <windows.h>

namespace dimora {

std::string Dxva2Unavailable() {
  HMODULE module = LoadLibraryExW(L"dxva2.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    return "dxva2.dll cannot be loaded from the system directory (error " +
           std::to_string(GetLastError()) + ")";
  }
  static constexpr const char* kFunctions[] = {"GetNumberOfPhysicalMonitorsFromHMONITOR",
                                               "GetPhysicalMonitorsFromHMONITOR",
                                               "DestroyPhysicalMonitors",
                                               "SetMonitorBrightness",
                                               "GetMonitorBrightness",
                                               "SetMonitorContrast",
                                               "GetMonitorContrast",
                                               "SetMonitorRedGreenOrBlueGain",
                                               "GetMonitorRedGreenOrBlueGain",
                                               "SetVCPFeature",
                                               "GetVCPFeatureAndVCPFeatureReply",
                                               "GetCapabilitiesStringLength",
                                               "CapabilitiesRequestAndCapabilitiesReply"};
  std::string missing;
  for (const char* name : kFunctions) {
    if (GetProcAddress(module, name) == nullptr)
      missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  FreeLibrary(module);
  return missing.empty() ? std::string() : "the system's dxva2.dll lacks " + missing;
}

}  // namespace dimora
