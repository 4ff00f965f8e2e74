#include "sequence_invariants.h"

#include <set>
#include <string>
#include <utility>

#include "monitor/monitor_context.h"
#include "sequence_apis.h"
#include "sequence_faults.h"
#include "sequence_input.h"
#include "sequence_report.h"
#include "sim.h"

namespace sequence {
namespace {

struct AllowedWrite {
  sim::Op op;
  int64_t handle;
  int64_t code;                 // code or gain type; -1 for SetMonitorBrightness/Contrast
  std::vector<int64_t> values;  // any of these
  bool used = false;
  int ddc = -1;  // >= 0: any handle of that DDC/CI monitor
};
std::vector<AllowedWrite> g_allowed;
int32_t g_expected_monitor_index = -1;

int64_t Num(plat::Handle handle) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle));
}

bool IsWrite(sim::Op op) {
  return op == sim::Op::SetVCPFeature || op == sim::Op::SetMonitorBrightness ||
         op == sim::Op::SetMonitorContrast || op == sim::Op::SetMonitorRedGreenOrBlueGain;
}

void CheckWrites() {
  for (const sim::Call& call : sim::Log()) {
    if (g_verbose && (IsDdcOp(call.id) || call.id == sim::Op::SetWindowPos))
      Trace("  %s", sim::ToString(call).c_str());
    if (!IsWrite(call.id)) continue;
    const int64_t handle = call.args.at(0);
    const bool has_code =
        call.id == sim::Op::SetVCPFeature || call.id == sim::Op::SetMonitorRedGreenOrBlueGain;
    const int64_t code = has_code ? call.args.at(1) : -1;
    const int64_t value = call.args.back();
    bool matched = false;
    for (AllowedWrite& a : g_allowed) {
      if (a.used || a.op != call.id || a.code != code) continue;
      if (a.ddc >= 0 ? sim::DdcIndexOf(reinterpret_cast<plat::Handle>(handle)) != a.ddc
                     : a.handle != handle)
        continue;
      bool value_ok = a.values.empty();
      for (int64_t v : a.values)
        value_ok = value_ok || static_cast<uint32_t>(v) == static_cast<uint32_t>(value);
      if (!value_ok) continue;
      a.used = true;
      matched = true;
      break;
    }
    if (!matched) Fail("a monitor write nobody asked for: %s", sim::ToString(call).c_str());
  }
}

}  // namespace

void Allow(sim::OpName op, plat::Handle monitor, int64_t code, std::vector<int64_t> values) {
  if (monitor == nullptr) return;
  g_allowed.push_back({op.op, Num(monitor), code, std::move(values)});
}

void AllowOnMonitor(sim::OpName op, int ddc, int64_t code, std::vector<int64_t> values) {
  if (ddc < 0) return;
  g_allowed.push_back({op.op, 0, code, std::move(values), false, ddc});
}

int DdcCallsSince(size_t first) {
  int n = 0;
  for (const sim::Call& call : sim::LogFrom(first)) n += IsDdcOp(call.id) ? 1 : 0;
  return n;
}

bool MonitorClean(plat::Handle monitor) {
  if (monitor == nullptr) return false;
  const int index = sim::DdcIndexOf(monitor);
  // A monitor still settling after a write may leave any call unanswered.
  if (index < 0 || sim::Ddc(index).unresponsive || sim::Ddc(index).lies.settle_ms > 0) return false;
  for (sim::Op op : DdcOps())
    if (Armed(op)) return false;
  return true;
}

void CheckUnbound(plat::Handle monitor, size_t log_before, bool result, const char* name) {
  if (monitor != nullptr) return;
  if (result) Fail("%s returned true with no monitor bound", name);
  if (DdcCallsSince(log_before) != 0) Fail("%s talked to a monitor with none bound", name);
}

bool CheckedInitMccs(int32_t index, const char16_t* name, int32_t select, int32_t physical) {
  const bool args_ok = index >= 0 && name != nullptr && Units(name, 255) < 255;
  const plat::Handle before = dimora::PrimaryMonitor();
  const bool bound = init_MCCS(index, name, select, physical);
  if (args_ok) g_expected_monitor_index = index;
  const plat::Handle after = dimora::PrimaryMonitor();
  // Refused arguments change nothing, an earlier binding included.
  if (!args_ok && (bound || after != before)) Fail("init_MCCS acted on refused arguments");
  if (args_ok && bound != (after != nullptr))
    Fail("init_MCCS returned %d with primary %p", bound, static_cast<void*>(after));
  if (bound) {
    // The display of that exact name, and the physical monitor the flag and index pick.
    const std::u16string wanted(name, Units(name, 255));
    int expected = -1;
    sim::With([&](sim::Desktop& d) {
      for (const sim::SimMonitor& m : d.monitors) {
        if (m.device != wanted || m.physical.empty()) continue;
        const int count = static_cast<int>(m.physical.size());
        const bool pick = count > 1 && select == 1 && physical >= 0 && physical < count;
        expected = m.physical[pick ? physical : 0];
      }
    });
    if (sim::DdcIndexOf(after) != expected)
      Fail("init_MCCS bound monitor %d, expected %d", sim::DdcIndexOf(after), expected);
  }
  return bound;
}

int32_t ExpectedMonitorIndex() { return g_expected_monitor_index; }

bool IsZoneCodeOrMessage(const char16_t* text) {
  const size_t n = Units(text, 40);
  if (n >= 40) return false;
  const std::u16string s(text, n);
  if (s == u"HKEY" || s == u"ESC" || s == u"mouseclick" || s == u"000") return true;
  if (n < 3) return false;
  for (char16_t c : s)
    if (!(c == u'-' || (c >= u'0' && c <= u'9'))) return false;
  return true;
}

void CheckStep() {
  CheckWrites();
  const std::vector<std::string> violations = sim::HandleViolations();
  if (!violations.empty()) Fail("%s", violations.front().c_str());
  sim::ClearLog();
  g_allowed.clear();
  ReleaseTexts();
}

void CheckTeardown() {
  if (sim::RunningThreads() != 0) Fail("%d threads running after teardown", sim::RunningThreads());
  int references = 0;
  sim::With([&](sim::Desktop& d) { references = d.module_references; });
  if (references != 0) Fail("%d module references held after teardown", references);
  const std::vector<sim::OpenHandle> open = sim::OpenHandles();
  if (!open.empty())
    Fail("%zu handles open after teardown, first a %s", open.size(), open.front().kind.c_str());
  CheckStep();
}

void ResetInvariants() {
  g_allowed.clear();
  g_expected_monitor_index = -1;
}

}  // namespace sequence
