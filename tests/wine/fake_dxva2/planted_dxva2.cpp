// A planted dxva2.dll: what an attacker would leave beside a host's executable or in its working
// folder. It exports the Monitor Configuration names, answers every call with failure and records
// its loading and every call in C:\planted_dxva2.log, so a check can prove it was never loaded.
#include <windows.h>

namespace {

void Record(const char* what) {
  HANDLE file = CreateFileW(L"C:\\planted_dxva2.log", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, what, lstrlenA(what), &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  CloseHandle(file);
}

BOOL Refuse(const char* op) {
  Record(op);
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Record("loaded");
  return TRUE;
}

BOOL WINAPI GetNumberOfPhysicalMonitorsFromHMONITOR(HMONITOR, LPDWORD) {
  return Refuse("GetNumberOfPhysicalMonitorsFromHMONITOR");
}
BOOL WINAPI GetPhysicalMonitorsFromHMONITOR(HMONITOR, DWORD, void*) {
  return Refuse("GetPhysicalMonitorsFromHMONITOR");
}
BOOL WINAPI DestroyPhysicalMonitors(DWORD, void*) { return Refuse("DestroyPhysicalMonitors"); }
BOOL WINAPI DestroyPhysicalMonitor(HANDLE) { return Refuse("DestroyPhysicalMonitor"); }
BOOL WINAPI GetMonitorBrightness(HANDLE, LPDWORD, LPDWORD, LPDWORD) {
  return Refuse("GetMonitorBrightness");
}
BOOL WINAPI SetMonitorBrightness(HANDLE, DWORD) { return Refuse("SetMonitorBrightness"); }
BOOL WINAPI GetMonitorContrast(HANDLE, LPDWORD, LPDWORD, LPDWORD) {
  return Refuse("GetMonitorContrast");
}
BOOL WINAPI SetMonitorContrast(HANDLE, DWORD) { return Refuse("SetMonitorContrast"); }
BOOL WINAPI GetMonitorRedGreenOrBlueGain(HANDLE, DWORD, LPDWORD, LPDWORD, LPDWORD) {
  return Refuse("GetMonitorRedGreenOrBlueGain");
}
BOOL WINAPI SetMonitorRedGreenOrBlueGain(HANDLE, DWORD, DWORD) {
  return Refuse("SetMonitorRedGreenOrBlueGain");
}
BOOL WINAPI SetVCPFeature(HANDLE, BYTE, DWORD) { return Refuse("SetVCPFeature"); }
BOOL WINAPI GetVCPFeatureAndVCPFeatureReply(HANDLE, BYTE, LPDWORD, LPDWORD, LPDWORD) {
  return Refuse("GetVCPFeatureAndVCPFeatureReply");
}
BOOL WINAPI GetCapabilitiesStringLength(HANDLE, LPDWORD) {
  return Refuse("GetCapabilitiesStringLength");
}
BOOL WINAPI CapabilitiesRequestAndCapabilitiesReply(HANDLE, LPSTR, DWORD) {
  return Refuse("CapabilitiesRequestAndCapabilitiesReply");
}

}  // extern "C"
