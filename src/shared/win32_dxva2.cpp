// The Win32 backend of the monitor configuration calls (dxva2.dll): one function per call.
// Compiled only into the monitor library.
#include <windows.h>

#include "platform.h"
#include "win32_cast.h"

// The Monitor Configuration functions of dxva2.dll, declared from their documented signatures
// (mingw-w64 ships no header for them).
extern "C" {
struct DdcPhysicalMonitor {
  HANDLE hPhysicalMonitor;
  WCHAR szPhysicalMonitorDescription[128];
};
BOOL WINAPI GetNumberOfPhysicalMonitorsFromHMONITOR(HMONITOR monitor, LPDWORD count);
BOOL WINAPI GetPhysicalMonitorsFromHMONITOR(HMONITOR monitor, DWORD count,
                                            DdcPhysicalMonitor* monitors);
BOOL WINAPI DestroyPhysicalMonitors(DWORD count, DdcPhysicalMonitor* monitors);
BOOL WINAPI SetMonitorBrightness(HANDLE monitor, DWORD value);
BOOL WINAPI GetMonitorBrightness(HANDLE monitor, LPDWORD minimum, LPDWORD current,
                                 LPDWORD maximum);
BOOL WINAPI SetMonitorContrast(HANDLE monitor, DWORD value);
BOOL WINAPI GetMonitorContrast(HANDLE monitor, LPDWORD minimum, LPDWORD current, LPDWORD maximum);
BOOL WINAPI SetMonitorRedGreenOrBlueGain(HANDLE monitor, int gain_type, DWORD value);
BOOL WINAPI GetMonitorRedGreenOrBlueGain(HANDLE monitor, int gain_type, LPDWORD minimum,
                                         LPDWORD current, LPDWORD maximum);
BOOL WINAPI SetVCPFeature(HANDLE monitor, BYTE code, DWORD value);
BOOL WINAPI GetVCPFeatureAndVCPFeatureReply(HANDLE monitor, BYTE code, LPDWORD code_type,
                                            LPDWORD current, LPDWORD maximum);
BOOL WINAPI GetCapabilitiesStringLength(HANDLE monitor, LPDWORD length);
BOOL WINAPI CapabilitiesRequestAndCapabilitiesReply(HANDLE monitor, LPSTR buffer, DWORD length);
}

static_assert(sizeof(plat::PhysicalMonitor) == sizeof(DdcPhysicalMonitor));

namespace plat {

bool GetNumberOfPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t* count) {
  return ::GetNumberOfPhysicalMonitorsFromHMONITOR(As<HMONITOR>(monitor), As<DWORD*>(count));
}
bool GetPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t count, PhysicalMonitor* monitors) {
  return ::GetPhysicalMonitorsFromHMONITOR(As<HMONITOR>(monitor), count,
                                           As<DdcPhysicalMonitor*>(monitors));
}
bool DestroyPhysicalMonitors(uint32_t count, PhysicalMonitor* monitors) {
  return ::DestroyPhysicalMonitors(count, As<DdcPhysicalMonitor*>(monitors));
}
bool SetMonitorBrightness(Handle monitor, uint32_t value) {
  return ::SetMonitorBrightness(monitor, value);
}
bool GetMonitorBrightness(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  return ::GetMonitorBrightness(monitor, As<DWORD*>(minimum), As<DWORD*>(current),
                                As<DWORD*>(maximum));
}
bool SetMonitorContrast(Handle monitor, uint32_t value) { return ::SetMonitorContrast(monitor, value); }
bool GetMonitorContrast(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  return ::GetMonitorContrast(monitor, As<DWORD*>(minimum), As<DWORD*>(current),
                              As<DWORD*>(maximum));
}
bool SetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t value) {
  return ::SetMonitorRedGreenOrBlueGain(monitor, static_cast<int>(gain_type), value);
}
bool GetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t* minimum,
                                  uint32_t* current, uint32_t* maximum) {
  return ::GetMonitorRedGreenOrBlueGain(monitor, static_cast<int>(gain_type), As<DWORD*>(minimum),
                                        As<DWORD*>(current), As<DWORD*>(maximum));
}
bool SetVCPFeature(Handle monitor, uint8_t code, uint32_t value) {
  return ::SetVCPFeature(monitor, code, value);
}
bool GetVCPFeatureAndVCPFeatureReply(Handle monitor, uint8_t code, uint32_t* code_type,
                                     uint32_t* current, uint32_t* maximum) {
  return ::GetVCPFeatureAndVCPFeatureReply(monitor, code, As<DWORD*>(code_type),
                                           As<DWORD*>(current), As<DWORD*>(maximum));
}
bool GetCapabilitiesStringLength(Handle monitor, uint32_t* length) {
  return ::GetCapabilitiesStringLength(monitor, As<DWORD*>(length));
}
bool CapabilitiesRequestAndCapabilitiesReply(Handle monitor, char* buffer, uint32_t length) {
  return ::CapabilitiesRequestAndCapabilitiesReply(monitor, buffer, length);
}

}  // namespace plat
