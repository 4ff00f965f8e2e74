// A check's second process steered through named events that it is handed on its command line:
// it signals "ready" once it is up, ends on "stop", and with "go" and "done" runs one round on each
// "go" and signals "done" after it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"

namespace wintools {

class HandshakeChild {
 public:
  // Waits until `until` holds or `ms` have passed; true when it held. A thread that owns windows
  // the child may send to pumps its messages meanwhile; without one, the waits only wait.
  using Waiter = std::function<bool(DWORD ms, const std::function<bool()>& until)>;

  struct Launch {
    std::wstring prefix;               // of the events' names
    bool go_and_done = false;          // the events ready, go, done, stop; else ready, stop
    std::vector<std::wstring> before;  // arguments before the events'
    bool tag = false;                  // the events' tag before their names
    std::vector<std::wstring> after;   // arguments after the events' names
    StartOptions start;
  };

  // `stop_ms`: how long Stop waits for the child to end before it is terminated.
  explicit HandshakeChild(DWORD stop_ms, Waiter waiter = {})
      : stop_ms_(stop_ms), waiter_(std::move(waiter)) {}
  HandshakeChild(const HandshakeChild&) = delete;
  HandshakeChild& operator=(const HandshakeChild&) = delete;
  ~HandshakeChild() { Stop(); }

  // Stops a child that still runs, creates the events and starts `exe`; false when either
  // failed (error() has the system's error code).
  bool Start(const std::wstring& exe, const Launch& launch);
  // Waits for "ready" while the child runs; false when it ended first or `ms` passed.
  bool WaitReady(DWORD ms);
  // Sets "stop", waits for the end, terminates a child that is still there and lets go of it.
  // Returns its exit code; 0 when none was running.
  DWORD Stop();

  bool running() const { return process_.handle() != nullptr; }
  DWORD error() const { return error_; }
  ChildProcess& process() { return process_; }
  const ChildProcess& process() const { return process_; }
  DWORD id() const { return process_.id(); }
  const std::wstring& tag() const { return events_.tag(); }
  HANDLE ready() const { return events_.event(0); }
  HANDLE go() const { return events_.event(1); }
  HANDLE done() const { return events_.event(2); }
  HANDLE stop() const { return events_.event(go_and_done_ ? 3 : 1); }

 private:
  DWORD stop_ms_;
  Waiter waiter_;
  Handshake events_;
  ChildProcess process_;
  bool go_and_done_ = false;
  DWORD error_ = 0;
};

}  // namespace wintools
