// tools_check.exe: runs one check group of the developer tools and prints one line per check and
// the tally "N passed, M failed". Exit code 0 only when checks ran and none failed.
//
//   tools_check.exe GROUP --capture-script UNIX_PATH [--screenshot UNIX_PATH] [--frames UNIX_DIR]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "check.h"
#include "support/console.h"
#include "tools_check.h"

namespace tools_check {
namespace {

// Filled in by wmain before the chosen group runs. StartTool reads the stage folder here, and the
// groups read the rest through GetPaths.
Paths g_paths;

// Removes each '\r', wherever it stands: "a\r\nb" becomes "a\nb", so the checks can search for
// text that ends in "\n".
std::string Strip(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

HANDLE InheritableFile(const std::wstring& path) {
  // TRUE makes the handle inheritable; without it the started tool could not write through it.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

const Paths& GetPaths() { return g_paths; }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string ReadFileText(const std::wstring& path) {
  // The sharing flags let a log be read while the tool that writes it still has it open.
  const wintools::UniqueKernelHandle file(CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  // A successful read of 0 bytes is the end of the file. A failed read also ends the loop, and the
  // text read so far is returned.
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  return Strip(text);
}

std::wstring TempPath(const wchar_t* name) {
  static int counter = 0;
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  // The process id separates concurrent runs and the counter separates calls: in process 300 the
  // first two calls give tools_check_300_1_out.txt and tools_check_300_2_err.txt. Only the name is
  // made, not the file.
  return std::wstring(dir) + L"tools_check_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
         std::to_wstring(++counter) + L"_" + name;
}

bool StartTool(const wchar_t* exe, const std::vector<std::wstring>& args, Running* out) {
  out->out_path = TempPath(L"out.txt");
  out->err_path = TempPath(L"err.txt");
  const wintools::UniqueKernelHandle out_file(InheritableFile(out->out_path));
  const wintools::UniqueKernelHandle err_file(InheritableFile(out->err_path));
  wintools::StartOptions options;
  options.std_output = out_file.get();
  options.std_error = err_file.get();
  options.working_dir = g_paths.stage;
  // A bare name is a program of the stage; a full path (C:\...) is taken as it is.
  const std::wstring path =
      exe[0] != L'\0' && exe[1] == L':' ? std::wstring(exe) : g_paths.stage + L"\\" + exe;
  if (!out->process.Start(path, args, options)) return false;
  out->id = out->process.id();
  return true;
}

bool WaitTool(Running& running, DWORD timeout_ms, DWORD* exit_code) {
  // With no process to wait for, *exit_code keeps the caller's value.
  if (running.process.handle() == nullptr) return false;
  const bool ended = running.process.WaitForExit(timeout_ms);
  if (!ended) {
    // Termination is asynchronous, so a second, short wait lets the process end before its exit
    // code is read. `ended` stays false, so the caller still learns of the timeout.
    running.process.Terminate(124);
    running.process.WaitForExit(2000);
  }
  *exit_code = running.process.ExitCode();
  running.process.Close();
  return ended;
}

ProcessResult RunTool(const wchar_t* exe, const std::vector<std::wstring>& args, DWORD timeout_ms) {
  ProcessResult result;
  Running running;
  if (!StartTool(exe, args, &running)) return result;
  result.started = true;
  // The output files are read only after this wait, when the tool has ended or been terminated, so
  // they hold what it wrote up to then.
  result.timed_out = !WaitTool(running, timeout_ms, &result.exit_code);
  result.out = ReadFileText(running.out_path);
  result.err = ReadFileText(running.err_path);
  DeleteFileW(running.out_path.c_str());
  DeleteFileW(running.err_path.c_str());
  return result;
}

bool StartUnix(const std::vector<std::string>& argv) {
  // Wine starts a file that is not a Windows program as a Unix process; it returns no handle.
  std::vector<std::wstring> args;
  // Starts at 1 because argv[0] travels separately as the program name: {"sh", "-c", "x"} passes
  // on "-c" and "x". argv must not be empty, since front() is used below.
  for (size_t i = 1; i < argv.size(); ++i) args.push_back(Widen(argv[i]));
  wintools::StartOptions options;
  options.program_name = Widen(argv.front());
  wintools::ChildProcess unix_process;
  return unix_process.Start(wintools::WindowsPath(Widen(argv.front())), args, options);
}

}  // namespace tools_check

int wmain(int argc, wchar_t** argv) {
  using namespace tools_check;
  wintools::PrepareCheckProgram(wine_host::ReportCrash);

  // Taken from the program's own location, so the current directory does not matter.
  g_paths.stage = wintools::DirectoryOf(wintools::ModulePath(nullptr));

  std::string group;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    // An option without its value fails the i + 1 < argc test, and its leading '-' keeps it from
    // being taken as the group, so it ends as an unknown argument with status 2. So does a second
    // group name.
    if (arg == L"--capture-script" && i + 1 < argc) {
      g_paths.capture_script = Narrow(argv[++i]);
    } else if (arg == L"--screenshot" && i + 1 < argc) {
      g_paths.screenshot = Narrow(argv[++i]);
    } else if (arg == L"--frames" && i + 1 < argc) {
      g_paths.frames = Narrow(argv[++i]);
    } else if (group.empty() && !arg.empty() && arg[0] != L'-') {
      group = Narrow(arg);
    } else {
      std::printf("unknown argument: %s\n", Narrow(arg).c_str());
      return 2;
    }
  }
  const wine_host::Group* chosen = nullptr;
  // The list comes from static GroupRegistration objects such as those in zonara_host_checks.cpp.
  // Without a group argument the name is empty, and the usage text follows.
  for (const wine_host::Group& g : wine_host::Groups()) {
    if (group == g.name) chosen = &g;
  }
  if (chosen == nullptr) {
    std::printf(
        "usage: tools_check.exe GROUP --capture-script PATH [--screenshot PATH] [--frames DIR]\n"
        "groups:\n");
    for (const wine_host::Group& g : wine_host::Groups())
      std::printf("  %-14s %s\n", g.name, g.summary);
    return 2;
  }
  wine_host::Options options;
  options.group = group;
  options.exe_dir = g_paths.stage;
  wine_host::Note("group " + group + ", tools from " + Narrow(g_paths.stage));
  chosen->run(options);
  // Without this, a group that returned before its first check would report 0 failed and exit with
  // 0. The forced failure turns that into status 1.
  if (wine_host::Passed() + wine_host::Failed() == 0)
    wine_host::Check(false, "group " + group, "no check ran");
  std::printf("%d passed, %d failed\n", wine_host::Passed(), wine_host::Failed());
  return wine_host::Failed() == 0 ? 0 : 1;
}
