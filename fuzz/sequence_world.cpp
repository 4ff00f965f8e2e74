#include "sequence_world.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layout/tracker.h"
#include "monitor/monitor_context.h"
#include "sequence_apis.h"
#include "sequence_faults.h"
#include "sequence_host.h"
#include "sequence_invariants.h"
#include "sequence_report.h"
#include "sim.h"

namespace sequence {
namespace {

struct Desk {
  std::vector<plat::Window> windows;
  int ddc_count = 0;
};
Desk g_desk;
zonara::TrackerLocal g_local;  // the host thread's own tracker passes

void HookEvent(Input& in) {
  static const uint32_t kEvents[] = {plat::kEventSystemForeground,
                                     plat::kEventSystemMoveSizeStart,
                                     plat::kEventSystemMoveSizeEnd,
                                     plat::kEventSystemMinimizeEnd,
                                     0x0016,
                                     0x0001};
  const uint32_t event = in.Pick(kEvents);
  const plat::Window window = PickWindow(in);
  Trace("event 0x%x", event);
  if (event == plat::kEventSystemMoveSizeStart) DragStarted();
  // The watcher writes the display mode of the listed application or the default mode.
  if ((event == plat::kEventSystemForeground || event == plat::kEventSystemMinimizeEnd) &&
      dimora::Context().win_event_hook.valid()) {
    const dimora::MonitorContext& c = dimora::Context();
    std::vector<int64_t> modes{c.default_mode};
    for (int32_t i = 0; i < c.apps.app_count && i < dimora::kAppListMaxCount; ++i)
      modes.push_back(c.apps.app_list[i].display_mode);
    Allow("SetVCPFeature", dimora::PrimaryMonitor(), 0xE2, modes);
  }
  SetInMoveEnd(event == plat::kEventSystemMoveSizeEnd);
  sim::RaiseWinEvent(event, window);
  SetInMoveEnd(false);
}

void KeyOrMouse(Input& in) {
  static const uint32_t kKeyMessages[] = {plat::kWmKeyDown, plat::kWmKeyUp, plat::kWmSysKeyDown,
                                          plat::kWmSysKeyUp};
  static const uint32_t kMouseMessages[] = {plat::kWmLButtonDown, plat::kWmLButtonUp,
                                            plat::kWmRButtonDown, plat::kWmRButtonUp,
                                            plat::kWmMouseMove};
  const uint8_t b = in.Byte();
  if (b & 1) {
    const uint32_t message = kKeyMessages[(b >> 1) % 4];
    const uint32_t vk = (b & 2) ? 0xA0 : ((b & 4) ? 0x53 : in.Byte());
    Trace("key 0x%x vk 0x%x", message, vk);
    if (sim::SendKey(message, vk) != 0) Fail("an input hook swallowed a key");
  } else {
    const uint32_t message = kMouseMessages[(b >> 1) % 5];
    Trace("mouse 0x%x", message);
    if (sim::SendMouse(message) != 0) Fail("an input hook swallowed a mouse event");
  }
}

void TrackerTurns(Input& in) {
  const int rounds = 1 + static_cast<int>(in.Below(8));
  Trace("the tracker thread takes %d turns", rounds);
  sim::StepSerialThreads(rounds);
}

void HostThreadStep(Input& in) {
  if (in.Flag()) {
    Trace("the host thread handles sent messages");
    sim::PumpSentMessages();
  } else {
    Trace("a pass on the host thread");
    zonara::RunTrackerPass(zonara::TakeSample(g_local), g_local);
  }
}

void MoveCursor(Input& in) {
  static const plat::Point kPoints[] = {{200, 200},  {1200, 500}, {500, 300}, {960, 520},
                                        {2400, 500}, {3000, 800}, {0, 0},     {1920, 500},
                                        {-50, -50},  {5000, 5000}};
  const uint8_t b = in.Byte();
  plat::Point p = kPoints[b % 10];
  if (b >= 0xF0) p = {in.Int(), in.Int()};
  Trace("cursor %d,%d", p.x, p.y);
  sim::SetCursor(p.x, p.y);
}

void MoveWindow(Input& in) {
  const plat::Window window = PickWindow(in);
  const int32_t d = static_cast<int8_t>(in.Byte());
  Trace("window moved by %d", d);
  if (window != nullptr) {
    // A window a zone move left at the end of the int32 range wraps, as the platform's does.
    auto by = [d](int32_t edge) {
      return static_cast<int32_t>(static_cast<uint32_t>(edge) + static_cast<uint32_t>(d));
    };
    const plat::Rect r = sim::WindowRect(window);
    sim::MoveWindowTo(window, {by(r.left), by(r.top), by(r.right), by(r.bottom)});
  }
}

void Foreground(Input& in) {
  const plat::Window window = PickWindow(in);
  Trace("foreground window %p", static_cast<void*>(window));
  sim::SetForeground(window);
}

void DestroyWindow(Input& in) {
  const plat::Window window = PickWindow(in);
  Trace("window %p destroyed", static_cast<void*>(window));
  if (window != nullptr) sim::DestroyWindow(window);
}

// A window minimized, maximized, restored, made a child or hidden, as its program may do at any
// time: what Zonara_MoveWindowToZone asks of a window before it moves it.
void WindowState(Input& in) {
  const plat::Window window = PickWindow(in);
  const uint8_t b = in.Byte();
  Trace("window %p: minimized %d maximized %d child %d visible %d", static_cast<void*>(window),
        b & 1, (b >> 1) & 1, (b >> 2) & 1, !((b >> 3) & 1));
  if (window == nullptr) return;
  sim::EditWindow(window, [b](sim::SimWindow& w) {
    w.minimized = (b & 1) != 0;
    w.maximized = (b & 2) != 0;
    w.child = (b & 4) != 0;
    w.visible = (b & 8) == 0;
  });
}

void SilentMonitor(Input& in) {
  const int ddc = static_cast<int>(in.Below(g_desk.ddc_count));
  const bool silent = in.Flag();
  Trace("monitor %d %s", ddc, silent ? "stops answering" : "answers");
  sim::Ddc(ddc).unresponsive = silent;
}

void Fault(Input& in) {
  const sim::Op op = FaultOps()[in.Below(static_cast<uint32_t>(FaultOps().size()))];
  const uint8_t b = in.Byte();
  const int count = (b & 3) == 3 ? -1 : 1 + (b & 3);
  const int skip = (b >> 2) & 3;
  Trace("fault: %s fails %d times after %d", std::string(sim::NameOf(op)).c_str(), count, skip);
  ArmFault(op, count, skip);
}

void React(Input& in) {
  const uint8_t z = in.Below(static_cast<uint8_t>(ZonaraReaction::kCount));
  const uint8_t m = in.Below(static_cast<uint8_t>(DimoraReaction::kCount));
  Trace("callbacks react %u / %u", z, m);
  SetReactions(z, m);
}

void Topology(Input& in) {
  const uint8_t b = in.Byte();
  Trace("display topology %u", b);
  sim::With([&](sim::Desktop& d) {
    d.config_topology = (b & 1) ? plat::kTopologyClone : plat::kTopologyInternal;
    d.config_paths = (b >> 1) & 3;
    d.config_grow_paths = (b >> 3) & 1;
    d.config_sizes_result = (b & 0x10) ? 87 : plat::kErrorSuccess;
  });
}

void Capabilities(Input& in) {
  static const char* const kCaps[] = {"",
                                      "vcp(",
                                      "vcp(E0(",
                                      "E0(00)vcp",
                                      "vcp(E0(00 01 02 04 05))",
                                      "vcp(e0(0 1 2))",
                                      "\x01\xff(vcp(E0(01)))"};
  const int ddc = static_cast<int>(in.Below(g_desk.ddc_count));
  const uint8_t b = in.Byte();
  static const int64_t kLengths[] = {-1, 0, 1, 2, 4096, 0xFFFFFFFF, 0x7FFFFFFF, 5};
  Trace("monitor %d capabilities %u", ddc, b);
  sim::DdcMonitor& m = sim::Ddc(ddc);
  m.capabilities = kCaps[b % 7];
  m.capabilities_length = kLengths[(b >> 3) % 8];
  m.capabilities_unterminated = (b & 0x80) != 0;
}

// The displays change under the layout library: the monitors behind DISPLAY1 and DISPLAY2 change
// places (renumbered: each name now stands for the other's monitor), or one display drops out of
// the display configuration or comes back into it (the configuration lags behind the monitor
// list).
void Displays(Input& in) {
  const uint8_t b = in.Byte();
  auto& monitors = sim::Unlocked().monitors;
  if (b % 2 == 0) {
    Trace("DISPLAY1 and DISPLAY2 renumbered");
    // What names the monitors moves, the device names and everything the monitor library binds
    // by stay: only the layout library tells displays apart by their ids.
    sim::SimMonitor& a = monitors[0];
    sim::SimMonitor& b = monitors[1];
    std::swap(a.device_path, b.device_path);
    std::swap(a.source_id, b.source_id);
    std::swap(a.target_id, b.target_id);
  } else {
    const size_t index = (b / 2) % monitors.size();
    sim::SimMonitor& m = monitors[index];
    m.in_config = !m.in_config;
    Trace("display %zu %s the display configuration", index, m.in_config ? "back in" : "out of");
  }
}

const Operation kOperations[] = {
    HookEvent,       // 0
    KeyOrMouse,      // 1
    TrackerTurns,    // 2
    HostThreadStep,  // 3
    MoveCursor,      // 4
    MoveWindow,      // 5
    Foreground,      // 6
    DestroyWindow,   // 7
    SilentMonitor,   // 8
    Fault,           // 9
    React,           // 10
    Topology,        // 11
    Capabilities,    // 12
    WindowState,     // 13
    Displays,        // 14
};

}  // namespace

plat::Window PickWindow(Input& in) {
  const uint8_t b = in.Byte();
  if (b % 8 == 7 || g_desk.windows.empty()) return nullptr;
  return g_desk.windows[b % g_desk.windows.size()];
}

void ResetWorld() {
  g_desk = Desk{};
  g_local = zonara::TrackerLocal{};
  sim::Unlocked().fresh_physical_handles = true;
  const int d1 = sim::AddMonitor(u"\\\\.\\DISPLAY1", kLeftWork, {0, 0, 1920, 1080});
  const int d2 = sim::AddMonitor(u"\\\\.\\DISPLAY2", kRightWork, {1920, 0, 3840, 1080});
  sim::AddMonitor(u"\\\\.\\DISPLAY3", kLeftWork, {0, 0, 1920, 1080});  // a clone of DISPLAY1
  sim::AddPhysicalMonitor(d1);
  sim::AddPhysicalMonitor(d2);
  sim::AddPhysicalMonitor(d2);
  g_desk.ddc_count = 3;
  for (int i = 0; i < 3; ++i) {
    sim::DdcMonitor& m = sim::Ddc(i);
    m.brightness[1] = 40 + i;
    m.contrast[1] = 60 + i;
    for (uint8_t code : {0x04, 0x10, 0x12, 0x62, 0x8A, 0xD6, 0xE2, 0xE3, 0xE4, 0xE5})
      m.vcp[code] = {static_cast<uint32_t>(code + i), 100};
    for (uint32_t item = 0; item <= 6; ++item) m.page_e0[item] = {item * 10 + i, 100};
    for (uint32_t item = 0; item <= 2; ++item) m.page_e7[item] = {item * 20 + i, 100};
    for (uint32_t chunk = 0; chunk <= 5; ++chunk) m.serial_chunks[chunk] = {0x4100 + chunk, 0};
  }
  sim::Ddc(0).capabilities =
      "(prot(monitor)type(lcd)vcp(02 04 10 12 62 8A D6 E0(00 01 02 04 05)"
      " E2 E3 E4 E5)mccs_ver(2.2))";
  sim::Ddc(1).capabilities = "vcp(10 E0(04 05";
  sim::Ddc(2).capabilities = "(prot(monitor)vcp(10 12))";
  // Two monitors lie as real ones do: the first of DISPLAY2 answers late and falls asleep after a
  // power-mode write other than on (a silent-monitor step wakes it); the second needs longer after
  // a write than the select delay, so its paged settings fail.
  sim::Ddc(1).lies.answer_ms = 30;
  sim::Ddc(1).lies.sleeps_after_power_off = true;
  sim::Ddc(2).lies.settle_ms = 80;

  sim::AddProcess(10, u"game.exe", u"C:\\Games\\game.exe");
  sim::AddProcess(11, u"editor.exe", u"C:\\Tools\\editor.exe");
  sim::AddProcess(12, u"locked.exe", u"C:\\Locked\\locked.exe", false);
  sim::AddProcess(13, u"deep.exe", u"C:\\" + std::u16string(300, u'd') + u"\\deep.exe");
  sim::AddProcess(14, u"GAME.EXE", u"D:\\GAME.EXE");
  const plat::Window w1 = sim::AddWindow(10, {100, 100, 500, 400});
  g_desk.windows.push_back(w1);
  g_desk.windows.push_back(sim::AddWindow(11, {2000, 100, 2600, 500}));
  g_desk.windows.push_back(sim::AddWindow(10, {50, 50, 150, 150}, false, w1));  // owned, hidden
  g_desk.windows.push_back(sim::AddWindow(12, {300, 300, 700, 700}));
  g_desk.windows.push_back(sim::AddWindow(13, {400, 400, 800, 800}));
  g_desk.windows.push_back(sim::AddWindow(14, {2200, 200, 2600, 600}));
  sim::SetForeground(w1);
  sim::SetCursor(200, 200);

  sim::With([](sim::Desktop& d) {
    sim::SimDisplayDevice adapter1{
        u"\\\\.\\DISPLAY1", u"Adapter", plat::kDisplayDeviceActive, u"", {}};
    adapter1.monitors.push_back({u"\\\\.\\DISPLAY1\\Monitor0",
                                 u"Monitor",
                                 plat::kDisplayDeviceActive,
                                 u"MONITOR\\" MAKER_PNP_ID_TEXT u"2701\\{4d36e96e}\\0001",
                                 {}});
    sim::SimDisplayDevice adapter2{
        u"\\\\.\\DISPLAY2", u"Adapter", plat::kDisplayDeviceActive, u"", {}};
    adapter2.monitors.push_back({u"\\\\.\\DISPLAY2\\Monitor0",
                                 u"Monitor",
                                 plat::kDisplayDeviceActive,
                                 u"MONITOR\\ABC0001\\{x}\\0002",
                                 {}});
    d.adapters = {adapter1, adapter2};
  });
}

int DdcCount() { return g_desk.ddc_count; }

std::span<const Operation> WorldOperations() { return kOperations; }

}  // namespace sequence
