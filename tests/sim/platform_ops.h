// Generated from api/platform.json by api/generate.py; do not edit.
// The simulator's operation ids: one per platform call. A failure is armed, and the log is
// read, by id; a name the platform does not have is no id, so a misspelt one does not build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sim {

enum class Op : uint8_t {
  SetWinEventHook,
  UnhookWinEvent,
  SetWindowsHookExW,
  UnhookWindowsHookEx,
  GetForegroundWindow,
  GetCursorPos,
  GetWindowRect,
  SetWindowPos,
  ShowWindow,
  EnumWindows,
  GetWindowThreadProcessId,
  GetWindow,
  IsWindowVisible,
  GetAncestor,
  IsIconic,
  IsZoomed,
  PeekSentMessages,
  EnumDisplayMonitors,
  GetMonitorInfoW,
  EnumDisplayDevicesW,
  GetDisplayConfigBufferSizes,
  QueryDisplayConfig,
  DisplayConfigGetDeviceInfo,
  CreateThread,
  ResumeThread,
  SuspendThread,
  CloseHandle,
  Sleep,
  GetCurrentThreadId,
  GetTickCount64,
  CreateEventW,
  SetEvent,
  ResetEvent,
  WaitForSingleObject,
  MsgWaitForSingleObject,
  AcquireSRWLockExclusive,
  ReleaseSRWLockExclusive,
  AddModuleReference,
  FreeLibrary,
  FreeLibraryAndExitThread,
  HeapAlloc,
  HeapFree,
  CreateToolhelp32Snapshot,
  Process32FirstW,
  Process32NextW,
  OpenProcess,
  QueryFullProcessImageNameW,
  PathFindFileNameW,
  GetNumberOfPhysicalMonitorsFromHMONITOR,
  GetPhysicalMonitorsFromHMONITOR,
  DestroyPhysicalMonitors,
  SetMonitorBrightness,
  GetMonitorBrightness,
  SetMonitorContrast,
  GetMonitorContrast,
  SetMonitorRedGreenOrBlueGain,
  GetMonitorRedGreenOrBlueGain,
  SetVCPFeature,
  GetVCPFeatureAndVCPFeatureReply,
  GetCapabilitiesStringLength,
  CapabilitiesRequestAndCapabilitiesReply,
};

inline constexpr std::size_t kOpCount = 61;

struct OpInfo {
  std::string_view name;
  bool can_fail;  // for reasons outside the caller
};

// clang-format off
inline constexpr OpInfo kOps[kOpCount] = {
    {"SetWinEventHook", true},
    {"UnhookWinEvent", true},
    {"SetWindowsHookExW", true},
    {"UnhookWindowsHookEx", false},
    {"GetForegroundWindow", true},
    {"GetCursorPos", true},
    {"GetWindowRect", true},
    {"SetWindowPos", true},
    {"ShowWindow", true},
    {"EnumWindows", true},
    {"GetWindowThreadProcessId", true},
    {"GetWindow", true},
    {"IsWindowVisible", true},
    {"GetAncestor", true},
    {"IsIconic", true},
    {"IsZoomed", true},
    {"PeekSentMessages", false},
    {"EnumDisplayMonitors", true},
    {"GetMonitorInfoW", true},
    {"EnumDisplayDevicesW", true},
    {"GetDisplayConfigBufferSizes", true},
    {"QueryDisplayConfig", true},
    {"DisplayConfigGetDeviceInfo", true},
    {"CreateThread", true},
    {"ResumeThread", false},
    {"SuspendThread", false},
    {"CloseHandle", false},
    {"Sleep", false},
    {"GetCurrentThreadId", false},
    {"GetTickCount64", false},
    {"CreateEventW", true},
    {"SetEvent", false},
    {"ResetEvent", false},
    {"WaitForSingleObject", true},
    {"MsgWaitForSingleObject", true},
    {"AcquireSRWLockExclusive", false},
    {"ReleaseSRWLockExclusive", false},
    {"AddModuleReference", true},
    {"FreeLibrary", false},
    {"FreeLibraryAndExitThread", false},
    {"HeapAlloc", true},
    {"HeapFree", false},
    {"CreateToolhelp32Snapshot", true},
    {"Process32FirstW", true},
    {"Process32NextW", true},
    {"OpenProcess", true},
    {"QueryFullProcessImageNameW", true},
    {"PathFindFileNameW", false},
    {"GetNumberOfPhysicalMonitorsFromHMONITOR", true},
    {"GetPhysicalMonitorsFromHMONITOR", true},
    {"DestroyPhysicalMonitors", false},
    {"SetMonitorBrightness", true},
    {"GetMonitorBrightness", true},
    {"SetMonitorContrast", true},
    {"GetMonitorContrast", true},
    {"SetMonitorRedGreenOrBlueGain", true},
    {"GetMonitorRedGreenOrBlueGain", true},
    {"SetVCPFeature", true},
    {"GetVCPFeatureAndVCPFeatureReply", true},
    {"GetCapabilitiesStringLength", true},
    {"CapabilitiesRequestAndCapabilitiesReply", true},
};
// clang-format on

constexpr std::string_view NameOf(Op op) { return kOps[static_cast<std::size_t>(op)].name; }
constexpr bool CanFail(Op op) { return kOps[static_cast<std::size_t>(op)].can_fail; }

}  // namespace sim
