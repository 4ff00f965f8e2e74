// Generated from api/platform.json by api/generate.py; do not edit.
// The Win32 backend of the monitor configuration calls (dxva2.dll): one function per call.
// Compiled only into the monitor library.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <type_traits>

#include "dimora_api.h"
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

// Filled once; all or nothing, so a caller never sees half of the functions. Once published, the
// pointer to the table is the ready path of every call: one acquire load.
Dxva2 g_dxva2;
std::atomic<const Dxva2*> g_dxva2_table{nullptr};
DWORD g_dxva2_error = ERROR_SUCCESS;
INIT_ONCE g_dxva2_once = INIT_ONCE_STATIC_INIT;

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  return function != nullptr;
}

bool SameFolder(const wchar_t* a, size_t a_length, const wchar_t* b, size_t b_length) {
  return a_length > 0 && a_length == b_length &&
         ::CompareStringOrdinal(a, static_cast<int>(a_length), b, static_cast<int>(b_length),
                                TRUE) == CSTR_EQUAL;
}

// Whether a loaded module's file lies in the system directory (or, in a 32-bit process on 64-bit
// Windows, in the folder that stands for it there).
bool InSystemDirectory(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  size_t folder = length;
  while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/') --folder;
  if (folder == 0) return false;
  --folder;  // without the separator
  wchar_t system[MAX_PATH];
  UINT system_length = ::GetSystemDirectoryW(system, MAX_PATH);
  if (system_length < MAX_PATH && SameFolder(path, folder, system, system_length)) return true;
  system_length = ::GetSystemWow64DirectoryW(system, MAX_PATH);  // 0 where there is none
  return system_length < MAX_PATH && SameFolder(path, folder, system, system_length);
}

// dxva2.dll by its full path in the system directory. By name, even with
// LOAD_LIBRARY_SEARCH_SYSTEM32, the loader hands back any module of that name the process already
// has: a dxva2.dll that the host loaded from its own folder would serve every call. By full path
// the system directory's file is loaded beside it. The module's own path is checked as well, and
// a module from anywhere else is refused.
HMODULE LoadSystemDxva2() {
  constexpr wchar_t kFile[] = L"\\dxva2.dll";
  wchar_t path[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + std::size(kFile) > MAX_PATH) {
    g_dxva2_error = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  std::copy(std::begin(kFile), std::end(kFile), path + length);
  HMODULE module = ::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    g_dxva2_error = ::GetLastError();
    return nullptr;
  }
  if (!InSystemDirectory(module)) {
    g_dxva2_error = DIMORA_ERROR_FOREIGN_DXVA2;
    ::FreeLibrary(module);
    return nullptr;
  }
  return module;
}

BOOL CALLBACK LoadDxva2(PINIT_ONCE, PVOID, PVOID*) {
  // The module stays loaded for the life of the process: unloading it from DllMain is not allowed,
  // and a monitor handle it issued may still be in the host's hands.
  HMODULE module = LoadSystemDxva2();
  if (module == nullptr) return TRUE;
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
  g_dxva2_table.store(&g_dxva2, std::memory_order_release);
  return TRUE;
}

// The first calls, and every call when dxva2.dll or one of its functions cannot be had: those
// fail as the platform call would, with the loader's error kept for GetLastError.
[[gnu::noinline]] const Dxva2* LoadFunctions() {
  ::InitOnceExecuteOnce(&g_dxva2_once, LoadDxva2, nullptr, nullptr);
  if (const Dxva2* table = g_dxva2_table.load(std::memory_order_acquire)) return table;
  ::SetLastError(g_dxva2_error);
  return nullptr;
}

// The loaded functions, or null when they cannot be had.
inline const Dxva2* Functions() {
  if (const Dxva2* table = g_dxva2_table.load(std::memory_order_acquire)) [[likely]]
    return table;
  return LoadFunctions();
}

}  // namespace

namespace plat {

bool Dxva2Usable() { return Functions() != nullptr; }

// clang-format off
bool GetNumberOfPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t* count) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetNumberOfPhysicalMonitorsFromHMONITOR(As<HMONITOR>(monitor),
                                                                    As<DWORD*>(count));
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
  return f != nullptr && f->SetMonitorRedGreenOrBlueGain(monitor, static_cast<int>(gain_type),
                                                         value);
}
bool GetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t* minimum,
                                  uint32_t* current, uint32_t* maximum) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetMonitorRedGreenOrBlueGain(monitor, static_cast<int>(gain_type),
                                                         As<DWORD*>(minimum), As<DWORD*>(current),
                                                         As<DWORD*>(maximum));
}
bool SetVCPFeature(Handle monitor, uint8_t code, uint32_t value) {
  const Dxva2* f = Functions();
  return f != nullptr && f->SetVCPFeature(monitor, code, value);
}
bool GetVCPFeatureAndVCPFeatureReply(Handle monitor, uint8_t code, uint32_t* code_type,
                                     uint32_t* current, uint32_t* maximum) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetVCPFeatureAndVCPFeatureReply(monitor, code, As<DWORD*>(code_type),
                                                            As<DWORD*>(current),
                                                            As<DWORD*>(maximum));
}
bool GetCapabilitiesStringLength(Handle monitor, uint32_t* length) {
  const Dxva2* f = Functions();
  return f != nullptr && f->GetCapabilitiesStringLength(monitor, As<DWORD*>(length));
}
bool CapabilitiesRequestAndCapabilitiesReply(Handle monitor, char* buffer, uint32_t length) {
  const Dxva2* f = Functions();
  return f != nullptr && f->CapabilitiesRequestAndCapabilitiesReply(monitor, buffer, length);
}
// clang-format on

}  // namespace plat
