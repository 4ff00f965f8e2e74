// tools_check.exe: the Wine checks of the developer tools (dimora.exe, zonara-host.exe). It runs
// the tools as separate processes from its own folder, where the tools lie beside copies of the
// DLLs and of the fake dxva2.dll, and reads their output, exit status and log. It reuses the check
// framework of wine_host (host/check.h) and has one group per tool.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/paths.h"
#include "common/utf8.h"
#include "support/child_process.h"

namespace tools_check {

// Paths given on the command line (Unix paths are reached through drive Z:).
struct Paths {
  std::wstring stage;          // folder of tools_check.exe: the tools, the DLLs, the fake dxva2
  std::string capture_script;  // Unix path of x_capture.sh
  std::string screenshot;      // Unix path of the PNG the zonara_host group saves
  std::string frames;          // Unix folder for the zonara_host_tour group's pictures
};
const Paths& GetPaths();

struct ProcessResult {
  bool started = false;
  bool timed_out = false;
  DWORD exit_code = 0;
  std::string out;  // stdout, '\r' removed
  std::string err;  // stderr, '\r' removed
};

// Runs `exe` (a file in the stage folder) with the arguments and waits at most timeout_ms.
ProcessResult RunTool(const wchar_t* exe, const std::vector<std::wstring>& args, DWORD timeout_ms);

// A tool left running: started with the arguments, stdout and stderr to files.
struct Running {
  wintools::ChildProcess process;
  DWORD id = 0;
  std::wstring out_path, err_path;
};
// exe: a program of the stage by name, or a full path.
bool StartTool(const wchar_t* exe, const std::vector<std::wstring>& args, Running* out);
// Waits for it to end; returns false on timeout (the process is then terminated).
bool WaitTool(Running& running, DWORD timeout_ms, DWORD* exit_code);

// Starts a Unix program through Wine (no handle comes back: poll for what it writes).
bool StartUnix(const std::vector<std::string>& argv);

std::string ReadFileText(const std::wstring& path);  // whole file, '\r' removed; "" if none
std::wstring TempPath(const wchar_t* name);          // a fresh file name in %TEMP%
using wintools::FileExists;
using wintools::Narrow;
using wintools::Widen;
bool Contains(const std::string& text, const std::string& part);

}  // namespace tools_check
