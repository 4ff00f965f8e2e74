// The foreground watcher: on every foreground change or restore, looks the foreground
// application up in the app list and writes its display mode (or the default mode) to VCP 0xE2,
// telling the host the file name of a listed application. Runs on the host's thread.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "dimora_api.h"
#include "monitor/app_list.h"
#include "monitor/monitor_context.h"
#include "monitor/monitor_lock.h"
#include "monitor/vcp_settings.h"
#include "monitor/vcp_settings_table.h"
#include "text.h"

namespace dimora {
namespace {

constexpr uint32_t kProcessAccess = plat::kProcessQueryInformation | plat::kProcessVmRead;
constexpr uint32_t kWin32PathFormat = 0;  // QueryFullProcessImageNameW flags: not the native form
constexpr uint32_t kImagePathUnits = 260;

// The write is neither checked nor retried. Without a bound monitor there is no handle to use.
void WriteDisplayMode(int32_t mode) {
  BoundExchange exchange;
  const plat::Handle monitor = PrimaryMonitor();
  if (monitor == nullptr) return;
  plat::SetVCPFeature(monitor, kSettingDisplayMode.code, static_cast<uint32_t>(mode));
}

void Notify(const char16_t* text) {
  const MonitorContext& c = Context();
  if (c.notify != nullptr) CallNotify(c.notify, AsExport(text));
}

// Copies the file-name part of the foreground process's image path into app_name. False when the
// process cannot be opened or its path cannot be read; app_name then keeps its value.
bool ReadForegroundAppName(plat::Window window) {
  uint32_t process_id = 0;
  plat::GetWindowThreadProcessId(window, &process_id);
  const UniqueKernelHandle process(plat::OpenProcess(kProcessAccess, false, process_id));
  if (!process) return false;

  char16_t path[kImagePathUnits] = {};
  uint32_t size = kImagePathUnits;
  if (!plat::QueryFullProcessImageNameW(process.get(), kWin32PathFormat, path, &size)) return false;
  path[kImagePathUnits - 1] = u'\0';

  const char16_t* name = plat::PathFindFileNameW(path);
  if (name == nullptr) name = path;
  MonitorContext& c = Context();
  const std::size_t length = BoundedLength(name, kAppNameUnits - 1);
  std::copy_n(name, length, c.app_name);
  std::fill(c.app_name + length, std::end(c.app_name), u'\0');
  c.app_name_present = true;
  return true;  // the process handle is closed here, as on every other path
}

void PLAT_CALLBACK ForegroundEventProc(plat::WinEventHook, uint32_t event, plat::Window, int32_t,
                                       int32_t, uint32_t, uint32_t) {
  if (event != plat::kEventSystemForeground && event != plat::kEventSystemMinimizeEnd) return;
  // The window now in the foreground, not the one the event names.
  const plat::Window window = plat::GetForegroundWindow();
  if (window == nullptr) return;

  MonitorContext& c = Context();
  if (ReadForegroundAppName(window)) {
    if (c.apps.app_count == 0) return;
    c.app_matched = 0;
    const int32_t row = Find(c.apps, c.app_name);
    if (row >= 0) {
      WriteDisplayMode(c.apps.app_list[row].display_mode);
      c.app_matched = 1;
      Notify(c.app_name);
      return;
    }
  }
  // An unlisted application, or one whose process could not be examined (even with an empty
  // list): the default mode, and the host is not told.
  WriteDisplayMode(c.default_mode);
}

}  // namespace
}  // namespace dimora

extern "C" {

intptr_t DIMORA_CALL SetCallback(DimoraNotifyCallback callback) noexcept {
  dimora::Context().notify = reinterpret_cast<NotifyCallback>(callback);
  return reinterpret_cast<intptr_t>(callback);
}

int32_t DIMORA_CALL SetAppNameCallback(void) noexcept {
  using namespace dimora;
  const MonitorContext& c = Context();
  if (c.notify == nullptr) return 0;
  return CallNotify(c.notify, c.app_name_present ? AsExport(c.app_name) : nullptr);
}

dimora_bool DIMORA_CALL vemo_init_windows_evenet_hook(int32_t default_mode) noexcept {
  using namespace dimora;
  MonitorContext& c = Context();
  c.default_mode = default_mode;
  // A second enable replaces the hook installed by the first, so events are not handled twice. A
  // hook that cannot be removed stays in service (and owned, so that a later disable can still
  // remove it) rather than being lost while it still delivers events, with a second one beside it.
  if (c.win_event_hook) {
    if (!plat::UnhookWinEvent(c.win_event_hook.get())) return true;
    c.win_event_hook.release();
  }
  c.win_event_hook.reset(plat::SetWinEventHook(
      plat::kEventSystemForeground, plat::kEventSystemMinimizeEnd, ForegroundEventProc,
      plat::kWinEventOutOfContext | plat::kWinEventSkipOwnProcess));
  return c.win_event_hook.valid();
}

int32_t DIMORA_CALL vemo_unhook_windows_event(void) noexcept {
  using namespace dimora;
  MonitorContext& c = Context();
  c.app_name_present = false;
  std::fill(std::begin(c.app_name), std::end(c.app_name), u'\0');
  // Empty after the first removal: a second call asks the platform nothing and returns 0. A hook
  // that could not be removed is kept for the next call to try again.
  if (!c.win_event_hook || !plat::UnhookWinEvent(c.win_event_hook.get())) return 0;
  c.win_event_hook.release();
  return 1;
}

}  // extern "C"
