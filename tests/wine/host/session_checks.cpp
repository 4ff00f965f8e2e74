// Group "sessions": the monitor sessions of Dimora_API through its exports and the fake dxva2:
// the shared behaviour table, three physical monitors from three threads with their exchanges
// overlapping, one monitor's exchanges never overlapping (two sessions, or a session and the
// init_MCCS binding), a close while a call runs or waits, refused session values, the listing.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "dimora_api.h"
#include "dimora_session.h"
#include "library.h"
#include "sessions/session_case_runner.h"

namespace wine_host {
namespace {

using LatencyFn = void(__cdecl*)(uint32_t, uint32_t);
using PerDisplayFn = void(__cdecl*)(int);

// The session exports, resolved by name.
struct SessionExports {
  session_cases::SessionApi api;
  decltype(&Dimora_EnumerateMonitors) enumerate = nullptr;
  decltype(&Monitor_GET_Gamma) get_gamma = nullptr;

  bool Resolve(const Library& dll) {
    bool ok = true;
    ok = dll.Resolve(api.open, "Dimora_OpenSession") && ok;
    ok = dll.Resolve(api.close, "Dimora_CloseSession") && ok;
    ok = dll.Resolve(api.get, "Dimora_SessionGet") && ok;
    ok = dll.Resolve(api.set, "Dimora_SessionSet") && ok;
    ok = dll.Resolve(api.get_vcp, "Dimora_SessionGetVcp") && ok;
    ok = dll.Resolve(api.set_vcp, "Dimora_SessionSetVcp") && ok;
    ok = dll.Resolve(api.offered, "Dimora_SessionIsOffered") && ok;
    ok = dll.Resolve(api.capabilities, "Dimora_SessionGetCapabilities") && ok;
    ok = dll.Resolve(api.serial, "Dimora_SessionGetSerialNumber") && ok;
    ok = dll.Resolve(enumerate, "Dimora_EnumerateMonitors") && ok;
    ok = dll.Resolve(get_gamma, "Monitor_GET_Gamma") && ok;
    return ok;
  }
};

bool IsExchange(const char* op) {
  static const std::set<std::string> ops = {"SetMonitorBrightness",
                                            "GetMonitorBrightness",
                                            "SetMonitorContrast",
                                            "GetMonitorContrast",
                                            "SetMonitorRedGreenOrBlueGain",
                                            "GetMonitorRedGreenOrBlueGain",
                                            "SetVCPFeature",
                                            "GetVCPFeatureAndVCPFeatureReply",
                                            "GetCapabilitiesStringLength",
                                            "CapabilitiesRequestAndCapabilitiesReply"};
  return ops.count(op) != 0;
}

std::vector<FakeDdcCall> Exchanges(const FakeDxva2& f) {
  std::vector<FakeDdcCall> calls;
  const int count = f.FakeDdc_LogCount();
  for (int i = 0; i < count; ++i) {
    FakeDdcCall call{};
    if (f.FakeDdc_LogEntry(i, &call) && IsExchange(call.op)) calls.push_back(call);
  }
  return calls;
}

class FakeDxva2Monitor : public session_cases::FakeMonitor {
 public:
  FakeDxva2Monitor(FakeDxva2& f, LatencyFn latency) : f_(f), latency_(latency) {}
  void Setup(const session_cases::MonitorScript& script) override {
    f_.FakeDdc_Reset();
    physical_ = script.physical;
    f_.FakeDdc_SetPhysicalCount(script.physical);
    for (const auto& r : script.registers) {
      f_.FakeDdc_SetRegister(0, r.code, r.current, r.maximum);
      f_.FakeDdc_SetMinimum(0, r.code, r.minimum);
    }
    for (const auto& p : script.pages)
      f_.FakeDdc_SetPageItem(0, p.selector, p.item, p.current, p.maximum);
    for (size_t chunk = 0; chunk < script.serial.size(); ++chunk)
      f_.FakeDdc_SetSerialChunk(0, static_cast<int>(chunk), script.serial[chunk].first,
                                script.serial[chunk].second);
    f_.FakeDdc_SetCapabilities(script.has_capabilities ? script.capabilities.c_str() : nullptr);
    if (latency_ != nullptr) latency_(script.get_latency_ms, script.set_latency_ms);
    f_.FakeDdc_ClearLog();
  }
  void Fail(const std::string& op, int count) override { f_.FakeDdc_FailNext(op.c_str(), count); }
  void Answering(bool answering) override {
    for (int i = 0; i < physical_; ++i) f_.FakeDdc_SetAnswering(i, answering ? 1 : 0);
  }
  // The display stays; its physical monitors are detached (the fake reports none behind it).
  void Attached(bool attached) override { f_.FakeDdc_SetPhysicalCount(attached ? physical_ : 0); }
  int Exchanges() override { return static_cast<int>(wine_host::Exchanges(f_).size()); }

 private:
  FakeDxva2& f_;
  LatencyFn latency_;
  int physical_ = 1;
};

// A thread running a function, joined by the destructor.
class Worker {
 public:
  explicit Worker(std::function<void()> body) : body_(std::move(body)) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~Worker() { Join(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  void Join() {
    if (thread_ == nullptr) return;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<Worker*>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  HANDLE thread_ = nullptr;
};

void CheckTable(const SessionExports& s, FakeDxva2& f, LatencyFn latency) {
  // The table's Unix path, through drive Z: as Wine maps the root.
  std::string path = std::string("Z:") + WINE_HOST_SESSIONS_TABLE;
  for (char& c : path) c = c == '/' ? '\\' : c;
  const auto cases = session_cases::LoadCases(path);
  if (!Check(!cases.empty(), "the behaviour table is read", path)) return;
  for (const auto& c : cases) {
    FakeDxva2Monitor monitor(f, latency);
    const auto faults = session_cases::RunCase(c, s.api, monitor);
    std::string detail;
    for (const std::string& fault : faults) detail += (detail.empty() ? "" : "; ") + fault;
    Check(faults.empty(), "table: " + c.value("name", std::string("?")), detail);
    CheckEq(f.FakeDdc_LiveHandleCount(), 0, "table: every handle released by the close");
  }
  CheckEq(f.FakeDdc_BadHandleCount(), 0, "table: no call with a handle that was not live");
}

// Three physical monitors, one session and one thread each: their exchanges overlap, and the
// exchanges on each monitor follow one another, each at least its bus time after the last.
void CheckParallel(const SessionExports& s, FakeDxva2& f, LatencyFn latency) {
  constexpr int kMonitors = 3, kWrites = 5;
  constexpr uint32_t kGetMs = 40, kSetMs = 50;
  f.FakeDdc_Reset();
  f.FakeDdc_SetPhysicalCount(kMonitors);
  if (latency == nullptr) return;
  latency(kGetMs, kSetMs);
  DimoraSession sessions[kMonitors] = {};
  for (int i = 0; i < kMonitors; ++i)
    if (!CheckEq(s.api.open(kFirstDisplay, i, &sessions[i]), DIMORA_OK,
                 Format("a session on physical monitor %d", i)))
      return;
  f.FakeDdc_ClearLog();
  int32_t results[kMonitors] = {};
  {
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < kMonitors; ++i)
      workers.push_back(std::make_unique<Worker>([&, i] {
        for (int w = 0; w < kWrites && results[i] == DIMORA_OK; ++w)
          results[i] = s.api.set(sessions[i], L"brightness", static_cast<uint32_t>(10 + w));
      }));
  }
  for (int i = 0; i < kMonitors; ++i)
    CheckEq(results[i], DIMORA_OK, Format("writes to physical monitor %d", i));
  const auto calls = Exchanges(f);
  double first[kMonitors], last[kMonitors], previous[kMonitors];
  bool serial = true;
  for (int i = 0; i < kMonitors; ++i) first[i] = last[i] = previous[i] = -1;
  for (const FakeDdcCall& call : calls) {
    if (call.monitor < 0 || call.monitor >= kMonitors) continue;
    const int m = call.monitor;
    const double bus = call.op[0] == 'G' ? kGetMs : kSetMs;
    // The log stamps a call when its bus time has passed; the next one on the same monitor can
    // only be stamped a full bus time later.
    if (previous[m] >= 0 && call.time_ms - previous[m] < bus - 2.0) serial = false;
    previous[m] = call.time_ms;
    if (first[m] < 0) first[m] = call.time_ms;
    last[m] = call.time_ms;
  }
  Check(serial, "no two exchanges overlap on one monitor");
  bool overlap = true;
  for (int i = 1; i < kMonitors; ++i) overlap = overlap && first[i] < last[0] && first[0] < last[i];
  Check(overlap, "the three monitors' exchanges run at the same time",
        Format("spans %.0f-%.0f, %.0f-%.0f, %.0f-%.0f", first[0], last[0], first[1], last[1],
               first[2], last[2]));
  for (DimoraSession session : sessions) s.api.close(session);
  latency(0, 0);
}

// Two sessions of one physical monitor and the init_MCCS binding read different paged items from
// three threads: had a selection of one come between another's selection and its data read, a
// reading would carry another item's value.
void CheckOneMonitor(const SessionExports& s, DimoraExports& d, FakeDxva2& f) {
  constexpr int kReads = 6;
  f.FakeDdc_Reset();
  f.FakeDdc_SetPageItem(0, 0xE7, 1, 11, 20);  // gamma
  f.FakeDdc_SetPageItem(0, 0xE7, 2, 12, 20);  // colour temperature
  f.FakeDdc_SetPageItem(0, 0xE7, 0, 13, 20);  // blue light
  if (!Check(d.init_MCCS(0, kFirstDisplay, 0, 0), "init_MCCS binds the monitor a session uses"))
    return;
  DimoraSession a = nullptr, b = nullptr;
  s.api.open(kFirstDisplay, 0, &a);
  s.api.open(kFirstDisplay, 0, &b);
  bool a_ok = true, b_ok = true, bound_ok = true;
  {
    Worker wa([&] {
      for (int i = 0; i < kReads; ++i) {
        DimoraReading r{};
        a_ok = a_ok && s.api.get(a, L"color-temp", &r) == DIMORA_OK && r.current == 12;
      }
    });
    Worker wb([&] {
      for (int i = 0; i < kReads; ++i) {
        DimoraReading r{};
        b_ok = b_ok && s.api.get(b, L"blue-light", &r) == DIMORA_OK && r.current == 13;
      }
    });
    for (int i = 0; i < kReads; ++i) {
      uint32_t current = 0, maximum = 0;
      bound_ok = bound_ok && s.get_gamma(&current, &maximum) && current == 11;
    }
  }
  Check(a_ok && b_ok && bound_ok,
        "two sessions and the binding on one monitor: every paged read gets its own item",
        Format("session a %d, session b %d, binding %d", a_ok, b_ok, bound_ok));
  s.api.close(a);
  s.api.close(b);
  d.FreePhysicalMonitor();
  CheckEq(f.FakeDdc_LiveHandleCount(), 0, "one monitor: every handle released once");
}

// A close from another thread while a call is in its exchange, and while a call waits for the
// monitor: both calls end with a status, later calls are refused, every handle is released once.
void CheckCloseDuringCall(const SessionExports& s, FakeDxva2& f, LatencyFn latency) {
  if (latency == nullptr) return;
  f.FakeDdc_Reset();
  latency(300, 300);
  DimoraSession running = nullptr, waiting = nullptr;
  s.api.open(kFirstDisplay, 0, &running);
  s.api.open(kFirstDisplay, 0, &waiting);
  int32_t running_status = -1, waiting_status = -1;
  {
    Worker first([&] {
      DimoraReading r{};
      running_status = s.api.get(running, L"brightness", &r);
    });
    Sleep(60);
    Worker second([&] {
      DimoraReading r{};
      waiting_status = s.api.get(waiting, L"contrast", &r);
    });
    Sleep(60);
    CheckEq(s.api.close(running), DIMORA_OK, "close while that session's call is in its exchange");
    CheckEq(s.api.close(waiting), DIMORA_OK,
            "close while that session's call waits for the monitor");
  }
  CheckEq(running_status, DIMORA_OK, "the call in its exchange finishes it");
  CheckEq(waiting_status, DIMORA_E_ARGUMENT, "the waiting call ends without an exchange");
  DimoraReading r{};
  CheckEq(s.api.get(running, L"brightness", &r), DIMORA_E_ARGUMENT, "a call after the close");
  CheckEq(s.api.close(running), DIMORA_E_ARGUMENT, "a second close");
  CheckEq(f.FakeDdc_LiveHandleCount(), 0, "after the close every handle is released");
  CheckEq(f.FakeDdc_BadHandleCount(), 0, "and none was used or destroyed after its release");
  latency(0, 0);
}

void CheckRefusedValues(const SessionExports& s) {
  DimoraReading r{};
  CheckEq(s.api.get(nullptr, L"brightness", &r), DIMORA_E_ARGUMENT, "a null session");
  CheckEq(s.api.get(reinterpret_cast<DimoraSession>(static_cast<uintptr_t>(0x12345678)),
                    L"brightness", &r),
          DIMORA_E_ARGUMENT, "a made-up session");
  CheckEq(s.api.get(reinterpret_cast<DimoraSession>(&r), L"brightness", &r), DIMORA_E_ARGUMENT,
          "a pointer to something else");
  DimoraSession session = nullptr;
  CheckEq(s.api.open(L"\\\\.\\DISPLAY9", 0, &session), DIMORA_E_NO_MONITOR, "a display nobody has");
  CheckEq(s.api.open(L"\\\\.\\display1", 0, &session), DIMORA_E_NO_MONITOR,
          "the device name compared with its case");
  CheckEq(s.api.open(nullptr, 0, &session), DIMORA_E_ARGUMENT, "no device name");
}

void CheckEnumeration(const SessionExports& s, FakeDxva2& f) {
  f.FakeDdc_Reset();
  f.FakeDdc_SetPhysicalCount(2);
  int32_t count = -1;
  const int32_t counted = s.enumerate(nullptr, 0, &count);
  CheckEq(counted, count > 0 ? DIMORA_E_BUFFER : DIMORA_OK, "the count alone");
  std::vector<DimoraMonitorInfo> list(static_cast<size_t>(count > 0 ? count : 1));
  int32_t again = -1;
  if (!CheckEq(s.enumerate(list.data(), count, &again), DIMORA_OK, "the whole list")) return;
  CheckEq(again, count, "the same count twice");
  Check(count >= 2 && std::wstring(list[0].device_name) == kFirstDisplay &&
            list[0].physical_index == 0 && list[1].physical_index == 1 &&
            std::wstring(list[1].description) == L"Fake DDC monitor 1",
        "two physical monitors behind the first display, with their descriptions",
        Format("%d entries, first %s #%d", count, Narrow(list[0].device_name).c_str(),
               list[0].physical_index));
  CheckEq(f.FakeDdc_LiveHandleCount(), 0, "the listing keeps no handle");
}

void RunSessions(const Options& options) {
  Library dxva2;
  FakeDxva2 f;
  if (!LoadFakeDxva2(dxva2, f)) return;
  const auto latency = dxva2.Find<LatencyFn>("FakeDdc_SetReadWriteLatency");
  Check(latency != nullptr, "the fake has read and write latency");
  f.FakeDdc_Reset();
  Library dimora;
  DimoraExports d;
  SessionExports s;
  if (!dimora.Load(JoinPath(options.dll_dir, L"Dimora_API.dll")) || !d.Resolve(dimora) ||
      !s.Resolve(dimora))
    return;
  CheckTable(s, f, latency);
  CheckRefusedValues(s);
  CheckEnumeration(s, f);
  CheckParallel(s, f, latency);
  CheckOneMonitor(s, d, f);
  CheckCloseDuringCall(s, f, latency);
}

const GroupRegistration kSessions("sessions",
                                  "monitor sessions: the behaviour table, parallel monitors, close",
                                  RunSessions);

}  // namespace
}  // namespace wine_host
