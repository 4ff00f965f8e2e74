// Generated from api/platform.json by api/generate.py; do not edit.
// The Monitor Configuration functions Dimora_API.dll resolves from dxva2.dll, by name.
#pragma once

namespace dimora {

inline constexpr const char* kDxva2Functions[] = {
    "GetNumberOfPhysicalMonitorsFromHMONITOR",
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
    "CapabilitiesRequestAndCapabilitiesReply",
};

}  // namespace dimora
