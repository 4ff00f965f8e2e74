// The monitor sessions' steps: open and close (also of closed, zeroed and made-up values), every
// session call with hostile arguments, a display that goes and comes back, and calls from several
// threads at once beside the init_MCCS binding, with a close while they run. Checked: every
// status is one of the list, every write was asked for, no two exchanges interleave on one monitor,
// and (by the handle ledger after each step and the teardown) no handle is leaked or released
// twice.
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "monitor/monitor_context.h"
#include "monitor/vcp_settings_table.h"
#include "sequence_apis.h"
#include "sequence_faults.h"
#include "sequence_input.h"
#include "sequence_invariants.h"
#include "sequence_operations.h"
#include "sequence_report.h"
#include "sequence_settings.h"
#include "sim.h"

namespace sequence {
namespace {

constexpr size_t kMaxOpen = 6;
constexpr int kTries = 3;  // a write may be sent once per try

// What an open session was opened on. The session follows the display's name: after the displays
// are renumbered it addresses the monitor that has the name now.
struct Where {
  std::u16string device;
  int32_t index;
};

struct Pool {
  std::vector<DimoraSession> open;
  std::vector<Where> where;  // of each open session
  std::vector<DimoraSession> closed;
};
Pool g_pool;

void CheckStatus(int32_t status, const char* call) {
  if (status < DIMORA_OK || status > DIMORA_E_DXVA2) Fail("%s returned status %d", call, status);
}

// The DDC monitor behind physical monitor `index` of the display named `device`, or -1.
int DdcBehind(const std::u16string& device, int32_t index) {
  int found = -1;
  sim::With([&](sim::Desktop& d) {
    for (const sim::SimMonitor& m : d.monitors)
      if (m.device == device && index >= 0 && index < static_cast<int32_t>(m.physical.size()))
        found = m.physical[static_cast<size_t>(index)];
  });
  return found;
}

struct Chosen {
  DimoraSession session;
  int ddc;    // the DDC monitor an open session addresses now; -1: none (not open, or gone)
  bool open;  // an open session
  const char* label;
};

Chosen PickSession(Input& in) {
  const uint32_t choice = in.Below(static_cast<uint32_t>(g_pool.open.size()) + 3);
  if (choice < g_pool.open.size()) {
    const Where& w = g_pool.where[choice];
    return {g_pool.open[choice], DdcBehind(w.device, w.index), true, "open"};
  }
  switch (choice - g_pool.open.size()) {
    case 0:
      return {g_pool.closed.empty() ? nullptr : g_pool.closed.back(), -1, false, "closed"};
    case 1:
      return {nullptr, -1, false, "null"};
    default:
      return {reinterpret_cast<DimoraSession>(static_cast<uintptr_t>(0x12345678)), -1, false,
              "made-up"};
  }
}

// A setting row, or -1 for a name the library does not know.
int PickSetting(Input& in, const char16_t** name) {
  constexpr uint32_t kRows = sizeof(dimora::kNamedSettings) / sizeof(dimora::kNamedSettings[0]);
  static const char16_t* const kBogus[] = {u"Brightness", u"", u"sharpness", nullptr};
  const uint32_t choice = in.Below(kRows + 4);
  if (choice < kRows) {
    *name = dimora::kNamedSettings[choice].name;
    return static_cast<int>(choice);
  }
  *name = kBogus[choice - kRows];
  return -1;
}

// The writes a session call of that setting may make on its monitor, once per try.
void AllowSettingWrites(int ddc, int row, uint32_t value, bool reading) {
  if (ddc < 0 || row < 0) return;
  const dimora::NamedSetting& n = dimora::kNamedSettings[row];
  const dimora::Setting& s = *n.setting;
  const uint32_t sent = n.fixed_value >= 0 ? static_cast<uint32_t>(n.fixed_value) : value;
  for (int i = 0; i < kTries * 2; ++i) {  // a write may follow the read of the range
    if (s.access == dimora::Access::kPaged)
      AllowOnMonitor("SetVCPFeature", ddc, s.selector, {s.item});
    if (reading) continue;
    switch (s.access) {
      case dimora::Access::kBrightness:
        AllowOnMonitor("SetMonitorBrightness", ddc, -1, {sent});
        break;
      case dimora::Access::kContrast:
        AllowOnMonitor("SetMonitorContrast", ddc, -1, {sent});
        break;
      case dimora::Access::kGain:
        AllowOnMonitor("SetMonitorRedGreenOrBlueGain", ddc, s.gain_type, {sent});
        break;
      case dimora::Access::kCode:
      case dimora::Access::kPaged:
        AllowOnMonitor("SetVCPFeature", ddc, s.code, {sent});
        break;
    }
  }
}

void Open(Input& in) {
  const char* label;
  const char16_t* name = DeviceName(in, &label);
  const int32_t index = in.Int();
  Trace("Dimora_OpenSession(%s, %d)", label, index);
  DimoraSession session = nullptr;
  const int32_t status = Dimora_OpenSession(name, index, &session);
  CheckStatus(status, "Dimora_OpenSession");
  const int ddc = name != nullptr ? DdcBehind(std::u16string(name, Units(name, 255)), index) : -1;
  const bool exists = ddc >= 0 && Units(name, 255) < 255;
  // A monitor that exists is opened unless the display queries were made to fail.
  const bool queries_faulted =
      Armed({"EnumDisplayMonitors", "GetMonitorInfoW", "GetNumberOfPhysicalMonitorsFromHMONITOR"});
  if ((status == DIMORA_OK && !exists) || (status != DIMORA_OK && exists && !queries_faulted))
    Fail("Dimora_OpenSession gave %d for a monitor that %s", status,
         exists ? "exists" : "does not");
  if (status != DIMORA_OK) return;
  g_pool.open.push_back(session);
  g_pool.where.push_back({std::u16string(name, Units(name, 255)), index});
  if (g_pool.open.size() > kMaxOpen) {
    if (Dimora_CloseSession(g_pool.open.front()) != DIMORA_OK) Fail("closing an open session");
    g_pool.closed.push_back(g_pool.open.front());
    g_pool.open.erase(g_pool.open.begin());
    g_pool.where.erase(g_pool.where.begin());
  }
}

void Close(Input& in) {
  const Chosen c = PickSession(in);
  Trace("Dimora_CloseSession(%s)", c.label);
  const int32_t status = Dimora_CloseSession(c.session);
  if (c.open) {
    if (status != DIMORA_OK) Fail("closing an open session gave %d", status);
    for (size_t i = 0; i < g_pool.open.size(); ++i) {
      if (g_pool.open[i] != c.session) continue;
      g_pool.open.erase(g_pool.open.begin() + static_cast<std::ptrdiff_t>(i));
      g_pool.where.erase(g_pool.where.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    g_pool.closed.push_back(c.session);
  } else if (status != DIMORA_E_ARGUMENT) {
    Fail("closing a %s session gave %d", c.label, status);
  }
}

void Get(Input& in) {
  const Chosen c = PickSession(in);
  const char16_t* name = nullptr;
  const int row = PickSetting(in, &name);
  Trace("Dimora_SessionGet(%s, row %d)", c.label, row);
  AllowSettingWrites(c.ddc, row, 0, true);
  DimoraReading reading{};
  const int32_t status = Dimora_SessionGet(c.session, name, in.Flag() ? &reading : nullptr);
  CheckStatus(status, "Dimora_SessionGet");
  if ((!c.open || row < 0) && status != DIMORA_E_ARGUMENT) Fail("a refused get gave %d", status);
}

void Set(Input& in) {
  const Chosen c = PickSession(in);
  const char16_t* name = nullptr;
  const int row = PickSetting(in, &name);
  const uint32_t value = in.U32();
  Trace("Dimora_SessionSet(%s, row %d, %u)", c.label, row, value);
  if (value <= 0xFFFF) AllowSettingWrites(c.ddc, row, value, false);
  const size_t log_before = sim::LogSize();
  const int32_t status = Dimora_SessionSet(c.session, name, value);
  CheckStatus(status, "Dimora_SessionSet");
  if ((!c.open || row < 0) && status != DIMORA_E_ARGUMENT) Fail("a refused set gave %d", status);
  if (c.ddc >= 0 && row >= 0 && value > 0xFFFF && dimora::kNamedSettings[row].writable) {
    if (status != DIMORA_E_RANGE) Fail("a value over 16 bits gave %d", status);
    if (DdcCallsSince(log_before) != 0) Fail("a value over 16 bits was sent");
  }
}

void GetVcp(Input& in) {
  const Chosen c = PickSession(in);
  const uint32_t code = in.U32();
  Trace("Dimora_SessionGetVcp(%s, 0x%X)", c.label, code);
  DimoraReading reading{};
  const int32_t status = Dimora_SessionGetVcp(c.session, code, &reading);
  CheckStatus(status, "Dimora_SessionGetVcp");
  if (code > 0xFF && status != DIMORA_E_ARGUMENT) Fail("a code over 0xFF gave %d", status);
}

void SetVcp(Input& in) {
  const Chosen c = PickSession(in);
  const uint32_t code = in.U32();
  const uint32_t value = in.U32();
  Trace("Dimora_SessionSetVcp(%s, 0x%X, %u)", c.label, code, value);
  if (c.ddc >= 0 && code <= 0xFF && value <= 0xFFFF)
    for (int i = 0; i < kTries; ++i) AllowOnMonitor("SetVCPFeature", c.ddc, code, {value});
  const int32_t status = Dimora_SessionSetVcp(c.session, code, value);
  CheckStatus(status, "Dimora_SessionSetVcp");
  if (c.ddc >= 0 && code <= 0xFF && value > 0xFFFF && status != DIMORA_E_RANGE)
    Fail("a value over 16 bits gave %d", status);
}

void Offered(Input& in) {
  const Chosen c = PickSession(in);
  const char16_t* name = nullptr;
  const int row = PickSetting(in, &name);
  Trace("Dimora_SessionIsOffered(%s, row %d)", c.label, row);
  dimora_bool offered = false;
  const int32_t status = Dimora_SessionIsOffered(c.session, name, in.Flag() ? &offered : nullptr);
  CheckStatus(status, "Dimora_SessionIsOffered");
}

void Text(Input& in) {
  const Chosen c = PickSession(in);
  const bool serial = in.Flag();
  static const int32_t kCapacities[] = {0, 1, 5, 34, 35, 512, -1};
  const int32_t capacity = in.Pick(kCapacities);
  Trace("Dimora_Session%s(%s, capacity %d)", serial ? "GetSerialNumber" : "GetCapabilities",
        c.label, capacity);
  if (serial && c.ddc >= 0) {
    for (int i = 0; i < kTries; ++i) {
      AllowOnMonitor("SetVCPFeature", c.ddc, 0xE0, {3});
      for (int chunk = 0; chunk < 6; ++chunk) AllowOnMonitor("SetVCPFeature", c.ddc, 0xE1, {chunk});
    }
  }
  std::vector<dimora_char16> buffer(capacity > 0 ? static_cast<size_t>(capacity) : 1, 0x7777);
  int32_t length = -1;
  const auto call = serial ? Dimora_SessionGetSerialNumber : Dimora_SessionGetCapabilities;
  const int32_t status = call(c.session, capacity > 0 ? buffer.data() : nullptr, capacity, &length);
  CheckStatus(status, serial ? "Dimora_SessionGetSerialNumber" : "Dimora_SessionGetCapabilities");
  if (status == DIMORA_OK && (length < 0 || length >= capacity || buffer[length] != 0))
    Fail("a text that fit is not %d units and its NUL", length);
  if (status == DIMORA_E_BUFFER &&
      (length < capacity || (capacity > 0 && buffer[capacity - 1] != 0)))
    Fail("a text that did not fit: length %d, capacity %d", length, capacity);
}

// A display detached, or attached again. It comes back under the first display name no other
// display has: its own, unless the displays were renumbered while it was away (device names are
// unique on the platform, and a session follows its name).
void DisplayGone(Input& in) {
  const uint32_t display = in.Below(3);
  Trace("display %u detached or back", display);
  sim::With([&](sim::Desktop& d) {
    const std::u16string gone = u"\\\\.\\GONE";
    std::u16string& name = d.monitors.at(display).device;
    if (name != gone) {
      name = gone;
      return;
    }
    for (char16_t n = u'1'; n <= u'9'; ++n) {
      const std::u16string candidate = u"\\\\.\\DISPLAY" + std::u16string(1, n);
      bool taken = false;
      for (const sim::SimMonitor& m : d.monitors) taken = taken || m.device == candidate;
      if (!taken) {
        name = candidate;
        return;
      }
    }
  });
}

// The paged protocol's selection and data access belong together: on each monitor, whatever
// thread selected an item makes the next access of it too.
void CheckNoInterleaving() {
  std::map<int, uint32_t> selecting;  // DDC monitor -> thread whose selection awaits its access
  for (const sim::Call& call : sim::Log()) {
    if (call.op != "SetVCPFeature" && call.op != "GetVCPFeatureAndVCPFeatureReply") continue;
    const int monitor = sim::DdcIndexOf(reinterpret_cast<plat::Handle>(call.args.at(0)));
    const int64_t code = call.args.at(1);
    auto pending = selecting.find(monitor);
    if (pending != selecting.end() && pending->second != call.thread)
      Fail("two exchanges interleaved on monitor %d", monitor);
    if (call.op == "SetVCPFeature" && (code == 0xE0 || code == 0xE7)) {
      selecting[monitor] = call.thread;
    } else if (code == 0xE1 || code == 0xE8) {
      selecting.erase(monitor);
    }
  }
}

// Calls from several threads at once, the binding's getter on this thread beside them, and
// perhaps a close of one of the sessions while they run.
void Parallel(Input& in) {
  struct Job {
    Chosen c;
    int row;
    const char16_t* name;
    bool write;
    uint32_t value;
    int32_t status = -1;
  };
  std::vector<Job> jobs(2 + in.Below(3));
  for (Job& job : jobs) {
    job.c = PickSession(in);
    job.row = PickSetting(in, &job.name);
    job.write = in.Flag();
    job.value = in.Below(8);
    AllowSettingWrites(job.c.ddc, job.row, job.value, !job.write);
  }
  const bool close_one = in.Flag() && !g_pool.open.empty();
  Trace("%zu session calls on threads%s", jobs.size(), close_one ? ", one session closed" : "");
  std::vector<std::thread> threads;
  for (Job& job : jobs)
    threads.emplace_back([&job] {
      DimoraReading reading{};
      job.status = job.write ? Dimora_SessionSet(job.c.session, job.name, job.value)
                             : Dimora_SessionGet(job.c.session, job.name, &reading);
    });
  uint32_t current = 0, maximum = 0;
  const PagedSetting& bound = kPagedSettings[0];  // a paged getter of the binding
  Allow("SetVCPFeature", dimora::PrimaryMonitor(), bound.selector, {bound.item});
  (void)bound.get(&current, &maximum);
  if (close_one) {
    if (Dimora_CloseSession(g_pool.open.back()) != DIMORA_OK) Fail("closing an open session");
    g_pool.closed.push_back(g_pool.open.back());
    g_pool.open.pop_back();
    g_pool.where.pop_back();
  }
  for (std::thread& t : threads) t.join();
  for (const Job& job : jobs) CheckStatus(job.status, "a session call on a thread");
  CheckNoInterleaving();
}

// The listing of every physical monitor, into buffers of several sizes.
void ListMonitors(Input& in) {
  static const int32_t kCapacities[] = {0, 1, 2, 3, 8};
  const int32_t capacity = in.Pick(kCapacities);
  Trace("Dimora_EnumerateMonitors(capacity %d)", capacity);
  std::vector<DimoraMonitorInfo> list(8);
  int32_t count = -1;
  const int32_t status =
      Dimora_EnumerateMonitors(capacity > 0 ? list.data() : nullptr, capacity, &count);
  CheckStatus(status, "Dimora_EnumerateMonitors");
  if (status == DIMORA_OK && count > capacity) Fail("a listing that did not fit gave OK");
  if (status == DIMORA_E_BUFFER && count <= capacity) Fail("a listing that fit gave BUFFER");
}

const Operation kOperations[] = {
    Open,          // 0
    Close,         // 1
    Get,           // 2
    Set,           // 3
    GetVcp,        // 4
    SetVcp,        // 5
    Offered,       // 6
    Text,          // 7
    DisplayGone,   // 8
    Parallel,      // 9
    ListMonitors,  // 10
};

}  // namespace

std::span<const Operation> SessionOperations() { return kOperations; }

void ResetSessionOperations() { g_pool = Pool{}; }

void CloseSessions() {
  for (DimoraSession session : g_pool.open)
    if (Dimora_CloseSession(session) != DIMORA_OK) Fail("closing an open session at teardown");
  g_pool = Pool{};
}

}  // namespace sequence
