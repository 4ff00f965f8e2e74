#include "handshake_child.h"

namespace wintools {

bool HandshakeChild::Start(const std::wstring& exe, const Launch& launch) {
  Stop();
  go_and_done_ = launch.go_and_done;
  const bool events =
      go_and_done_
          ? events_.Create(launch.prefix,
                           {{L"ready", true}, {L"go", false}, {L"done", false}, {L"stop", true}})
          : events_.Create(launch.prefix, {{L"ready", true}, {L"stop", true}});
  if (!events) {
    error_ = GetLastError();
    return false;
  }
  std::vector<std::wstring> args = launch.before;
  if (launch.tag) args.push_back(events_.tag());
  args.insert(args.end(), events_.names().begin(), events_.names().end());
  args.insert(args.end(), launch.after.begin(), launch.after.end());
  if (!process_.Start(exe, args, launch.start)) {
    error_ = process_.error();
    return false;
  }
  error_ = 0;
  return true;
}

bool HandshakeChild::WaitReady(DWORD ms) {
  if (!running()) return false;
  if (!waiter_) return ::wintools::WaitReady(ready(), process_, ms);
  waiter_(ms, [&] { return Signalled(ready()) || process_.Exited(); });
  return Signalled(ready());
}

DWORD HandshakeChild::Stop() {
  DWORD code = 0;
  if (running()) {
    SetEvent(stop());
    const bool ended = waiter_ ? waiter_(stop_ms_, [&] { return process_.Exited(); })
                               : process_.WaitForExit(stop_ms_);
    if (!ended) process_.Terminate(1);
    code = process_.ExitCode();
    process_.Close();
  }
  events_.Close();
  return code;
}

}  // namespace wintools
