// The Win32 backend of the platform seam: one function per platform call, nothing more.
// Compiled only into the DLLs.
#include <shlwapi.h>
#include <tlhelp32.h>
#include <windows.h>

#include <cstddef>

#include "platform.h"
#include "win32_cast.h"

// Our records must be the platform's, byte for byte, on each architecture: the sizes are stated
// per architecture as well, so that a record that changed along with the headers is still caught.
#if defined(_WIN64)
inline constexpr std::size_t kKeyboardHookRecordSize = 24;
inline constexpr std::size_t kProcessEntrySize = 568;
#else
inline constexpr std::size_t kKeyboardHookRecordSize = 20;
inline constexpr std::size_t kProcessEntrySize = 556;
#endif
static_assert(sizeof(void*) == sizeof(plat::Handle));
static_assert(sizeof(plat::Rect) == sizeof(RECT));
static_assert(sizeof(plat::Point) == sizeof(POINT));
static_assert(sizeof(plat::KeyboardHookRecord) == sizeof(KBDLLHOOKSTRUCT));
static_assert(sizeof(plat::KeyboardHookRecord) == kKeyboardHookRecordSize);
static_assert(offsetof(plat::KeyboardHookRecord, extra_info) ==
              offsetof(KBDLLHOOKSTRUCT, dwExtraInfo));
static_assert(sizeof(plat::MonitorInfoEx) == sizeof(MONITORINFOEXW));
static_assert(sizeof(plat::MonitorInfoEx) == 104);
static_assert(offsetof(plat::MonitorInfoEx, work) == offsetof(MONITORINFO, rcWork));
static_assert(offsetof(plat::MonitorInfoEx, device) == sizeof(MONITORINFO));
static_assert(sizeof(plat::DisplayDevice) == sizeof(DISPLAY_DEVICEW));
static_assert(sizeof(plat::DisplayDevice) == 840);
static_assert(offsetof(plat::DisplayDevice, state_flags) == offsetof(DISPLAY_DEVICEW, StateFlags));
static_assert(offsetof(plat::DisplayDevice, device_id) == offsetof(DISPLAY_DEVICEW, DeviceID));
static_assert(sizeof(plat::ProcessEntry) == sizeof(PROCESSENTRY32W));
static_assert(sizeof(plat::ProcessEntry) == kProcessEntrySize);
static_assert(offsetof(plat::ProcessEntry, default_heap_id) ==
              offsetof(PROCESSENTRY32W, th32DefaultHeapID));
static_assert(offsetof(plat::ProcessEntry, threads) == offsetof(PROCESSENTRY32W, cntThreads));
static_assert(offsetof(plat::ProcessEntry, process_id) == offsetof(PROCESSENTRY32W, th32ProcessID));
static_assert(offsetof(plat::ProcessEntry, exe_file) == offsetof(PROCESSENTRY32W, szExeFile));
static_assert(sizeof(plat::DisplayConfigPathInfo) == sizeof(DISPLAYCONFIG_PATH_INFO));
static_assert(sizeof(plat::DisplayConfigPathInfo) == 72);
static_assert(offsetof(plat::DisplayConfigPathInfo, target_info) ==
              offsetof(DISPLAYCONFIG_PATH_INFO, targetInfo));
static_assert(offsetof(plat::DisplayConfigPathInfo, flags) ==
              offsetof(DISPLAYCONFIG_PATH_INFO, flags));
static_assert(offsetof(plat::DisplayConfigPathTargetInfo, output_technology) ==
              offsetof(DISPLAYCONFIG_PATH_TARGET_INFO, outputTechnology));
static_assert(offsetof(plat::DisplayConfigPathTargetInfo, status_flags) ==
              offsetof(DISPLAYCONFIG_PATH_TARGET_INFO, statusFlags));
static_assert(sizeof(plat::DisplayConfigDeviceInfoHeader) ==
              sizeof(DISPLAYCONFIG_DEVICE_INFO_HEADER));
static_assert(sizeof(plat::DisplayConfigSourceDeviceName) ==
              sizeof(DISPLAYCONFIG_SOURCE_DEVICE_NAME));
static_assert(sizeof(plat::DisplayConfigSourceDeviceName) == 84);
static_assert(sizeof(plat::DisplayConfigTargetDeviceName) ==
              sizeof(DISPLAYCONFIG_TARGET_DEVICE_NAME));
static_assert(sizeof(plat::DisplayConfigTargetDeviceName) == 420);
static_assert(offsetof(plat::DisplayConfigTargetDeviceName, edid_manufacture_id) ==
              offsetof(DISPLAYCONFIG_TARGET_DEVICE_NAME, edidManufactureId));
static_assert(offsetof(plat::DisplayConfigTargetDeviceName, connector_instance) ==
              offsetof(DISPLAYCONFIG_TARGET_DEVICE_NAME, connectorInstance));
static_assert(offsetof(plat::DisplayConfigTargetDeviceName, monitor_device_path) ==
              offsetof(DISPLAYCONFIG_TARGET_DEVICE_NAME, monitorDevicePath));
static_assert(sizeof(plat::DisplayConfigModeInfo) == sizeof(DISPLAYCONFIG_MODE_INFO));
static_assert(sizeof(plat::LockWord) == sizeof(SRWLOCK));

namespace plat {

// Process 0 and thread 0 listen to the whole desktop. The null module suits out-of-context hooks,
// whose callback runs on the calling thread while that thread handles messages.
WinEventHook SetWinEventHook(uint32_t event_min, uint32_t event_max, WinEventProc proc,
                             uint32_t flags) {
  return As<WinEventHook>(
      ::SetWinEventHook(event_min, event_max, nullptr, As<WINEVENTPROC>(proc), 0, 0, flags));
}
bool UnhookWinEvent(WinEventHook hook) { return ::UnhookWinEvent(As<HWINEVENTHOOK>(hook)); }
// Thread 0 with a null module suits the low-level hooks: their procedure is not loaded into other
// processes but called on the installing thread, which therefore has to keep handling messages.
Hook SetWindowsHookExW(int32_t id, LowLevelHookProc proc) {
  return As<Hook>(::SetWindowsHookExW(id, As<HOOKPROC>(proc), nullptr, 0));
}
bool UnhookWindowsHookEx(Hook hook) { return ::UnhookWindowsHookEx(As<HHOOK>(hook)); }
Window GetForegroundWindow() { return As<Window>(::GetForegroundWindow()); }
bool GetCursorPos(Point* point) { return ::GetCursorPos(As<POINT*>(point)); }
bool GetWindowRect(Window window, Rect* rect) {
  return ::GetWindowRect(As<HWND>(window), As<RECT*>(rect));
}
bool SetWindowPos(Window window, Window insert_after, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags) {
  return ::SetWindowPos(As<HWND>(window), As<HWND>(insert_after), x, y, width, height, flags);
}
// The result tells whether the window was visible before the call, not whether the command
// succeeded.
bool ShowWindow(Window window, int32_t command) { return ::ShowWindow(As<HWND>(window), command); }
// A callback that returns false to stop early makes this return false too, so false does not by
// itself mean failure.
bool EnumWindows(WindowEnumProc proc, intptr_t data) {
  return ::EnumWindows(As<WNDENUMPROC>(proc), data);
}
// The return value is the thread id; the process id arrives through the pointer.
uint32_t GetWindowThreadProcessId(Window window, uint32_t* process_id) {
  return ::GetWindowThreadProcessId(As<HWND>(window), As<DWORD*>(process_id));
}
Window GetWindow(Window window, uint32_t command) {
  return As<Window>(::GetWindow(As<HWND>(window), command));
}
bool IsWindowVisible(Window window) { return ::IsWindowVisible(As<HWND>(window)); }
Window GetAncestor(Window window, uint32_t flags) {
  return As<Window>(::GetAncestor(As<HWND>(window), flags));
}
bool IsIconic(Window window) { return ::IsIconic(As<HWND>(window)); }
bool IsZoomed(Window window) { return ::IsZoomed(As<HWND>(window)); }
// Peeking makes the system deliver messages other threads have sent to this one. PM_QS_SENDMESSAGE
// limits it to those and PM_NOREMOVE leaves the queue as it is, so message is merely a required
// output.
void PeekSentMessages() {
  MSG message;
  ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

bool EnumDisplayMonitors(MonitorEnumProc proc, intptr_t data) {
  return ::EnumDisplayMonitors(nullptr, nullptr, As<MONITORENUMPROC>(proc), data);
}
bool GetMonitorInfoW(Monitor monitor, MonitorInfoEx* info) {
  return ::GetMonitorInfoW(As<HMONITOR>(monitor), As<MONITORINFO*>(info));
}
bool EnumDisplayDevicesW(const char16_t* device, uint32_t index, DisplayDevice* device_out,
                         uint32_t flags) {
  return ::EnumDisplayDevicesW(As<const wchar_t*>(device), index, As<DISPLAY_DEVICEW*>(device_out),
                               flags);
}
int32_t GetDisplayConfigBufferSizes(uint32_t flags, uint32_t* path_count, uint32_t* mode_count) {
  return ::GetDisplayConfigBufferSizes(flags, As<UINT32*>(path_count), As<UINT32*>(mode_count));
}
int32_t QueryDisplayConfig(uint32_t flags, uint32_t* path_count, DisplayConfigPathInfo* paths,
                           uint32_t* mode_count, DisplayConfigModeInfo* modes,
                           uint32_t* topology_id) {
  return ::QueryDisplayConfig(flags, As<UINT32*>(path_count), As<DISPLAYCONFIG_PATH_INFO*>(paths),
                              As<UINT32*>(mode_count), As<DISPLAYCONFIG_MODE_INFO*>(modes),
                              As<DISPLAYCONFIG_TOPOLOGY_ID*>(topology_id));
}
int32_t DisplayConfigGetDeviceInfo(DisplayConfigDeviceInfoHeader* packet) {
  return ::DisplayConfigGetDeviceInfo(As<DISPLAYCONFIG_DEVICE_INFO_HEADER*>(packet));
}

// Returns null on failure. The caller owns the handle, and closing it does not end the thread. A
// suspended thread runs nothing until ResumeThread.
Handle CreateThread(ThreadProc proc, void* parameter, bool suspended, uint32_t* thread_id) {
  return ::CreateThread(nullptr, 0, As<LPTHREAD_START_ROUTINE>(proc), parameter,
                        suspended ? CREATE_SUSPENDED : 0, As<DWORD*>(thread_id));
}
// Returns the suspend count before the call, so 1 means the thread now runs; 0xFFFFFFFF is
// failure.
uint32_t ResumeThread(Handle thread) { return ::ResumeThread(thread); }
uint32_t SuspendThread(Handle thread) { return ::SuspendThread(thread); }
bool CloseHandle(Handle handle) { return ::CloseHandle(handle); }
void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }
uint32_t GetCurrentThreadId() { return ::GetCurrentThreadId(); }
uint64_t GetTickCount64() { return ::GetTickCount64(); }
Handle CreateEventW(bool manual_reset, bool initially_set) {
  return ::CreateEventW(nullptr, manual_reset, initially_set, nullptr);
}
bool SetEvent(Handle event) { return ::SetEvent(event); }
bool ResetEvent(Handle event) { return ::ResetEvent(event); }
uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) {
  return ::WaitForSingleObject(handle, milliseconds);
}
// Returns 0 when the handle is signalled, 1 when a sent message is waiting and WAIT_TIMEOUT when
// time runs out. After a 1, PeekSentMessages lets the message through before the next wait.
uint32_t MsgWaitForSingleObject(Handle handle, uint32_t milliseconds) {
  return ::MsgWaitForMultipleObjects(1, &handle, FALSE, milliseconds, QS_SENDMESSAGE);
}
// The lock is not recursive: a thread that takes it twice waits for itself forever.
void AcquireSRWLockExclusive(LockWord* lock) { ::AcquireSRWLockExclusive(As<PSRWLOCK>(lock)); }
void ReleaseSRWLockExclusive(LockWord* lock) { ::ReleaseSRWLockExclusive(As<PSRWLOCK>(lock)); }
// Adds a reference to the module that contains the address, which keeps its code loaded until
// FreeLibrary or FreeLibraryAndExitThread gives the reference back.
Module AddModuleReference(const void* address) {
  HMODULE module = nullptr;
  // With this flag the name parameter is taken as an address and not read as text, hence the cast.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, As<LPCWSTR>(address), &module))
    return nullptr;
  return As<Module>(module);
}
bool FreeLibrary(Module module) { return ::FreeLibrary(As<HMODULE>(module)); }
// For a thread running inside the module it releases: calling FreeLibrary and then returning could
// return into unmapped code. This call does not come back.
void FreeLibraryAndExitThread(Module module, uint32_t exit_code) {
  ::FreeLibraryAndExitThread(As<HMODULE>(module), exit_code);
}
// The block comes zeroed, or null on failure, and goes back through HeapFree, which uses the same
// process heap.
void* HeapAlloc(std::size_t bytes) {
  return ::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
}
bool HeapFree(void* block) { return ::HeapFree(::GetProcessHeap(), 0, block); }

// Failure is INVALID_HANDLE_VALUE here, not null as with OpenProcess, so a null check would miss
// it.
Handle CreateToolhelp32Snapshot(uint32_t flags, uint32_t process_id) {
  return ::CreateToolhelp32Snapshot(flags, process_id);
}
// The entry's size field has to be set before the call.
bool Process32FirstW(Handle snapshot, ProcessEntry* entry) {
  return ::Process32FirstW(snapshot, As<PROCESSENTRY32W*>(entry));
}
bool Process32NextW(Handle snapshot, ProcessEntry* entry) {
  return ::Process32NextW(snapshot, As<PROCESSENTRY32W*>(entry));
}
Handle OpenProcess(uint32_t access, bool inherit, uint32_t process_id) {
  return ::OpenProcess(access, inherit, process_id);
}
// size goes in as the buffer's capacity in characters and comes out as the length without the
// terminator.
bool QueryFullProcessImageNameW(Handle process, uint32_t flags, char16_t* buffer, uint32_t* size) {
  return ::QueryFullProcessImageNameW(process, flags, As<wchar_t*>(buffer), As<DWORD*>(size));
}
// The result points into path itself and lives no longer than it does.
const char16_t* PathFindFileNameW(const char16_t* path) {
  return As<const char16_t*>(::PathFindFileNameW(As<const wchar_t*>(path)));
}

}  // namespace plat
