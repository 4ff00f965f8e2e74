// A dxva2.dll of our own for the Wine checks: the Monitor Configuration functions over simulated
// DDC/CI monitors (see fake_ddc.h), because Wine's dxva2 reports no physical monitor at all.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "fake_ddc.h"
#include "monitor_config_api.h"

namespace {

constexpr BYTE kBrightnessCode = 0x10;
constexpr BYTE kContrastCode = 0x12;
constexpr BYTE kRedGainCode = 0x16;
constexpr BYTE kGreenGainCode = 0x18;
constexpr BYTE kBlueGainCode = 0x1A;
constexpr BYTE kPageSelector1 = 0xE0;
constexpr BYTE kPageData1 = 0xE1;
constexpr BYTE kPageSelector2 = 0xE7;
constexpr BYTE kPageData2 = 0xE8;
constexpr int kPage1Items = 7;
constexpr int kPage2Items = 3;
constexpr DWORD kSerialItem = 3;
constexpr DWORD kSetParameterCodeType = 1;  // MC_SET_PARAMETER
constexpr size_t kMaxLogEntries = 65536;
// Handle values of physical monitors: far from the small values that the platform's own handles
// use. On x64 they lie above 4 GiB, so a handle that anything cuts to 32 bits is refused.
#if defined(_WIN64)
constexpr uintptr_t kFirstHandleValue = 0x7FF54D500000;
#else
constexpr uintptr_t kFirstHandleValue = 0x4D500000;
#endif
// What a DDC/CI call of a monitor that does not answer on the bus fails with
// (ERROR_GRAPHICS_I2C_ERROR_TRANSMITTING_DATA, which mingw's headers lack).
constexpr DWORD kErrorNoAnswer = 0xC0262582;
constexpr DWORD kErrorCodeNotSupported = 0xC0262584;  // ERROR_GRAPHICS_DDCCI_VCP_NOT_SUPPORTED
constexpr BYTE kPowerModeCode = 0xD6;

constexpr const char kDefaultCapabilities[] =
    "(prot(monitor)type(LCD)model(FAKE DDC)cmds(01 02 03 07 0C E3 F3)"
    "vcp(02 04 10 12 16 18 1A 52 62 8A D6(01 04 05) E0(00 01 02 03 04 05 06) E1 E2 E3 E4 E5 "
    "E7(00 01 02) E8)mccs_ver(2.2))";

// The default maximum of 100 also holds for the page items. The range binds the high-level
// setters; SetVCPFeature stores a value outside it as well.
struct Register {
  DWORD minimum = 0;
  DWORD current = 0;
  DWORD maximum = 100;
};

struct SimMonitor {
  std::array<Register, 256> vcp{};
  std::array<Register, kPage1Items> page1{};
  std::array<Register, kPage2Items> page2{};
  std::array<Register, kFakeDdcSerialChunks> serial{};
  DWORD serial_chunk = 0;
  bool answering = true;  // false: every DDC/CI call of this monitor fails (FakeDdc_SetAnswering)
  // Its lies (FakeDdc_SetLies): the codes it has, how it answers the others, how long it needs
  // after a write and whether a power-off write puts it to sleep; and what it keeps for them.
  std::array<bool, 256> has_code{};
  bool every_code = true;
  int unsupported = 0;
  DWORD settle_ms = 0;
  bool sleeps_after_power_off = false;
  double busy_until_ms = 0;
  Register last_reply{0, 0, 0};
};

// A destroyed handle keeps its record with live off until a reset. The index is the register file,
// which differs from the position in the caller's array when displays have their own monitors.
struct IssuedHandle {
  HANDLE value;
  int index;
  HMONITOR display;
  bool live;
};

// A rule that has run down to 0 stays in the list without effect until it is replaced or a reset
// clears it.
struct FailRule {
  std::string op;
  int code;
  int remaining;  // < 0: forever
};

// Reached through S() with g_lock held, since exports may run on several threads at once.
struct State {
  std::array<SimMonitor, kFakeDdcMaxPhysical> monitors{};
  int physical_count = 1;
  bool has_capabilities = true;
  std::string capabilities = kDefaultCapabilities;
  std::vector<IssuedHandle> handles;
  std::vector<FailRule> fail_rules;
  std::vector<FakeDdcCall> log;
  DWORD latency_ms = 0;
  DWORD read_latency_ms = 0;   // DDC/CI reads: the getters and the capabilities exchange
  DWORD write_latency_ms = 0;  // DDC/CI writes: the setters
  bool monitor_per_display = false;
  int destroyed = 0;
  int bad_handles = 0;
};

// An SRW lock cannot be taken twice by one thread: code that holds a Call or a Locked must not
// create another of either, or it waits for itself.
SRWLOCK g_lock = SRWLOCK_INIT;
State* g_state = nullptr;  // created on first use, never freed (the DLL lives as long as the host)
// Kept outside State so that a reset does not rewind it; a handle from before the reset can then
// not match a newer one.
uintptr_t g_next_handle = kFirstHandleValue;

bool ValidIndex(int monitor) { return monitor >= 0 && monitor < kFakeDdcMaxPhysical; }

// Returns null for a bad index, a bad item or a selector other than 0xE0 and 0xE7, which callers
// turn into a failure or skip.
Register* PageItem(State& s, int monitor, int selector, int item) {
  if (!ValidIndex(monitor) || item < 0) return nullptr;
  SimMonitor& m = s.monitors[monitor];
  if (selector == kPageSelector1 && item < kPage1Items) return &m.page1[item];
  if (selector == kPageSelector2 && item < kPage2Items) return &m.page2[item];
  return nullptr;
}

// The fresh value also clears the page selectors and the chosen chunk and makes the monitor answer
// again. Serial chunks then lose the default maximum of 100, as an unset chunk must read 0, 0.
void ResetMonitor(SimMonitor& m) {
  m = SimMonitor{};
  for (BYTE code : {kBrightnessCode, kContrastCode, kRedGainCode, kGreenGainCode, kBlueGainCode}) {
    m.vcp[code].current = 50;
  }
  for (Register& r : m.serial) r = Register{0, 0, 0};
}

// Files beside this DLL that set it up for trying the tools by hand (the tests never create
// them). fake_ddc_state.txt: persistent registers; the registers start from it and every
// successful write saves them there, so that one process sees what another set.
// fake_ddc_per_display.txt: each display has its own physical monitor from the start, as after
// FakeDdc_SetMonitorPerDisplay(1).
std::wstring BesideThisDll(const wchar_t* name) {
  HMODULE self = nullptr;
  wchar_t path[MAX_PATH];
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&BesideThisDll), &self) ||
      GetModuleFileNameW(self, path, MAX_PATH) - 1 >= MAX_PATH - 1) {
    return L"";
  }
  std::wstring file = path;
  file.resize(file.find_last_of(L"\\/") + 1);
  file += name;
  return GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES ? L"" : file;
}

// Set once, when S() creates the state. Empty means no saving, so a state file that appears after
// the first call has no effect in that process.
std::wstring g_state_path;

void LoadState(State& s) {
  FILE* f = _wfopen(g_state_path.c_str(), L"r");
  if (f == nullptr) return;
  char kind[8];
  int monitor = 0, code = 0, item = 0;
  unsigned long minimum = 0, current = 0, maximum = 0;
  // Numbers are decimal: "vcp 0 16 0 0 80 100" gives monitor 0 a brightness (code 0x10) of 80 in
  // 0..100. The first line that does not yield seven fields ends the reading; the width 7 leaves
  // room for the terminator in kind.
  while (std::fscanf(f, "%7s %d %d %d %lu %lu %lu", kind, &monitor, &code, &item, &minimum,
                     &current, &maximum) == 7) {
    if (!ValidIndex(monitor)) continue;
    Register* r = nullptr;
    if (std::strcmp(kind, "vcp") == 0 && code >= 0 && code <= 0xFF) {
      r = &s.monitors[monitor].vcp[code];
    } else if (std::strcmp(kind, "page") == 0) {
      r = PageItem(s, monitor, code, item);
    }
    // A line with an unknown kind, code or item leaves r null and is passed over, so the lines
    // after it still count.
    if (r != nullptr)
      *r = Register{static_cast<DWORD>(minimum), static_cast<DWORD>(current),
                    static_cast<DWORD>(maximum)};
  }
  std::fclose(f);
}

// Writes the registers that differ from a fresh monitor's; called with the lock held.
void SaveState(const State& s) {
  if (g_state_path.empty()) return;
  // The comparison needs the reset values, such as brightness 50, which a plain SimMonitor does
  // not have.
  SimMonitor fresh;
  ResetMonitor(fresh);
  // Written in place, not renamed over: the file may be a link that another prefix folder (the
  // 32-bit system directory) shares.
  FILE* f = _wfopen(g_state_path.c_str(), L"w");
  if (f == nullptr) return;
  auto put = [f](const char* kind, int monitor, int code, int item, const Register& r) {
    std::fprintf(f, "%s %d %d %d %lu %lu %lu\n", kind, monitor, code, item,
                 static_cast<unsigned long>(r.minimum), static_cast<unsigned long>(r.current),
                 static_cast<unsigned long>(r.maximum));
  };
  // A register that is back at its reset value drops out of the file. Loading still gives the
  // right result because LoadState runs over freshly reset monitors. Serial chunks and the
  // answering flag are not saved.
  auto same = [](const Register& a, const Register& b) {
    return a.minimum == b.minimum && a.current == b.current && a.maximum == b.maximum;
  };
  for (int m = 0; m < kFakeDdcMaxPhysical; ++m) {
    const SimMonitor& monitor = s.monitors[m];
    for (int code = 0; code < 256; ++code) {
      if (!same(monitor.vcp[code], fresh.vcp[code])) put("vcp", m, code, 0, monitor.vcp[code]);
    }
    for (int i = 0; i < kPage1Items; ++i) {
      if (!same(monitor.page1[i], fresh.page1[i]))
        put("page", m, kPageSelector1, i, monitor.page1[i]);
    }
    for (int i = 0; i < kPage2Items; ++i) {
      if (!same(monitor.page2[i], fresh.page2[i]))
        put("page", m, kPageSelector2, i, monitor.page2[i]);
    }
  }
  std::fclose(f);
}

State& S() {
  if (g_state == nullptr) {
    g_state = new State;
    for (SimMonitor& m : g_state->monitors) ResetMonitor(m);
    g_state_path = BesideThisDll(L"fake_ddc_state.txt");
    if (!g_state_path.empty()) LoadState(*g_state);
    g_state->monitor_per_display = !BesideThisDll(L"fake_ddc_per_display.txt").empty();
  }
  return *g_state;
}

// For the control functions, which leave no log entry; the platform functions lock through Call
// instead.
class Locked {
 public:
  Locked() { AcquireSRWLockExclusive(&g_lock); }
  ~Locked() { ReleaseSRWLockExclusive(&g_lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

double NowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// One call in progress: takes the lock, stamps the time, and logs the outcome when it ends.
class Call {
 public:
  // The sleep comes before the lock, so a slow call does not hold up calls on other threads. The
  // time is taken with the lock held, hence times in the log do not run backwards from one entry
  // to the next.
  Call(const char* op, int code = -1) : code_match_(code) {
    if (DWORD latency = LatencyMs(op); latency > 0) Sleep(latency);
    AcquireSRWLockExclusive(&g_lock);
    std::snprintf(entry_.op, sizeof entry_.op, "%s", op);
    entry_.time_ms = NowMs();
    entry_.monitor = -1;
    entry_.code = code < 0 ? 0 : static_cast<uint32_t>(code);
  }
  // Runs after the return value is settled, so the entry shows the final outcome. With a full log
  // the call still takes effect and just goes unrecorded.
  ~Call() {
    State& s = S();
    if (s.log.size() < kMaxLogEntries) s.log.push_back(entry_);
    ReleaseSRWLockExclusive(&g_lock);
    // Comes last, so that nothing done while logging or unlocking can overwrite the error the
    // caller will read. A successful call leaves the last error as it was.
    if (!entry_.ok) SetLastError(entry_.error);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  FakeDdcCall& entry() { return entry_; }

  // True when a failure rule claims this call; the call then fails and does nothing.
  bool Injected() {
    // The first matching rule in the order of adding claims the call and alone is counted down.
    // With "*" for 1 call followed by "SetVCPFeature" for 1 call, two SetVCPFeature calls fail,
    // one by each rule.
    for (FailRule& rule : S().fail_rules) {
      if (rule.remaining == 0) continue;
      if (rule.op != "*" && rule.op != entry_.op) continue;
      // Calls that passed no code have -1 here, so a rule for code 0x10 fails SetVCPFeature on
      // 0x10 but not SetMonitorBrightness, which works on the same register.
      if (rule.code >= 0 && rule.code != code_match_) continue;
      if (rule.remaining > 0) --rule.remaining;
      Fail(ERROR_GEN_FAILURE);
      return true;
    }
    return false;
  }

  // The live handle's record, or null after failing the call with ERROR_INVALID_HANDLE, or for
  // a DDC/CI call (`bus`) of a monitor that does not answer, with kErrorNoAnswer.
  IssuedHandle* Handle(HANDLE value, bool bus = true) {
    // The returned pointer points into the vector: use it under this Call's lock and not after a
    // push_back or clear.
    for (IssuedHandle& h : S().handles) {
      if (h.value == value && h.live) {
        // Filled in before the answering check, so the log names the monitor even when it stays
        // silent; for a bad handle the index remains -1.
        entry_.monitor = h.index;
        entry_.display = h.display;
        if (bus && !S().monitors[h.index].answering) {
          Fail(kErrorNoAnswer);
          return nullptr;
        }
        return &h;
      }
    }
    ++S().bad_handles;
    Fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }

  // Leaves entry_.value alone, so a count or a requested value stored earlier still reaches the
  // log. Returning FALSE lets callers end with a single return statement.
  BOOL Fail(DWORD error) {
    entry_.ok = 0;
    entry_.error = error;
    return FALSE;
  }
  // Both numbers go to the log; the caller's output is written separately.
  BOOL Succeed(DWORD value = 0, DWORD maximum = 0) {
    entry_.ok = 1;
    entry_.error = 0;
    entry_.value = value;
    entry_.maximum = maximum;
    return TRUE;
  }

 private:
  // Locks for the lookup and lets go on return, before the constructor sleeps. With 5 ms general,
  // 20 ms read and 30 ms write latency, a getter waits 25, a setter 35 and a destroy 5.
  static DWORD LatencyMs(const char* op) {
    Locked lock;
    const State& s = S();
    const std::string name = op;
    // A find at position 0 tests the start of the name: "GetMonitor" covers the brightness,
    // contrast and gain getters but not GetNumberOfPhysicalMonitorsFromHMONITOR or
    // GetPhysicalMonitorsFromHMONITOR.
    const bool read =
        name.rfind("GetMonitor", 0) == 0 || name == "GetVCPFeatureAndVCPFeatureReply" ||
        name == "GetCapabilitiesStringLength" || name == "CapabilitiesRequestAndCapabilitiesReply";
    const bool write = name.rfind("SetMonitor", 0) == 0 || name == "SetVCPFeature";
    return s.latency_ms + (read ? s.read_latency_ms : 0) + (write ? s.write_latency_ms : 0);
  }

  // Starts as zeros, which would log a failure without an error code. Each way out of a function
  // must therefore pass through Fail or Succeed; Injected and Handle have called Fail when they
  // refuse.
  FakeDdcCall entry_{};
  int code_match_;
};

// The real display handle is checked with the platform, as the physical monitors are simulated but
// the displays are not.
bool ValidDisplay(HMONITOR display) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  return display != nullptr && GetMonitorInfoW(display, &info) != FALSE;
}

// The register behind a VCP code for the given monitor, following the page selectors.
// Null when the selected page item does not exist.
Register* Resolve(SimMonitor& m, BYTE code, bool writing, DWORD value) {
  // Writing 3 to 0xE0 and then 2 to 0xE1 picks chunk 2, and the next read of 0xE1 returns
  // serial[2]. The caller must pass `writing` correctly, as the same code means different
  // registers for the two directions.
  if (code == kPageData1) {
    DWORD item = m.vcp[kPageSelector1].current;
    if (item == kSerialItem) {
      if (writing) {
        // Takes effect here, before the caller stores anything, and is not checked: a chunk number
        // of 16 is accepted, and the read after it fails.
        m.serial_chunk = value;
        return &m.vcp[kPageData1];  // the chunk number itself is not stored anywhere else
      }
      return m.serial_chunk < m.serial.size() ? &m.serial[m.serial_chunk] : nullptr;
    }
    return item < m.page1.size() ? &m.page1[item] : nullptr;
  }
  // A selector accepts any value, so writing 5 to 0xE7 succeeds and it is the following access to
  // 0xE8 that finds no item.
  if (code == kPageData2) {
    DWORD item = m.vcp[kPageSelector2].current;
    return item < m.page2.size() ? &m.page2[item] : nullptr;
  }
  return &m.vcp[code];
}

bool PagedCode(BYTE code) {
  return code == kPageSelector1 || code == kPageData1 || code == kPageSelector2 ||
         code == kPageData2;
}

bool HasCode(const SimMonitor& m, BYTE code) {
  return m.every_code || PagedCode(code) || m.has_code[code];
}

// Still settling after its last write: the exchange goes unanswered.
bool Busy(const SimMonitor& m) { return NowMs() < m.busy_until_ms; }

void Written(SimMonitor& m, BYTE code, DWORD value) {
  if (m.settle_ms > 0) m.busy_until_ms = NowMs() + m.settle_ms;
  if (code == kPowerModeCode && value != 1 && m.sleeps_after_power_off) m.answering = false;
}

BOOL HighLevelGet(const char* op, HANDLE physical, BYTE code, DWORD* minimum, DWORD* current,
                  DWORD* maximum) {
  Call call(op);
  call.entry().code = code;
  if (call.Injected()) return FALSE;
  IssuedHandle* h = call.Handle(physical);
  if (h == nullptr) return FALSE;
  if (minimum == nullptr || current == nullptr || maximum == nullptr) {
    return call.Fail(ERROR_INVALID_PARAMETER);
  }
  if (Busy(S().monitors[h->index])) return call.Fail(kErrorNoAnswer);
  const Register& r = S().monitors[h->index].vcp[code];
  *minimum = r.minimum;
  *current = r.current;
  *maximum = r.maximum;
  return call.Succeed(r.current, r.maximum);
}

BOOL HighLevelSet(const char* op, HANDLE physical, BYTE code, DWORD value) {
  Call call(op);
  call.entry().code = code;
  call.entry().value = value;
  if (call.Injected()) return FALSE;
  IssuedHandle* h = call.Handle(physical);
  if (h == nullptr) return FALSE;
  if (Busy(S().monitors[h->index])) return call.Fail(kErrorNoAnswer);
  Register& r = S().monitors[h->index].vcp[code];
  if (value < r.minimum || value > r.maximum) return call.Fail(ERROR_INVALID_PARAMETER);
  r.current = value;
  Written(S().monitors[h->index], code, value);
  SaveState(S());
  return call.Succeed(value, r.maximum);
}

// Leaves *code as it was for an unknown type, so callers must look at the result first.
bool GainCode(DWORD gain_type, BYTE* code) {
  switch (gain_type) {
    case kRedGain:
      *code = kRedGainCode;
      return true;
    case kGreenGain:
      *code = kGreenGainCode;
      return true;
    case kBlueGain:
      *code = kBlueGainCode;
      return true;
    default:
      return false;
  }
}

// Position of a display among DISPLAY1, DISPLAY2, ... (0 for the first), from its device name.
int DisplayOrdinal(HMONITOR display) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(display, &info)) return 0;
  // The device name "\\.\DISPLAY2" is skipped up to "2", which gives 1. A name without digits
  // converts to 0 and counts as the first display.
  const wchar_t* digits = info.szDevice;
  while (*digits != L'\0' && (*digits < L'0' || *digits > L'9')) ++digits;
  const int number = static_cast<int>(wcstol(digits, nullptr, 10));
  return number > 0 ? number - 1 : 0;
}

// Shorthand over the shared state for the control functions, which must already hold the lock.
Register* PageItem(int monitor, int selector, int item) {
  return PageItem(S(), monitor, selector, item);
}

}  // namespace

extern "C" {

BOOL WINAPI GetNumberOfPhysicalMonitorsFromHMONITOR(HMONITOR monitor, DWORD* count) {
  Call call("GetNumberOfPhysicalMonitorsFromHMONITOR");
  call.entry().display = monitor;
  if (call.Injected()) return FALSE;
  if (!ValidDisplay(monitor)) return call.Fail(ERROR_INVALID_HANDLE);
  if (count == nullptr) return call.Fail(ERROR_INVALID_PARAMETER);
  *count = static_cast<DWORD>(S().physical_count);
  return call.Succeed(*count);
}

BOOL WINAPI GetPhysicalMonitorsFromHMONITOR(HMONITOR monitor, DWORD count,
                                            PhysicalMonitorRecord* monitors) {
  Call call("GetPhysicalMonitorsFromHMONITOR");
  call.entry().display = monitor;
  call.entry().code = count;
  if (call.Injected()) return FALSE;
  if (!ValidDisplay(monitor)) return call.Fail(ERROR_INVALID_HANDLE);
  State& s = S();
  // The count must be exactly the current one, not merely large enough. With a physical count of 0
  // this call therefore fails for any count, although asking for the number succeeds with 0.
  if (monitors == nullptr || count == 0 || count != static_cast<DWORD>(s.physical_count)) {
    return call.Fail(ERROR_INVALID_PARAMETER);
  }
  // With two monitors per display, DISPLAY2 gets files 2 and 3, while DISPLAY5 would start at 8
  // and is refused below. With the option off, displays share files 0 and 1.
  const int first = s.monitor_per_display ? DisplayOrdinal(monitor) * s.physical_count : 0;
  if (first + static_cast<int>(count) > kFakeDdcMaxPhysical) {
    return call.Fail(ERROR_INVALID_PARAMETER);
  }
  for (DWORD i = 0; i < count; ++i) {
    // Binding the same display again issues new handles and leaves the earlier ones live, so a
    // caller that forgets to destroy them shows up in the live count.
    HANDLE value = reinterpret_cast<HANDLE>(g_next_handle);
    g_next_handle += 4;
    s.handles.push_back(IssuedHandle{value, first + static_cast<int>(i), monitor, true});
    monitors[i].hPhysicalMonitor = value;
    std::swprintf(monitors[i].szPhysicalMonitorDescription, 128, L"Fake DDC monitor %lu",
                  static_cast<unsigned long>(i));
  }
  return call.Succeed(count);
}

BOOL WINAPI DestroyPhysicalMonitors(DWORD count, PhysicalMonitorRecord* monitors) {
  Call call("DestroyPhysicalMonitors");
  call.entry().code = count;
  if (call.Injected()) return FALSE;
  // A count of 0 succeeds, even with a null array.
  if (count > 0 && monitors == nullptr) return call.Fail(ERROR_INVALID_PARAMETER);
  State& s = S();
  BOOL all = TRUE;
  DWORD destroyed = 0;
  for (DWORD i = 0; i < count; ++i) {
    bool found = false;
    // Searches the records itself and not through Handle, which would end the whole call at the
    // first bad value. A handle listed twice is found once and counts as bad the second time.
    for (IssuedHandle& h : s.handles) {
      if (h.value == monitors[i].hPhysicalMonitor && h.live) {
        h.live = false;
        found = true;
        break;
      }
    }
    if (found) {
      ++destroyed;
      ++s.destroyed;
    } else {
      ++s.bad_handles;
      all = FALSE;
    }
  }
  // One bad handle fails the call, but the others stay destroyed. For the array A, B, A the log
  // shows value 2 with ERROR_INVALID_HANDLE, and the bad-handle count grows by 1.
  if (!all) {
    call.entry().value = destroyed;
    return call.Fail(ERROR_INVALID_HANDLE);
  }
  return call.Succeed(destroyed);
}

BOOL WINAPI DestroyPhysicalMonitor(HANDLE physical) {
  Call call("DestroyPhysicalMonitor");
  if (call.Injected()) return FALSE;
  IssuedHandle* h = call.Handle(physical, false);  // the platform's own record, no bus traffic
  if (h == nullptr) return FALSE;
  // The record stays in the list, so a second destroy of this handle fails and is counted.
  h->live = false;
  ++S().destroyed;
  return call.Succeed(1);
}

BOOL WINAPI GetMonitorBrightness(HANDLE physical, DWORD* minimum, DWORD* current, DWORD* maximum) {
  return HighLevelGet("GetMonitorBrightness", physical, kBrightnessCode, minimum, current, maximum);
}

BOOL WINAPI SetMonitorBrightness(HANDLE physical, DWORD value) {
  return HighLevelSet("SetMonitorBrightness", physical, kBrightnessCode, value);
}

BOOL WINAPI GetMonitorContrast(HANDLE physical, DWORD* minimum, DWORD* current, DWORD* maximum) {
  return HighLevelGet("GetMonitorContrast", physical, kContrastCode, minimum, current, maximum);
}

BOOL WINAPI SetMonitorContrast(HANDLE physical, DWORD value) {
  return HighLevelSet("SetMonitorContrast", physical, kContrastCode, value);
}

BOOL WINAPI GetMonitorRedGreenOrBlueGain(HANDLE physical, DWORD gain_type, DWORD* minimum,
                                         DWORD* current, DWORD* maximum) {
  BYTE code = 0;
  // An unknown type is refused before the handle is looked at and before failure rules are
  // consulted, so neither counter moves. The log then holds the gain type as its code, where a
  // valid call holds the VCP code.
  if (!GainCode(gain_type, &code)) {
    // Has to stay inside this block: its lock must be released before HighLevelGet could create a
    // Call of its own.
    Call call("GetMonitorRedGreenOrBlueGain");
    call.entry().code = gain_type;
    return call.Fail(ERROR_INVALID_PARAMETER);
  }
  return HighLevelGet("GetMonitorRedGreenOrBlueGain", physical, code, minimum, current, maximum);
}

BOOL WINAPI SetMonitorRedGreenOrBlueGain(HANDLE physical, DWORD gain_type, DWORD value) {
  BYTE code = 0;
  // As in the getter, an unknown type is logged by a Call local to this block and uses up no
  // failure rule.
  if (!GainCode(gain_type, &code)) {
    Call call("SetMonitorRedGreenOrBlueGain");
    call.entry().code = gain_type;
    return call.Fail(ERROR_INVALID_PARAMETER);
  }
  return HighLevelSet("SetMonitorRedGreenOrBlueGain", physical, code, value);
}

BOOL WINAPI SetVCPFeature(HANDLE physical, BYTE code, DWORD value) {
  Call call("SetVCPFeature", code);
  call.entry().value = value;
  if (call.Injected()) return FALSE;
  IssuedHandle* h = call.Handle(physical);
  if (h == nullptr) return FALSE;
  SimMonitor& m = S().monitors[h->index];
  if (Busy(m)) return call.Fail(kErrorNoAnswer);
  if (!HasCode(m, code)) {
    if (m.unsupported == 0) return call.Fail(kErrorCodeNotSupported);
    Written(m, code, value);  // taken and dropped
    return call.Succeed(value, 0);
  }
  Register* r = Resolve(m, code, true, value);
  if (r == nullptr) return call.Fail(ERROR_INVALID_PARAMETER);
  r->current = value;
  Written(m, code, value);
  SaveState(S());
  return call.Succeed(value, r->maximum);
}

BOOL WINAPI GetVCPFeatureAndVCPFeatureReply(HANDLE physical, BYTE code, DWORD* code_type,
                                            DWORD* current, DWORD* maximum) {
  Call call("GetVCPFeatureAndVCPFeatureReply", code);
  if (call.Injected()) return FALSE;
  IssuedHandle* h = call.Handle(physical);
  if (h == nullptr) return FALSE;
  if (current == nullptr || maximum == nullptr) return call.Fail(ERROR_INVALID_PARAMETER);
  SimMonitor& m = S().monitors[h->index];
  if (Busy(m)) return call.Fail(kErrorNoAnswer);
  Register reply;
  if (!HasCode(m, code)) {
    switch (m.unsupported) {
      case 1:
        reply = Register{0, 0, 0};
        break;
      case 2:
        reply = m.last_reply;
        break;
      case 3:
        reply = Register{0, 50, 100};
        break;
      default:
        return call.Fail(kErrorCodeNotSupported);
    }
  } else {
    Register* r = Resolve(m, code, false, 0);
    if (r == nullptr) return call.Fail(ERROR_INVALID_PARAMETER);
    reply = *r;
  }
  m.last_reply = reply;
  if (code_type != nullptr) *code_type = kSetParameterCodeType;
  *current = reply.current;
  *maximum = reply.maximum;
  return call.Succeed(reply.current, reply.maximum);
}

BOOL WINAPI GetCapabilitiesStringLength(HANDLE physical, DWORD* length) {
  Call call("GetCapabilitiesStringLength");
  if (call.Injected()) return FALSE;
  IssuedHandle* h = call.Handle(physical);
  if (h == nullptr) return FALSE;
  State& s = S();
  if (Busy(s.monitors[h->index])) return call.Fail(kErrorNoAnswer);
  if (length == nullptr || !s.has_capabilities) return call.Fail(ERROR_INVALID_PARAMETER);
  *length = static_cast<DWORD>(s.capabilities.size() + 1);
  return call.Succeed(*length);
}

BOOL WINAPI CapabilitiesRequestAndCapabilitiesReply(HANDLE physical, LPSTR buffer, DWORD length) {
  Call call("CapabilitiesRequestAndCapabilitiesReply");
  call.entry().code = length;
  if (call.Injected()) return FALSE;
  IssuedHandle* h = call.Handle(physical);
  if (h == nullptr) return FALSE;
  State& s = S();
  if (Busy(s.monitors[h->index])) return call.Fail(kErrorNoAnswer);
  if (!s.has_capabilities || buffer == nullptr || length < s.capabilities.size() + 1) {
    return call.Fail(ERROR_INVALID_PARAMETER);
  }
  std::memcpy(buffer, s.capabilities.c_str(), s.capabilities.size() + 1);
  return call.Succeed(static_cast<DWORD>(s.capabilities.size() + 1));
}

// ---- control interface (fake_ddc.h) ----

void FakeDdc_Reset(void) {
  Locked lock;
  State& s = S();
  for (SimMonitor& m : s.monitors) ResetMonitor(m);
  s.physical_count = 1;
  s.has_capabilities = true;
  s.capabilities = kDefaultCapabilities;
  // Without its record an old handle is simply not found, so using it after the reset fails and
  // counts as bad.
  s.handles.clear();
  s.fail_rules.clear();
  s.log.clear();
  s.latency_ms = 0;
  s.read_latency_ms = 0;
  s.write_latency_ms = 0;
  s.monitor_per_display = false;
  s.destroyed = 0;
  s.bad_handles = 0;
}

void FakeDdc_SetPhysicalCount(int count) {
  Locked lock;
  // Out-of-range counts are clamped: -1 gives 0 and 9 gives 8. Handles already issued stay live.
  S().physical_count = count < 0 ? 0 : (count > kFakeDdcMaxPhysical ? kFakeDdcMaxPhysical : count);
}

void FakeDdc_SetCapabilities(const char* text) {
  Locked lock;
  S().has_capabilities = text != nullptr;
  S().capabilities = text != nullptr ? text : "";
}

int FakeDdc_SetRegister(int monitor, int code, uint32_t current, uint32_t maximum) {
  Locked lock;
  if (!ValidIndex(monitor) || code < 0 || code > 0xFF) return 0;
  // The minimum is left as it is. Like the other control setters, this does not save the state
  // file itself; the values go there with the next successful write through the platform
  // functions.
  Register& r = S().monitors[monitor].vcp[code];
  r.current = current;
  r.maximum = maximum;
  return 1;
}

int FakeDdc_GetRegister(int monitor, int code, uint32_t* current, uint32_t* maximum) {
  Locked lock;
  if (!ValidIndex(monitor) || code < 0 || code > 0xFF) return 0;
  const Register& r = S().monitors[monitor].vcp[code];
  if (current != nullptr) *current = r.current;
  if (maximum != nullptr) *maximum = r.maximum;
  return 1;
}

int FakeDdc_SetMinimum(int monitor, int code, uint32_t minimum) {
  Locked lock;
  if (!ValidIndex(monitor) || code < 0 || code > 0xFF) return 0;
  S().monitors[monitor].vcp[code].minimum = minimum;
  return 1;
}

int FakeDdc_SetPageItem(int monitor, int selector, int item, uint32_t current, uint32_t maximum) {
  Locked lock;
  // Item 3 of the first page means page1[3] here; the serial chunks have a setter of their own.
  Register* r = PageItem(monitor, selector, item);
  if (r == nullptr) return 0;
  r->current = current;
  r->maximum = maximum;
  return 1;
}

int FakeDdc_GetPageItem(int monitor, int selector, int item, uint32_t* current, uint32_t* maximum) {
  Locked lock;
  const Register* r = PageItem(monitor, selector, item);
  if (r == nullptr) return 0;
  if (current != nullptr) *current = r->current;
  if (maximum != nullptr) *maximum = r->maximum;
  return 1;
}

int FakeDdc_SetSerialChunk(int monitor, int chunk, uint32_t current, uint32_t maximum) {
  Locked lock;
  if (!ValidIndex(monitor) || chunk < 0 || chunk >= kFakeDdcSerialChunks) return 0;
  Register& r = S().monitors[monitor].serial[chunk];
  r.current = current;
  r.maximum = maximum;
  return 1;
}

void FakeDdc_FailNextCode(const char* op, int code, int count) {
  if (op == nullptr) return;
  Locked lock;
  std::vector<FailRule>& rules = S().fail_rules;
  for (auto it = rules.begin(); it != rules.end();) {
    // Removes an earlier rule for the same name and code, so counts do not add up: asking for 2
    // failures and then for 1 leaves 1. A count of 0 stops after this removal.
    it = (it->op == op && it->code == code) ? rules.erase(it) : it + 1;
  }
  if (count != 0) rules.push_back(FailRule{op, code, count});
}

void FakeDdc_FailNext(const char* op, int count) { FakeDdc_FailNextCode(op, -1, count); }

int FakeDdc_SetAnswering(int monitor, int answering) {
  Locked lock;
  if (!ValidIndex(monitor)) return 0;
  S().monitors[monitor].answering = answering != 0;
  return 1;
}

int FakeDdc_SetLies(int monitor, const FakeDdcLies* lies) {
  Locked lock;
  if (!ValidIndex(monitor)) return 0;
  SimMonitor& m = S().monitors[monitor];
  m.has_code.fill(false);
  m.every_code = lies == nullptr || lies->codes == nullptr;
  if (!m.every_code) {
    for (const char* p = lies->codes; *p != '\0';) {
      if (*p == ' ') {
        ++p;
        continue;
      }
      char* end = nullptr;
      const unsigned long code = std::strtoul(p, &end, 16);
      if (end == p || code > 0xFF) return 0;
      m.has_code[code] = true;
      p = end;
    }
  }
  m.unsupported = lies != nullptr ? lies->unsupported : 0;
  m.settle_ms = lies != nullptr ? lies->settle_ms : 0;
  m.sleeps_after_power_off = lies != nullptr && lies->sleeps_after_power_off != 0;
  m.busy_until_ms = 0;
  return 1;
}

void FakeDdc_SetLatency(uint32_t milliseconds) {
  Locked lock;
  // Read at the start of a call, so one that is already sleeping keeps its old delay.
  S().latency_ms = milliseconds;
}

void FakeDdc_SetReadWriteLatency(uint32_t read_ms, uint32_t write_ms) {
  Locked lock;
  S().read_latency_ms = read_ms;
  S().write_latency_ms = write_ms;
}

void FakeDdc_SetMonitorPerDisplay(int on) {
  Locked lock;
  S().monitor_per_display = on != 0;
}

int FakeDdc_LogCount(void) {
  Locked lock;
  return static_cast<int>(S().log.size());
}

int FakeDdc_LogEntry(int index, FakeDdcCall* out) {
  Locked lock;
  const std::vector<FakeDdcCall>& log = S().log;
  // An index past the end returns 0 and leaves *out untouched, which also covers a log cleared
  // since the count was read.
  if (out == nullptr || index < 0 || static_cast<size_t>(index) >= log.size()) return 0;
  *out = log[static_cast<size_t>(index)];
  return 1;
}

void FakeDdc_ClearLog(void) {
  Locked lock;
  S().log.clear();
}

// Needs no lock, as it touches no shared state. Its values can be compared directly with time_ms.
double FakeDdc_NowMs(void) { return NowMs(); }

int FakeDdc_LiveHandleCount(void) {
  Locked lock;
  int live = 0;
  // Destroyed handles keep their records, so the size of the list would be too high.
  for (const IssuedHandle& h : S().handles) live += h.live ? 1 : 0;
  return live;
}

int FakeDdc_DestroyedCount(void) {
  Locked lock;
  return S().destroyed;
}

int FakeDdc_BadHandleCount(void) {
  Locked lock;
  // DestroyPhysicalMonitors adds one for each bad entry of its array, so a single call can raise
  // this by more than 1.
  return S().bad_handles;
}

}  // extern "C"
