// The soak's second processes (drag_child.exe, soak_listed.exe, soak_unlisted.exe), its message
// pump and the display agent's file handshake.
#include <windows.h>

#include <functional>

#include "library.h"
#include "soak.h"

namespace soak {
namespace {

constexpr wchar_t kDragChildFile[] = L"drag_child.exe";
constexpr wchar_t kDragChildClass[] = L"drag_child_window";  // as in drag_child.cpp
constexpr DWORD kChildReadyMs = 15000;
constexpr DWORD kScriptMs = 30000;
constexpr DWORD kMarkMs = 5000;
constexpr DWORD kChildExitMs = 5000;
constexpr DWORD kRaiseMs = 5000;
constexpr DWORD kXrandrMs = 20000;  // the agent polls every 50 ms and bounds xrandr at 10 s

HWINEVENTHOOK g_mark_hook = nullptr;
LONG g_marks = 0;

void CALLBACK MarkProc(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  InterlockedIncrement(&g_marks);
}

// Wine's process creation itself fails now and then under load (ERROR_INTERNAL_ERROR from the
// wineserver), which says nothing about the libraries: a start that fails is tried twice more,
// and only a start that never succeeds is a failed check.
constexpr int kSpawnTries = 3;
constexpr DWORD kSpawnRetryMs = 500;

void NoteRetry(const std::wstring& exe, DWORD error) {
  Note(Format("start %s failed with error %lu; trying again", Narrow(exe).c_str(), error));
}

using wintools::Signalled;

}  // namespace

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PumpFor(DWORD ms) {
  PumpUntil(ms, [] { return false; });
}

bool InstallMarkHook() {
  g_mark_hook = SetWinEventHook(EVENT_SYSTEM_DRAGDROPEND, EVENT_SYSTEM_DRAGDROPEND, nullptr,
                                MarkProc, 0, 0, WINEVENT_OUTOFCONTEXT);
  return Check(g_mark_hook != nullptr, "the soak's marker hook is installed");
}

void RemoveMarkHook() {
  if (g_mark_hook != nullptr) UnhookWinEvent(g_mark_hook);
  g_mark_hook = nullptr;
}

LONG Marks() { return InterlockedCompareExchange(&g_marks, 0, 0); }

// ---- Child ----

Child::Child()
    : child_(kChildExitMs,
             [](DWORD ms, const std::function<bool()>& until) { return PumpUntil(ms, until); }) {}

bool Child::Launch(const Options& options, const wchar_t* file, bool tag_first,
                   const std::vector<std::wstring>& after) {
  wintools::HandshakeChild::Launch launch;
  launch.prefix = std::wstring(L"soak_") + (tag_first ? L"drag" : L"app");
  launch.go_and_done = true;
  launch.tag = tag_first;
  launch.after = after;
  launch.start.tries = kSpawnTries;
  launch.start.retry_ms = kSpawnRetryMs;
  launch.start.on_retry = NoteRetry;
  const std::wstring exe = wine_host::JoinPath(options.exe_dir, file);
  if (!child_.Start(exe, launch))
    return Check(false, "start " + Narrow(exe), Format("error %lu", child_.error()));
  return true;
}

// ---- DragChild ----

bool DragChild::Start(const Options& options, DWORD step_ms,
                      const std::vector<std::wstring>& script) {
  window_ = nullptr;
  std::vector<std::wstring> after = {std::to_wstring(step_ms)};
  after.insert(after.end(), script.begin(), script.end());
  if (!Launch(options, kDragChildFile, true, after)) return false;
  if (!wintools::WaitReady(ready(), child_.process(), kChildReadyMs))
    return Check(false, "drag_child.exe's window came up");
  window_ = FindWindowW(kDragChildClass, (L"drag " + tag()).c_str());
  return Check(window_ != nullptr, "find drag_child.exe's window");
}

bool DragChild::Run(bool marked) {
  if (!running()) return false;
  const LONG marks = Marks();
  SetEvent(go());
  if (!PumpUntil(kScriptMs, [&] { return Signalled(done()); })) return false;
  return !marked || PumpUntil(kMarkMs, [&] { return Marks() > marks; });
}

void DragChild::Kill() {
  if (!running()) return;
  child_.process().Terminate(1);
  child_.process().WaitForExit(kChildExitMs);
}

// ---- AppChild ----

bool AppChild::Start(const Options& options, const wchar_t* file, bool once) {
  std::vector<std::wstring> after;
  if (once) after.push_back(L"once");
  if (!Launch(options, file, false, after)) return false;
  if (once) return true;  // it may be gone before anything could wait for it
  // Pumping: the child's window may send to this thread while it comes up.
  if (!PumpUntil(kChildReadyMs, [&] { return Signalled(ready()) || child_.process().Exited(); }) ||
      !Signalled(ready())) {
    return Check(false, Narrow(file) + " came up");
  }
  return true;
}

bool AppChild::Raise() {
  if (!running()) return false;
  SetEvent(go());
  return PumpUntil(kRaiseMs, [&] { return Signalled(done()); });
}

// ---- display agent ----
//
// The soak cannot run X programs itself, so xrandr_agent.sh, started beside the run by
// run_soak.sh, does it: the soak writes "request" (the display name, then the arguments, one line
// each) into the agent's folder; the agent removes it, runs xrandr and writes "reply" (the exit
// code). Both files appear by a rename, so neither side reads a half-written one.

bool Xrandr(const Options& options, const std::string& args) {
  const std::wstring request = wine_host::JoinPath(options.xrandr_dir, L"request");
  const std::wstring staging = wine_host::JoinPath(options.xrandr_dir, L"request.tmp");
  const std::wstring reply = wine_host::JoinPath(options.xrandr_dir, L"reply");
  char display[64] = {};
  if (GetEnvironmentVariableA("DISPLAY", display, sizeof display) == 0)
    return Check(false, "xrandr " + args, "no DISPLAY in the environment");
  DeleteFileW(reply.c_str());
  const std::string text = std::string(display) + "\n" + args + "\n";
  {
    const wintools::UniqueKernelHandle file(CreateFileW(
        staging.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
      return Check(false, "xrandr " + args,
                   Format("cannot write the request: %lu", GetLastError()));
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  if (!MoveFileExW(staging.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING))
    return Check(false, "xrandr " + args, Format("cannot place the request: %lu", GetLastError()));
  if (!PumpUntil(kXrandrMs, [&] { return wine_host::FileExists(reply); }))
    return Check(false, "xrandr " + args, "the display agent did not answer (is it running?)");
  char code[16] = {};
  DWORD got = 0;
  {
    const wintools::UniqueKernelHandle file(CreateFileW(reply.c_str(), GENERIC_READ,
                                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) ReadFile(file.get(), code, sizeof code - 1, &got, nullptr);
  }
  DeleteFileW(reply.c_str());
  return Check(atoi(code) == 0 && got > 0, "xrandr " + args, Format("exit code %s", code));
}

}  // namespace soak
