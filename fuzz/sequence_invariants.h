// What holds whatever the host did: every monitor write was asked for by an export called in the
// step, no handle is used after its release or released twice, an unbound library stays silent,
// init_MCCS binds what its arguments name, and after the teardown nothing is left running or open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform.h"
#include "sim.h"

namespace sequence {

// A write the step may make: on that monitor, with that code (-1 for the brightness and contrast
// calls, the gain type for the gain call), with any of the values (any value when empty).
void Allow(sim::OpName op, plat::Handle monitor, int64_t code, std::vector<int64_t> values);
// The same on any handle of DDC/CI monitor `ddc` (a session opens handles of its own).
void AllowOnMonitor(sim::OpName op, int ddc, int64_t code, std::vector<int64_t> values);

// The bound monitor answers and no DDC/CI fault was armed: the exports must succeed.
bool MonitorClean(plat::Handle monitor);
// An unbound library answers every monitor operation with 0 and no DDC/CI traffic.
void CheckUnbound(plat::Handle monitor, size_t log_before, bool result, const char* name);
// DDC/CI calls logged from `first` on.
int DdcCallsSince(size_t first);

// init_MCCS, checked: refused arguments change nothing, and a binding is of the display of that
// exact name and the physical monitor the flag and index pick.
bool CheckedInitMccs(int32_t index, const char16_t* name, int32_t select, int32_t physical);
// The index the last accepted init_MCCS passed, -1 before any.
int32_t ExpectedMonitorIndex();

// A zone code ("012", "1-2") or one of the callback's messages.
bool IsZoneCodeOrMessage(const char16_t* text);

// After every step: the writes, the handle ledger; then the step's log and allowances are cleared.
void CheckStep();
// After the teardown: no thread running, no module reference held, no handle left open.
void CheckTeardown();
void ResetInvariants();

}  // namespace sequence
