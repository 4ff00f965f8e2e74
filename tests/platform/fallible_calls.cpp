// Generated from api/platform.json by api/generate.py; do not edit.
// Every platform call that can fail, called on placeholder arguments, and whether its result
// is the failure the platform gives. The simulator's fault test arms each one first.
#include "fallible_calls.h"

#include "platform.h"

namespace platform_test {

// clang-format off
const FallibleCall kFallibleCalls[] = {
    {sim::Op::SetWinEventHook, [] { const auto result = plat::SetWinEventHook(Arg<uint32_t>(), Arg<uint32_t>(), Arg<plat::WinEventProc>(), Arg<uint32_t>()); return result == nullptr; }},
    {sim::Op::UnhookWinEvent, [] { const auto result = plat::UnhookWinEvent(Arg<plat::WinEventHook>()); return !result; }},
    {sim::Op::SetWindowsHookExW, [] { const auto result = plat::SetWindowsHookExW(Arg<int32_t>(), Arg<plat::LowLevelHookProc>()); return result == nullptr; }},
    {sim::Op::GetForegroundWindow, [] { const auto result = plat::GetForegroundWindow(); return result == nullptr; }},
    {sim::Op::GetCursorPos, [] { const auto result = plat::GetCursorPos(Arg<plat::Point*>()); return !result; }},
    {sim::Op::GetWindowRect, [] { const auto result = plat::GetWindowRect(Arg<plat::Window>(), Arg<plat::Rect*>()); return !result; }},
    {sim::Op::SetWindowPos, [] { const auto result = plat::SetWindowPos(Arg<plat::Window>(), Arg<plat::Window>(), Arg<int32_t>(), Arg<int32_t>(), Arg<int32_t>(), Arg<int32_t>(), Arg<uint32_t>()); return !result; }},
    {sim::Op::ShowWindow, [] { const auto result = plat::ShowWindow(Arg<plat::Window>(), Arg<int32_t>()); return !result; }},
    {sim::Op::EnumWindows, [] { const auto result = plat::EnumWindows(Arg<plat::WindowEnumProc>(), Arg<intptr_t>()); return !result; }},
    {sim::Op::GetWindowThreadProcessId, [] { const auto result = plat::GetWindowThreadProcessId(Arg<plat::Window>(), Arg<uint32_t*>()); return result == 0; }},
    {sim::Op::GetWindow, [] { const auto result = plat::GetWindow(Arg<plat::Window>(), Arg<uint32_t>()); return result == nullptr; }},
    {sim::Op::IsWindowVisible, [] { const auto result = plat::IsWindowVisible(Arg<plat::Window>()); return !result; }},
    {sim::Op::GetAncestor, [] { const auto result = plat::GetAncestor(Arg<plat::Window>(), Arg<uint32_t>()); return result == nullptr; }},
    {sim::Op::IsIconic, [] { const auto result = plat::IsIconic(Arg<plat::Window>()); return !result; }},
    {sim::Op::IsZoomed, [] { const auto result = plat::IsZoomed(Arg<plat::Window>()); return !result; }},
    {sim::Op::EnumDisplayMonitors, [] { const auto result = plat::EnumDisplayMonitors(Arg<plat::MonitorEnumProc>(), Arg<intptr_t>()); return !result; }},
    {sim::Op::GetMonitorInfoW, [] { const auto result = plat::GetMonitorInfoW(Arg<plat::Monitor>(), Arg<plat::MonitorInfoEx*>()); return !result; }},
    {sim::Op::EnumDisplayDevicesW, [] { const auto result = plat::EnumDisplayDevicesW(Arg<const char16_t*>(), Arg<uint32_t>(), Arg<plat::DisplayDevice*>(), Arg<uint32_t>()); return !result; }},
    {sim::Op::GetDisplayConfigBufferSizes, [] { const auto result = plat::GetDisplayConfigBufferSizes(Arg<uint32_t>(), Arg<uint32_t*>(), Arg<uint32_t*>()); return result != plat::kErrorSuccess; }},
    {sim::Op::QueryDisplayConfig, [] { const auto result = plat::QueryDisplayConfig(Arg<uint32_t>(), Arg<uint32_t*>(), Arg<plat::DisplayConfigPathInfo*>(), Arg<uint32_t*>(), Arg<plat::DisplayConfigModeInfo*>(), Arg<uint32_t*>()); return result != plat::kErrorSuccess; }},
    {sim::Op::DisplayConfigGetDeviceInfo, [] { const auto result = plat::DisplayConfigGetDeviceInfo(Arg<plat::DisplayConfigDeviceInfoHeader*>()); return result != plat::kErrorSuccess; }},
    {sim::Op::CreateThread, [] { const auto result = plat::CreateThread(Arg<plat::ThreadProc>(), Arg<void*>(), Arg<bool>(), Arg<uint32_t*>()); return result == nullptr; }},
    {sim::Op::CreateEventW, [] { const auto result = plat::CreateEventW(Arg<bool>(), Arg<bool>()); return result == nullptr; }},
    {sim::Op::WaitForSingleObject, [] { const auto result = plat::WaitForSingleObject(Arg<plat::Handle>(), Arg<uint32_t>()); return result == 0xFFFFFFFFu; }},
    {sim::Op::MsgWaitForSingleObject, [] { const auto result = plat::MsgWaitForSingleObject(Arg<plat::Handle>(), Arg<uint32_t>()); return result == 0xFFFFFFFFu; }},
    {sim::Op::AddModuleReference, [] { const auto result = plat::AddModuleReference(Arg<const void*>()); return result == nullptr; }},
    {sim::Op::HeapAlloc, [] { const auto result = plat::HeapAlloc(Arg<std::size_t>()); return result == nullptr; }},
    {sim::Op::CreateToolhelp32Snapshot, [] { const auto result = plat::CreateToolhelp32Snapshot(Arg<uint32_t>(), Arg<uint32_t>()); return result == plat::InvalidHandle(); }},
    {sim::Op::Process32FirstW, [] { const auto result = plat::Process32FirstW(Arg<plat::Handle>(), Arg<plat::ProcessEntry*>()); return !result; }},
    {sim::Op::Process32NextW, [] { const auto result = plat::Process32NextW(Arg<plat::Handle>(), Arg<plat::ProcessEntry*>()); return !result; }},
    {sim::Op::OpenProcess, [] { const auto result = plat::OpenProcess(Arg<uint32_t>(), Arg<bool>(), Arg<uint32_t>()); return result == nullptr; }},
    {sim::Op::QueryFullProcessImageNameW, [] { const auto result = plat::QueryFullProcessImageNameW(Arg<plat::Handle>(), Arg<uint32_t>(), Arg<char16_t*>(), Arg<uint32_t*>()); return !result; }},
    {sim::Op::GetNumberOfPhysicalMonitorsFromHMONITOR, [] { const auto result = plat::GetNumberOfPhysicalMonitorsFromHMONITOR(Arg<plat::Monitor>(), Arg<uint32_t*>()); return !result; }},
    {sim::Op::GetPhysicalMonitorsFromHMONITOR, [] { const auto result = plat::GetPhysicalMonitorsFromHMONITOR(Arg<plat::Monitor>(), Arg<uint32_t>(), Arg<plat::PhysicalMonitor*>()); return !result; }},
    {sim::Op::SetMonitorBrightness, [] { const auto result = plat::SetMonitorBrightness(Arg<plat::Handle>(), Arg<uint32_t>()); return !result; }},
    {sim::Op::GetMonitorBrightness, [] { const auto result = plat::GetMonitorBrightness(Arg<plat::Handle>(), Arg<uint32_t*>(), Arg<uint32_t*>(), Arg<uint32_t*>()); return !result; }},
    {sim::Op::SetMonitorContrast, [] { const auto result = plat::SetMonitorContrast(Arg<plat::Handle>(), Arg<uint32_t>()); return !result; }},
    {sim::Op::GetMonitorContrast, [] { const auto result = plat::GetMonitorContrast(Arg<plat::Handle>(), Arg<uint32_t*>(), Arg<uint32_t*>(), Arg<uint32_t*>()); return !result; }},
    {sim::Op::SetMonitorRedGreenOrBlueGain, [] { const auto result = plat::SetMonitorRedGreenOrBlueGain(Arg<plat::Handle>(), Arg<uint32_t>(), Arg<uint32_t>()); return !result; }},
    {sim::Op::GetMonitorRedGreenOrBlueGain, [] { const auto result = plat::GetMonitorRedGreenOrBlueGain(Arg<plat::Handle>(), Arg<uint32_t>(), Arg<uint32_t*>(), Arg<uint32_t*>(), Arg<uint32_t*>()); return !result; }},
    {sim::Op::SetVCPFeature, [] { const auto result = plat::SetVCPFeature(Arg<plat::Handle>(), Arg<uint8_t>(), Arg<uint32_t>()); return !result; }},
    {sim::Op::GetVCPFeatureAndVCPFeatureReply, [] { const auto result = plat::GetVCPFeatureAndVCPFeatureReply(Arg<plat::Handle>(), Arg<uint8_t>(), Arg<uint32_t*>(), Arg<uint32_t*>(), Arg<uint32_t*>()); return !result; }},
    {sim::Op::GetCapabilitiesStringLength, [] { const auto result = plat::GetCapabilitiesStringLength(Arg<plat::Handle>(), Arg<uint32_t*>()); return !result; }},
    {sim::Op::CapabilitiesRequestAndCapabilitiesReply, [] { const auto result = plat::CapabilitiesRequestAndCapabilitiesReply(Arg<plat::Handle>(), Arg<char*>(), Arg<uint32_t>()); return !result; }},
};
// clang-format on

const std::size_t kFallibleCallCount = std::size(kFallibleCalls);

}  // namespace platform_test
