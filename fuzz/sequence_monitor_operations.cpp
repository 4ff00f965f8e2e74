// The monitor library's steps. Each reads the bound monitor and the log's length before it takes
// its arguments, so that what it checks is what its own call did.
#include "monitor/monitor_context.h"
#include "sequence_apis.h"
#include "sequence_faults.h"
#include "sequence_host.h"
#include "sequence_invariants.h"
#include "sequence_operations.h"
#include "sequence_report.h"
#include "sequence_settings.h"
#include "sim.h"

namespace sequence {
namespace {

// The state a step starts from.
struct Before {
  plat::Handle monitor = dimora::PrimaryMonitor();
  size_t log_before = sim::LogSize();
};

// Output pointers: null or a value to be overwritten.
uint32_t* Out(Input& in, uint32_t& slot) {
  slot = 0xDEADBEEF;
  return in.Flag() ? &slot : nullptr;
}

void InitMccs(Input& in) {
  const char* label;
  const int32_t index = in.Int();
  const char16_t* name = DeviceName(in, &label);
  const int32_t select = in.Int();
  const int32_t physical = in.Int();
  Trace("init_MCCS(%d, %s, %d, %d)", index, label, select, physical);
  CheckedInitMccs(index, name, select, physical);
}

void Free(Input&) {
  Trace("FreePhysicalMonitor()");
  FreePhysicalMonitor();
  if (dimora::PrimaryMonitor() != nullptr) Fail("still bound after FreePhysicalMonitor");
}

void MonitorIndex(Input&) {
  Trace("Vemo_get_Monitor_index()");
  const int32_t index = Vemo_get_Monitor_index();
  if (index != ExpectedMonitorIndex())
    Fail("Vemo_get_Monitor_index %d, expected %d", index, ExpectedMonitorIndex());
}

void SetRange(Input& in) {
  const Before b;
  const RangeSetting& s = in.Pick(kRangeSettings);
  const uint32_t value = in.U32();
  Trace("%s(%u)", s.set_name, value);
  Allow(s.set_op, b.monitor, s.gain, {value});
  const bool ok = s.set(value);
  CheckUnbound(b.monitor, b.log_before, ok, s.set_name);
  if (MonitorClean(b.monitor) && !ok) Fail("%s failed on a clean monitor", s.set_name);
}

void GetRange(Input& in) {
  const Before b;
  const RangeSetting& s = in.Pick(kRangeSettings);
  uint32_t mn, cur, mx;
  uint32_t* pmn = Out(in, mn);
  uint32_t* pcur = Out(in, cur);
  uint32_t* pmx = Out(in, mx);
  Trace("%s(%d%d%d)", s.get_name, pmn != nullptr, pcur != nullptr, pmx != nullptr);
  const bool ok = s.get(pmn, pcur, pmx);
  CheckUnbound(b.monitor, b.log_before, ok, s.get_name);
  if (MonitorClean(b.monitor) && !ok) Fail("%s failed on a clean monitor", s.get_name);
  if (ok) {
    const sim::DdcMonitor& m = sim::Ddc(sim::DdcIndexOf(b.monitor));
    const bool brightness = s.set_op == sim::Op::SetMonitorBrightness;
    const uint32_t* v = s.gain < 0 ? (brightness ? m.brightness : m.contrast) : m.gain[s.gain];
    if ((pmn && mn != v[0]) || (pcur && cur != v[1]) || (pmx && mx != v[2]))
      Fail("%s gave values the monitor does not hold", s.get_name);
  }
}

void SetCode(Input& in) {
  const Before b;
  const CodeSetting& s = in.Pick(kCodeSettings);
  const uint32_t value = in.U32();
  if (s.set == nullptr) return;
  Trace("%s(%u)", s.set_name, value);
  Allow("SetVCPFeature", b.monitor, s.code, {s.fixed ? s.value : value});
  const bool ok = s.set(value);
  CheckUnbound(b.monitor, b.log_before, ok, s.set_name);
  if (MonitorClean(b.monitor) && !ok) Fail("%s failed on a clean monitor", s.set_name);
}

void GetCode(Input& in) {
  const Before b;
  const CodeSetting& s = in.Pick(kCodeSettings);
  if (s.get == nullptr) return;
  uint32_t cur, mx;
  uint32_t* pcur = Out(in, cur);
  uint32_t* pmx = Out(in, mx);
  Trace("%s(%d%d)", s.get_name, pcur != nullptr, pmx != nullptr);
  const bool ok = s.get(pcur, pmx);
  CheckUnbound(b.monitor, b.log_before, ok, s.get_name);
  if (MonitorClean(b.monitor) && !ok) Fail("%s failed on a clean monitor", s.get_name);
  if (ok) {
    const auto v = sim::Ddc(sim::DdcIndexOf(b.monitor)).vcp[s.code];
    if ((pcur && cur != v.first) || (pmx && mx != v.second))
      Fail("%s gave values the monitor does not hold", s.get_name);
  }
}

void SetVcp(Input& in) {
  const Before b;
  const uint32_t code = in.Flag() ? in.Byte() : in.U32();
  const uint32_t value = in.U32();
  Trace("Monitor_SET_VCP_code(0x%x, %u)", code, value);
  Allow("SetVCPFeature", b.monitor, code & 0xFF, {value});
  const bool ok = Monitor_SET_VCP_code(code, value);
  CheckUnbound(b.monitor, b.log_before, ok, "Monitor_SET_VCP_code");
  if (MonitorClean(b.monitor) && !ok) Fail("Monitor_SET_VCP_code failed on a clean monitor");
}

void GetVcp(Input& in) {
  const Before b;
  const uint32_t code = in.Flag() ? in.Byte() : in.U32();
  uint32_t cur, mx;
  uint32_t* pcur = Out(in, cur);
  uint32_t* pmx = Out(in, mx);
  const bool bcb = in.Flag();
  Trace("Monitor_Get_VCP_code%s(0x%x, %d%d)", bcb ? "_BCB" : "", code, pcur != nullptr,
        pmx != nullptr);
  const bool ok =
      bcb ? Monitor_Get_VCP_code_BCB(code, pcur, pmx) : Monitor_Get_VCP_code(code, pcur, pmx);
  CheckUnbound(b.monitor, b.log_before, ok, "Monitor_Get_VCP_code");
  if (MonitorClean(b.monitor) && !ok) Fail("Monitor_Get_VCP_code failed on a clean monitor");
  const uint8_t low = static_cast<uint8_t>(code);
  if (ok && low != 0xE1 && low != 0xE8) {
    const auto v = sim::Ddc(sim::DdcIndexOf(b.monitor)).vcp[low];
    if ((pcur && cur != v.first) || (pmx && mx != v.second))
      Fail("Monitor_Get_VCP_code gave values the monitor does not hold");
  }
  if (!ok && b.monitor == nullptr && ((pcur && cur != 0xDEADBEEF) || (pmx && mx != 0xDEADBEEF)))
    Fail("Monitor_Get_VCP_code wrote the host's outputs with no monitor bound");
}

void SetPaged(Input& in) {
  const Before b;
  const PagedSetting& s = in.Pick(kPagedSettings);
  const uint32_t value = in.U32();
  if (s.set == nullptr) return;
  Trace("%s(%u)", s.set_name, value);
  Allow("SetVCPFeature", b.monitor, s.selector, {s.item});
  Allow("SetVCPFeature", b.monitor, s.data, {value});
  const bool ok = s.set(value);
  CheckUnbound(b.monitor, b.log_before, ok, s.set_name);
  if (MonitorClean(b.monitor) && !ok) Fail("%s failed on a clean monitor", s.set_name);
}

void GetPaged(Input& in) {
  const Before b;
  const dimora::MonitorContext& c = dimora::Context();
  const PagedSetting& s = in.Pick(kPagedSettings);
  uint32_t cur, mx;
  uint32_t* pcur = Out(in, cur);
  uint32_t* pmx = Out(in, mx);
  const bool gated = s.gate != nullptr && c.*s.gate == 0;
  Trace("%s(%d%d)%s", s.get_name, pcur != nullptr, pmx != nullptr, gated ? " gated" : "");
  Allow("SetVCPFeature", b.monitor, s.selector, {s.item});
  const bool ok = s.get(pcur, pmx);
  CheckUnbound(b.monitor, b.log_before, ok, s.get_name);
  if (gated) {
    if (ok || DdcCallsSince(b.log_before) != 0 || (pcur && cur != 0) || (pmx && mx != 0))
      Fail("%s behind a closed gate answered or talked to the monitor", s.get_name);
  } else if (MonitorClean(b.monitor) && !ok) {
    Fail("%s failed on a clean monitor", s.get_name);
  }
}

void SupportList(Input&) {
  const Before b;
  Trace("Monitor_Get_VCP_Support_List()");
  const bool ok = Monitor_Get_VCP_Support_List();
  CheckUnbound(b.monitor, b.log_before, ok, "Monitor_Get_VCP_Support_List");
}

void DecodeVcpString(Input& in) {
  const Before b;
  const dimora::MonitorContext& c = dimora::Context();
  bool od = true, rr = true;
  const bool pod = in.Flag(), prr = in.Flag();
  Trace("Monitor_Decode_VCP_String(%d%d)", pod, prr);
  const bool ok = Monitor_Decode_VCP_String(pod ? &od : nullptr, prr ? &rr : nullptr);
  CheckUnbound(b.monitor, b.log_before, ok, "Monitor_Decode_VCP_String");
  if ((pod && od != (c.supports_od != 0)) || (prr && rr != (c.supports_refresh_rate != 0)))
    Fail("Monitor_Decode_VCP_String outputs differ from the flags");
  if (!ok && (c.supports_od || c.supports_refresh_rate))
    Fail("Monitor_Decode_VCP_String failed but left flags set");
}

void SerialChunk(Input& in) {
  const Before b;
  uint32_t cur, mx;
  uint32_t* pcur = Out(in, cur);
  uint32_t* pmx = Out(in, mx);
  const int32_t chunk = in.Int();
  const uint32_t delay = in.Byte();
  Trace("Monitor_Get_SN(%d%d, %d, %u)", pcur != nullptr, pmx != nullptr, chunk, delay);
  Allow("SetVCPFeature", b.monitor, 0xE0, {3});
  Allow("SetVCPFeature", b.monitor, 0xE1, {static_cast<uint32_t>(chunk)});
  const int32_t ok = Monitor_Get_SN(pcur, pmx, chunk, delay);
  if (ok != 0 && ok != 1) Fail("Monitor_Get_SN returned %d", ok);
  CheckUnbound(b.monitor, b.log_before, ok != 0, "Monitor_Get_SN");
}

void ModelName(Input&) {
  Trace("vemo_query_monitor_model_name()");
  const bool found = vemo_query_monitor_model_name();
  if (!found && !Armed({"EnumDisplayDevicesW"})) Fail("the maker's monitor was not found");
}

void EmptyAppList(Input&) {
  Trace("init_AppSync()");
  init_AppSync();
  if (dimora::Context().apps.app_count != 0) Fail("init_AppSync left rows");
}

void ListApp(Input& in) {
  const dimora::MonitorContext& c = dimora::Context();
  const char* label;
  const char16_t* name = AppName(in, &label);
  const int32_t mode = in.Int();
  const int32_t keep = in.Int();
  Trace("vemo_set_app_string(%s, %d, %d)", label, mode, keep);
  const int32_t before = c.apps.app_count;
  const bool listed = vemo_set_app_string(name, mode, keep);
  const bool refused = name == nullptr || Units(name, 260) >= 260;
  if (refused && (listed || c.apps.app_count != before))
    Fail("vemo_set_app_string took a refused name");
  if (c.apps.app_count < 0 || c.apps.app_count > dimora::kAppListMaxCount)
    Fail("app_count %d out of range", c.apps.app_count);
}

void DeleteApp(Input& in) {
  const dimora::MonitorContext& c = dimora::Context();
  const char* label;
  const char16_t* name = AppName(in, &label);
  Trace("vemo_delete_AppfromList(%s)", label);
  const int32_t before = c.apps.app_count;
  const bool removed = vemo_delete_AppfromList(name);
  if (c.apps.app_count != before - (removed ? 1 : 0)) Fail("delete changed the count wrongly");
}

void PrintAppList(Input&) {
  Trace("print_App_list()");
  print_App_list();
}

void SetMonitorCallback(Input& in) {
  const bool set = in.Flag();
  Trace("SetCallback(%s)", set ? "host" : "null");
  const intptr_t result = SetCallback(set ? DimoraHost : nullptr);
  if (result != (set ? reinterpret_cast<intptr_t>(&DimoraHost) : 0))
    Fail("SetCallback did not return its argument");
}

void SendAppName(Input&) {
  Trace("SetAppNameCallback()");
  const bool registered = dimora::Context().notify != nullptr;
  ForgetLastCallbackResult();
  const int32_t result = DimoraSendAgain();
  if (!registered && result != 0) Fail("SetAppNameCallback without callback returned %d", result);
  if (registered && result != LastCallbackResult())
    Fail("SetAppNameCallback lost the callback's result");
}

void EnableWatcher(Input& in) {
  const dimora::MonitorContext& c = dimora::Context();
  const int32_t mode = in.Int();
  Trace("vemo_init_windows_evenet_hook(%d)", mode);
  const bool ok = vemo_init_windows_evenet_hook(mode);
  if (ok != c.win_event_hook.valid()) Fail("the watcher's result does not match its hook");
  if (!ok && !Armed({"SetWinEventHook"})) Fail("the watcher's hook was refused");
}

void UnhookWatcher(Input&) {
  Trace("dimora vemo_unhook_windows_event()");
  const bool had = dimora::Context().win_event_hook.valid();
  const int32_t result = dimora_vemo_unhook_windows_event();
  if (!had && result != 0) Fail("the watcher's unhook without a hook returned %d", result);
  if (result != 0 && result != 1) Fail("the watcher's unhook returned %d", result);
}

void DisplayConfig(Input&) {
  Trace("GetCurrentDisplayConfig()");
  const bool clone = GetCurrentDisplayConfig();
  bool topology_clone = false;
  sim::With([&](sim::Desktop& d) { topology_clone = d.config_topology == plat::kTopologyClone; });
  if (clone && !topology_clone) Fail("clone reported for a topology that is not");
}

const Operation kOperations[] = {
    InitMccs,            // 0
    Free,                // 1
    MonitorIndex,        // 2
    SetRange,            // 3
    GetRange,            // 4
    SetCode,             // 5
    GetCode,             // 6
    SetVcp,              // 7
    GetVcp,              // 8
    SetPaged,            // 9
    GetPaged,            // 10
    SupportList,         // 11
    DecodeVcpString,     // 12
    SerialChunk,         // 13
    ModelName,           // 14
    EmptyAppList,        // 15
    ListApp,             // 16
    DeleteApp,           // 17
    PrintAppList,        // 18
    SetMonitorCallback,  // 19
    SendAppName,         // 20
    EnableWatcher,       // 21
    UnhookWatcher,       // 22
    DisplayConfig,       // 23
};

}  // namespace

std::span<const Operation> MonitorOperations() { return kOperations; }

}  // namespace sequence
