// Groups "planted_dxva2" and "planted_dxva2_first": a dxva2.dll planted beside wine_host.exe and
// in its working folder is never loaded, while the system directory's dxva2.dll (the fake) serves
// every call that Dimora_API.dll makes: binding, a setting of each kind, capabilities, serial
// number, release. In the second group the host itself has loaded the planted copy first, as a
// host that loads dxva2.dll by its bare name does: it stays loaded, and still serves no call.
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "check.h"
#include "common/owners.h"
#include "dimora_session.h"
#include "fake_dxva2_api.h"
#include "library.h"

namespace wine_host {
namespace {

// RunPlanted deletes this log before anything is loaded, so what it holds afterwards comes from
// the current run.
constexpr wchar_t kPlantedLog[] = L"C:\\planted_dxva2.log";
constexpr wchar_t kWorkFolder[] = L"C:\\planted-cwd";

// Every module of this process whose file name is dxva2.dll, by full path.
std::vector<std::wstring> LoadedDxva2Modules() {
  // Matches by file name and keeps full paths, so copies of the same name from different folders
  // are listed separately.
  std::vector<std::wstring> paths;
  const wintools::UniqueKernelHandle snapshot(
      CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId()));
  // The empty list makes the module checks after the monitor calls fail, as both need at least one
  // entry.
  if (!snapshot) return paths;
  MODULEENTRY32W entry{};
  // Module32FirstW fails unless the structure's size is filled in.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Module32FirstW(snapshot.get(), &entry); more;
       more = Module32NextW(snapshot.get(), &entry)) {
    if (lstrcmpiW(entry.szModule, L"dxva2.dll") == 0) paths.emplace_back(entry.szExePath);
  }
  return paths;
}

using GetRange = bool(__cdecl*)(uint32_t*, uint32_t*, uint32_t*);
using GetSetting = bool(__cdecl*)(uint32_t*, uint32_t*);
using SetSetting = bool(__cdecl*)(uint32_t);
using SerialRead = int32_t(__cdecl*)(uint32_t*, uint32_t*, int32_t, uint32_t);

// The lines of the planted copy's log that are not its "loaded" line: the calls it served.
std::vector<std::string> PlantedCalls() {
  // Sharing write access lets the log be opened while another handle is still writing to it.
  const wintools::UniqueKernelHandle file(
      CreateFileW(kPlantedLog, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // No log means that no call was recorded.
  if (!file) return {};
  // Room for 65536 bytes; a longer log is read only up to there. The resize below cuts the text to
  // what was read, which is nothing if the read failed.
  std::string text(1 << 16, '\0');
  DWORD read = 0;
  ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  text.resize(read);
  std::vector<std::string> calls;
  // With "loaded\r\nX\r\n" the first line ends at 6 and the next starts at 8; "X" ends at 9, and
  // 11 is the end of the text. Only "X" is kept.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    if (!line.empty() && line != "loaded") calls.push_back(line);
    // Needed for a last line without a line break: npos + 2 wraps round to 1, and the loop would
    // start again near the beginning.
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return calls;
}

void RunPlanted(const Options& options, bool host_loads_it_first) {
  const std::wstring planted = JoinPath(options.exe_dir, L"dxva2.dll");
  if (!Check(FileExists(planted), "a planted dxva2.dll lies beside wine_host.exe")) return;
  // The result is not examined because the folder may exist from an earlier run; if it is missing,
  // the copy below fails and is reported.
  CreateDirectoryW(kWorkFolder, nullptr);
  const std::wstring in_cwd = std::wstring(kWorkFolder) + L"\\dxva2.dll";
  // FALSE allows an older copy to be overwritten. The working folder changes for the whole
  // process, and only after the copy has succeeded.
  if (!Check(CopyFileW(planted.c_str(), in_cwd.c_str(), FALSE) && SetCurrentDirectoryW(kWorkFolder),
             "a planted dxva2.dll lies in the working folder too")) {
    return;
  }
  // Must come before either DLL is loaded: a log left from an earlier run would look like a load
  // in this one.
  DeleteFileW(kPlantedLog);

  Library dimora;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll"))) return;
  DimoraExports d;
  if (!d.Resolve(dimora)) return;
  GetRange get_brightness = nullptr;
  GetSetting get_volume = nullptr, get_mode = nullptr, get_gamma = nullptr, get_od = nullptr;
  SetSetting set_brightness = nullptr, set_mode = nullptr, set_gamma = nullptr, set_od = nullptr;
  SerialRead serial = nullptr;
  // Every export is resolved before the first monitor call, so a missing one ends the run with no
  // monitor bound.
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

  HMODULE host_copy = nullptr;
  if (host_loads_it_first) {
    // By bare name, as a host that never heard of the planting does: the loader takes the copy
    // beside the executable.
    host_copy = LoadLibraryW(L"dxva2.dll");
    // Stays empty when the load failed, and doubles as the detail of the failure line.
    wchar_t path[MAX_PATH] = {};
    if (host_copy != nullptr) GetModuleFileNameW(host_copy, path, MAX_PATH);
    if (!Check(host_copy != nullptr && !InSystemDirectory(path),
               "the host itself loaded the planted dxva2.dll first", Narrow(path))) {
      return;
    }
  } else {
    // Dimora_API.dll loads dxva2.dll at its first monitor call: the host has not loaded it yet.
    Check(LoadedDxva2Modules().empty(), "no dxva2.dll is loaded before the first monitor call");
  }
  // Binding comes before the settings. The results are collected and checked together further
  // down, so one failure line shows which kinds worked.
  const bool bound = d.init_MCCS(0, kFirstDisplay, 0, 0);
  uint32_t minimum = 0, current = 0, maximum = 0;
  // Each setting is written and then read back. The values differ from one step to the next (mode
  // 2, gamma 3, overdrive 1), so a number left in current by the previous read cannot pass.
  const bool high_level =
      set_brightness(70) && get_brightness(&minimum, &current, &maximum) && current == 70;
  const bool standard =
      get_volume(&current, &maximum) && set_mode(2) && get_mode(&current, &maximum) && current == 2;
  const bool page1 = set_gamma(3) && get_gamma(&current, &maximum) && current == 3;
  const bool page2 = set_od(1) && get_od(&current, &maximum) && current == 1;
  const bool caps = d.Monitor_Get_VCP_Support_List();
  // Made only for the calls it causes; neither its result nor its outputs are checked.
  serial(&current, &maximum, 0, 0);
  // Released before the fake's log is counted, since exactly one DestroyPhysicalMonitors is
  // expected there.
  d.FreePhysicalMonitor();
  Check(bound && high_level && standard && page1 && page2 && caps,
        "binding, a setting of each kind and the capabilities work through the system's dxva2",
        Format("bound %d, brightness %d, volume and display mode %d, gamma %d, overdrive %d, "
               "caps %d",
               bound, high_level, standard, page1, page2, caps));

  // Taken after the calls, because Dimora_API.dll loads dxva2.dll only at its first monitor call.
  const std::vector<std::wstring> modules = LoadedDxva2Modules();
  std::string where;
  // Starts false for an empty list, so a process without any dxva2.dll does not pass.
  bool all_system = !modules.empty();
  for (const std::wstring& path : modules) {
    where += Narrow(path) + " ";
    all_system = all_system && InSystemDirectory(path);
  }
  if (host_loads_it_first) {
    int system_copies = 0;
    // Each bool adds 0 or 1. One system path and one planted path give 1 of 2 modules, as the
    // check below requires.
    for (const std::wstring& path : modules) system_copies += InSystemDirectory(path);
    Check(modules.size() == 2 && system_copies == 1,
          "the process holds the host's planted copy and the system directory's dxva2.dll", where);
  } else {
    Check(all_system, "the only dxva2.dll in the process is the system directory's", where);
  }

  Library fake_dll;
  FakeDxva2 fake;
  // Opened after the module list was taken, so whatever this loads cannot change that list.
  if (LoadFakeDxva2(fake_dll, fake)) {
    const int sets = static_cast<int>(FakeCalls(fake, "SetVCPFeature").size());
    const int gets = static_cast<int>(FakeCalls(fake, "GetVCPFeatureAndVCPFeatureReply").size());
    const int caps_calls = static_cast<int>(FakeCalls(fake, "GetCapabilitiesStringLength").size());
    const int destroyed = static_cast<int>(FakeCalls(fake, "DestroyPhysicalMonitors").size());
    // Sets, gets and capability reads are lower bounds, while the releases must match the single
    // FreePhysicalMonitor above.
    Check(sets >= 5 && gets >= 4 && caps_calls >= 1 && destroyed == 1,
          "the system directory's fake served every call",
          Format("%d sets, %d gets, %d "
                 "capability reads, %d releases",
                 sets, gets, caps_calls, destroyed));
  }
  if (host_loads_it_first) {
    // The host's own load already writes a "loaded" line, so the log's existence proves nothing
    // here and its other lines have to be read.
    const std::vector<std::string> calls = PlantedCalls();
    std::string served;
    for (const std::string& call : calls) served += call + " ";
    Check(calls.empty(), "the planted dxva2.dll that the host loaded served no call", served);
    // Balances the LoadLibraryW above; the planted copy stays loaded through all the monitor
    // calls.
    FreeLibrary(host_copy);
  } else {
    // Here a mere load would already leave a log, so its absence covers both loading and serving.
    Check(!FileExists(kPlantedLog), "the planted dxva2.dll was never loaded and served no call",
          "it wrote C:\\planted_dxva2.log");
  }
  // Leaves the planted folder again, since the working folder is shared by the whole process. It
  // goes to the executable's folder, not to a remembered one.
  SetCurrentDirectoryW(options.exe_dir.c_str());
}

// Needs a process in which dxva2.dll is not loaded yet, as RunPlanted checks before the first
// monitor call.
const GroupRegistration kPlantedDxva2("planted_dxva2",
                                      "a planted dxva2.dll beside the host and in its working "
                                      "folder is never loaded",
                                      [](const Options& options) { RunPlanted(options, false); });
const GroupRegistration kPlantedDxva2First(
    "planted_dxva2_first",
    "a planted dxva2.dll that the host loaded itself first serves no call of the library",
    [](const Options& options) { RunPlanted(options, true); });

}  // namespace
}  // namespace wine_host
