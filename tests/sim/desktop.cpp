// The simulated desktop: displays and their work areas, windows in z-order with their owners and
// processes, the foreground window and the cursor, display devices, the display configuration and
// the process list.
#include <algorithm>
#include <string>

#include "world.h"

namespace sim {

int MonitorIndex(plat::Monitor monitor) {
  auto value = reinterpret_cast<uintptr_t>(monitor);
  if (value < 0x10000 || value >= 0x10000 + 0x100) return -1;
  int index = static_cast<int>(value - 0x10000);
  return index < static_cast<int>(W().desktop.monitors.size()) ? index : -1;
}

SimWindow* FindWindow(plat::Window window) {
  for (auto& [handle, record] : W().desktop.windows)
    if (handle == window) return &record;
  return nullptr;
}

plat::Monitor MonitorHandle(int index) {
  return reinterpret_cast<plat::Monitor>(static_cast<uintptr_t>(0x10000 + index));
}

int AddMonitor(std::u16string device, plat::Rect work, plat::Rect monitor) {
  Lock lock(W().mu);
  auto& monitors = W().desktop.monitors;
  if (monitor == plat::Rect{}) monitor = work;
  SimMonitor record;
  const int index = W().desktop.monitors_added++;
  record.device = std::move(device);
  record.monitor = monitor;
  record.work = work;
  record.source_id = static_cast<uint32_t>(index);
  record.target_id = 0x100 + static_cast<uint32_t>(index);
  record.device_path = DefaultDevicePath(index);
  monitors.push_back(std::move(record));
  return static_cast<int>(monitors.size()) - 1;
}

std::u16string DefaultDevicePath(int index) {
  std::u16string path = u"\\\\?\\DISPLAY#SIM0000#4&5a00&0&UID";
  for (char c : std::to_string(0x100 + index)) path.push_back(static_cast<char16_t>(c));
  return path + u"#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
}

plat::Window AddWindow(uint32_t process_id, plat::Rect rect, bool visible, plat::Window owner) {
  Lock lock(W().mu);
  auto window = static_cast<plat::Window>(NewHandle());
  W().desktop.windows.push_back({window, SimWindow{process_id, owner, visible, rect, false}});
  return window;
}

void SetForeground(plat::Window window) {
  Lock lock(W().mu);
  W().desktop.foreground = window;
}

void SetCursor(int32_t x, int32_t y) {
  Lock lock(W().mu);
  W().desktop.cursor = {x, y};
}

void MoveWindowTo(plat::Window window, plat::Rect rect) {
  Lock lock(W().mu);
  if (SimWindow* w = FindWindow(window)) w->rect = rect;
}

void DestroyWindow(plat::Window window) {
  Lock lock(W().mu);
  auto& windows = W().desktop.windows;
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [&](const auto& entry) { return entry.first == window; }),
                windows.end());
}

plat::Rect WindowRect(plat::Window window) {
  Lock lock(W().mu);
  SimWindow* w = FindWindow(window);
  return w ? w->rect : plat::Rect{};
}

bool WindowMaximized(plat::Window window) {
  Lock lock(W().mu);
  SimWindow* w = FindWindow(window);
  return w && w->maximized;
}

void EditWindow(plat::Window window, const std::function<void(SimWindow&)>& edit) {
  Lock lock(W().mu);
  if (SimWindow* w = FindWindow(window)) edit(*w);
}

void AddProcess(uint32_t process_id, std::u16string exe_file, std::u16string image_path,
                bool can_open) {
  Lock lock(W().mu);
  W().desktop.processes.push_back(
      SimProcess{process_id, std::move(exe_file), std::move(image_path), can_open});
}

}  // namespace sim

namespace plat {

Window GetForegroundWindow() {
  Lock lock(W().mu);
  if (Record("GetForegroundWindow", {})) return nullptr;
  return W().desktop.foreground;
}

bool GetCursorPos(Point* point) {
  Lock lock(W().mu);
  if (Record("GetCursorPos", {})) return false;
  *point = W().desktop.cursor;
  return true;
}

bool GetWindowRect(Window window, Rect* rect) {
  Lock lock(W().mu);
  if (Record("GetWindowRect", {H(window)})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  if (!w) return false;
  *rect = w->rect;
  return true;
}

bool SetWindowPos(Window window, Window insert_after, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags) {
  Lock lock(W().mu);
  if (Record("SetWindowPos", {H(window), H(insert_after), x, y, width, height, flags}))
    return false;
  auto& windows = W().desktop.windows;
  auto it = std::find_if(windows.begin(), windows.end(),
                         [&](const auto& entry) { return entry.first == window; });
  if (it == windows.end()) return false;
  // Edges past the int32 range wrap, as the libraries' own rectangle arithmetic does: a position
  // and size the host's free rectangles allow must not be undefined behaviour here.
  auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  it->second.rect = {x, y, add(x, width), add(y, height)};
  it->second.maximized = false;
  it->second.minimized = false;
  if (flags & kSwpShowWindow) it->second.visible = true;
  if (insert_after == nullptr && !(flags & kSwpNoZOrder))
    std::rotate(windows.begin(), it, it + 1);  // to the top
  return true;
}

bool ShowWindow(Window window, int32_t command) {
  Lock lock(W().mu);
  if (Record("ShowWindow", {H(window), command})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  if (!w) return false;
  bool was_visible = w->visible;
  if (command == kSwShowMaximized) {
    w->maximized = true;
    w->minimized = false;
    w->visible = true;
  } else if (command == kSwRestore) {
    // From minimized back to what it was before, a maximized window maximized again.
    if (w->minimized) {
      w->minimized = false;
    } else {
      w->maximized = false;
    }
    w->visible = true;
  }
  return was_visible;
}

bool EnumWindows(WindowEnumProc proc, intptr_t data) {
  std::vector<Window> order;
  {
    Lock lock(W().mu);
    if (Record("EnumWindows", {})) return false;
    for (const auto& entry : W().desktop.windows) order.push_back(entry.first);
  }
  for (Window window : order)
    if (!proc(window, data)) break;
  return true;
}

uint32_t GetWindowThreadProcessId(Window window, uint32_t* process_id) {
  Lock lock(W().mu);
  if (Record("GetWindowThreadProcessId", {H(window)})) return 0;
  sim::SimWindow* w = sim::FindWindow(window);
  if (!w) return 0;
  if (process_id) *process_id = w->process_id;
  return 1;
}

Window GetWindow(Window window, uint32_t command) {
  Lock lock(W().mu);
  if (Record("GetWindow", {H(window), command})) return nullptr;
  sim::SimWindow* w = sim::FindWindow(window);
  return (w && command == kGwOwner) ? w->owner : nullptr;
}

bool IsWindowVisible(Window window) {
  Lock lock(W().mu);
  if (Record("IsWindowVisible", {H(window)})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  return w && w->visible;
}

Window GetAncestor(Window window, uint32_t flags) {
  Lock lock(W().mu);
  if (Record("GetAncestor", {H(window), flags})) return nullptr;
  sim::SimWindow* w = sim::FindWindow(window);
  if (!w || flags != kGaRoot) return nullptr;
  // A child window's root is some other window; which one does not matter to the library.
  return w->child ? static_cast<Window>(sim::NewHandle()) : window;
}

bool IsIconic(Window window) {
  Lock lock(W().mu);
  if (Record("IsIconic", {H(window)})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  return w && w->minimized;
}

bool IsZoomed(Window window) {
  Lock lock(W().mu);
  if (Record("IsZoomed", {H(window)})) return false;
  sim::SimWindow* w = sim::FindWindow(window);
  return w && w->maximized && !w->minimized;
}

bool EnumDisplayMonitors(MonitorEnumProc proc, intptr_t data) {
  size_t count;
  {
    Lock lock(W().mu);
    if (Record("EnumDisplayMonitors", {})) return false;
    count = W().desktop.monitors.size();
  }
  for (size_t i = 0; i < count; ++i) {
    Rect clip;
    {
      Lock lock(W().mu);
      clip = W().desktop.monitors[i].monitor;
    }
    if (!proc(sim::MonitorHandle(static_cast<int>(i)), nullptr, &clip, data)) break;
  }
  return true;
}

bool GetMonitorInfoW(Monitor monitor, MonitorInfoEx* info) {
  Lock lock(W().mu);
  if (Record("GetMonitorInfoW", {H(monitor), info ? info->size : 0})) return false;
  int index = sim::MonitorIndex(monitor);
  if (index < 0 || info == nullptr || info->size != sizeof(MonitorInfoEx)) return false;
  const sim::SimMonitor& m = W().desktop.monitors[index];
  if (m.info_fails) return false;
  info->monitor = m.monitor;
  info->work = m.work;
  info->flags = index == 0 ? 1 : 0;
  sim::CopyText(info->device, 32, m.device);
  return true;
}

bool EnumDisplayDevicesW(const char16_t* device, uint32_t index, DisplayDevice* out,
                         uint32_t flags) {
  Lock lock(W().mu);
  std::u16string name = device ? std::u16string(device) : std::u16string();
  if (Record("EnumDisplayDevicesW", {device ? 1 : 0, index, out ? out->size : 0, flags}, name))
    return false;
  if (out == nullptr || out->size != sizeof(DisplayDevice)) return false;
  const sim::SimDisplayDevice* found = nullptr;
  const auto& adapters = W().desktop.adapters;
  if (device == nullptr) {
    if (index < adapters.size()) found = &adapters[index];
  } else {
    for (const auto& adapter : adapters)
      if (adapter.device_name == name && index < adapter.monitors.size())
        found = &adapter.monitors[index];
  }
  if (!found) return false;
  sim::CopyText(out->device_name, 32, found->device_name);
  sim::CopyText(out->device_string, 128, found->device_string);
  out->state_flags = found->state_flags;
  sim::CopyText(out->device_id, 128, found->device_id);
  return true;
}

namespace {

// The monitors that have an active path, in the order of the monitor list.
uint32_t ActivePaths(const sim::Desktop& d) {
  uint32_t count = 0;
  for (const auto& m : d.monitors) count += m.in_config ? 1 : 0;
  return count;
}

}  // namespace

int32_t GetDisplayConfigBufferSizes(uint32_t flags, uint32_t* path_count, uint32_t* mode_count) {
  Lock lock(W().mu);
  if (Record("GetDisplayConfigBufferSizes", {flags})) return 87;  // ERROR_INVALID_PARAMETER
  const sim::Desktop& d = W().desktop;
  if (d.config_sizes_result != kErrorSuccess) return d.config_sizes_result;
  if (flags == kQdcOnlyActivePaths) {
    *path_count = ActivePaths(d);
    *mode_count = 2 * *path_count;  // a source mode and a target mode per path
    return kErrorSuccess;
  }
  *path_count = d.config_paths;
  *mode_count = d.config_modes;
  return kErrorSuccess;
}

int32_t QueryDisplayConfig(uint32_t flags, uint32_t* path_count, DisplayConfigPathInfo* paths,
                           uint32_t* mode_count, DisplayConfigModeInfo* modes,
                           uint32_t* topology_id) {
  Lock lock(W().mu);
  if (Record("QueryDisplayConfig", {flags, *path_count, *mode_count, paths ? 1 : 0, modes ? 1 : 0}))
    return 31;  // ERROR_GEN_FAILURE
  sim::Desktop& d = W().desktop;
  if (d.config_query_result != kErrorSuccess) return d.config_query_result;
  if (flags == kQdcOnlyActivePaths) {
    if (topology_id != nullptr) return 87;  // only the database query reports a topology
    const uint32_t active = ActivePaths(d);
    if (*path_count < active + d.config_grow_active_once || *mode_count < 2 * active) {
      d.config_grow_active_once = 0;
      return kErrorInsufficientBuffer;
    }
    if ((active && !paths) || !modes) return 87;
    uint32_t i = 0;
    for (const auto& m : d.monitors) {
      if (!m.in_config) continue;
      DisplayConfigPathInfo& p = paths[i++];
      p = DisplayConfigPathInfo{};
      p.source_info.adapter_id = m.adapter;
      p.source_info.id = m.source_id;
      p.target_info.adapter_id = m.adapter;
      p.target_info.id = m.target_id;
      p.target_info.output_technology = m.output_technology;
      p.target_info.target_available = 1;
      p.flags = kDisplayConfigPathActive;
    }
    *path_count = active;
    *mode_count = 2 * active;
    return kErrorSuccess;
  }
  if (*path_count < d.config_paths + d.config_grow_paths || *mode_count < d.config_modes)
    return 122;  // ERROR_INSUFFICIENT_BUFFER
  if ((*path_count && !paths) || (*mode_count && !modes)) return 87;
  *topology_id = d.config_topology;
  return kErrorSuccess;
}

int32_t DisplayConfigGetDeviceInfo(DisplayConfigDeviceInfoHeader* packet) {
  Lock lock(W().mu);
  if (Record("DisplayConfigGetDeviceInfo",
             {packet ? packet->type : 0, packet ? packet->size : 0, packet ? packet->id : 0}))
    return 31;  // ERROR_GEN_FAILURE
  if (packet == nullptr) return 87;
  for (const auto& m : W().desktop.monitors) {
    if (!m.in_config || !(m.adapter == packet->adapter_id)) continue;
    if (packet->type == kDeviceInfoGetSourceName && m.source_id == packet->id) {
      if (packet->size != sizeof(DisplayConfigSourceDeviceName)) return 87;
      auto* source = reinterpret_cast<DisplayConfigSourceDeviceName*>(packet);
      sim::CopyText(source->view_gdi_device_name, 32, m.device);
      return kErrorSuccess;
    }
    if (packet->type == kDeviceInfoGetTargetName && m.target_id == packet->id) {
      if (packet->size != sizeof(DisplayConfigTargetDeviceName)) return 87;
      auto* target = reinterpret_cast<DisplayConfigTargetDeviceName*>(packet);
      target->flags = m.target_flags;
      target->output_technology = m.output_technology;
      target->edid_manufacture_id = m.edid_maker;
      target->edid_product_code_id = m.edid_product;
      target->connector_instance = m.connector_instance;
      sim::CopyText(target->monitor_friendly_device_name, 64, m.friendly_name);
      sim::CopyText(target->monitor_device_path, 128, m.device_path);
      return kErrorSuccess;
    }
  }
  return 87;  // ERROR_INVALID_PARAMETER: no such source or target
}

Handle CreateToolhelp32Snapshot(uint32_t flags, uint32_t process_id) {
  Lock lock(W().mu);
  if (Record("CreateToolhelp32Snapshot", {flags, process_id})) return InvalidHandle();
  Handle handle = sim::NewHandle();
  W().snapshots[handle] = 0;
  Issue("snapshot", handle);
  ++W().desktop.open_kernel_handles;
  return handle;
}

namespace {

bool NextProcess(sim::OpName op, Handle snapshot, ProcessEntry* entry, bool first) {
  Lock lock(W().mu);
  if (Record(op, {H(snapshot), entry ? entry->size : 0})) return false;
  Use(op, snapshot);
  auto it = W().snapshots.find(snapshot);
  if (it == W().snapshots.end() || entry == nullptr || entry->size != sizeof(ProcessEntry))
    return false;
  if (first) it->second = 0;
  const auto& processes = W().desktop.processes;
  if (it->second >= processes.size()) return false;
  const sim::SimProcess& p = processes[it->second++];
  entry->process_id = p.process_id;
  sim::CopyText(entry->exe_file, 260, p.exe_file);
  return true;
}

}  // namespace

bool Process32FirstW(Handle snapshot, ProcessEntry* entry) {
  return NextProcess("Process32FirstW", snapshot, entry, true);
}

bool Process32NextW(Handle snapshot, ProcessEntry* entry) {
  return NextProcess("Process32NextW", snapshot, entry, false);
}

Handle OpenProcess(uint32_t access, bool inherit, uint32_t process_id) {
  Lock lock(W().mu);
  if (Record("OpenProcess", {access, inherit, process_id})) return nullptr;
  for (const auto& p : W().desktop.processes)
    if (p.process_id == process_id && p.can_open) {
      Handle handle = sim::NewHandle();
      W().processes[handle] = process_id;
      Issue("process", handle);
      ++W().desktop.open_kernel_handles;
      return handle;
    }
  return nullptr;
}

bool QueryFullProcessImageNameW(Handle process, uint32_t flags, char16_t* buffer, uint32_t* size) {
  Lock lock(W().mu);
  if (Record("QueryFullProcessImageNameW", {H(process), flags, size ? *size : 0})) return false;
  Use("QueryFullProcessImageNameW", process);
  auto it = W().processes.find(process);
  if (it == W().processes.end() || buffer == nullptr || size == nullptr) return false;
  for (const auto& p : W().desktop.processes)
    if (p.process_id == it->second) {
      if (p.image_path.size() + 1 > *size) return false;  // ERROR_INSUFFICIENT_BUFFER
      std::copy(p.image_path.begin(), p.image_path.end(), buffer);
      buffer[p.image_path.size()] = u'\0';
      *size = static_cast<uint32_t>(p.image_path.size());
      return true;
    }
  return false;
}

const char16_t* PathFindFileNameW(const char16_t* path) {
  {
    Lock lock(W().mu);
    RecordUnfailing("PathFindFileNameW", {}, path ? std::u16string(path) : std::u16string());
  }
  if (path == nullptr) return nullptr;
  const char16_t* name = path;
  for (const char16_t* p = path; *p; ++p)
    if ((*p == u'\\' || *p == u'/' || *p == u':') && p[1] != u'\0') name = p + 1;
  return name;
}

}  // namespace plat
