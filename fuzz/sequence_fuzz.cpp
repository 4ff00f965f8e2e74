// libFuzzer target over both libraries at once, linked against the simulated platform. An input is
// a sequence of steps: a call of one export with in-range, boundary or hostile arguments, a
// platform fault armed for the next calls, a change of the desktop (cursor, windows, a monitor
// that stops answering), a hook event, or a turn of the tracker thread (serial threads: the
// thread runs only when a step hands it the turn, so every input replays exactly). After each step
// and after the host's teardown at the end, the invariants that hold whatever the host did are
// checked; a broken one traps with the steps that led to it.
#include <cstdint>
#include <cstdlib>

#include "layout/testing/layout_testing.h"
#include "monitor/testing/monitor_testing.h"
#include "sequence_apis.h"
#include "sequence_faults.h"
#include "sequence_host.h"
#include "sequence_input.h"
#include "sequence_invariants.h"
#include "sequence_operations.h"
#include "sequence_report.h"
#include "sequence_world.h"
#include "sim.h"

namespace sequence {
namespace {

// An input of more steps than this is cut: longer sequences add little and slow every run.
constexpr int kMaxSteps = 256;

// Runs step `op` of the four tables, numbered one after the other.
void RunStep(Input& in, uint32_t op) {
  for (std::span<const Operation> table :
       {MonitorOperations(), LayoutOperations(), WorldOperations(), SessionOperations()}) {
    if (op < table.size()) return table[op](in);
    op -= static_cast<uint32_t>(table.size());
  }
}

uint32_t StepCount() {
  return static_cast<uint32_t>(MonitorOperations().size() + LayoutOperations().size() +
                               WorldOperations().size() + SessionOperations().size());
}

// The host's teardown with every fault cleared, and what must hold after it.
void Teardown() {
  Trace("teardown");
  sim::ClearFailures();
  for (int i = 0; i < DdcCount(); ++i) sim::Ddc(i).unresponsive = false;
  SetReactions(0, 0);
  StepStarted();
  CloseSessions();
  FreePhysicalMonitor();
  dimora_vemo_unhook_windows_event();
  vemo_unhook_windows_event();
  // The host's thread goes on handling the messages sent to it, as a UI thread does: a callback
  // left waiting for it by a teardown that could not wait (a failed wait) then finishes.
  const uint64_t deadline = NowMs() + 8000;
  while (!sim::FinishSerialThreads(100)) {
    sim::PumpSentMessages();
    if (NowMs() > deadline) Fail("a thread is still running after teardown");
  }
  StepEnded();
  CheckTeardown();
}

void ResetAll() {
  zonara::ResetForTesting();
  dimora::ResetForTesting();
  sim::Reset();
  ResetReport();
  ResetFaults();
  ResetInvariants();
  ReleaseTexts();
  ResetLayoutOperations();
  ResetSessionOperations();
  ResetWorld();
  sim::SetSerialThreads(true);
  ResetHost();
  sim::ClearLog();
}

}  // namespace
}  // namespace sequence

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* verbose = std::getenv("SEQUENCE_FUZZ_TRACE");
  sequence::g_verbose = verbose != nullptr && verbose[0] == '1';
  sequence::StartWatchdog();
  sequence::ResetAll();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sequence;
  Input in(data, size);
  // The callbacks start registered: most hosts do that first.
  Zonara_SetCallback(ZonaraHost);
  SetCallback(DimoraHost);
  while (!in.Done() && StepIndex() < kMaxSteps) {
    const uint32_t op = in.Below(StepCount());
    StepStarted();
    RunStep(in, op);
    StepEnded();
    CheckStep();
    NextStep();
  }
  Teardown();
  ResetAll();
  return 0;
}
