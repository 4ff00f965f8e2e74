#include "child_process.h"

namespace wintools {

std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

bool ChildProcess::Start(const std::wstring& exe, const std::vector<std::wstring>& args,
                         const StartOptions& options) {
  process_.reset();
  id_ = 0;
  std::wstring command = QuoteArgument(options.program_name.empty() ? exe : options.program_name);
  for (const std::wstring& a : args) command += L" " + QuoteArgument(a);
  const bool redirect = options.std_output != nullptr || options.std_error != nullptr;
  for (int attempt = 0; attempt < options.tries; ++attempt) {
    if (attempt > 0) {
      if (options.on_retry != nullptr) options.on_retry(exe, error_);
      Sleep(options.retry_ms);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (redirect) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = options.std_output;
      startup.hStdError = options.std_error;
    }
    PROCESS_INFORMATION info{};
    std::wstring line = command;  // CreateProcessW may write to its command line
    if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, redirect ? TRUE : FALSE, 0,
                       nullptr, options.working_dir.empty() ? nullptr : options.working_dir.c_str(),
                       &startup, &info)) {
      if (info.hThread != nullptr) CloseHandle(info.hThread);
      process_.reset(info.hProcess);
      id_ = info.dwProcessId;
      error_ = 0;
      return true;
    }
    error_ = GetLastError();
  }
  return false;
}

bool ChildProcess::WaitForExit(DWORD ms) const {
  return WaitForSingleObject(process_.get(), ms) == WAIT_OBJECT_0;
}

void ChildProcess::Terminate(UINT code) const {
  if (process_.valid()) TerminateProcess(process_.get(), code);
}

DWORD ChildProcess::ExitCode() const {
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void ChildProcess::Stop(HANDLE stop, DWORD ms) {
  if (!process_.valid()) return;
  SetEvent(stop);
  if (!WaitForExit(ms)) Terminate(1);
  Close();
}

bool Handshake::Create(const std::wstring& prefix, std::initializer_list<Role> roles) {
  static int serial = 0;
  Close();
  tag_ = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
  bool ok = true;
  for (const Role& role : roles) {
    names_.push_back(prefix + L"_" + role.name + L"_" + tag_);
    events_.emplace_back(CreateEventW(nullptr, role.manual_reset, FALSE, names_.back().c_str()));
    ok = ok && events_.back().valid();
  }
  return ok;
}

void Handshake::Close() {
  events_.clear();
  names_.clear();
}

UniqueKernelHandle OpenParentEvent(const wchar_t* name, DWORD access) {
  return UniqueKernelHandle(OpenEventW(access, FALSE, name));
}

bool Signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

bool WaitReady(HANDLE ready, const ChildProcess& child, DWORD ms) {
  HANDLE waits[] = {ready, child.handle()};
  return WaitForMultipleObjects(2, waits, FALSE, ms) == WAIT_OBJECT_0;
}

}  // namespace wintools
