// The simulated platform: a desktop with monitors, windows, processes, hooks, display devices,
// display configuration and DDC/CI monitors, behind the same plat:: functions as the Win32
// backend. Every call is logged with its arguments and any operation can be made to fail.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "platform_ops.h"

namespace sim {

// An operation named in a test: an Op, or the platform call's name as a string literal, which is
// looked up while compiling, so that a name the platform does not have is a build error. Both
// convert implicitly, so that a call reads sim::FailNext("SetVCPFeature").
struct OpName {
  Op op;
  constexpr OpName(Op id) : op(id) {}
  consteval OpName(const char* name) : op(Find(name)) {}

 private:
  static consteval Op Find(std::string_view name) {
    for (std::size_t i = 0; i < kOpCount; ++i)
      if (kOps[i].name == name) return static_cast<Op>(i);
    throw "no platform call has this name";  // not a constant expression: the build stops here
  }
};

// The operation of that name, for names only known when the test runs (a table of cases). An
// unknown name ends the test program with a message naming it.
Op OpNamed(std::string_view name);
template <class Name>
concept RunTimeName =
    std::same_as<Name, const char*> || std::same_as<Name, char*> || std::same_as<Name, std::string>;

// One logged platform call: the operation's name, its arguments as numbers (handles, values,
// pointers' targets where meaningful) and any text argument.
struct Call {
  std::string op;
  Op id{};  // the same operation as an id
  std::vector<int64_t> args;
  std::u16string text;
  uint32_t thread = 0;
  uint64_t time_ms = 0;  // simulated clock: advanced by recorded sleeps
};
std::string ToString(const Call& call);  // "op arg1 arg2 ..." with text in quotes

struct SimMonitor {
  std::u16string device;  // szDevice, e.g. \\.\DISPLAY1
  plat::Rect monitor;
  plat::Rect work;
  bool info_fails = false;            // GetMonitorInfoW fails for this one
  std::vector<int> physical;          // indexes into Desktop::ddc behind this display
  bool physical_count_fails = false;  // GetNumberOfPhysicalMonitorsFromHMONITOR fails
  bool physical_get_fails = false;    // GetPhysicalMonitorsFromHMONITOR fails
  // Its path in the display configuration (QueryDisplayConfig with QDC_ONLY_ACTIVE_PATHS) and the
  // names DisplayConfigGetDeviceInfo gives its source and target. AddMonitor numbers the source
  // and target ids by the order monitors were added (the first is 0) and gives each monitor a
  // device path of its own.
  bool in_config = true;  // false: not yet in the configuration (it lags behind the monitor list)
  plat::Luid adapter{0x5A00, 0};
  uint32_t source_id = 0;
  uint32_t target_id = 0;
  uint32_t output_technology = 10;  // DISPLAYCONFIG_OUTPUT_TECHNOLOGY_DISPLAYPORT_EXTERNAL
  uint32_t target_flags = 0;        // kTargetEdidIdsValid, ...
  uint16_t edid_maker = 0;          // big-endian PNP id, as the platform gives it
  uint16_t edid_product = 0;
  uint32_t connector_instance = 0;
  std::u16string friendly_name;
  std::u16string device_path;  // monitorDevicePath
};

struct SimWindow {
  uint32_t process_id = 0;
  plat::Window owner = nullptr;
  bool visible = true;
  plat::Rect rect;
  bool maximized = false;
  bool minimized = false;  // restoring it gives back the maximized state it had
  bool child = false;      // a child window: its root is another window
};

struct SimProcess {
  uint32_t process_id = 0;
  std::u16string exe_file;    // as the snapshot lists it
  std::u16string image_path;  // as QueryFullProcessImageNameW gives it
  bool can_open = true;
};

struct SimDisplayDevice {
  std::u16string device_name;
  std::u16string device_string;
  uint32_t state_flags = 0;
  std::u16string device_id;
  std::vector<SimDisplayDevice> monitors;  // for an adapter: the monitors attached to it
};

// How a monitor answers a read of a VCP code it does not have.
enum class UnsupportedAnswer {
  kRefuse,     // the read fails, as MCCS asks
  kZeros,      // current 0, maximum 0
  kLastValue,  // its previous reply to any VCP read, again
  kPlausible,  // a made-up reading that looks like a control: current 50, maximum 100
};

// The ways a real monitor lies. All off by default.
struct Lies {
  // The VCP codes it has (single-code reads and writes); empty: every code. The page codes
  // 0xE0, 0xE1, 0xE7, 0xE8 and the high-level calls are not affected.
  std::vector<uint8_t> codes;
  UnsupportedAnswer unsupported = UnsupportedAnswer::kRefuse;  // a code outside `codes` (a
                                                               // write to it is taken and dropped,
                                                               // or refused with kRefuse)
  uint32_t answer_ms = 0;  // every DDC/CI exchange takes this long (advances the simulated clock)
  uint32_t settle_ms = 0;  // after a write, every exchange sooner than this fails
  // A write of power mode 0xD6 with a value other than 1 (on) succeeds, and then the monitor
  // stops answering (unresponsive) until it is woken (unresponsive = false: its power button).
  bool sleeps_after_power_off = false;
};

// A DDC/CI monitor: a VCP register file, the two vendor pages and a capabilities string.
struct DdcMonitor {
  plat::Handle handle = nullptr;          // assigned by the desktop
  uint32_t brightness[3] = {0, 50, 100};  // minimum, current, maximum
  uint32_t contrast[3] = {0, 50, 100};
  uint32_t gain[3][3] = {{0, 50, 100}, {0, 50, 100}, {0, 50, 100}};
  std::map<uint8_t, std::pair<uint32_t, uint32_t>> vcp;  // code -> current, maximum
  // Vendor pages: selector 0xE0 (items 0..6, data 0xE1) and 0xE7 (items 0..2, data 0xE8).
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> page_e0, page_e7;  // item -> current, maximum
  uint32_t selected_e0 = 0, selected_e7 = 0;
  // Serial number: with item 3 of 0xE0 selected, a write to 0xE1 picks the chunk a read returns.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> serial_chunks;
  uint32_t serial_chunk = 0;
  std::string capabilities;                // without terminator
  int64_t capabilities_length = -1;        // reported length; -1: size + 1
  bool capabilities_unterminated = false;  // fill the buffer without a terminator
  bool unresponsive = false;  // every DDC/CI operation on it fails (the monitor stopped answering)
  Lies lies;                  // how it departs from an honest monitor (honest by default)
  // Kept by the monitor for its lies: its last reply to a VCP read, and until when (simulated
  // clock) it ignores exchanges after a write.
  std::pair<uint32_t, uint32_t> last_reply{0, 0};
  uint64_t busy_until_ms = 0;
};

struct WinEventHookRecord {
  plat::WinEventHook handle;
  uint32_t event_min, event_max, flags;
  plat::WinEventProc proc;
  uint32_t thread;
  bool live = true;
};

struct LowLevelHookRecord {
  plat::Hook handle;
  int32_t id;
  plat::LowLevelHookProc proc;
  uint32_t thread;
  bool live = true;
};

struct Desktop {
  std::vector<SimMonitor> monitors;  // HMONITOR of monitors[i] is MonitorHandle(i)
  std::vector<std::pair<plat::Window, SimWindow>> windows;  // z-order, top first
  plat::Window foreground = nullptr;
  plat::Point cursor;
  std::vector<SimProcess> processes;
  std::vector<SimDisplayDevice> adapters;
  std::vector<DdcMonitor> ddc;
  // Display configuration.
  uint32_t config_paths = 1, config_modes = 2;
  uint32_t config_topology = plat::kTopologyInternal;
  int32_t config_sizes_result = plat::kErrorSuccess;
  int32_t config_query_result = plat::kErrorSuccess;
  uint32_t config_grow_paths = 0;  // paths added between the size query and the query
  // Active paths (QDC_ONLY_ACTIVE_PATHS) added between the size query and the next query, once.
  uint32_t config_grow_active_once = 0;
  // Hooks.
  std::vector<WinEventHookRecord> win_event_hooks;
  std::vector<LowLevelHookRecord> low_level_hooks;
  // Each GetPhysicalMonitorsFromHMONITOR hands out new handles (as Windows does) instead of the
  // monitor's fixed DdcMonitor::handle.
  bool fresh_physical_handles = false;
  // Bookkeeping.
  std::map<plat::Handle, int> destroyed_physical;  // handle -> times destroyed
  int monitors_added = 0;  // numbers the next monitor's source, target and device path
  int module_references = 0;
  int open_kernel_handles = 0;  // threads, events, processes, snapshots not yet closed
};

// ---- the desktop ----
// Resets everything: an empty desktop, no hooks, no failures, an empty log, sleeps recorded.
void Reset();
// Runs `fn` on the desktop under its lock (for setup and inspection from tests).
void With(const std::function<void(Desktop&)>& fn);
Desktop& Unlocked();  // direct access for single-threaded tests

plat::Monitor MonitorHandle(int index);
// Adds a display; returns its index.
int AddMonitor(std::u16string device, plat::Rect work, plat::Rect monitor = {});
// The device path that AddMonitor gives the `index`th monitor it adds (0 for the first).
std::u16string DefaultDevicePath(int index);
plat::Window AddWindow(uint32_t process_id, plat::Rect rect, bool visible = true,
                       plat::Window owner = nullptr);
void SetForeground(plat::Window window);
void SetCursor(int32_t x, int32_t y);
void MoveWindowTo(plat::Window window, plat::Rect rect);
plat::Rect WindowRect(plat::Window window);
// The window is destroyed: it leaves the z-order; the foreground may still name it.
void DestroyWindow(plat::Window window);
bool WindowMaximized(plat::Window window);
// Changes a window's state in place (minimized, maximized, child, visible...).
void EditWindow(plat::Window window, const std::function<void(SimWindow&)>& edit);
void AddProcess(uint32_t process_id, std::u16string exe_file, std::u16string image_path,
                bool can_open = true);
// Adds a DDC/CI monitor behind display `monitor_index`; returns its index in Desktop::ddc.
int AddPhysicalMonitor(int monitor_index);
DdcMonitor& Ddc(int index);
// The index in Desktop::ddc of the monitor behind a physical-monitor handle, or -1.
int DdcIndexOf(plat::Handle handle);

// ---- failures ----
// The next `count` calls of `op` fail (count < 0: every call from now on).
void FailNext(OpName op, int count = 1);
template <RunTimeName Name>
void FailNext(const Name& op, int count = 1) {
  FailNext(OpNamed(op), count);
}
// The next `skip` calls of `op` succeed, then the `count` after them fail (the third SetVCPFeature
// of a sequence, say).
void FailAfter(OpName op, int skip, int count = 1);
template <RunTimeName Name>
void FailAfter(const Name& op, int skip, int count = 1) {
  FailAfter(OpNamed(op), skip, count);
}
void ClearFailures();

// ---- the log ----
std::vector<Call> Log();
std::vector<Call> Log(OpName op);
std::vector<std::string> LogLines();  // ToString of every call
void ClearLog();
size_t LogSize();
std::vector<Call> LogFrom(size_t first);  // the calls logged from index `first` on
// Operations that are counted but not logged (the tracker's pass calls in threaded tests).
void SetQuiet(std::initializer_list<OpName> ops);
int CallCount(OpName op);

// ---- sleeping ----
// Recorded: Sleep logs its argument and advances the simulated clock without pausing.
// Real: Sleep pauses for real (scaled by `divisor`: 16 ms becomes 16/divisor ms, at least a yield).
void SetRealSleep(bool real, uint32_t divisor = 1);
uint64_t NowMs();

// ---- events and input ----
// Delivers a window event to every live window-event hook whose range holds it, on the calling
// thread (as the installing thread's message loop would).
void RaiseWinEvent(uint32_t event, plat::Window window = nullptr);
// Delivers a low-level input event to every live hook of that kind; returns the last result.
intptr_t SendKey(uint32_t message, uint32_t vk_code);
intptr_t SendMouse(uint32_t message);
int LiveWinEventHooks();
int LiveLowLevelHooks();

// ---- threads ----
// Messages sent to a thread: `SendToThread` queues `fn` for `thread_id` and waits until that thread
// runs it in PeekSentMessages or MsgWaitForSingleObject (what SendMessage does to a window of
// another thread). Returns false when `timeout_ms` passed first (the message is then dropped).
// From a serial thread the wait gives the main thread turns until the message is handled.
bool SendToThread(uint32_t thread_id, const std::function<void()>& fn, uint32_t timeout_ms);
// Runs the messages queued for the calling thread.
void PumpSentMessages();
int RunningThreads();  // threads created through the platform that have not ended

// Serial threads: threads created from now on run only while the calling (main) thread hands
// them the turn, one at a time, so that a test interleaves them with its own calls
// deterministically. A serial thread gives the turn back at each platform call it makes (and
// while it waits); the main thread's own waits for a serial thread hand it the turn.
void SetSerialThreads(bool serial);
// Gives every serial thread that is ready the turn once, in creation order, until its next
// platform call; `rounds` times. Returns how many turns were taken.
int StepSerialThreads(int rounds = 1);
// Steps serial threads until all have ended or `max_rounds` passed; true when none is left.
bool FinishSerialThreads(int max_rounds);

// ---- the handle ledger ----
// Every handle the platform issues (window-event and low-level hooks, threads, events, processes,
// snapshots, physical monitors) is recorded with its kind, and every release and use of it is
// checked: a release of a handle not open, or a use of a handle already released, is a violation.
struct OpenHandle {
  std::string kind;
  plat::Handle handle;
};
std::vector<OpenHandle> OpenHandles();        // issued and not yet released
std::vector<std::string> HandleViolations();  // one line per misuse, in order

}  // namespace sim
