// The Win32 backend of the monitor configuration calls (dxva2.dll): one function per call.
// Compiled only into the monitor library.
#include <windows.h>

#include <cstddef>
#include <type_traits>

#include "platform.h"
#include "win32_cast.h"

// The Monitor Configuration functions of dxva2.dll, declared from their documented signatures
// (mingw-w64 ships no header for them). dxva2.dll is not one of the DLLs that Windows always takes
// from the system directory, so it is not imported: a file of that name beside the host's
// executable would be loaded instead. It is loaded from the system directory on first use.
struct DdcPhysicalMonitor {
  HANDLE hPhysicalMonitor;
  WCHAR szPhysicalMonitorDescription[128];
};

static_assert(sizeof(plat::PhysicalMonitor) == sizeof(DdcPhysicalMonitor));
#if defined(_WIN64)
static_assert(sizeof(plat::PhysicalMonitor) == 264);
#else
static_assert(sizeof(plat::PhysicalMonitor) == 260);
#endif
static_assert(offsetof(plat::PhysicalMonitor, description) ==
              offsetof(DdcPhysicalMonitor, szPhysicalMonitorDescription));

namespace {

// clang-format off
#define DXVA2_FUNCTIONS(X) \
  X(GetNumberOfPhysicalMonitorsFromHMONITOR, BOOL(WINAPI*)(HMONITOR, LPDWORD)) \
  X(GetPhysicalMonitorsFromHMONITOR, BOOL(WINAPI*)(HMONITOR, DWORD, DdcPhysicalMonitor*)) \
  X(DestroyPhysicalMonitors, BOOL(WINAPI*)(DWORD, DdcPhysicalMonitor*)) \
  X(SetMonitorBrightness, BOOL(WINAPI*)(HANDLE, DWORD)) \
  X(GetMonitorBrightness, BOOL(WINAPI*)(HANDLE, LPDWORD, LPDWORD, LPDWORD)) \
  X(SetMonitorContrast, BOOL(WINAPI*)(HANDLE, DWORD)) \
  X(GetMonitorContrast, BOOL(WINAPI*)(HANDLE, LPDWORD, LPDWORD, LPDWORD)) \
  X(SetMonitorRedGreenOrBlueGain, BOOL(WINAPI*)(HANDLE, int, DWORD)) \
  X(GetMonitorRedGreenOrBlueGain, BOOL(WINAPI*)(HANDLE, int, LPDWORD, LPDWORD, LPDWORD)) \
  X(SetVCPFeature, BOOL(WINAPI*)(HANDLE, BYTE, DWORD)) \
  X(GetVCPFeatureAndVCPFeatureReply, BOOL(WINAPI*)(HANDLE, BYTE, LPDWORD, LPDWORD, LPDWORD)) \
  X(GetCapabilitiesStringLength, BOOL(WINAPI*)(HANDLE, LPDWORD)) \
  X(CapabilitiesRequestAndCapabilitiesReply, BOOL(WINAPI*)(HANDLE, LPSTR, DWORD))
// clang-format on

struct Dxva2 {
#define DXVA2_DECLARE(name, type) std::type_identity_t<type> name = nullptr;
  DXVA2_FUNCTIONS(DXVA2_DECLARE)
#undef DXVA2_DECLARE
};

// Filled once; all or nothing, so a caller never sees half of the functions.
Dxva2 g_dxva2;
bool g_dxva2_ready = false;
DWORD g_dxva2_error = ERROR_SUCCESS;
INIT_ONCE g_dxva2_once = INIT_ONCE_STATIC_INIT;

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  return function != nullptr;
}

BOOL CALLBACK LoadDxva2(PINIT_ONCE, PVOID, PVOID*) {
  // The module stays loaded for the life of the process: unloading it from DllMain is not allowed,
  // and a monitor handle it issued may still be in the host's hands.
  HMODULE module = ::LoadLibraryExW(L"dxva2.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    g_dxva2_error = ::GetLastError();
    return TRUE;
  }
  Dxva2 table;
  bool complete = true;
#define DXVA2_RESOLVE(name, type) complete = Resolve(module, #name, table.name) && complete;
  DXVA2_FUNCTIONS(DXVA2_RESOLVE)
#undef DXVA2_RESOLVE
  if (!complete) {
    g_dxva2_error = ERROR_PROC_NOT_FOUND;
    ::FreeLibrary(module);
    return TRUE;
  }
  g_dxva2 = table;
  g_dxva2_ready = true;
  return TRUE;
}

// The loaded functions, or null when dxva2.dll or one of its functions cannot be had; the calls
// then fail as the platform call would, with the loader's error kept for GetLastError.
const Dxva2* Functions() {
  ::InitOnceExecuteOnce(&g_dxva2_once, LoadDxva2, nullptr, nullptr);
  if (!g_dxva2_ready) {
    ::SetLastError(g_dxva2_error);
    return nullptr;
  }
  return &g_dxva2;
}

}  // namespace

namespace plat {

bool GetNumberOfPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t* count) {
  const Dxva2* f = Functions();
  return f != nullptr &&
         f->GetNumberOfPhysicalMonitorsFromHMONITOR(As<HMONITOR>(monitor), As<DWORD*>(count));
}
bool GetPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t count, PhysicalMonitor* monitors) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetPhysicalMonitorsFromHMONITOR(As<HMONITOR>(monitor), count,
                                                            As<DdcPhysicalMonitor*>(monitors));
}
bool DestroyPhysicalMonitors(uint32_t count, PhysicalMonitor* monitors) {
  const Dxva2* f = Functions();
  return f != nullptr && f->DestroyPhysicalMonitors(count, As<DdcPhysicalMonitor*>(monitors));
}
bool SetMonitorBrightness(Handle monitor, uint32_t value) {
  const Dxva2* f = Functions();
  return f != nullptr && f->SetMonitorBrightness(monitor, value);
}
bool GetMonitorBrightness(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetMonitorBrightness(monitor, As<DWORD*>(minimum), As<DWORD*>(current),
                                                 As<DWORD*>(maximum));
}
bool SetMonitorContrast(Handle monitor, uint32_t value) {
  const Dxva2* f = Functions();
  return f != nullptr && f->SetMonitorContrast(monitor, value);
}
bool GetMonitorContrast(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetMonitorContrast(monitor, As<DWORD*>(minimum), As<DWORD*>(current),
                                               As<DWORD*>(maximum));
}
bool SetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t value) {
  const Dxva2* f = Functions();
  return f != nullptr &&
         f->SetMonitorRedGreenOrBlueGain(monitor, static_cast<int>(gain_type), value);
}
bool GetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t* minimum,
                                  uint32_t* current, uint32_t* maximum) {
  const Dxva2* f = Functions();
  return f != nullptr &&
         f->GetMonitorRedGreenOrBlueGain(monitor, static_cast<int>(gain_type), As<DWORD*>(minimum),
                                         As<DWORD*>(current), As<DWORD*>(maximum));
}
bool SetVCPFeature(Handle monitor, uint8_t code, uint32_t value) {
  const Dxva2* f = Functions();
  return f != nullptr && f->SetVCPFeature(monitor, code, value);
}
bool GetVCPFeatureAndVCPFeatureReply(Handle monitor, uint8_t code, uint32_t* code_type,
                                     uint32_t* current, uint32_t* maximum) {
  const Dxva2* f = Functions();
  return f != nullptr &&
         f->GetVCPFeatureAndVCPFeatureReply(monitor, code, As<DWORD*>(code_type),
                                            As<DWORD*>(current), As<DWORD*>(maximum));
}
bool GetCapabilitiesStringLength(Handle monitor, uint32_t* length) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetCapabilitiesStringLength(monitor, As<DWORD*>(length));
}
bool CapabilitiesRequestAndCapabilitiesReply(Handle monitor, char* buffer, uint32_t length) {
  const Dxva2* f = Functions();
  return f != nullptr && f->CapabilitiesRequestAndCapabilitiesReply(monitor, buffer, length);
}

}  // namespace plat
