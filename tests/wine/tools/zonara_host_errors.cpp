// Group "zonara_host_errors": what zonara-host.exe says when it cannot start. A bad command line
// gets one line that names the bad part and a pointer to --help, never the whole usage; --help
// prints the usage; without a display server the message names it.
#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "tools_check.h"
#include "zonara_host_session.h"

namespace tools_check {
namespace {

using wine_host::Check;
using wine_host::Format;

constexpr DWORD kRunMs = 15000;

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

void CheckBadCommandLines() {
  struct Case {
    const wchar_t* value;
    const char* names;  // what the message must say of the bad part
  };
  const Case cases[] = {
      {L"12=8", "--template 12=8: slot 12 is out of range 0..9"},
      {L"0=99", "--template 0=99: template 99 is out of range 0..14"},
      {L"x=8", "--template x=8: the slot 'x' is not a number"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunTool(L"zonara-host.exe", {L"--template", c.value}, kRunMs);
    const std::string what = "zonara-host --template " + Narrow(c.value);
    Check(r.started && !r.timed_out && r.exit_code == 2, what + " exits with status 2",
          Format("status %lu", r.exit_code));
    Check(Contains(r.err, std::string("zonara-host: ") + c.names + " (--template takes SLOT=ID"),
          what + ": the message names the bad part and what is allowed", r.err);
    Check(Lines(r.err) == 2 && Contains(r.err, "--help") && !Contains(r.err, "usage:"),
          what + ": one line and a pointer to --help, no usage", r.err);
  }
}

void CheckHelp() {
  const ProcessResult r = RunTool(L"zonara-host.exe", {L"--help"}, kRunMs);
  Check(r.started && r.exit_code == 0 && Contains(r.out, "usage: zonara-host.exe") &&
            Contains(r.out, "without --template has template 0, which has no zones") &&
            r.err.empty(),
        "zonara-host --help prints the usage, which says what a slot without --template has",
        r.out + r.err);
}

// Wine's X11 driver takes its display server from the Unix environment, which a Windows parent
// cannot change for its child: the host is started by a shell without DISPLAY, through the same
// Wine (WINELOADER), and the shell writes its stderr and exit status to files.
void CheckNoDisplayServer() {
  const std::string base = Format("/tmp/zonara_host_no_display_%lu", GetCurrentProcessId());
  const std::wstring err_path = wintools::WindowsPath(Widen(base + ".err"));
  const std::wstring status_path = wintools::WindowsPath(Widen(base + ".status"));
  const std::string exe = Narrow(wintools::JoinPath(GetPaths().stage, L"zonara-host.exe"));
  const bool started = StartUnix(
      {"/bin/sh", "-c",
       "env -u DISPLAY \"${WINELOADER:-wine}\" \"$1\" --template 0=8 --exit-after-ms 2000 "
       "2>\"$2.err\"; echo $? >\"$2.tmp\"; mv \"$2.tmp\" \"$2.status\"",
       "sh", exe, base});
  const DWORD start = GetTickCount();
  while (started && !FileExists(status_path) && GetTickCount() - start < kRunMs) Sleep(50);
  const std::string status = ReadFileText(status_path);
  const std::string err = ReadFileText(err_path);
  Check(started && status == "1\n" &&
            Contains(err, "zonara-host: cannot create its windows: no display server") &&
            Contains(err, "DISPLAY is not set"),
        "zonara-host without a display server says so and names DISPLAY",
        "status " + status + ", stderr " + err);
  DeleteFileW(err_path.c_str());
  DeleteFileW(status_path.c_str());
}

void RunZonaraHostErrorsGroup(const wine_host::Options&) {
  CheckBadCommandLines();
  CheckHelp();
  CheckNoDisplayServer();
}

const wine_host::GroupRegistration kZonaraHostErrors(
    "zonara_host_errors", "zonara-host.exe's messages for a bad command line and no display server",
    RunZonaraHostErrorsGroup);

}  // namespace
}  // namespace tools_check
