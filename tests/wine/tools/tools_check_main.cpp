// tools_check.exe: runs one check group of the developer tools and prints one line per check and
// the tally "N passed, M failed". Exit code 0 only when checks ran and none failed.
//
//   tools_check.exe GROUP --capture-script UNIX_PATH [--screenshot UNIX_PATH] [--frames UNIX_DIR]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "check.h"
#include "tools_check.h"

namespace tools_check {
namespace {

Paths g_paths;

std::string Strip(std::string text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  return out;
}

std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  // The usual rules: backslashes are literal unless they precede a quote.
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      out.append(backslashes * 2 + 1, L'\\');
    else
      out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

HANDLE InheritableFile(const std::wstring& path) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  std::printf("FAIL crashed after check \"%s\": exception 0x%08lx\n",
              wine_host::LastCheck().c_str(), info->ExceptionRecord->ExceptionCode);
  std::printf("%d passed, %d failed\n", wine_host::Passed(), wine_host::Failed() + 1);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

const Paths& GetPaths() { return g_paths; }

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(size > 0 ? static_cast<size_t>(size) : 0, L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

std::string Utf8(const std::wstring& text) { return wine_host::Narrow(text); }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::wstring WindowsPath(const std::string& path) {
  std::wstring out = Wide(path);
  if (!out.empty() && out[0] == L'/') out = L"Z:" + out;
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}

bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileText(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return Strip(text);
}

std::wstring TempPath(const wchar_t* name) {
  static int counter = 0;
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"tools_check_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
         std::to_wstring(++counter) + L"_" + name;
}

bool StartTool(const wchar_t* exe, const std::vector<std::wstring>& args, Running* out) {
  const std::wstring path = g_paths.stage + L"\\" + exe;
  std::wstring command = Quote(path);
  for (const std::wstring& a : args) command += L" " + Quote(a);
  out->out_path = TempPath(L"out.txt");
  out->err_path = TempPath(L"err.txt");
  HANDLE out_file = InheritableFile(out->out_path);
  HANDLE err_file = InheritableFile(out->err_path);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nullptr;
  si.hStdOutput = out_file;
  si.hStdError = err_file;
  PROCESS_INFORMATION pi{};
  const BOOL ok = CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 g_paths.stage.c_str(), &si, &pi);
  CloseHandle(out_file);
  CloseHandle(err_file);
  if (!ok) return false;
  CloseHandle(pi.hThread);
  out->process = pi.hProcess;
  out->id = pi.dwProcessId;
  return true;
}

bool WaitTool(Running& running, DWORD timeout_ms, DWORD* exit_code) {
  if (running.process == nullptr) return false;
  const bool ended = WaitForSingleObject(running.process, timeout_ms) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateProcess(running.process, 124);
    WaitForSingleObject(running.process, 2000);
  }
  DWORD code = 0;
  GetExitCodeProcess(running.process, &code);
  *exit_code = code;
  CloseHandle(running.process);
  running.process = nullptr;
  return ended;
}

ProcessResult RunTool(const wchar_t* exe, const std::vector<std::wstring>& args, DWORD timeout_ms) {
  ProcessResult result;
  Running running;
  if (!StartTool(exe, args, &running)) return result;
  result.started = true;
  result.timed_out = !WaitTool(running, timeout_ms, &result.exit_code);
  result.out = ReadFileText(running.out_path);
  result.err = ReadFileText(running.err_path);
  DeleteFileW(running.out_path.c_str());
  DeleteFileW(running.err_path.c_str());
  return result;
}

bool StartUnix(const std::vector<std::string>& argv) {
  // Wine starts a file that is not a Windows program as a Unix process; it returns no handle.
  std::wstring command;
  for (const std::string& a : argv) command += (command.empty() ? L"" : L" ") + Quote(Wide(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const std::wstring program = WindowsPath(argv.front());
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    return false;
  }
  if (pi.hThread != nullptr) CloseHandle(pi.hThread);
  if (pi.hProcess != nullptr) CloseHandle(pi.hProcess);
  return true;
}

}  // namespace tools_check

int wmain(int argc, wchar_t** argv) {
  using namespace tools_check;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(ReportCrash);

  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  g_paths.stage = self;
  g_paths.stage.resize(g_paths.stage.find_last_of(L'\\'));

  std::string group;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--capture-script" && i + 1 < argc) {
      g_paths.capture_script = Utf8(argv[++i]);
    } else if (arg == L"--screenshot" && i + 1 < argc) {
      g_paths.screenshot = Utf8(argv[++i]);
    } else if (arg == L"--frames" && i + 1 < argc) {
      g_paths.frames = Utf8(argv[++i]);
    } else if (group.empty() && !arg.empty() && arg[0] != L'-') {
      group = Utf8(arg);
    } else {
      std::printf("unknown argument: %s\n", Utf8(arg).c_str());
      return 2;
    }
  }
  const wine_host::Group* chosen = nullptr;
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
  wine_host::Note("group " + group + ", tools from " + Utf8(g_paths.stage));
  chosen->run(options);
  if (wine_host::Passed() + wine_host::Failed() == 0)
    wine_host::Check(false, "group " + group, "no check ran");
  std::printf("%d passed, %d failed\n", wine_host::Passed(), wine_host::Failed());
  return wine_host::Failed() == 0 ? 0 : 1;
}
