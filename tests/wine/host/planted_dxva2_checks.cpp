// Group "planted_dxva2": a dxva2.dll planted beside wine_host.exe and in its working folder is
// never loaded, while the system directory's dxva2.dll (the fake) serves every call that
// Dimora_API.dll makes: binding, a setting of each kind, capabilities, serial number, release.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "check.h"
#include "dimora_session.h"
#include "fake_dxva2_api.h"
#include "library.h"

namespace wine_host {
namespace {

constexpr wchar_t kPlantedLog[] = L"C:\\planted_dxva2.log";
constexpr wchar_t kWorkFolder[] = L"C:\\planted-cwd";

// Every module of this process whose file name is dxva2.dll, by full path.
std::vector<std::wstring> LoadedDxva2Modules() {
  std::vector<std::wstring> paths;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
  if (snapshot == INVALID_HANDLE_VALUE) return paths;
  MODULEENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szModule, L"dxva2.dll") == 0) paths.emplace_back(entry.szExePath);
  }
  CloseHandle(snapshot);
  return paths;
}

using GetRange = bool(__cdecl*)(uint32_t*, uint32_t*, uint32_t*);
using GetSetting = bool(__cdecl*)(uint32_t*, uint32_t*);
using SetSetting = bool(__cdecl*)(uint32_t);
using SerialRead = int32_t(__cdecl*)(uint32_t*, uint32_t*, int32_t, uint32_t);

void RunPlantedDxva2(const Options& options) {
  const std::wstring planted = JoinPath(options.exe_dir, L"dxva2.dll");
  if (!Check(FileExists(planted), "a planted dxva2.dll lies beside wine_host.exe")) return;
  CreateDirectoryW(kWorkFolder, nullptr);
  const std::wstring in_cwd = std::wstring(kWorkFolder) + L"\\dxva2.dll";
  if (!Check(CopyFileW(planted.c_str(), in_cwd.c_str(), FALSE) && SetCurrentDirectoryW(kWorkFolder),
             "a planted dxva2.dll lies in the working folder too")) {
    return;
  }
  DeleteFileW(kPlantedLog);

  Library dimora;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll"))) return;
  DimoraExports d;
  if (!d.Resolve(dimora)) return;
  GetRange get_brightness = nullptr;
  GetSetting get_volume = nullptr, get_mode = nullptr, get_gamma = nullptr, get_od = nullptr;
  SetSetting set_brightness = nullptr, set_mode = nullptr, set_gamma = nullptr, set_od = nullptr;
  SerialRead serial = nullptr;
  if (!dimora.Resolve(get_brightness, "Monitor_GET_Brightness") ||
      !dimora.Resolve(set_brightness, "Monitor_SET_Brightness") ||
      !dimora.Resolve(get_volume, "Monitor_GET_SPK_Volume") ||
      !dimora.Resolve(get_mode, "Monitor_GET_DisplayMode") ||
      !dimora.Resolve(set_mode, "Monitor_Set_DisplayMode") ||
      !dimora.Resolve(get_gamma, "Monitor_GET_Gamma") ||
      !dimora.Resolve(set_gamma, "Monitor_Set_Gamma") ||
      !dimora.Resolve(get_od, "Monitor_GET_OD") || !dimora.Resolve(set_od, "Monitor_Set_OD") ||
      !dimora.Resolve(serial, "Monitor_Get_SN")) {
    return;
  }

  // Dimora_API.dll loads dxva2.dll at its first monitor call: the host has not loaded it yet.
  Check(LoadedDxva2Modules().empty(), "no dxva2.dll is loaded before the first monitor call");
  const bool bound = d.init_MCCS(0, kFirstDisplay, 0, 0);
  uint32_t minimum = 0, current = 0, maximum = 0;
  const bool high_level =
      set_brightness(70) && get_brightness(&minimum, &current, &maximum) && current == 70;
  const bool standard =
      get_volume(&current, &maximum) && set_mode(2) && get_mode(&current, &maximum) && current == 2;
  const bool page1 = set_gamma(3) && get_gamma(&current, &maximum) && current == 3;
  const bool page2 = set_od(1) && get_od(&current, &maximum) && current == 1;
  const bool caps = d.Monitor_Get_VCP_Support_List();
  serial(&current, &maximum, 0, 0);
  d.FreePhysicalMonitor();
  Check(bound && high_level && standard && page1 && page2 && caps,
        "binding, a setting of each kind and the capabilities work through the system's dxva2",
        Format("bound %d, brightness %d, volume and display mode %d, gamma %d, overdrive %d, "
               "caps %d",
               bound, high_level, standard, page1, page2, caps));

  const std::vector<std::wstring> modules = LoadedDxva2Modules();
  std::string where;
  bool all_system = !modules.empty();
  for (const std::wstring& path : modules) {
    where += Narrow(path) + " ";
    all_system = all_system && InSystemDirectory(path);
  }
  Check(all_system, "the only dxva2.dll in the process is the system directory's", where);

  Library fake_dll;
  FakeDxva2 fake;
  if (LoadFakeDxva2(fake_dll, fake)) {
    const int sets = static_cast<int>(FakeCalls(fake, "SetVCPFeature").size());
    const int gets = static_cast<int>(FakeCalls(fake, "GetVCPFeatureAndVCPFeatureReply").size());
    const int caps_calls = static_cast<int>(FakeCalls(fake, "GetCapabilitiesStringLength").size());
    const int destroyed = static_cast<int>(FakeCalls(fake, "DestroyPhysicalMonitors").size());
    Check(sets >= 5 && gets >= 4 && caps_calls >= 1 && destroyed == 1,
          "the system directory's fake served every call",
          Format("%d sets, %d gets, %d "
                 "capability reads, %d releases",
                 sets, gets, caps_calls, destroyed));
  }
  Check(!FileExists(kPlantedLog), "the planted dxva2.dll was never loaded and served no call",
        "it wrote C:\\planted_dxva2.log");
  SetCurrentDirectoryW(options.exe_dir.c_str());
}

const GroupRegistration kPlantedDxva2("planted_dxva2",
                                      "a planted dxva2.dll beside the host and in its working "
                                      "folder is never loaded",
                                      RunPlantedDxva2);

}  // namespace
}  // namespace wine_host
