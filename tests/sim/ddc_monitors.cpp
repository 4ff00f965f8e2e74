// The DDC/CI monitors behind the displays: the physical-monitor handles of a display (fixed, or
// fresh at every request as on Windows), the VCP registers, the vendor pages, the serial number
// chunks and the capabilities string.
#include <algorithm>
#include <cstring>

#include "world.h"

namespace sim {

int DdcIndex(plat::Handle handle) {
  if (handle == nullptr) return -1;
  auto alias = W().physical_alias.find(handle);
  if (alias != W().physical_alias.end()) return alias->second;
  auto& ddc = W().desktop.ddc;
  for (size_t i = 0; i < ddc.size(); ++i)
    if (ddc[i].handle == handle) return static_cast<int>(i);
  return -1;
}

// The monitor that answers a DDC/CI operation on `handle`, or null: unknown handle, a fresh handle
// already destroyed, or a monitor that stopped answering.
DdcMonitor* FindDdc(plat::Handle handle) {
  const int index = DdcIndex(handle);
  if (index < 0 || index >= static_cast<int>(W().desktop.ddc.size())) return nullptr;
  if (W().desktop.fresh_physical_handles && W().physical_alias.count(handle) && IsReleased(handle))
    return nullptr;
  DdcMonitor& ddc = W().desktop.ddc[index];
  return ddc.unresponsive ? nullptr : &ddc;
}

// One DDC/CI exchange with the monitor behind `handle`: the monitor that answers it, or null when
// it does not (see FindDdc), or when it is still busy with its last write. The exchange takes the
// monitor's answer time on the simulated clock, answered or not.
DdcMonitor* Exchange(plat::Handle handle) {
  DdcMonitor* ddc = FindDdc(handle);
  const int index = DdcIndex(handle);
  if (index >= 0 && index < static_cast<int>(W().desktop.ddc.size()))
    W().clock_ms += W().desktop.ddc[index].lies.answer_ms;
  if (ddc && W().clock_ms < ddc->busy_until_ms) return nullptr;
  return ddc;
}

// After a write the monitor takes: it may need time to settle, or fall asleep.
void Written(DdcMonitor& ddc, uint8_t code, uint32_t value) {
  ddc.busy_until_ms = W().clock_ms + ddc.lies.settle_ms;
  if (code == 0xD6 && value != 1 && ddc.lies.sleeps_after_power_off) ddc.unresponsive = true;
}

bool HasCode(const DdcMonitor& ddc, uint8_t code) {
  const std::vector<uint8_t>& codes = ddc.lies.codes;
  return codes.empty() || std::find(codes.begin(), codes.end(), code) != codes.end();
}

int AddPhysicalMonitor(int monitor_index) {
  Lock lock(W().mu);
  Desktop& d = W().desktop;
  DdcMonitor ddc;
  ddc.handle = NewHandle();
  d.ddc.push_back(ddc);
  int index = static_cast<int>(d.ddc.size()) - 1;
  if (monitor_index >= 0 && monitor_index < static_cast<int>(d.monitors.size()))
    d.monitors[monitor_index].physical.push_back(index);
  return index;
}

DdcMonitor& Ddc(int index) { return W().desktop.ddc.at(index); }

int DdcIndexOf(plat::Handle handle) {
  Lock lock(W().mu);
  return DdcIndex(handle);
}

}  // namespace sim

namespace plat {

bool Dxva2Usable() { return true; }  // the simulated desktop always has its dxva2

bool GetNumberOfPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t* count) {
  Lock lock(W().mu);
  if (Record("GetNumberOfPhysicalMonitorsFromHMONITOR", {H(monitor)})) return false;
  int index = sim::MonitorIndex(monitor);
  if (index < 0 || count == nullptr) return false;
  const sim::SimMonitor& m = W().desktop.monitors[index];
  if (m.physical_count_fails) return false;
  *count = static_cast<uint32_t>(m.physical.size());
  return true;
}

bool GetPhysicalMonitorsFromHMONITOR(Monitor monitor, uint32_t count, PhysicalMonitor* monitors) {
  Lock lock(W().mu);
  if (Record("GetPhysicalMonitorsFromHMONITOR", {H(monitor), count})) return false;
  int index = sim::MonitorIndex(monitor);
  if (index < 0 || monitors == nullptr) return false;
  const sim::SimMonitor& m = W().desktop.monitors[index];
  if (m.physical_get_fails || count != m.physical.size()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Handle handle = W().desktop.ddc[m.physical[i]].handle;
    if (W().desktop.fresh_physical_handles) {
      handle = sim::NewHandle();
      W().physical_alias[handle] = m.physical[i];
    }
    Issue("physical monitor", handle);
    monitors[i].handle = handle;
    sim::CopyText(monitors[i].description, 128, u"Simulated monitor");
  }
  return true;
}

bool DestroyPhysicalMonitors(uint32_t count, PhysicalMonitor* monitors) {
  Lock lock(W().mu);
  std::vector<int64_t> args{count};
  for (uint32_t i = 0; monitors && i < count; ++i) args.push_back(H(monitors[i].handle));
  if (Record("DestroyPhysicalMonitors", args)) return false;
  for (uint32_t i = 0; monitors && i < count; ++i) {
    ++W().desktop.destroyed_physical[monitors[i].handle];
    if (CheckRelease("DestroyPhysicalMonitors", monitors[i].handle))
      MarkReleased(monitors[i].handle);
  }
  return true;
}

namespace {

bool SetTriple(sim::OpName op, Handle monitor, uint32_t value,
               uint32_t* (*field)(sim::DdcMonitor&)) {
  Lock lock(W().mu);
  if (Record(op, {H(monitor), value})) return false;
  Use(op, monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc) return false;
  field(*ddc)[1] = value;
  sim::Written(*ddc, 0, value);
  return true;
}

bool GetTriple(sim::OpName op, Handle monitor, uint32_t* minimum, uint32_t* current,
               uint32_t* maximum, uint32_t* (*field)(sim::DdcMonitor&)) {
  Lock lock(W().mu);
  if (Record(op, {H(monitor)})) return false;
  Use(op, monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc) return false;
  uint32_t* values = field(*ddc);
  *minimum = values[0];
  *current = values[1];
  *maximum = values[2];
  return true;
}

uint32_t* BrightnessOf(sim::DdcMonitor& d) { return d.brightness; }

uint32_t* ContrastOf(sim::DdcMonitor& d) { return d.contrast; }

}  // namespace

bool SetMonitorBrightness(Handle monitor, uint32_t value) {
  return SetTriple("SetMonitorBrightness", monitor, value, BrightnessOf);
}

bool GetMonitorBrightness(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  return GetTriple("GetMonitorBrightness", monitor, minimum, current, maximum, BrightnessOf);
}

bool SetMonitorContrast(Handle monitor, uint32_t value) {
  return SetTriple("SetMonitorContrast", monitor, value, ContrastOf);
}

bool GetMonitorContrast(Handle monitor, uint32_t* minimum, uint32_t* current, uint32_t* maximum) {
  return GetTriple("GetMonitorContrast", monitor, minimum, current, maximum, ContrastOf);
}

bool SetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t value) {
  Lock lock(W().mu);
  if (Record("SetMonitorRedGreenOrBlueGain", {H(monitor), gain_type, value})) return false;
  Use("SetMonitorRedGreenOrBlueGain", monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc || gain_type > 2) return false;
  ddc->gain[gain_type][1] = value;
  sim::Written(*ddc, 0, value);
  return true;
}

bool GetMonitorRedGreenOrBlueGain(Handle monitor, uint32_t gain_type, uint32_t* minimum,
                                  uint32_t* current, uint32_t* maximum) {
  Lock lock(W().mu);
  if (Record("GetMonitorRedGreenOrBlueGain", {H(monitor), gain_type})) return false;
  Use("GetMonitorRedGreenOrBlueGain", monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc || gain_type > 2) return false;
  *minimum = ddc->gain[gain_type][0];
  *current = ddc->gain[gain_type][1];
  *maximum = ddc->gain[gain_type][2];
  return true;
}

bool SetVCPFeature(Handle monitor, uint8_t code, uint32_t value) {
  Lock lock(W().mu);
  if (Record("SetVCPFeature", {H(monitor), code, value})) return false;
  Use("SetVCPFeature", monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc) return false;
  const bool paged = code == 0xE0 || code == 0xE1 || code == 0xE7 || code == 0xE8;
  if (!paged && !sim::HasCode(*ddc, code)) {
    // Taken and dropped, unless the monitor refuses codes it does not have.
    if (ddc->lies.unsupported == sim::UnsupportedAnswer::kRefuse) return false;
    sim::Written(*ddc, code, value);
    return true;
  }
  sim::Written(*ddc, code, value);
  switch (code) {
    case 0xE0:
      ddc->selected_e0 = value;
      break;
    case 0xE7:
      ddc->selected_e7 = value;
      break;
    case 0xE1:
      if (ddc->selected_e0 == 3)
        ddc->serial_chunk = value;
      else
        ddc->page_e0[ddc->selected_e0].first = value;
      break;
    case 0xE8:
      ddc->page_e7[ddc->selected_e7].first = value;
      break;
    default:
      ddc->vcp[code].first = value;
      break;
  }
  return true;
}

bool GetVCPFeatureAndVCPFeatureReply(Handle monitor, uint8_t code, uint32_t* code_type,
                                     uint32_t* current, uint32_t* maximum) {
  Lock lock(W().mu);
  if (Record("GetVCPFeatureAndVCPFeatureReply", {H(monitor), code, code_type ? 1 : 0}))
    return false;
  Use("GetVCPFeatureAndVCPFeatureReply", monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc) return false;
  std::pair<uint32_t, uint32_t> value;
  const bool paged = code == 0xE1 || code == 0xE8 || code == 0xE0 || code == 0xE7;
  if (!paged && !sim::HasCode(*ddc, code)) {
    switch (ddc->lies.unsupported) {
      case sim::UnsupportedAnswer::kRefuse:
        return false;
      case sim::UnsupportedAnswer::kZeros:
        value = {0, 0};
        break;
      case sim::UnsupportedAnswer::kLastValue:
        value = ddc->last_reply;
        break;
      case sim::UnsupportedAnswer::kPlausible:
        value = {50, 100};
        break;
    }
  } else
    switch (code) {
      case 0xE1:
        value = ddc->selected_e0 == 3 ? ddc->serial_chunks[ddc->serial_chunk]
                                      : ddc->page_e0[ddc->selected_e0];
        break;
      case 0xE8:
        value = ddc->page_e7[ddc->selected_e7];
        break;
      default:
        value = ddc->vcp[code];
        break;
    }
  ddc->last_reply = value;
  if (code_type) *code_type = 0;
  if (current) *current = value.first;
  if (maximum) *maximum = value.second;
  return true;
}

bool GetCapabilitiesStringLength(Handle monitor, uint32_t* length) {
  Lock lock(W().mu);
  if (Record("GetCapabilitiesStringLength", {H(monitor)})) return false;
  Use("GetCapabilitiesStringLength", monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc || length == nullptr) return false;
  *length = ddc->capabilities_length >= 0 ? static_cast<uint32_t>(ddc->capabilities_length)
                                          : static_cast<uint32_t>(ddc->capabilities.size() + 1);
  return true;
}

bool CapabilitiesRequestAndCapabilitiesReply(Handle monitor, char* buffer, uint32_t length) {
  Lock lock(W().mu);
  if (Record("CapabilitiesRequestAndCapabilitiesReply", {H(monitor), length})) return false;
  Use("CapabilitiesRequestAndCapabilitiesReply", monitor);
  sim::DdcMonitor* ddc = sim::Exchange(monitor);
  if (!ddc || (buffer == nullptr && length != 0)) return false;
  if (length == 0) return true;
  const std::string& caps = ddc->capabilities;
  if (ddc->capabilities_unterminated) {
    for (uint32_t i = 0; i < length; ++i) buffer[i] = caps.empty() ? 'x' : caps[i % caps.size()];
    return true;
  }
  size_t n = std::min<size_t>(caps.size(), length - 1);
  std::memcpy(buffer, caps.data(), n);
  buffer[n] = '\0';
  return true;
}

}  // namespace plat
