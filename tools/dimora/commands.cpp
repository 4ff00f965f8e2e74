// dimora's commands: find the display (or every display), bind its physical monitor with
// init_MCCS, run the operations of Dimora_API.dll, print the answer as text or JSON and release
// the binding again.
#include "commands.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "cli.h"
#include "dimora_api.h"
#include "dxva2_probe.h"
#include "profile.h"
#include "settings_table.h"

namespace dimora {
namespace {

using cli::GetKind;
using cli::Invocation;
using cli::SetKind;
using Json = nlohmann::ordered_json;

// ---- the setting table's function pointers ----

using Get3 = dimora_bool(DIMORA_CALL*)(uint32_t*, uint32_t*, uint32_t*);
using Get2 = dimora_bool(DIMORA_CALL*)(uint32_t*, uint32_t*);
using Set1 = dimora_bool(DIMORA_CALL*)(uint32_t);
using Set0 = dimora_bool(DIMORA_CALL*)(void);

struct Access {
  Get3 get3 = nullptr;
  Get2 get2 = nullptr;
  Set1 set1 = nullptr;
  Set0 set0 = nullptr;
};

Access With(Access a, Get3 f) {
  a.get3 = f;
  return a;
}
Access With(Access a, Get2 f) {
  a.get2 = f;
  return a;
}
Access With(Access a, Set1 f) {
  a.set1 = f;
  return a;
}
Access With(Access a, Set0 f) {
  a.set0 = f;
  return a;
}
Access With(Access a, std::nullptr_t) { return a; }

// The kind of an export, read from its declared type, so that a row whose kinds do not match
// its functions fails to compile instead of calling through the wrong signature.
template <class F>
struct KindOf;
template <>
struct KindOf<std::nullptr_t> {
  static constexpr GetKind get = GetKind::None;
  static constexpr SetKind set = SetKind::None;
};
template <>
struct KindOf<dimora_bool(uint32_t*, uint32_t*, uint32_t*) noexcept> {
  static constexpr GetKind get = GetKind::MinCurrentMax;
};
template <>
struct KindOf<dimora_bool(uint32_t*, uint32_t*) noexcept> {
  static constexpr GetKind get = GetKind::CurrentMax;
};
template <>
struct KindOf<dimora_bool(uint32_t) noexcept> {
  static constexpr SetKind set = SetKind::Value;
};
template <>
struct KindOf<dimora_bool(void) noexcept> {
  static constexpr SetKind set = SetKind::NoValue;
};

#define DIMORA_CHECK_ROW(name, code, get_kind, getter, set_kind, setter, gated, where, summary) \
  static_assert(KindOf<std::remove_cvref_t<decltype(getter)>>::get == GetKind::get_kind, name); \
  static_assert(KindOf<std::remove_cvref_t<decltype(setter)>>::set == SetKind::set_kind, name);
DIMORA_SETTINGS(DIMORA_CHECK_ROW)
#undef DIMORA_CHECK_ROW

#define DIMORA_ACCESS_ROW(name, code, get_kind, getter, set_kind, setter, gated, where, summary) \
  With(With(Access{}, getter), setter),
const Access kAccess[] = {DIMORA_SETTINGS(DIMORA_ACCESS_ROW)};
#undef DIMORA_ACCESS_ROW

const Access& AccessOf(const cli::Setting& setting) { return kAccess[cli::SettingIndex(setting)]; }

// A paged getter waits 50 ms after selecting its page item; one whose capability flag is 0
// returns at once. Half of that delay tells the two apart with room for timer granularity.
constexpr double kGateAnswerMs = 25.0;

// ---- text ----

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  }
  return out;
}

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(size > 0 ? static_cast<size_t>(size) : 0, L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  }
  return out;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

std::string Rect(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
  return text;
}

std::string N(uint32_t value) { return std::to_string(value); }

double NowMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// ---- displays ----

struct Display {
  std::wstring name;  // szDevice, e.g. \\.\DISPLAY1
  RECT monitor{};
  RECT work{};
  bool primary = false;
};

BOOL CALLBACK CollectDisplay(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    Display d;
    d.name = info.szDevice;
    d.monitor = info.rcMonitor;
    d.work = info.rcWork;
    d.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    reinterpret_cast<std::vector<Display>*>(context)->push_back(d);
  }
  return TRUE;
}

std::vector<Display> Displays() {
  std::vector<Display> displays;
  EnumDisplayMonitors(nullptr, nullptr, CollectDisplay, reinterpret_cast<LPARAM>(&displays));
  return displays;
}

std::string Names(const std::vector<Display>& displays) {
  std::string names;
  for (const Display& d : displays) names += (names.empty() ? "" : ", ") + Narrow(d.name);
  return names;
}

struct MonitorDevice {
  std::string description;  // DeviceString
  std::string id;           // DeviceID
};

// The active monitor devices behind a display: two of them under one display is a clone.
std::vector<MonitorDevice> MonitorDevices(const Display& d) {
  std::vector<MonitorDevice> devices;
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  for (DWORD j = 0; EnumDisplayDevicesW(d.name.c_str(), j, &device, 0); ++j) {
    if (device.StateFlags & DISPLAY_DEVICE_ACTIVE) {
      devices.push_back(MonitorDevice{Narrow(device.DeviceString), Narrow(device.DeviceID)});
    }
    device = DISPLAY_DEVICEW{};
    device.cb = sizeof device;
  }
  return devices;
}

// "DISPLAY2" of "\\.\DISPLAY2": the file name of the display's profile with --all.
std::wstring ShortName(const std::wstring& device) {
  const size_t slash = device.find_last_of(L'\\');
  std::wstring name = slash == std::wstring::npos ? device : device.substr(slash + 1);
  for (wchar_t& c : name) {
    if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) c = L'_';
  }
  return name.empty() ? L"display" : name;
}

// The binding of one command: init_MCCS at the start, FreePhysicalMonitor at every exit.
class Binding {
 public:
  Binding(const std::wstring& device, int32_t index, bool select, uint32_t physical)
      : bound_(init_MCCS(index, device.c_str(), select ? 1 : 0, static_cast<int32_t>(physical))) {}
  ~Binding() { FreePhysicalMonitor(); }
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;
  bool bound() const { return bound_; }

 private:
  bool bound_;
};

// ---- results ----

// What one command did on one display: text for people, a document for --json, and the error.
struct Result {
  int status = cli::kExitOk;
  std::string text;                     // stdout
  Json data;                            // the --json document; null for none
  bool text_is_json = false;            // save --stdout: the profile is the document
  std::string error;                    // one message a line, without "dimora: "
  Json error_details = Json::object();  // more keys of the JSON error (file, problems)
  bool no_ddcci = false;                // no physical monitor could be bound
};

Result Failure(int status, std::string error) {
  Result r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

Result ExchangeFailed(const std::string& what) {
  return Failure(cli::kExitFailed,
                 what + " failed: the monitor did not answer (DDC/CI exchange failed)");
}

void EmitError(Output& io, bool json, int status, const std::string& error, const Json& details,
               const std::string& prefix = {}) {
  if (error.empty()) return;
  if (json) {
    Json e;
    e["status"] = status;
    e["message"] = prefix + error;
    for (auto it = details.begin(); it != details.end(); ++it) e[it.key()] = it.value();
    io.Err(Json{{"error", e}}.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    return;
  }
  size_t start = 0;
  while (start < error.size()) {
    size_t end = error.find('\n', start);
    if (end == std::string::npos) end = error.size();
    io.Err("dimora: " + prefix + error.substr(start, end - start) + "\n");
    start = end + 1;
  }
}

std::string Dump(const Json& doc) {
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

int Emit(Output& io, const Invocation& inv, const Result& r) {
  if (inv.json && !r.text_is_json) {
    if (!r.data.is_null()) io.Out(Dump(r.data));
  } else {
    io.Out(r.text);
  }
  EmitError(io, inv.json, r.status, r.error, r.error_details);
  return r.status;
}

// ---- reading settings through the library ----

// The gates of the page-E0 items, as the monitor's capabilities string has them. Reading them
// sets the library's flags for key-lock, power-key and power-indicator.
struct Offered {
  bool od = false;
  bool refresh_rate = false;
};

Offered ReadOffered() {
  Monitor_Get_VCP_Support_List();  // on failure its flags stay 0: the three items count as absent
  dimora_bool od = false, refresh_rate = false;
  Monitor_Decode_VCP_String(&od, &refresh_rate);
  return Offered{od != 0, refresh_rate != 0};
}

class LibraryMonitor final : public profile::Monitor {
 public:
  explicit LibraryMonitor(Offered offered) : offered_(offered) {}

  profile::Reading Read(const cli::Setting& s) override {
    profile::Reading r;
    if ((s.name == "od" && !offered_.od) || (s.name == "refresh-rate" && !offered_.refresh_rate)) {
      r.state = profile::ReadState::NotOffered;
      return r;
    }
    const Access& a = AccessOf(s);
    const double start = NowMs();
    const bool ok = s.get == GetKind::MinCurrentMax ? a.get3(&r.minimum, &r.current, &r.maximum)
                                                    : a.get2(&r.current, &r.maximum);
    // A closed gate answers at once, an open one after the page delay (see 'dimora help caps').
    if (ok) {
      r.state = profile::ReadState::Ok;
    } else {
      r.state = s.gated && NowMs() - start < kGateAnswerMs ? profile::ReadState::NotOffered
                                                           : profile::ReadState::Failed;
      r.minimum = r.current = r.maximum = 0;
    }
    return r;
  }

  bool Write(const cli::Setting& s, uint32_t value) override { return AccessOf(s).set1(value); }

 private:
  Offered offered_;
};

// The monitor as a profile names it: the description of its monitor device, and the serial
// number as one run of chunks 0 to 5 reads it ("current.max" in hex per chunk).
struct Identity {
  std::string description;
  std::optional<std::string> serial;
};

Identity ReadIdentity(const Display& display, const Invocation& inv) {
  Identity id;
  const std::vector<MonitorDevice> devices = MonitorDevices(display);
  if (!devices.empty()) {
    const size_t i =
        inv.select_physical && inv.physical_index < devices.size() ? inv.physical_index : 0;
    id.description = devices[i].description;
  }
  std::string serial;
  bool ok = true;
  for (int32_t chunk = 0; chunk <= cli::kSerialLastChunk; ++chunk) {
    uint32_t current = 0, maximum = 0;
    // Every chunk, also after a failed one: chunk 5 ends the run.
    ok = Monitor_Get_SN(&current, &maximum, chunk, cli::kDefaultSerialDelayMs) != 0 && ok;
    char text[24];
    std::snprintf(text, sizeof text, "%s%X.%X", chunk == 0 ? "" : "-",
                  static_cast<unsigned>(current), static_cast<unsigned>(maximum));
    serial += text;
  }
  if (ok) id.serial = serial;
  return id;
}

std::string SerialText(const std::optional<std::string>& serial) {
  return serial ? "'" + *serial + "'" : "none";
}

// ---- files ----

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = text != nullptr ? Narrow(text) : "";
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

// Reads at most profile::kMaxProfileBytes; `size` is the whole file's.
bool ReadProfileFile(const std::wstring& path, std::string* text, uint64_t* size,
                     std::string* error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "cannot open it: " + SystemMessage(GetLastError());
    return false;
  }
  LARGE_INTEGER length{};
  GetFileSizeEx(file, &length);
  *size = static_cast<uint64_t>(length.QuadPart);
  text->clear();
  bool ok = true;
  if (*size <= profile::kMaxProfileBytes) {
    text->resize(static_cast<size_t>(*size));
    DWORD got = 0;
    ok = text->empty() ||
         (ReadFile(file, text->data(), static_cast<DWORD>(text->size()), &got, nullptr) &&
          got == text->size());
    if (!ok) *error = "cannot read it: " + SystemMessage(GetLastError());
  }
  CloseHandle(file);
  return ok;
}

// Writes a temporary file beside the target and renames it over the target once it is complete:
// an existing profile is only ever replaced by a whole one.
bool WriteFileAtomically(const std::wstring& path, const std::string& text, std::string* error) {
  const std::wstring temp = path + L".tmp" + std::to_wstring(GetCurrentProcessId());
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = "cannot create " + Narrow(temp) + ": " + SystemMessage(GetLastError());
    return false;
  }
  DWORD written = 0;
  bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size() && FlushFileBuffers(file);
  DWORD code = ok ? 0 : GetLastError();
  CloseHandle(file);
  if (ok && !MoveFileExW(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temp.c_str());
    *error = "cannot write it: " + SystemMessage(code);
  }
  return ok;
}

std::wstring JoinPath(const std::string& folder, const std::wstring& name) {
  std::wstring path = Widen(folder);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return path + name;
}

std::string NowUtc() {
  SYSTEMTIME t{};
  GetSystemTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  return text;
}

Json ProblemsJson(const std::vector<profile::Problem>& problems) {
  Json list = Json::array();
  for (const profile::Problem& p : problems) {
    list.push_back({{"line", p.at.line}, {"column", p.at.column}, {"message", p.message}});
  }
  return list;
}

Result ProfileProblems(const std::string& file, const std::vector<profile::Problem>& problems) {
  Result r;
  r.status = cli::kExitUsage;
  for (const profile::Problem& p : problems) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about ":" + std::string.
    if (!r.error.empty()) r.error.append("\n");
    r.error.append(file);
    if (p.at.line > 0) {
      r.error.append(":").append(std::to_string(p.at.line));
      r.error.append(":").append(std::to_string(p.at.column));
    }
    r.error.append(": ").append(p.message);
  }
  r.error.append("\n").append(file).append(": nothing was written");
  r.error_details["file"] = file;
  r.error_details["problems"] = ProblemsJson(problems);
  return r;
}

// ---- commands ----

Result RunList() {
  const std::vector<Display> displays = Displays();
  if (displays.empty()) return Failure(cli::kExitNoDisplay, "the desktop reports no display");
  Result r;
  Json list = Json::array();
  for (size_t i = 0; i < displays.size(); ++i) {
    const Display& d = displays[i];
    std::string text = Narrow(d.name) + (d.primary ? " (primary)" : "") + "\n";
    text += "  monitor " + Rect(d.monitor) + ", work area " + Rect(d.work) + "\n";
    const std::vector<MonitorDevice> devices = MonitorDevices(d);
    text += "  monitor devices: " + std::to_string(devices.size()) + "\n";
    Json devices_json = Json::array();
    for (const MonitorDevice& m : devices) {
      text += "    " + m.description + " (" + m.id + ")\n";
      devices_json.push_back({{"description", m.description}, {"id", m.id}});
    }
    bool bound = false;
    {
      Binding binding(d.name, static_cast<int32_t>(i), false, 0);
      bound = binding.bound();
    }
    std::string why;
    if (bound) {
      text += "  DDC/CI: bound\n";
    } else {
      why = Dxva2Unavailable();
      text += "  DDC/CI: not available" + (why.empty() ? std::string() : " (" + why + ")") + "\n";
    }
    r.text += text;
    auto rect = [](const RECT& x) { return Json::array({x.left, x.top, x.right, x.bottom}); };
    list.push_back({{"display", Narrow(d.name)},
                    {"primary", d.primary},
                    {"monitor", rect(d.monitor)},
                    {"work_area", rect(d.work)},
                    {"monitor_devices", devices_json},
                    {"ddcci", bound}});
    if (!why.empty()) list.back()["ddcci_unavailable"] = why;
  }
  const bool maker = vemo_query_monitor_model_name();
  const bool clone = GetCurrentDisplayConfig();
  r.text += std::string("maker's monitor attached: ") + (maker ? "yes" : "no") + "\n";
  r.text += std::string("clone topology: ") + (clone ? "yes" : "no") + "\n";
  r.data = {{"displays", list}, {"maker_monitor", maker}, {"clone_topology", clone}};
  return r;
}

Result RunGet(const Display& display, const cli::Setting& s) {
  LibraryMonitor monitor(Offered{true, true});
  const profile::Reading now = monitor.Read(s);
  if (now.state != profile::ReadState::Ok) return ExchangeFailed("reading " + std::string(s.name));
  Result r;
  r.text = std::string(s.name) + " current=" + N(now.current) + " max=" + N(now.maximum);
  r.data = {{"display", Narrow(display.name)},
            {"setting", s.name},
            {"code", s.code},
            {"current", now.current},
            {"max", now.maximum}};
  if (s.get == GetKind::MinCurrentMax) {
    r.text += " min=" + N(now.minimum);
    r.data["min"] = now.minimum;
  }
  r.text += "\n";
  return r;
}

Result RunSet(const cli::Setting& s, const Invocation& inv) {
  const Access& a = AccessOf(s);
  Result r;
  if (s.set == SetKind::NoValue) {
    if (!a.set0()) return ExchangeFailed(std::string(s.name));
    r.text = std::string(s.name) + " done\n";
    return r;
  }
  if (!inv.relative) {
    if (!a.set1(inv.value)) return ExchangeFailed("writing " + std::string(s.name));
    r.text = std::string(s.name) + " set to " + N(inv.value) + "\n";
    return r;
  }
  LibraryMonitor monitor(Offered{true, true});
  const profile::Reading now = monitor.Read(s);
  if (now.state != profile::ReadState::Ok) return ExchangeFailed("reading " + std::string(s.name));
  const uint64_t low = s.get == GetKind::MinCurrentMax ? now.minimum : 0;
  const uint64_t high = std::max<uint64_t>(now.maximum, low);
  int64_t wanted = static_cast<int64_t>(now.current) +
                   (inv.decrease ? -static_cast<int64_t>(inv.value) : inv.value);
  uint64_t target = static_cast<uint64_t>(
      std::clamp<int64_t>(wanted, static_cast<int64_t>(low), static_cast<int64_t>(high)));
  std::string note;
  if (wanted < static_cast<int64_t>(low)) note = " (the minimum)";
  if (wanted > static_cast<int64_t>(high)) note = " (the maximum)";
  if (target != now.current && !a.set1(static_cast<uint32_t>(target))) {
    return ExchangeFailed("writing " + std::string(s.name));
  }
  r.text = std::string(s.name) + " " + N(now.current) + " -> " + N(static_cast<uint32_t>(target)) +
           note + "\n";
  return r;
}

Result RunVcp(const Invocation& inv) {
  const std::string code = Hex(inv.vcp_code);
  Result r;
  if (inv.has_value) {
    if (!Monitor_SET_VCP_code(inv.vcp_code, inv.value)) {
      return ExchangeFailed("writing VCP " + code);
    }
    r.text = "vcp " + code + " set to " + N(inv.value) + "\n";
    return r;
  }
  uint32_t current = 0, maximum = 0;
  if (!Monitor_Get_VCP_code(inv.vcp_code, &current, &maximum)) {
    return ExchangeFailed("reading VCP " + code);
  }
  r.text = "vcp " + code + " current=" + N(current) + " max=" + N(maximum) + "\n";
  return r;
}

Result RunCaps(const Display& display) {
  // Sets the key-lock, power-key and power-indicator flags that gate their getters.
  if (!Monitor_Get_VCP_Support_List()) {
    return Failure(cli::kExitFailed,
                   "reading the capabilities of " + Narrow(display.name) +
                       " failed: the monitor did not answer, or its capabilities list no page E0");
  }
  dimora_bool od = false, refresh_rate = false;
  if (!Monitor_Decode_VCP_String(&od, &refresh_rate)) {
    return Failure(cli::kExitFailed,
                   "reading the capabilities of " + Narrow(display.name) + " a second time failed");
  }
  Result r;
  r.text = "page E0 items of " + Narrow(display.name) + ":\n";
  Json items = Json::object();
  // The library does not hand out the three gating flags; their getters show them (see 'dimora
  // help caps'): a closed gate answers 0 at once, an open one after the 50 ms page delay.
  LibraryMonitor monitor(Offered{true, true});
  for (const char* name : {"key-lock", "power-key", "power-indicator"}) {
    const profile::Reading now = monitor.Read(*cli::FindSetting(name));
    std::string line = "  " + std::string(name);
    line.resize(20, ' ');
    if (now.state == profile::ReadState::Ok) {
      line += "offered (current=" + N(now.current) + " max=" + N(now.maximum) + ")";
      items[name] = {{"offered", true}, {"current", now.current}, {"max", now.maximum}};
    } else if (now.state == profile::ReadState::Failed) {
      line += "offered, but reading it failed";
      items[name] = {{"offered", true}, {"read_failed", true}};
      r.status = cli::kExitFailed;
    } else {
      line += "not offered";
      items[name] = {{"offered", false}};
    }
    r.text += line + "\n";
  }
  for (auto [name, offered] : {std::pair{"od", od}, std::pair{"refresh-rate", refresh_rate}}) {
    std::string line = "  " + std::string(name);
    line.resize(20, ' ');
    r.text += line + (offered ? "offered" : "not offered") + "\n";
    items[name] = {{"offered", offered != 0}};
  }
  r.data = {{"display", Narrow(display.name)}, {"items", items}};
  return r;
}

Result RunSerial(const Display& display, const Invocation& inv) {
  Result r;
  Json chunks = Json::array();
  // Always through chunk 5: that call ends the run, so the next run selects the item again.
  for (int32_t chunk = 0; chunk <= cli::kSerialLastChunk; ++chunk) {
    uint32_t current = 0, maximum = 0;
    if (Monitor_Get_SN(&current, &maximum, chunk, inv.delay_ms)) {
      r.text +=
          "chunk " + std::to_string(chunk) + " current=" + N(current) + " max=" + N(maximum) + "\n";
      chunks.push_back({{"chunk", chunk}, {"ok", true}, {"current", current}, {"max", maximum}});
    } else {
      if (!r.error.empty()) r.error += "\n";
      r.error += "reading serial-number chunk " + std::to_string(chunk) +
                 " failed: the monitor did not answer (DDC/CI exchange failed)";
      chunks.push_back({{"chunk", chunk}, {"ok", false}});
      r.status = cli::kExitFailed;
    }
  }
  r.data = {{"display", Narrow(display.name)}, {"delay_ms", inv.delay_ms}, {"chunks", chunks}};
  return r;
}

Result RunSave(const Display& display, const Invocation& inv, const std::wstring& path) {
  const Offered offered = ReadOffered();
  LibraryMonitor monitor(offered);
  profile::Profile p;
  p.saved = NowUtc();
  p.display = Narrow(display.name);
  const Identity id = ReadIdentity(display, inv);
  p.has_monitor = true;
  p.description = id.description;
  p.serial = id.serial;
  std::string failed;
  for (const cli::Setting& s : cli::Settings()) {
    if (!cli::Restorable(s)) continue;
    const profile::Reading now = monitor.Read(s);
    if (now.state == profile::ReadState::Ok) {
      p.settings.push_back(profile::Entry{&s, now.current, now.maximum, {}});
    } else if (now.state == profile::ReadState::Failed) {
      failed += (failed.empty() ? "" : ", ") + std::string(s.name);
    }
  }
  if (!failed.empty()) {
    return Failure(cli::kExitFailed, "reading " + failed +
                                         " failed: the monitor did not answer (DDC/CI exchange "
                                         "failed); no profile was written");
  }
  const std::string doc = profile::Write(p);
  Result r;
  if (inv.to_stdout) {
    r.text = doc;
    r.text_is_json = true;
    return r;
  }
  std::string error;
  const std::string file = Narrow(path);
  if (!WriteFileAtomically(path, doc, &error))
    return Failure(cli::kExitFailed, file + ": " + error);
  r.text = "saved " + N(static_cast<uint32_t>(p.settings.size())) + " settings of " + p.display +
           " to " + file + "\n";
  r.data = {
      {"display", p.display}, {"file", file}, {"settings", p.settings.size()}, {"saved", p.saved}};
  return r;
}

// The profile checked on its own, before dimora talks to the monitor.
struct LoadedFile {
  std::string file;  // as given, for messages
  std::optional<profile::Profile> profile;
  Result failure;
};

LoadedFile ReadProfile(const std::wstring& path) {
  LoadedFile loaded;
  loaded.file = Narrow(path);
  std::string text, error;
  uint64_t size = 0;
  if (!ReadProfileFile(path, &text, &size, &error)) {
    loaded.failure = Failure(cli::kExitUsage, loaded.file + ": " + error);
    loaded.failure.error_details["file"] = loaded.file;
    return loaded;
  }
  if (size > profile::kMaxProfileBytes) {
    loaded.failure = ProfileProblems(
        loaded.file, {profile::Problem{{1, 1},
                                       "expected a profile of at most " +
                                           std::to_string(profile::kMaxProfileBytes) +
                                           " bytes; this file has " + std::to_string(size)}});
    return loaded;
  }
  profile::Parsed parsed = profile::Parse(text);
  if (!parsed.profile) {
    loaded.failure = ProfileProblems(loaded.file, parsed.problems);
    return loaded;
  }
  loaded.profile = std::move(parsed.profile);
  return loaded;
}

Result RunLoad(const Display& display, const Invocation& inv, const LoadedFile& loaded) {
  const profile::Profile& p = *loaded.profile;
  const Offered offered = ReadOffered();
  const Identity id = ReadIdentity(display, inv);
  std::string other;
  if (!p.has_monitor) {
    other = p.source == profile::Source::DumpVcp
                ? "it is a dumpvcp file, whose monitor (MODEL '" + p.description + "', SN " +
                      SerialText(p.serial) + ") dimora cannot compare"
                : "it names no monitor";
  } else if (p.description != id.description || p.serial != id.serial) {
    other = "it was saved from another monitor (description '" + p.description + "', serial " +
            SerialText(p.serial) + "; this one: '" + id.description + "', serial " +
            SerialText(id.serial) + ")";
  }
  if (!other.empty() && !inv.force) {
    Result r = Failure(cli::kExitOtherMonitor,
                       loaded.file + ": " + other + "; nothing was written (--force loads it)");
    r.error_details["file"] = loaded.file;
    return r;
  }
  LibraryMonitor monitor(offered);
  const profile::RestoreReport report = profile::Restore(p, monitor, inv.dry_run);
  if (!report.problems.empty()) return ProfileProblems(loaded.file, report.problems);

  Result r;
  if (!other.empty()) r.text += "note: " + other + "; loading it as --force asks\n";
  Json steps = Json::array();
  for (const profile::Step& step : report.steps) {
    const cli::Setting& s = *step.entry->setting;
    std::string line = "  " + std::string(s.name);
    line.resize(26, ' ');
    line += profile::OutcomeName(step.outcome);
    Json item = {{"name", s.name},
                 {"code", s.code},
                 {"value", step.entry->value},
                 {"result", profile::OutcomeName(step.outcome)}};
    if (step.read) item["before"] = step.before;
    switch (step.outcome) {
      case profile::Outcome::Changed:
      case profile::Outcome::WouldChange:
        line += " " + N(step.before) + " -> " + N(step.entry->value);
        break;
      case profile::Outcome::Unchanged:
        line += " " + N(step.before);
        break;
      case profile::Outcome::Failed:
        break;
    }
    if (step.outcome == profile::Outcome::Changed) item["after"] = step.after;
    if (!step.why.empty()) {
      line += (step.outcome == profile::Outcome::Failed ? ": " : " (") + step.why +
              (step.outcome == profile::Outcome::Failed ? "" : ")");
      item["why"] = step.why;
    }
    r.text += line + "\n";
    steps.push_back(std::move(item));
  }
  Json skipped = Json::array();
  for (const std::string& s : p.skipped) {
    r.text += "  skipped " + s + "\n";
    skipped.push_back(s);
  }
  if (inv.dry_run) {
    r.text += "dry run: " + N(report.would_change) + " would change, " + N(report.unchanged) +
              " unchanged, " + N(report.failed) + " failed; nothing was written\n";
  } else {
    r.text += N(report.changed) + " changed, " + N(report.unchanged) + " unchanged, " +
              N(report.failed) + " failed\n";
  }
  if (report.failed > 0) {
    r.status = cli::kExitPartial;
    r.error = loaded.file + ": " + N(report.failed) + " of " +
              N(static_cast<uint32_t>(report.steps.size())) + " settings failed";
    r.error_details["file"] = loaded.file;
  }
  r.data = {{"display", Narrow(display.name)},
            {"file", loaded.file},
            {"source", p.source == profile::Source::Json ? "json" : "dumpvcp"},
            {"dry_run", inv.dry_run},
            {"other_monitor", !other.empty()},
            {"settings", steps},
            {"skipped", skipped},
            {"changed", report.changed},
            {"unchanged", report.unchanged},
            {"would_change", report.would_change},
            {"failed", report.failed}};
  return r;
}

// One command on one display: the profile first (no monitor traffic), then the binding.
Result RunOn(const Display& display, const Invocation& inv) {
  std::wstring path;
  if (inv.command == cli::Command::Save || inv.command == cli::Command::Load) {
    path = inv.all ? JoinPath(inv.path, ShortName(display.name) + L".json") : Widen(inv.path);
  }
  LoadedFile loaded;
  if (inv.command == cli::Command::Load) {
    loaded = ReadProfile(path);
    if (!loaded.profile) return loaded.failure;
  }
  Binding binding(display.name, 0, inv.select_physical, inv.physical_index);
  if (!binding.bound()) {
    Result r = Failure(cli::kExitFailed, "no physical monitor of " + Narrow(display.name) +
                                             " could be bound over DDC/CI (try 'dimora list')");
    r.no_ddcci = true;
    return r;
  }
  switch (inv.command) {
    case cli::Command::Get:
      return RunGet(display, *inv.setting);
    case cli::Command::Set:
      return RunSet(*inv.setting, inv);
    case cli::Command::Vcp:
      return RunVcp(inv);
    case cli::Command::Caps:
      return RunCaps(display);
    case cli::Command::Serial:
      return RunSerial(display, inv);
    case cli::Command::Save:
      return RunSave(display, inv, path);
    case cli::Command::Load:
      return RunLoad(display, inv, loaded);
    default:
      return Failure(cli::kExitUsage, "no such command");
  }
}

// --all: the command on every display in turn. A display without DDC/CI is reported, not fatal.
int RunAll(const Invocation& inv, const std::vector<Display>& displays, Output& io) {
  if (inv.command == cli::Command::Save) {
    const std::wstring folder = Widen(inv.path);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      EmitError(io, inv.json, cli::kExitFailed,
                inv.path + ": cannot create the folder: " + SystemMessage(GetLastError()),
                Json::object());
      return cli::kExitFailed;
    }
  }
  int status = cli::kExitOk;
  int with_ddcci = 0;
  Json results = Json::array();
  for (const Display& d : displays) {
    const std::string name = Narrow(d.name);
    const Result r = RunOn(d, inv);
    Json entry = {{"display", name}, {"ddcci", !r.no_ddcci}, {"status", r.no_ddcci ? 0 : r.status}};
    if (r.no_ddcci) {
      if (!inv.json) io.Out(name + ": no DDC/CI monitor, skipped\n");
      results.push_back(std::move(entry));
      continue;
    }
    ++with_ddcci;
    status = std::max(status, r.status);
    if (inv.json) {
      if (!r.data.is_null()) entry["result"] = r.data;
      if (!r.error.empty()) {
        entry["error"] = r.error;
        for (auto it = r.error_details.begin(); it != r.error_details.end(); ++it) {
          entry[it.key()] = it.value();
        }
      }
    } else {
      // One line stays on the display's line; more are indented below it.
      const bool one_line = !r.text.empty() && r.text.find('\n') == r.text.size() - 1;
      if (one_line) {
        io.Out(name + ": " + r.text);
      } else {
        io.Out(name + ":\n");
        size_t start = 0;
        while (start < r.text.size()) {
          const size_t end = r.text.find('\n', start);
          io.Out("  " + r.text.substr(start, end - start + 1));
          start = end + 1;
        }
      }
      EmitError(io, false, r.status, r.error, r.error_details, name + ": ");
    }
    results.push_back(std::move(entry));
  }
  if (with_ddcci == 0) status = cli::kExitFailed;
  if (inv.json) {
    io.Out(Dump({{"displays", results}, {"status", status}}));
    if (status != cli::kExitOk) {
      EmitError(io, true, status,
                with_ddcci == 0 ? "no display has a DDC/CI monitor"
                                : "the command failed on some displays (see \"displays\")",
                Json::object());
    }
  } else if (with_ddcci == 0) {
    EmitError(io, false, status, "no display has a DDC/CI monitor (try 'dimora list')",
              Json::object());
  }
  return status;
}

int RunCommand(const Invocation& inv, Output& io) {
  if (inv.command == cli::Command::Help) {
    io.Out(cli::HelpText(inv.help_topic));
    return cli::kExitOk;
  }
  if (inv.command == cli::Command::List) return Emit(io, inv, RunList());
  const std::vector<Display> displays = Displays();
  if (displays.empty()) {
    return Emit(io, inv, Failure(cli::kExitNoDisplay, "the desktop reports no display"));
  }
  if (inv.all) return RunAll(inv, displays, io);

  const Display* display = nullptr;
  if (inv.display.empty()) {
    display = &displays.front();
    for (const Display& d : displays) {
      if (d.primary) display = &d;
    }
  } else {
    const std::wstring wanted = Widen(inv.display);
    for (const Display& d : displays) {
      if (d.name == wanted) display = &d;
    }
    if (display == nullptr) {
      // The library compares names exactly, case included, and so does dimora.
      std::string message =
          "no display named '" + inv.display + "' (displays: " + Names(displays) + ")";
      for (const Display& d : displays) {
        if (CompareStringOrdinal(d.name.c_str(), -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL) {
          message += "; names are case-sensitive, did you mean '" + Narrow(d.name) + "'?";
        }
      }
      return Emit(io, inv, Failure(cli::kExitNoDisplay, message));
    }
  }
  return Emit(io, inv, RunOn(*display, inv));
}

}  // namespace

int Run(const std::vector<std::string>& args, Output& io) {
  const cli::ParseResult parsed = cli::Parse(args);
  if (!parsed.ok) {
    // --json may stand anywhere, also beside the mistake.
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    EmitError(io, json, cli::kExitUsage, parsed.error, Json::object());
    return cli::kExitUsage;
  }
  try {
    return RunCommand(parsed.invocation, io);
  } catch (const std::exception& e) {
    EmitError(io, parsed.invocation.json, cli::kExitFailed,
              std::string("internal error: ") + e.what(), Json::object());
    return cli::kExitFailed;
  }
}

}  // namespace dimora
