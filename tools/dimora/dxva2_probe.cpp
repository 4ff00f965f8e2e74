// Looks for dxva2.dll the way Dimora_API.dll loads it (system directory only) and for the
// functions it resolves, so that dimora can say why DDC/CI is not available.
#include "dxva2_probe.h"

#include <windows.h>

#include <string>

#include "dxva2_functions.h"

namespace dimora {

namespace {

// As the library checks it: the module's folder is the system directory, or in a 32-bit process on
// 64-bit Windows the folder that stands for it.
bool InSystemDirectory(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring loaded(path, length);
  const size_t slash = loaded.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  for (UINT(WINAPI * folder)(LPWSTR, UINT) : {&GetSystemDirectoryW, &GetSystemWow64DirectoryW}) {
    wchar_t system[MAX_PATH] = {};
    const UINT system_length = folder(system, MAX_PATH);
    if (system_length > 0 && system_length < MAX_PATH &&
        CompareStringOrdinal(loaded.c_str(), static_cast<int>(slash), system,
                             static_cast<int>(system_length), TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}

// By full path, as the library does: by name the loader would hand back any dxva2.dll that the
// process has loaded from elsewhere.
HMODULE LoadSystemDxva2() {
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring path = std::wstring(system, length < MAX_PATH ? length : 0) + L"\\dxva2.dll";
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace

std::string Dxva2Unavailable() {
  HMODULE module = LoadSystemDxva2();
  if (module == nullptr) {
    return "dxva2.dll cannot be loaded from the system directory (error " +
           std::to_string(GetLastError()) + ")";
  }
  if (!InSystemDirectory(module)) {
    FreeLibrary(module);
    return "the dxva2.dll in this process is not the system directory's; Dimora_API.dll refuses it";
  }
  std::string missing;
  for (const char* name : kDxva2Functions) {
    if (GetProcAddress(module, name) == nullptr)
      missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  FreeLibrary(module);
  return missing.empty() ? std::string() : "the system's dxva2.dll lacks " + missing;
}

int PhysicalMonitorCount(const RECT& display_area) {
  HMODULE module = LoadSystemDxva2();
  if (module == nullptr) return -1;
  using CountFunction = BOOL(WINAPI*)(HMONITOR, DWORD*);
  auto count = reinterpret_cast<CountFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "GetNumberOfPhysicalMonitorsFromHMONITOR")));
  DWORD n = 0;
  const POINT corner{display_area.left, display_area.top};
  HMONITOR monitor = MonitorFromPoint(corner, MONITOR_DEFAULTTONULL);
  const bool known = count != nullptr && monitor != nullptr && count(monitor, &n) != FALSE;
  FreeLibrary(module);
  return known ? static_cast<int>(n) : -1;
}

}  // namespace dimora
