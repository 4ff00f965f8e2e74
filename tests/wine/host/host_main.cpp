// wine_host.exe: runs one check group against the real DLLs and prints one line per check and the
// closing tally "N passed, M failed". Exit code 0 only when checks ran and none failed.
//
//   wine_host.exe GROUP [--setup NAME] [--desktop WxH] [--dll-dir DIR]
//   wine_host.exe --list
//
// run_wine.sh passes the setup and desktop through WINE_E2E_SETUP / WINE_E2E_DESKTOP. DIR is a
// Windows path or a Unix path (starting with '/'), which is reached through drive Z:.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"
#include "common/paths.h"
#include "host_config.h"
#include "library.h"
#include "support/console.h"

namespace {

using namespace wine_host;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int Usage() {
  std::printf(
      "usage: wine_host.exe GROUP [--setup NAME] [--desktop WxH] [--dll-dir DIR]\n"
      "       wine_host.exe --list\ngroups:\n");
  for (const Group& g : Groups()) std::printf("  %-20s %s\n", g.name, g.summary);
  return kExitUsage;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // A crash inside a DLL under test ends the run with a failure line, not a debugger or a hang.
  wintools::PrepareCheckProgram(ReportCrash);

  Options options;
  options.setup = Environment("WINE_E2E_SETUP");
  options.desktop = Environment("WINE_E2E_DESKTOP");
  options.dll_dir = wintools::WindowsPath(wintools::Widen(WINE_HOST_DEFAULT_DLL_DIR));
  options.exe_dir = DirectoryOf(ModulePath(nullptr));
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    bool has_value = i + 1 < argc;
    if (arg == L"--list") {
      Usage();
      return 0;
    }
    if (arg == L"--setup" && has_value) {
      options.setup = Narrow(argv[++i]);
    } else if (arg == L"--desktop" && has_value) {
      options.desktop = Narrow(argv[++i]);
    } else if (arg == L"--dll-dir" && has_value) {
      options.dll_dir = wintools::WindowsPath(argv[++i]);
    } else if (options.group.empty() && !arg.empty() && arg[0] != L'-') {
      options.group = Narrow(arg);
    } else {
      std::printf("unknown argument: %s\n", Narrow(arg).c_str());
      return Usage();
    }
  }

  const Group* group = nullptr;
  for (const Group& g : Groups()) {
    if (options.group == g.name) group = &g;
  }
  if (group == nullptr) {
    if (!options.group.empty()) std::printf("unknown group: %s\n", options.group.c_str());
    return Usage();
  }

  Note(Format("group %s, setup %s%s%s, DLLs from %s", group->name,
              options.setup.empty() ? "(none)" : options.setup.c_str(),
              options.desktop.empty() ? "" : ", desktop ", options.desktop.c_str(),
              Narrow(options.dll_dir).c_str()));
  group->run(options);
  if (Passed() + Failed() == 0) Check(false, "group " + options.group, "no check ran");
  std::printf("%d passed, %d failed\n", Passed(), Failed());
  return Failed() == 0 ? 0 : kExitFailed;
}
