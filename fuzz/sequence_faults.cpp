#include "sequence_faults.h"

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "sim.h"

namespace sequence {
namespace {

std::set<std::string> g_armed;  // operations made to fail during this input

// Every platform operation that can fail for reasons outside the caller's control. Releases of
// handles the library owns (CloseHandle, DestroyPhysicalMonitors, UnhookWindowsHookEx,
// FreeLibrary) and SetEvent, ResetEvent and ResumeThread on the library's own valid handles do not
// fail on Windows and are left out: a fault there could only be answered by leaking or retrying.
// The DDC/CI operations of dxva2, last among them.
const char* const kDdcOps[] = {
    "SetMonitorBrightness",
    "GetMonitorBrightness",
    "SetMonitorContrast",
    "GetMonitorContrast",
    "SetMonitorRedGreenOrBlueGain",
    "GetMonitorRedGreenOrBlueGain",
    "SetVCPFeature",
    "GetVCPFeatureAndVCPFeatureReply",
    "GetCapabilitiesStringLength",
    "CapabilitiesRequestAndCapabilitiesReply",
};

const char* const kPlatformOps[] = {
    "SetWinEventHook",
    "UnhookWinEvent",
    "SetWindowsHookExW",
    "GetForegroundWindow",
    "GetCursorPos",
    "GetWindowRect",
    "SetWindowPos",
    "ShowWindow",
    "EnumWindows",
    "GetWindowThreadProcessId",
    "GetWindow",
    "IsWindowVisible",
    "EnumDisplayMonitors",
    "GetMonitorInfoW",
    "EnumDisplayDevicesW",
    "GetDisplayConfigBufferSizes",
    "QueryDisplayConfig",
    "CreateThread",
    "CreateEventW",
    "WaitForSingleObject",
    "MsgWaitForSingleObject",
    "AddModuleReference",
    "HeapAlloc",
    "CreateToolhelp32Snapshot",
    "Process32FirstW",
    "Process32NextW",
    "OpenProcess",
    "QueryFullProcessImageNameW",
    "GetNumberOfPhysicalMonitorsFromHMONITOR",
    "GetPhysicalMonitorsFromHMONITOR",
};

std::vector<const char*> Concatenated() {
  std::vector<const char*> ops(std::begin(kPlatformOps), std::end(kPlatformOps));
  ops.insert(ops.end(), std::begin(kDdcOps), std::end(kDdcOps));
  return ops;
}

}  // namespace

std::span<const char* const> FaultOps() {
  static const std::vector<const char*> ops = Concatenated();
  return ops;
}

std::span<const char* const> DdcOps() { return kDdcOps; }

void ArmFault(const char* op, int count, int skip) {
  g_armed.insert(op);
  if (skip == 0)
    sim::FailNext(op, count);
  else
    sim::FailAfter(op, skip, count);
}

bool Armed(std::initializer_list<const char*> ops) {
  for (const char* op : ops)
    if (g_armed.count(op)) return true;
  return false;
}

bool Armed(const char* op) { return g_armed.count(op) != 0; }

void ResetFaults() { g_armed.clear(); }

}  // namespace sequence
