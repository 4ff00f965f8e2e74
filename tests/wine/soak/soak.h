// The soak under Wine: what its parts share. soak.cpp runs the rounds and checkpoints;
// soak_layout.cpp drives Zonara_API (enable/teardown cycles, real drags, the layout faults),
// soak_monitor.cpp drives Dimora_API over the fake dxva2 (settings, watcher events, the monitor
// faults); soak_children.cpp starts and steers the second processes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "library.h"
#include "support/handshake_child.h"

namespace soak {

using wine_host::Check;
using wine_host::CheckEq;
using wine_host::Format;
using wine_host::Narrow;
using wine_host::Note;

// How much one round does; the full soak has ten rounds of these, the short one a tenth of each.
struct Workload {
  int cycles = 1000;     // enable/teardown cycles
  int drags = 100;       // real drags played by drag_child.exe
  int settings = 10000;  // setting calls against the fake monitor
  int events = 1000;     // foreground events for the watcher
};

struct Options {
  Workload per_round;
  int rounds = 10;
  std::wstring dll_dir;     // Zonara_API.dll and Dimora_API.dll
  std::wstring exe_dir;     // soak.exe, the children
  std::wstring xrandr_dir;  // the display agent's folder (empty: no display fault)
  bool display_fault = false;
  bool short_soak = false;
  std::string faults;  // comma-separated names of the faults to play; empty: all
};

// ---- message pumping (the thread that enables layouts and the watcher must pump) ----

void Pump();
// Pumps until done() or ms have passed; true when done() held.
template <class Done>
bool PumpUntil(DWORD ms, Done done) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (done()) return true;
    const DWORD spent = GetTickCount() - start;
    if (spent >= ms) return false;
    const DWORD slice = ms - spent < 10 ? ms - spent : 10;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
  }
}
void PumpFor(DWORD ms);

using wine_host::ThreadsOfThisProcess;

// ---- second processes ----

// A second process steered through four named events: it signals `ready` once it is up, runs
// one round on each `go` and signals `done` after it, and ends on `stop`.
class Child {
 public:
  Child();

  // Ends the process: its stop event, a bounded wait while pumping, then TerminateProcess.
  void Stop() { child_.Stop(); }
  HANDLE process() const { return child_.process().handle(); }

 protected:
  // Creates the events and starts `file` from the exe folder with the events' names and `after`
  // on its command line (with `tag_first`, the events' tag before all of them).
  bool Launch(const Options& options, const wchar_t* file, bool tag_first,
              const std::vector<std::wstring>& after);
  HANDLE ready() const { return child_.ready(); }
  HANDLE go() const { return child_.go(); }
  HANDLE done() const { return child_.done(); }
  const std::wstring& tag() const { return child_.tag(); }
  bool running() const { return child_.running(); }
  wintools::HandshakeChild child_;
};

// drag_child.exe with one script, played each time Run is called.
class DragChild : public Child {
 public:
  bool Start(const Options& options, DWORD step_ms, const std::vector<std::wstring>& script);
  // Plays the script; with `marked`, also waits for the child's closing marker event.
  bool Run(bool marked);
  // Starts the script without waiting for it.
  void Go() { SetEvent(go()); }
  // Ends the process at once (its windows go with it, no move/size end is raised).
  void Kill();
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// soak_listed.exe / soak_unlisted.exe: comes to the foreground and raises the event on each Raise.
class AppChild : public Child {
 public:
  // With `once`, the child raises one event at start and ends at once.
  bool Start(const Options& options, const wchar_t* file, bool once);
  bool Raise();
};

// The marker hook: drag_child.exe raises EVENT_SYSTEM_DRAGDROPEND after a script's events.
bool InstallMarkHook();
void RemoveMarkHook();
LONG Marks();

// ---- the display agent (xrandr_agent.sh on the driver's side) ----

// Runs `xrandr ARGS` on the run's display server; true when it exited 0.
bool Xrandr(const Options& options, const std::string& args);

// ---- the two libraries' parts of a round ----

bool LayoutLoad(const Options& options);
void LayoutUnload();
void LayoutCycles(int count, int threads_baseline);
void LayoutDrags(const Options& options, int count);
void LayoutDestroyedWindowFault(const Options& options);
void LayoutDisplayFault(const Options& options);
void LayoutKilledDragFault(const Options& options);
// One drag with the expected codes, for a checkpoint; "" when it was right, else what came.
std::string LayoutCheckDrag(const Options& options);
void LayoutEndRound();  // stops the round's drag child

bool MonitorLoad(const Options& options);
void MonitorUnload();
void MonitorSettings(int count);
void MonitorUnansweringFault();
void MonitorWatcher(const Options& options, int count);
void MonitorForegroundExitFault(const Options& options);
// A get of brightness against the monitor's register; "" when equal, else both values.
std::string MonitorCheckGet();

}  // namespace soak
