// Generated from api/platform.json by api/generate.py; do not edit.
// The platform faults the sequence fuzzer arms: every call that can fail for reasons outside
// the caller, the DDC/CI operations on a monitor's handle last. A fault step picks one by its
// place here (make_sequence_seeds.py reads the same order from the description).
#pragma once

#include "platform_ops.h"

namespace sequence {

inline constexpr sim::Op kFaultOps[] = {
    sim::Op::SetWinEventHook,
    sim::Op::UnhookWinEvent,
    sim::Op::SetWindowsHookExW,
    sim::Op::GetForegroundWindow,
    sim::Op::GetCursorPos,
    sim::Op::GetWindowRect,
    sim::Op::SetWindowPos,
    sim::Op::ShowWindow,
    sim::Op::EnumWindows,
    sim::Op::GetWindowThreadProcessId,
    sim::Op::GetWindow,
    sim::Op::IsWindowVisible,
    sim::Op::GetAncestor,
    sim::Op::IsIconic,
    sim::Op::IsZoomed,
    sim::Op::EnumDisplayMonitors,
    sim::Op::GetMonitorInfoW,
    sim::Op::EnumDisplayDevicesW,
    sim::Op::GetDisplayConfigBufferSizes,
    sim::Op::QueryDisplayConfig,
    sim::Op::DisplayConfigGetDeviceInfo,
    sim::Op::CreateThread,
    sim::Op::CreateEventW,
    sim::Op::WaitForSingleObject,
    sim::Op::MsgWaitForSingleObject,
    sim::Op::AddModuleReference,
    sim::Op::HeapAlloc,
    sim::Op::CreateToolhelp32Snapshot,
    sim::Op::Process32FirstW,
    sim::Op::Process32NextW,
    sim::Op::OpenProcess,
    sim::Op::QueryFullProcessImageNameW,
    sim::Op::GetNumberOfPhysicalMonitorsFromHMONITOR,
    sim::Op::GetPhysicalMonitorsFromHMONITOR,
    sim::Op::SetMonitorBrightness,
    sim::Op::GetMonitorBrightness,
    sim::Op::SetMonitorContrast,
    sim::Op::GetMonitorContrast,
    sim::Op::SetMonitorRedGreenOrBlueGain,
    sim::Op::GetMonitorRedGreenOrBlueGain,
    sim::Op::SetVCPFeature,
    sim::Op::GetVCPFeatureAndVCPFeatureReply,
    sim::Op::GetCapabilitiesStringLength,
    sim::Op::CapabilitiesRequestAndCapabilitiesReply,
};

// The last 10 of them: the operations a monitor export may send to the monitor.
inline constexpr std::size_t kDdcFaultCount = 10;

}  // namespace sequence
