// The soak's second processes (drag_child.exe, soak_listed.exe, soak_unlisted.exe), its message
// pump and the display agent's file handshake.
#include <windows.h>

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

std::wstring Tag() {
  static int serial = 0;
  return std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
}

// Wine's process creation itself fails now and then under load (ERROR_INTERNAL_ERROR from the
// wineserver), which says nothing about the libraries: a start that fails is tried twice more,
// and only a start that never succeeds is a failed check.
constexpr int kSpawnTries = 3;
constexpr DWORD kSpawnRetryMs = 500;

bool Spawn(const std::wstring& exe, std::wstring command, HANDLE* process) {
  DWORD error = 0;
  for (int attempt = 0; attempt < kSpawnTries; ++attempt) {
    if (attempt > 0) {
      Note(Format("start %s failed with error %lu; trying again", Narrow(exe).c_str(), error));
      Sleep(kSpawnRetryMs);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    std::wstring line = command;  // CreateProcessW may write to its command line
    if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
      CloseHandle(info.hThread);
      *process = info.hProcess;
      return true;
    }
    error = GetLastError();
  }
  return Check(false, "start " + Narrow(exe), Format("error %lu", error));
}

// Ends a child: its stop event, a bounded wait while pumping (what its windows send on the way out
// must not wait for this thread), then TerminateProcess.
void EndChild(HANDLE& process, HANDLE stop) {
  if (process == nullptr) return;
  if (stop != nullptr) SetEvent(stop);
  PumpUntil(kChildExitMs, [&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; });
  if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  CloseHandle(process);
  process = nullptr;
}

void CloseAll(std::initializer_list<HANDLE*> handles) {
  for (HANDLE* h : handles) {
    if (*h != nullptr) CloseHandle(*h);
    *h = nullptr;
  }
}

bool Signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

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

// ---- DragChild ----

bool DragChild::Start(const Options& options, DWORD step_ms,
                      const std::vector<std::wstring>& script) {
  Stop();
  const std::wstring tag = Tag();
  const std::wstring names[] = {L"soak_drag_ready_" + tag, L"soak_drag_go_" + tag,
                                L"soak_drag_done_" + tag, L"soak_drag_stop_" + tag};
  ready_ = CreateEventW(nullptr, TRUE, FALSE, names[0].c_str());
  go_ = CreateEventW(nullptr, FALSE, FALSE, names[1].c_str());
  done_ = CreateEventW(nullptr, FALSE, FALSE, names[2].c_str());
  stop_ = CreateEventW(nullptr, TRUE, FALSE, names[3].c_str());
  if (!ready_ || !go_ || !done_ || !stop_) return Check(false, "drag_child.exe's events");
  const std::wstring exe = wine_host::JoinPath(options.exe_dir, kDragChildFile);
  std::wstring command = L"\"" + exe + L"\" " + tag;
  for (const std::wstring& n : names) command += L" " + n;
  command += L" " + std::to_wstring(step_ms);
  for (const std::wstring& s : script) command += L" " + s;
  if (!Spawn(exe, command, &process_)) return false;
  HANDLE waits[] = {ready_, process_};
  if (WaitForMultipleObjects(2, waits, FALSE, kChildReadyMs) != WAIT_OBJECT_0)
    return Check(false, "drag_child.exe's window came up");
  window_ = FindWindowW(kDragChildClass, (L"drag " + tag).c_str());
  return Check(window_ != nullptr, "find drag_child.exe's window");
}

bool DragChild::Run(bool marked) {
  if (process_ == nullptr) return false;
  const LONG marks = Marks();
  SetEvent(go_);
  if (!PumpUntil(kScriptMs, [&] { return Signalled(done_); })) return false;
  return !marked || PumpUntil(kMarkMs, [&] { return Marks() > marks; });
}

void DragChild::Kill() {
  if (process_ == nullptr) return;
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, kChildExitMs);
}

void DragChild::Stop() {
  EndChild(process_, stop_);
  CloseAll({&ready_, &go_, &done_, &stop_});
  window_ = nullptr;
}

// ---- AppChild ----

bool AppChild::Start(const Options& options, const wchar_t* file, bool once) {
  Stop();
  const std::wstring tag = Tag();
  const std::wstring names[] = {L"soak_app_ready_" + tag, L"soak_app_go_" + tag,
                                L"soak_app_done_" + tag, L"soak_app_stop_" + tag};
  ready_ = CreateEventW(nullptr, TRUE, FALSE, names[0].c_str());
  go_ = CreateEventW(nullptr, FALSE, FALSE, names[1].c_str());
  done_ = CreateEventW(nullptr, FALSE, FALSE, names[2].c_str());
  stop_ = CreateEventW(nullptr, TRUE, FALSE, names[3].c_str());
  if (!ready_ || !go_ || !done_ || !stop_) return Check(false, "the application child's events");
  const std::wstring exe = wine_host::JoinPath(options.exe_dir, file);
  std::wstring command = L"\"" + exe + L"\"";
  for (const std::wstring& n : names) command += L" " + n;
  if (once) command += L" once";
  if (!Spawn(exe, command, &process_)) return false;
  if (once) return true;  // it may be gone before anything could wait for it
  // Pumping: the child's window may send to this thread while it comes up.
  if (!PumpUntil(kChildReadyMs, [&] { return Signalled(ready_) || Signalled(process_); }) ||
      !Signalled(ready_)) {
    return Check(false, Narrow(file) + " came up");
  }
  return true;
}

bool AppChild::Raise() {
  if (process_ == nullptr) return false;
  SetEvent(go_);
  return PumpUntil(kRaiseMs, [&] { return Signalled(done_); });
}

void AppChild::Stop() {
  EndChild(process_, stop_);
  CloseAll({&ready_, &go_, &done_, &stop_});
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
  HANDLE file = CreateFileW(staging.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Check(false, "xrandr " + args, Format("cannot write the request: %lu", GetLastError()));
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  if (!MoveFileExW(staging.c_str(), request.c_str(), MOVEFILE_REPLACE_EXISTING))
    return Check(false, "xrandr " + args, Format("cannot place the request: %lu", GetLastError()));
  if (!PumpUntil(kXrandrMs, [&] { return wine_host::FileExists(reply); }))
    return Check(false, "xrandr " + args, "the display agent did not answer (is it running?)");
  char code[16] = {};
  file = CreateFileW(reply.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD got = 0;
  if (file != INVALID_HANDLE_VALUE) {
    ReadFile(file, code, sizeof code - 1, &got, nullptr);
    CloseHandle(file);
  }
  DeleteFileW(reply.c_str());
  return Check(atoi(code) == 0 && got > 0, "xrandr " + args, Format("exit code %s", code));
}

}  // namespace soak
