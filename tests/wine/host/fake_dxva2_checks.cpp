// Group "fake_dxva2": proves that the dxva2.dll in the prefix's system directory is our fake, that
// Dimora_API.dll does not import dxva2.dll but takes that one, and that the fake's simulated
// monitor, log, timestamps and failure injection behave as fake_ddc.h describes.
#include <windows.h>

#include <cstring>
#include <string>

#include "check.h"
#include "display_setups.h"
#include "fake_dxva2_api.h"
#include "library.h"

namespace wine_host {
namespace {

// Loads the system directory's dxva2.dll, resolves its functions into one FakeDxva2 and passes
// that with the first display's handle to the check functions. The fake keeps registers, handles,
// counters and failure settings between calls, so both display checks begin with FakeDdc_Reset.
// CheckPhysicalMonitors is one long sequence in which later expectations rest on values written
// earlier, so its steps cannot be reordered freely.
constexpr BYTE kVolume = 0x62;
constexpr BYTE kBrightness = 0x10;
// The item number written here decides which item a read or write of kData2 reaches.
constexpr BYTE kSelector2 = 0xE7;
constexpr BYTE kData2 = 0xE8;
constexpr BYTE kData1 = 0xE1;
// One handle serves paging and brightness, one volume and the injected write failure, and one the
// log.
constexpr DWORD kPhysical = 3;

// Proves the binding by effect: the fake's log must grow while init_MCCS runs, which takes calls
// from Dimora_API.dll that reach this very module.
void CheckLoading(const Options& options, const Library& dxva2) {
  std::wstring path = ModulePath(dxva2.module());
  Check(InSystemDirectory(path),
        "LoadLibraryExW(dxva2.dll, LOAD_LIBRARY_SEARCH_SYSTEM32) loads the system directory's file",
        "loaded " + Narrow(path));
  Check(dxva2.Find<void (*)()>("FakeDdc_Reset") != nullptr,
        "the system directory's dxva2.dll is the fake (it exports FakeDdc_Reset)");

  Library dimora;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll"))) return;
  // An import would be bound by the loader during Load, before the DLL could choose the system
  // directory itself.
  Check(dimora.ImportProvider("dxva2.dll") == nullptr,
        "Dimora_API.dll does not import dxva2.dll (it loads it from the system directory)");
  using InitMccs = bool(__cdecl*)(int32_t, const wchar_t*, int32_t, int32_t);
  using FreePhysical = void(__cdecl*)();
  auto* init = dimora.Find<InitMccs>("init_MCCS");
  auto* release = dimora.Find<FreePhysical>("FreePhysicalMonitor");
  if (!Check(init != nullptr && release != nullptr, "Dimora_API.dll exports init_MCCS")) return;
  auto* count = dxva2.Find<int (*)()>("FakeDdc_LogCount");
  // If the counter is not exported, before and after are both -1, so after > before is false and
  // the check fails instead of passing untested.
  const int before = count != nullptr ? count() : -1;
  const bool bound = init(0, L"\\\\.\\DISPLAY1", 0, 0);
  const int after = count != nullptr ? count() : -1;
  // Runs after the second count is taken, so calls logged during the release cannot pass for calls
  // made by init_MCCS.
  release();
  Check(bound && after > before && GetModuleHandleW(L"dxva2.dll") == dxva2.module(),
        "Dimora_API.dll binds through the system directory's fake",
        Format("init_MCCS %d, fake log %d -> %d entries", bound, before, after));
}

void CheckDisplayLevel(FakeDxva2& f, HMONITOR display) {
  f.FakeDdc_Reset();
  DWORD count = 0;
  BOOL ok = f.GetNumberOfPhysicalMonitorsFromHMONITOR(display, &count);
  Check(ok && count == 1, "GetNumberOfPhysicalMonitorsFromHMONITOR on the real HMONITOR reports 1",
        Format("result %d, count %lu", ok, count));

  // 77 differs from any count expected here, so finding it unchanged shows that the failed call
  // did not write its output.
  DWORD bogus_count = 77;
  SetLastError(0);
  BOOL bogus =
      f.GetNumberOfPhysicalMonitorsFromHMONITOR(reinterpret_cast<HMONITOR>(0x1234), &bogus_count);
  // Read directly after the call, before Check or Format can run code that replaces the thread's
  // last error.
  DWORD error = GetLastError();
  Check(!bogus && error == ERROR_INVALID_HANDLE && bogus_count == 77,
        "GetNumberOfPhysicalMonitorsFromHMONITOR on a made-up HMONITOR fails with "
        "ERROR_INVALID_HANDLE and writes nothing",
        Format("result %d, error %lu, count %lu", bogus, error, bogus_count));
}

// Every step works on the handles fetched at the start, so the function returns early unless three
// distinct live ones were obtained.
void CheckPhysicalMonitors(FakeDxva2& f, HMONITOR display) {
  f.FakeDdc_Reset();
  f.FakeDdc_SetPhysicalCount(static_cast<int>(kPhysical));
  DWORD count = 0;
  f.GetNumberOfPhysicalMonitorsFromHMONITOR(display, &count);
  PhysicalMonitorRecord monitors[kPhysical]{};
  // The array has room for exactly kPhysical records. If the count differs, the fetch is skipped,
  // the handles stay null and distinct is false.
  BOOL got = count == kPhysical && f.GetPhysicalMonitorsFromHMONITOR(display, kPhysical, monitors);
  bool distinct = monitors[0].hPhysicalMonitor != nullptr &&
                  monitors[0].hPhysicalMonitor != monitors[1].hPhysicalMonitor &&
                  monitors[1].hPhysicalMonitor != monitors[2].hPhysicalMonitor &&
                  monitors[0].hPhysicalMonitor != monitors[2].hPhysicalMonitor;
  if (!Check(got && distinct && f.FakeDdc_LiveHandleCount() == 3,
             "three physical monitors per display: three distinct live handles",
             Format("count %lu, result %d, live %d", count, got, f.FakeDdc_LiveHandleCount()))) {
    return;
  }
  HANDLE first = monitors[0].hPhysicalMonitor;
  HANDLE second = monitors[1].hPhysicalMonitor;

  // A VCP round trip lands in the register file of the handle's monitor only.
  BOOL set = f.SetVCPFeature(second, kVolume, 42);
  DWORD current = 0, maximum = 0;
  BOOL get = f.GetVCPFeatureAndVCPFeatureReply(second, kVolume, nullptr, &current, &maximum);
  // Starts at 99 because the expected value is 0; a lookup that wrote nothing would otherwise look
  // like a correct result.
  uint32_t other = 99;
  f.FakeDdc_GetRegister(0, kVolume, &other, nullptr);
  Check(
      set && get && current == 42 && maximum == 100 && other == 0,
      "SetVCPFeature(0x62, 42) then GetVCPFeatureAndVCPFeatureReply reads (42, 100) on "
      "physical monitor 1 only",
      Format("set %d get %d -> (%lu, %lu), monitor 0 holds %u", set, get, current, maximum, other));

  // Vendor page: select item 1 of 0xE7, then write and read it through 0xE8.
  f.SetVCPFeature(first, kSelector2, 1);
  f.SetVCPFeature(first, kData2, 9);
  uint32_t item = 0;
  // Reads item 1 directly, without the selector, while the read below goes through it. Getting 9
  // both ways shows that the selector steers writes and reads to the same item.
  f.FakeDdc_GetPageItem(0, kSelector2, 1, &item, nullptr);
  DWORD paged = 0;
  f.GetVCPFeatureAndVCPFeatureReply(first, kData2, nullptr, &paged, &maximum);
  Check(item == 9 && paged == 9, "0xE7 <- 1 then 0xE8 <- 9 stores item 1 of the second page",
        Format("item 1 holds %u, 0xE8 reads %lu", item, paged));

  // High-level brightness works on the same register as VCP code 0x10.
  BOOL bright = f.SetMonitorBrightness(first, 70);
  // minimum starts at 1 since 0 is the expected answer, so an output left unwritten fails the
  // check.
  DWORD minimum = 1, level = 0, top = 0, vcp = 0;
  f.GetMonitorBrightness(first, &minimum, &level, &top);
  f.GetVCPFeatureAndVCPFeatureReply(first, kBrightness, nullptr, &vcp, &maximum);
  BOOL too_high = f.SetMonitorBrightness(first, 101);
  Check(bright && minimum == 0 && level == 70 && top == 100 && vcp == 70 && !too_high,
        "SetMonitorBrightness(70) reads back (0, 70, 100) and through code 0x10; 101 is refused",
        Format("set %d -> (%lu, %lu, %lu), 0x10 reads %lu, set 101 %d", bright, minimum, level, top,
               vcp, too_high));

  const char kCapabilities[] = "(prot(monitor)vcp(10 E0(00 02 05)))";
  f.FakeDdc_SetCapabilities(kCapabilities);
  DWORD length = 0;
  f.GetCapabilitiesStringLength(first, &length);
  // Must hold the whole string with its terminator, because the request is given length and not
  // the size of this array. The string has 35 characters, so length is 36.
  char buffer[64] = {};
  BOOL reply = f.CapabilitiesRequestAndCapabilitiesReply(first, buffer, length);
  // Passes 35, one byte too few. The strcmp below runs after this call, so it also requires the
  // refused request to leave the earlier reply intact.
  BOOL short_reply = f.CapabilitiesRequestAndCapabilitiesReply(first, buffer, length - 1);
  Check(length == sizeof kCapabilities && reply && std::strcmp(buffer, kCapabilities) == 0 &&
            !short_reply,
        "capabilities: length counts the terminator, the reply copies the set string, a short "
        "buffer is refused",
        Format("length %lu, reply %d \"%s\", short %d", length, reply, buffer, short_reply));

  // Failure injection: the next call fails and changes nothing; the one after works again.
  f.FakeDdc_FailNext("SetVCPFeature", 1);
  // Clears any older error, so ERROR_GEN_FAILURE below must come from the injected failure.
  SetLastError(0);
  BOOL failed = f.SetVCPFeature(second, kVolume, 5);
  DWORD error = GetLastError();
  f.GetVCPFeatureAndVCPFeatureReply(second, kVolume, nullptr, &current, &maximum);
  // current is overwritten by the next read, so the value seen after the failure is kept here. It
  // must still be 42 from the round trip above.
  DWORD after_failure = current;
  BOOL again = f.SetVCPFeature(second, kVolume, 6);
  f.GetVCPFeatureAndVCPFeatureReply(second, kVolume, nullptr, &current, &maximum);
  Check(!failed && error == ERROR_GEN_FAILURE && after_failure == 42 && again && current == 6,
        "FakeDdc_FailNext(SetVCPFeature, 1) fails one write, which changes nothing",
        Format("first %d (error %lu, value then %lu), second %d (value %lu)", failed, error,
               after_failure, again, current));

  f.FakeDdc_FailNextCode("GetVCPFeatureAndVCPFeatureReply", kData1, 1);
  // Marker values that a normal read would not give, so any write to the outputs by the failing
  // call shows up.
  DWORD untouched_current = 0xDEAD, untouched_maximum = 0xBEEF;
  BOOL code_failed = f.GetVCPFeatureAndVCPFeatureReply(first, kData1, nullptr, &untouched_current,
                                                       &untouched_maximum);
  BOOL other_code = f.GetVCPFeatureAndVCPFeatureReply(first, kVolume, nullptr, &current, &maximum);
  Check(!code_failed && untouched_current == 0xDEAD && untouched_maximum == 0xBEEF && other_code,
        "a failure injected for code 0xE1 fails that read only and leaves its outputs alone",
        Format("0xE1 %d -> (%lx, %lx), 0x62 %d", code_failed, untouched_current, untouched_maximum,
               other_code));

  // The log: every call with its physical index, code, value and a millisecond timestamp.
  f.FakeDdc_ClearLog();
  // Taken on the same clock as the log entries; before and after enclose both calls, so the
  // timestamps must fall between them in order.
  double before = f.FakeDdc_NowMs();
  f.SetVCPFeature(monitors[2].hPhysicalMonitor, kBrightness, 20);
  Sleep(20);
  f.GetVCPFeatureAndVCPFeatureReply(monitors[2].hPhysicalMonitor, kBrightness, nullptr, &current,
                                    &maximum);
  double after = f.FakeDdc_NowMs();
  FakeDdcCall write{}, read{};
  // The count is tested first, so entries 0 and 1 are fetched only when the log holds exactly the
  // two calls made since it was cleared. The checks below test two before they compare any field.
  bool two =
      f.FakeDdc_LogCount() == 2 && f.FakeDdc_LogEntry(0, &write) && f.FakeDdc_LogEntry(1, &read);
  Check(two && std::strcmp(write.op, "SetVCPFeature") == 0 && write.monitor == 2 &&
            write.code == kBrightness && write.value == 20 && write.ok &&
            std::strcmp(read.op, "GetVCPFeatureAndVCPFeatureReply") == 0 && read.value == 20,
        "the log holds the write and the read with physical index, code and value",
        Format("%d entries; [0] %s m%d code %02x value %u ok %d; [1] %s value %u",
               f.FakeDdc_LogCount(), write.op, write.monitor, write.code, write.value, write.ok,
               read.op, read.value));
  // Sleep(20) lies between the two calls; allow for a coarse timer on the lower bound.
  Check(two && before <= write.time_ms && write.time_ms <= read.time_ms && read.time_ms <= after &&
            read.time_ms - write.time_ms >= 15.0,
        "log timestamps are milliseconds on the FakeDdc_NowMs clock",
        Format("before %.1f, write %.1f, read %.1f, after %.1f", before, write.time_ms,
               read.time_ms, after));

  // Destroying counts each handle once; a destroyed handle is refused afterwards.
  BOOL destroyed = f.DestroyPhysicalMonitors(kPhysical, monitors);
  // Captured before the stale calls below, then compared with a fresh count at the end: both must
  // be 3, so the second destroy added nothing.
  int destroyed_count = f.FakeDdc_DestroyedCount();
  int live = f.FakeDdc_LiveHandleCount();
  SetLastError(0);
  BOOL stale = f.SetVCPFeature(first, kVolume, 1);
  DWORD stale_error = GetLastError();
  // Passes the same three stale handles again. With the one refused SetVCPFeature above, that
  // makes 1 + 3 = 4 bad handles since the reset at the start.
  BOOL twice = f.DestroyPhysicalMonitors(kPhysical, monitors);
  Check(destroyed && destroyed_count == 3 && live == 0 && !stale &&
            stale_error == ERROR_INVALID_HANDLE && !twice && f.FakeDdc_DestroyedCount() == 3 &&
            f.FakeDdc_BadHandleCount() == 4,
        "DestroyPhysicalMonitors counts 3 handles once; a destroyed handle and a second destroy "
        "are refused and counted",
        Format("destroy %d, destroyed %d, live %d, stale use %d (error %lu), second destroy %d, "
               "bad handles %d",
               destroyed, destroyed_count, live, stale, stale_error, twice,
               f.FakeDdc_BadHandleCount()));
  // Keeps the physical count of three from carrying over to whatever uses the loaded fake next.
  f.FakeDdc_Reset();
}

void RunFakeDxva2(const Options& options) {
  std::vector<DisplayMonitor> monitors;
  CheckDisplaySetup(options, monitors);
  // The checks below use monitors[0], since the fake accepts only a real HMONITOR.
  if (monitors.empty()) {
    Check(false, "fake_dxva2 needs a monitor", "EnumDisplayMonitors reported none");
    return;
  }
  Library dxva2;
  if (!dxva2.LoadFromSystem(L"dxva2.dll")) return;
  CheckLoading(options, dxva2);
  // Holds pointers into the loaded module, so dxva2 has to stay loaded for as long as they are
  // called.
  FakeDxva2 fake;
  // Resolve tries every name before it returns, so one run reports all missing exports; going on
  // would mean calling null pointers.
  if (!fake.Resolve(dxva2)) return;
  CheckDisplayLevel(fake, monitors[0].handle);
  CheckPhysicalMonitors(fake, monitors[0].handle);
}

// A namespace-scope object, so its constructor runs during static initialization and no other code
// here has to call RunFakeDxva2.
const GroupRegistration kFakeDxva2("fake_dxva2",
                                   "the fake dxva2.dll beside the host: loading, monitors, log",
                                   RunFakeDxva2);

}  // namespace
}  // namespace wine_host
