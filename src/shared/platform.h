// The narrow seam between the libraries' logic and the operating system.
// One function per platform call, in the libraries' own types; the Win32 backend
// (win32_platform.cpp) is linked into the DLLs, the simulated desktop (tests/sim) into tests.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define PLAT_CALLBACK __stdcall
#else
#define PLAT_CALLBACK
#endif

namespace plat {

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Opaque handles: pointer-sized, null when empty, exactly as the platform hands them out.
struct WindowTag;
using Window = WindowTag*;  // HWND
struct MonitorTag;
using Monitor = MonitorTag*;  // HMONITOR
struct WinEventHookTag;
using WinEventHook = WinEventHookTag*;  // HWINEVENTHOOK
struct HookTag;
using Hook = HookTag*;  // HHOOK
using Handle = void*;   // kernel objects: threads, events, processes, snapshots, physical monitors
struct ModuleTag;
using Module = ModuleTag*;  // HMODULE

inline Handle InvalidHandle() { return reinterpret_cast<Handle>(static_cast<intptr_t>(-1)); }

// Callback shapes, ABI-identical to the platform's (stdcall on Windows).
using WinEventProc = void(PLAT_CALLBACK*)(WinEventHook hook, uint32_t event, Window window,
                                          int32_t object_id, int32_t child_id,
                                          uint32_t event_thread, uint32_t event_time);
using LowLevelHookProc = intptr_t(PLAT_CALLBACK*)(int32_t code, uintptr_t message,
                                                  intptr_t event_record);
using ThreadProc = uint32_t(PLAT_CALLBACK*)(void* parameter);
using MonitorEnumProc = int32_t(PLAT_CALLBACK*)(Monitor monitor, void* dc, Rect* clip,
                                                intptr_t data);
using WindowEnumProc = int32_t(PLAT_CALLBACK*)(Window window, intptr_t data);

// Records laid out exactly as their platform counterparts (the backend checks sizes and offsets).
struct KeyboardHookRecord {  // KBDLLHOOKSTRUCT
  uint32_t vk_code;
  uint32_t scan_code;
  uint32_t flags;
  uint32_t time;
  uintptr_t extra_info;
};

struct MonitorInfoEx {  // MONITORINFOEXW
  uint32_t size;
  Rect monitor;
  Rect work;
  uint32_t flags;
  char16_t device[32];
};

struct DisplayDevice {  // DISPLAY_DEVICEW
  uint32_t size;
  char16_t device_name[32];
  char16_t device_string[128];
  uint32_t state_flags;
  char16_t device_id[128];
  char16_t device_key[128];
};

struct ProcessEntry {  // PROCESSENTRY32W
  uint32_t size;
  uint32_t usage;
  uint32_t process_id;
  uintptr_t default_heap_id;
  uint32_t module_id;
  uint32_t threads;
  uint32_t parent_process_id;
  int32_t priority_class_base;
  uint32_t flags;
  char16_t exe_file[260];
};

struct PhysicalMonitor {  // PHYSICAL_MONITOR
  Handle handle;
  char16_t description[128];
};

// DISPLAYCONFIG_PATH_INFO: a source (a display of the desktop) shown on a target (a monitor's
// connector), each named by its adapter and an id on it.
struct Luid {  // LUID
  uint32_t low_part = 0;
  int32_t high_part = 0;
  friend bool operator==(const Luid&, const Luid&) = default;
};
struct DisplayConfigPathSourceInfo {  // DISPLAYCONFIG_PATH_SOURCE_INFO
  Luid adapter_id;
  uint32_t id;
  uint32_t mode_info_index;
  uint32_t status_flags;
};
struct DisplayConfigPathTargetInfo {  // DISPLAYCONFIG_PATH_TARGET_INFO
  Luid adapter_id;
  uint32_t id;
  uint32_t mode_info_index;
  uint32_t output_technology;
  uint32_t rotation;
  uint32_t scaling;
  uint32_t refresh_rate_numerator;
  uint32_t refresh_rate_denominator;
  uint32_t scan_line_ordering;
  int32_t target_available;
  uint32_t status_flags;
};
struct DisplayConfigPathInfo {  // DISPLAYCONFIG_PATH_INFO
  DisplayConfigPathSourceInfo source_info;
  DisplayConfigPathTargetInfo target_info;
  uint32_t flags;
};
// DISPLAYCONFIG_MODE_INFO: only its size matters to us.
struct alignas(4) DisplayConfigModeInfo {
  unsigned char bytes[64];
};
// DisplayConfigGetDeviceInfo's request packets, each opening with the header.
struct DisplayConfigDeviceInfoHeader {  // DISPLAYCONFIG_DEVICE_INFO_HEADER
  uint32_t type;
  uint32_t size;
  Luid adapter_id;
  uint32_t id;
};
struct DisplayConfigSourceDeviceName {  // DISPLAYCONFIG_SOURCE_DEVICE_NAME
  DisplayConfigDeviceInfoHeader header;
  char16_t view_gdi_device_name[32];  // \\.\DISPLAYn, as MONITORINFOEXW's szDevice
};
struct DisplayConfigTargetDeviceName {  // DISPLAYCONFIG_TARGET_DEVICE_NAME
  DisplayConfigDeviceInfoHeader header;
  uint32_t flags;  // kTargetEdidIdsValid, ...
  uint32_t output_technology;
  uint16_t edid_manufacture_id;  // the EDID's PNP id, big-endian
  uint16_t edid_product_code_id;
  uint32_t connector_instance;
  char16_t monitor_friendly_device_name[64];
  char16_t monitor_device_path[128];
};

// Constants of the platform used by the logic.
inline constexpr uint32_t kEventSystemForeground = 0x0003;
inline constexpr uint32_t kEventSystemMoveSizeStart = 0x000A;
inline constexpr uint32_t kEventSystemMoveSizeEnd = 0x000B;
inline constexpr uint32_t kEventSystemMinimizeEnd = 0x0017;
inline constexpr uint32_t kWinEventOutOfContext = 0x0000;
inline constexpr uint32_t kWinEventSkipOwnProcess = 0x0002;
inline constexpr int32_t kWhKeyboardLL = 13;
inline constexpr int32_t kWhMouseLL = 14;
inline constexpr int32_t kHcAction = 0;
inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmKeyUp = 0x0101;
inline constexpr uint32_t kWmSysKeyDown = 0x0104;
inline constexpr uint32_t kWmSysKeyUp = 0x0105;
inline constexpr uint32_t kWmMouseMove = 0x0200;
inline constexpr uint32_t kWmLButtonDown = 0x0201;
inline constexpr uint32_t kWmLButtonUp = 0x0202;
inline constexpr uint32_t kWmRButtonDown = 0x0204;
inline constexpr uint32_t kWmRButtonUp = 0x0205;
inline constexpr uint32_t kSwpNoZOrder = 0x0004;
inline constexpr uint32_t kSwpNoActivate = 0x0010;
inline constexpr uint32_t kSwpShowWindow = 0x0040;
inline constexpr int32_t kSwShowMaximized = 3;
inline constexpr int32_t kSwRestore = 9;
inline constexpr uint32_t kGwOwner = 4;
inline constexpr uint32_t kGaRoot = 2;
inline constexpr uint32_t kTh32csSnapProcess = 0x2;
inline constexpr uint32_t kProcessQueryInformation = 0x0400;
inline constexpr uint32_t kProcessVmRead = 0x0010;
inline constexpr uint32_t kDisplayDeviceActive = 0x1;
inline constexpr uint32_t kDisplayDeviceMirroringDriver = 0x8;
inline constexpr uint32_t kQdcOnlyActivePaths = 0x2;
inline constexpr uint32_t kQdcDatabaseCurrent = 0x4;
inline constexpr uint32_t kDisplayConfigPathActive = 0x1;
inline constexpr uint32_t kDeviceInfoGetSourceName = 1;
inline constexpr uint32_t kDeviceInfoGetTargetName = 2;
inline constexpr uint32_t kTargetEdidIdsValid = 0x4;
inline constexpr int32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kTopologyInternal = 0x1;
inline constexpr uint32_t kTopologyClone = 0x2;
inline constexpr int32_t kErrorSuccess = 0;
inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitTimeout = 0x102;
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;
inline constexpr uint32_t kMcRedGain = 0;
inline constexpr uint32_t kMcGreenGain = 1;
inline constexpr uint32_t kMcBlueGain = 2;
inline constexpr uint32_t kWaitMessage = 1;  // WAIT_OBJECT_0 + 1: a message arrived

// A slim reader/writer lock used exclusively; storage is one pointer, zero when unlocked.
struct LockWord {
  void* word = nullptr;
};

// The platform calls, one function each (api/platform.json says which of them can fail).
// BEGIN generated from api/platform.json by api/generate.py; do not edit this part.

// ---- windows, hooks, input (user32) ----
// No module, all processes and threads.
WinEventHook SetWinEventHook(uint32_t event_min, uint32_t event_max, WinEventProc proc,
                             uint32_t flags);
bool UnhookWinEvent(WinEventHook hook);
// No module, all threads.
Hook SetWindowsHookExW(int32_t id, LowLevelHookProc proc);
bool UnhookWindowsHookEx(Hook hook);
Window GetForegroundWindow();
bool GetCursorPos(Point* point);
bool GetWindowRect(Window window, Rect* rect);
bool SetWindowPos(Window window, Window insert_after, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags);
bool ShowWindow(Window window, int32_t command);
bool EnumWindows(WindowEnumProc proc, intptr_t data);
uint32_t GetWindowThreadProcessId(Window window, uint32_t* process_id);
Window GetWindow(Window window, uint32_t command);
bool IsWindowVisible(Window window);
// With kGaRoot, the top-level window a window belongs to (itself for a top-level window); null for
// a window that does not exist.
Window GetAncestor(Window window, uint32_t flags);
// Minimized.
bool IsIconic(Window window);
// Maximized.
bool IsZoomed(Window window);
// Handles messages sent to this thread by other threads (PeekMessageW with PM_NOREMOVE |
// PM_QS_SENDMESSAGE) without taking any posted message off the queue.
void PeekSentMessages();

// ---- displays (user32) ----
// No DC, no clip rectangle.
bool EnumDisplayMonitors(MonitorEnumProc proc, intptr_t data);
bool GetMonitorInfoW(Monitor monitor, MonitorInfoEx* info);
bool EnumDisplayDevicesW(const char16_t* device, uint32_t index, DisplayDevice* device_out,
                         uint32_t flags);
int32_t GetDisplayConfigBufferSizes(uint32_t flags, uint32_t* path_count, uint32_t* mode_count);
// Only kQdcDatabaseCurrent reports a topology; topology_id is null otherwise.
int32_t QueryDisplayConfig(uint32_t flags, uint32_t* path_count, DisplayConfigPathInfo* paths,
                           uint32_t* mode_count, DisplayConfigModeInfo* modes,
                           uint32_t* topology_id);
// The source's GDI name or the target's monitor names, by the packet's type; 0 on success.
int32_t DisplayConfigGetDeviceInfo(DisplayConfigDeviceInfoHeader* packet);

// ---- threads, waiting, locks (kernel32) ----
Handle CreateThread(ThreadProc proc, void* parameter, bool suspended, uint32_t* thread_id);
uint32_t ResumeThread(Handle thread);
uint32_t SuspendThread(Handle thread);
bool CloseHandle(Handle handle);
void Sleep(uint32_t milliseconds);
uint32_t GetCurrentThreadId();
// Milliseconds since an arbitrary start.
uint64_t GetTickCount64();
Handle CreateEventW(bool manual_reset, bool initially_set);
bool SetEvent(Handle event);
bool ResetEvent(Handle event);
uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds);
// MsgWaitForMultipleObjects on one handle, waking for messages sent to this thread.
uint32_t MsgWaitForSingleObject(Handle handle, uint32_t milliseconds);
void AcquireSRWLockExclusive(LockWord* lock);
void ReleaseSRWLockExclusive(LockWord* lock);
// The module that contains the code at `address`, with its reference count raised
// (GetModuleHandleExW with GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS); null on failure.
Module AddModuleReference(const void* address);
// Drops a module reference taken by AddModuleReference.
bool FreeLibrary(Module module);
// Drops a module reference and ends the calling thread. It does not return on Windows; the
// simulated platform records the release and returns, so a caller returns from its thread procedure
// right after it.
void FreeLibraryAndExitThread(Module module, uint32_t exit_code);

// ---- process heap (kernel32) ----
// HeapAlloc on the process heap with HEAP_ZERO_MEMORY; null when no memory is available.
void* HeapAlloc(std::size_t bytes);
bool HeapFree(void* block);

// ---- processes (kernel32, shlwapi) ----
Handle CreateToolhelp32Snapshot(uint32_t flags, uint32_t process_id);
bool Process32FirstW(Handle snapshot, ProcessEntry* entry);
bool Process32NextW(Handle snapshot, ProcessEntry* entry);
Handle OpenProcess(uint32_t access, bool inherit, uint32_t process_id);
bool QueryFullProcessImageNameW(Handle process, uint32_t flags, char16_t* buffer, uint32_t* size);
const char16_t* PathFindFileNameW(const char16_t* path);

// ---- monitor configuration over DDC/CI (dxva2) ----
bool GetNumberOfPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t* count);
bool GetPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t count, PhysicalMonitor* monitors);
bool DestroyPhysicalMonitors(uint32_t count, PhysicalMonitor* monitors);
bool SetMonitorBrightness(Handle monitor, uint32_t value);
bool GetMonitorBrightness(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum);
bool SetMonitorContrast(Handle monitor, uint32_t value);
bool GetMonitorContrast(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum);
bool SetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t value);
bool GetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t* minimum,
                                  uint32_t* current, uint32_t* maximum);
bool SetVCPFeature(Handle monitor, uint8_t code, uint32_t value);
bool GetVCPFeatureAndVCPFeatureReply(Handle monitor, uint8_t code, uint32_t* code_type,
                                     uint32_t* current, uint32_t* maximum);
bool GetCapabilitiesStringLength(Handle monitor, uint32_t* length);
bool CapabilitiesRequestAndCapabilitiesReply(Handle monitor, char* buffer, uint32_t length);

// END generated part

// Whether the dxva2 functions can be had (the system directory's dxva2.dll, not a foreign copy);
// a failed call of one of them then says more than its result.
bool Dxva2Usable();

}  // namespace plat
