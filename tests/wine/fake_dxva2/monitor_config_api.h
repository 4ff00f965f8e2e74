// The Monitor Configuration functions of dxva2.dll, declared from their documented forms, for the
// fake dxva2.dll (which defines them) and for the Wine host (which calls them through
// GetProcAddress). Do not include this together with the toolchain's monitor configuration headers.
#pragma once

#include <windows.h>

extern "C" {

// The documented PHYSICAL_MONITOR record: a handle and a 128-unit description (260 bytes on x86).
struct PhysicalMonitorRecord {
  HANDLE hPhysicalMonitor;
  WCHAR szPhysicalMonitorDescription[128];
};

// MC_GAIN_TYPE values.
constexpr DWORD kRedGain = 0;
constexpr DWORD kGreenGain = 1;
constexpr DWORD kBlueGain = 2;

BOOL WINAPI GetNumberOfPhysicalMonitorsFromHMONITOR(HMONITOR monitor, DWORD* count);
BOOL WINAPI GetPhysicalMonitorsFromHMONITOR(HMONITOR monitor, DWORD count,
                                            PhysicalMonitorRecord* monitors);
BOOL WINAPI DestroyPhysicalMonitors(DWORD count, PhysicalMonitorRecord* monitors);
BOOL WINAPI DestroyPhysicalMonitor(HANDLE physical);

BOOL WINAPI GetMonitorBrightness(HANDLE physical, DWORD* minimum, DWORD* current, DWORD* maximum);
BOOL WINAPI SetMonitorBrightness(HANDLE physical, DWORD value);
BOOL WINAPI GetMonitorContrast(HANDLE physical, DWORD* minimum, DWORD* current, DWORD* maximum);
BOOL WINAPI SetMonitorContrast(HANDLE physical, DWORD value);
BOOL WINAPI GetMonitorRedGreenOrBlueGain(HANDLE physical, DWORD gain_type, DWORD* minimum,
                                         DWORD* current, DWORD* maximum);
BOOL WINAPI SetMonitorRedGreenOrBlueGain(HANDLE physical, DWORD gain_type, DWORD value);

BOOL WINAPI SetVCPFeature(HANDLE physical, BYTE code, DWORD value);
// code_type points to an MC_VCP_CODE_TYPE (a 32-bit enum) and may be null.
BOOL WINAPI GetVCPFeatureAndVCPFeatureReply(HANDLE physical, BYTE code, DWORD* code_type,
                                            DWORD* current, DWORD* maximum);
BOOL WINAPI GetCapabilitiesStringLength(HANDLE physical, DWORD* length);
BOOL WINAPI CapabilitiesRequestAndCapabilitiesReply(HANDLE physical, LPSTR buffer, DWORD length);

}  // extern "C"

static_assert(sizeof(PhysicalMonitorRecord) == sizeof(HANDLE) + 256, "PHYSICAL_MONITOR layout");
