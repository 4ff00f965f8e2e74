// The desktop's displays and the monitor devices behind them, and the binding of one display's
// physical monitor for the length of a command.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dimora_api.h"

namespace dimora {

struct Display {
  std::wstring name;  // szDevice, e.g. \\.\DISPLAY1
  RECT monitor{};
  RECT work{};
  bool primary = false;
};

std::vector<Display> Displays();
// "\\.\DISPLAY1, \\.\DISPLAY2": the names for a message.
std::string Names(const std::vector<Display>& displays);

struct MonitorDevice {
  std::string description;  // DeviceString
  std::string id;           // DeviceID
};

// The active monitor devices behind a display: two of them under one display is a clone.
std::vector<MonitorDevice> MonitorDevices(const Display& d);

// "DISPLAY2" of "\\.\DISPLAY2": the file name of the display's profile with --all.
std::wstring ShortName(const std::wstring& device);

// The binding of init_MCCS for `serial`, whose chunk-by-chunk run (each chunk reported, the
// pause between chunks given by --delay) has no session call: bound at the start,
// FreePhysicalMonitor at every exit.
class Binding {
 public:
  Binding(const std::wstring& device, bool select, uint32_t physical);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;
  bool bound() const { return bound_; }

 private:
  bool bound_;
};

// The session of one command on its physical monitor: opened at the start, closed at every
// exit. Every monitor call of the command goes through it; Current() is null while none is open.
class CommandSession {
 public:
  CommandSession(const std::wstring& device, uint32_t physical);
  ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;
  int32_t status() const { return status_; }  // of Dimora_OpenSession
  static DimoraSession Current();

 private:
  int32_t status_;
};

}  // namespace dimora
