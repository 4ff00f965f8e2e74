// Second processes of the Wine checks and the soak: the start (with its command line quoted by
// the usual rules, tried again when Wine's process creation fails under load) and the named
// events a parent hands its child on the command line to tell each other when to go on.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/owners.h"

namespace wintools {

// One argument as the C runtime splits a command line: quoted when it holds a space, a tab or a
// quote, its backslashes doubled only where they precede a quote.
std::wstring QuoteArgument(const std::wstring& arg);

struct StartOptions {
  std::wstring program_name;    // the command line's first word; empty: the file started
  HANDLE std_output = nullptr;  // with std_error: inherited by the child as its stdout and stderr
  HANDLE std_error = nullptr;
  std::wstring working_dir;  // empty: this process's
  int tries = 1;             // starts that fail are tried again, this many in all
  DWORD retry_ms = 500;
  // Told of each failed try before the next one.
  void (*on_retry)(const std::wstring& exe, DWORD error) = nullptr;
};

class ChildProcess {
 public:
  // CreateProcessW of `exe` with `args`; false when every try failed (error() tells why).
  bool Start(const std::wstring& exe, const std::vector<std::wstring>& args,
             const StartOptions& options = {});
  DWORD error() const { return error_; }
  HANDLE handle() const { return process_.get(); }
  DWORD id() const { return id_; }
  bool running() const { return process_.valid() && !Exited(); }
  bool Exited() const { return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }
  // True when it ended within `ms`.
  bool WaitForExit(DWORD ms) const;
  void Terminate(UINT code) const;
  DWORD ExitCode() const;
  // Lets go of the process handle (the process goes on).
  void Close() { process_.reset(); }
  // Asks it to end through `stop`, waits at most `ms`, then terminates it; lets go of it.
  void Stop(HANDLE stop, DWORD ms);

 private:
  UniqueKernelHandle process_;
  DWORD id_ = 0;
  DWORD error_ = 0;
};

// The events of one handshake, named "<prefix>_<role>_<tag>" with a tag unique in this process.
class Handshake {
 public:
  struct Role {
    const wchar_t* name;  // "ready", "go", ...
    bool manual_reset;
  };
  bool Create(const std::wstring& prefix, std::initializer_list<Role> roles);
  HANDLE event(size_t i) const { return events_[i].get(); }
  const std::vector<std::wstring>& names() const { return names_; }
  const std::wstring& tag() const { return tag_; }
  void Close();

 private:
  std::vector<UniqueKernelHandle> events_;
  std::vector<std::wstring> names_;
  std::wstring tag_;
};

// The child's side: an event of the parent's handshake, by the name on the command line.
UniqueKernelHandle OpenParentEvent(const wchar_t* name, DWORD access);

// True when `h` is signalled now.
bool Signalled(HANDLE h);
// Waits for `ready` while the child runs; false when it ended first or `ms` passed.
bool WaitReady(HANDLE ready, const ChildProcess& child, DWORD ms);

}  // namespace wintools
