// dimora's commands: find the display, bind its physical monitor with init_MCCS, run one
// operation of Dimora_API.dll, print the answer and release the binding again.
#include "commands.h"

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <type_traits>

#include "cli.h"
#include "dimora_api.h"
#include "dxva2_probe.h"
#include "settings_table.h"

namespace dimora {
namespace {

using cli::GetKind;
using cli::Invocation;
using cli::SetKind;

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

#define DIMORA_CHECK_ROW(name, get_kind, getter, set_kind, setter, gated, where, summary)       \
  static_assert(KindOf<std::remove_cvref_t<decltype(getter)>>::get == GetKind::get_kind, name); \
  static_assert(KindOf<std::remove_cvref_t<decltype(setter)>>::set == SetKind::set_kind, name);
DIMORA_SETTINGS(DIMORA_CHECK_ROW)
#undef DIMORA_CHECK_ROW

#define DIMORA_ACCESS_ROW(name, get_kind, getter, set_kind, setter, gated, where, summary) \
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

// The display the command addresses: --display exactly as the library compares it (case
// included), or the primary one. Null after printing why there is none.
const Display* ChooseDisplay(const std::vector<Display>& displays, const Invocation& inv,
                             Output& io) {
  if (displays.empty()) {
    io.Err("dimora: the desktop reports no display\n");
    return nullptr;
  }
  if (inv.display.empty()) {
    for (const Display& d : displays) {
      if (d.primary) return &d;
    }
    return &displays.front();
  }
  const std::wstring wanted = Widen(inv.display);
  for (const Display& d : displays) {
    if (d.name == wanted) return &d;
  }
  std::string message =
      "dimora: no display named '" + inv.display + "' (displays: " + Names(displays) + ")";
  for (const Display& d : displays) {
    if (CompareStringOrdinal(d.name.c_str(), -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL) {
      message += "; names are case-sensitive, did you mean '" + Narrow(d.name) + "'?";
    }
  }
  io.Err(message + "\n");
  return nullptr;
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

int ExchangeFailed(Output& io, const std::string& what) {
  io.Err("dimora: " + what + " failed: the monitor did not answer (DDC/CI exchange failed)\n");
  return cli::kExitFailed;
}

// ---- commands ----

int RunList(Output& io) {
  const std::vector<Display> displays = Displays();
  if (displays.empty()) {
    io.Err("dimora: the desktop reports no display\n");
    return cli::kExitNoDisplay;
  }
  for (size_t i = 0; i < displays.size(); ++i) {
    const Display& d = displays[i];
    std::string text = Narrow(d.name) + (d.primary ? " (primary)" : "") + "\n";
    text += "  monitor " + Rect(d.monitor) + ", work area " + Rect(d.work) + "\n";
    // The monitor devices behind the display: two of them under one display is a clone.
    DISPLAY_DEVICEW device{};
    device.cb = sizeof device;
    int count = 0;
    std::string devices;
    for (DWORD j = 0; EnumDisplayDevicesW(d.name.c_str(), j, &device, 0); ++j) {
      if (device.StateFlags & DISPLAY_DEVICE_ACTIVE) {
        ++count;
        devices += "    " + Narrow(device.DeviceString) + " (" + Narrow(device.DeviceID) + ")\n";
      }
      device = DISPLAY_DEVICEW{};
      device.cb = sizeof device;
    }
    text += "  monitor devices: " + std::to_string(count) + "\n" + devices;
    {
      Binding binding(d.name, static_cast<int32_t>(i), false, 0);
      if (binding.bound()) {
        text += "  DDC/CI: bound\n";
      } else {
        const std::string why = Dxva2Unavailable();
        text += "  DDC/CI: not available" + (why.empty() ? std::string() : " (" + why + ")") + "\n";
      }
    }
    io.Out(text);
  }
  io.Out(std::string("maker's monitor attached: ") +
         (vemo_query_monitor_model_name() ? "yes" : "no") + "\n");
  io.Out(std::string("clone topology: ") + (GetCurrentDisplayConfig() ? "yes" : "no") + "\n");
  return cli::kExitOk;
}

int RunGet(const cli::Setting& s, Output& io) {
  const Access& a = AccessOf(s);
  uint32_t minimum = 0, current = 0, maximum = 0;
  const bool ok = s.get == GetKind::MinCurrentMax ? a.get3(&minimum, &current, &maximum)
                                                  : a.get2(&current, &maximum);
  if (!ok) return ExchangeFailed(io, "reading " + std::string(s.name));
  std::string line = std::string(s.name) + " current=" + N(current) + " max=" + N(maximum);
  if (s.get == GetKind::MinCurrentMax) line += " min=" + N(minimum);
  io.Out(line + "\n");
  return cli::kExitOk;
}

int RunSet(const cli::Setting& s, const Invocation& inv, Output& io) {
  const Access& a = AccessOf(s);
  if (s.set == SetKind::NoValue) {
    if (!a.set0()) return ExchangeFailed(io, std::string(s.name));
    io.Out(std::string(s.name) + " done\n");
    return cli::kExitOk;
  }
  if (!a.set1(inv.value)) return ExchangeFailed(io, "writing " + std::string(s.name));
  io.Out(std::string(s.name) + " set to " + N(inv.value) + "\n");
  return cli::kExitOk;
}

int RunVcp(const Invocation& inv, Output& io) {
  const std::string code = Hex(inv.vcp_code);
  if (inv.has_value) {
    if (!Monitor_SET_VCP_code(inv.vcp_code, inv.value))
      return ExchangeFailed(io, "writing VCP " + code);
    io.Out("vcp " + code + " set to " + N(inv.value) + "\n");
    return cli::kExitOk;
  }
  uint32_t current = 0, maximum = 0;
  if (!Monitor_Get_VCP_code(inv.vcp_code, &current, &maximum)) {
    return ExchangeFailed(io, "reading VCP " + code);
  }
  io.Out("vcp " + code + " current=" + N(current) + " max=" + N(maximum) + "\n");
  return cli::kExitOk;
}

int RunCaps(const Display& display, Output& io) {
  // Sets the key-lock, power-key and power-indicator flags that gate their getters.
  if (!Monitor_Get_VCP_Support_List()) {
    io.Err("dimora: reading the capabilities of " + Narrow(display.name) +
           " failed: the monitor did not answer, or its capabilities list no page E0\n");
    return cli::kExitFailed;
  }
  dimora_bool od = false, refresh_rate = false;
  if (!Monitor_Decode_VCP_String(&od, &refresh_rate)) {
    io.Err("dimora: reading the capabilities of " + Narrow(display.name) +
           " a second time failed\n");
    return cli::kExitFailed;
  }
  std::string text = "page E0 items of " + Narrow(display.name) + ":\n";
  int status = cli::kExitOk;
  // The library does not hand out the three gating flags; their getters show them (see 'dimora
  // help caps'): a closed gate answers 0 at once, an open one after the 50 ms page delay.
  for (const char* name : {"key-lock", "power-key", "power-indicator"}) {
    const Access& a = AccessOf(*cli::FindSetting(name));
    uint32_t current = 0, maximum = 0;
    const double start = NowMs();
    const bool ok = a.get2(&current, &maximum);
    const double elapsed = NowMs() - start;
    std::string line = "  " + std::string(name);
    line.resize(20, ' ');
    if (ok) {
      line += "offered (current=" + N(current) + " max=" + N(maximum) + ")";
    } else if (elapsed >= kGateAnswerMs) {
      line += "offered, but reading it failed";
      status = cli::kExitFailed;
    } else {
      line += "not offered";
    }
    text += line + "\n";
  }
  for (auto [name, offered] : {std::pair{"od", od}, std::pair{"refresh-rate", refresh_rate}}) {
    std::string line = "  " + std::string(name);
    line.resize(20, ' ');
    text += line + (offered ? "offered" : "not offered") + "\n";
  }
  io.Out(text);
  return status;
}

int RunSerial(const Invocation& inv, Output& io) {
  int status = cli::kExitOk;
  // Always through chunk 5: that call ends the run, so the next run selects the item again.
  for (int32_t chunk = 0; chunk <= cli::kSerialLastChunk; ++chunk) {
    uint32_t current = 0, maximum = 0;
    if (Monitor_Get_SN(&current, &maximum, chunk, inv.delay_ms)) {
      io.Out("chunk " + std::to_string(chunk) + " current=" + N(current) + " max=" + N(maximum) +
             "\n");
    } else {
      io.Err("dimora: reading serial-number chunk " + std::to_string(chunk) +
             " failed: the monitor did not answer (DDC/CI exchange failed)\n");
      status = cli::kExitFailed;
    }
  }
  return status;
}

}  // namespace

int Run(const std::vector<std::string>& args, Output& io) {
  const cli::ParseResult parsed = cli::Parse(args);
  if (!parsed.ok) {
    io.Err("dimora: " + parsed.error + "\n");
    return cli::kExitUsage;
  }
  const Invocation& inv = parsed.invocation;
  switch (inv.command) {
    case cli::Command::Help:
      io.Out(cli::HelpText(inv.help_topic));
      return cli::kExitOk;
    case cli::Command::List:
      return RunList(io);
    default:
      break;
  }

  const std::vector<Display> displays = Displays();
  const Display* display = ChooseDisplay(displays, inv, io);
  if (display == nullptr) return cli::kExitNoDisplay;
  Binding binding(display->name, 0, inv.select_physical, inv.physical_index);
  if (!binding.bound()) {
    io.Err("dimora: no physical monitor of " + Narrow(display->name) +
           " could be bound over DDC/CI (try 'dimora list')\n");
    return cli::kExitFailed;
  }
  switch (inv.command) {
    case cli::Command::Get:
      return RunGet(*inv.setting, io);
    case cli::Command::Set:
      return RunSet(*inv.setting, inv, io);
    case cli::Command::Vcp:
      return RunVcp(inv, io);
    case cli::Command::Caps:
      return RunCaps(*display, io);
    case cli::Command::Serial:
      return RunSerial(inv, io);
    default:
      return cli::kExitUsage;  // Help and List returned above
  }
}

}  // namespace dimora
