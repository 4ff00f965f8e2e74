// The app list exports: the host fills and empties the list of applications with the display mode
// each wants; the foreground watcher reads it. The list itself is in app_list.cpp.
#include <cstdint>

#include "dimora_api.h"
#include "monitor/app_list.h"
#include "monitor/monitor_context.h"
#include "text.h"

extern "C" {

void DIMORA_CALL init_AppSync(void) noexcept {
  using namespace dimora;
  MonitorContext& c = Context();
  Clear(c.apps);
  c.app_matched = 0;
}

dimora_bool DIMORA_CALL vemo_set_app_string(const dimora_char16* exe_file_name, int32_t mode,
                                            int32_t keep_mode) noexcept {
  using namespace dimora;
  MonitorContext& c = Context();
  // Mode 99 takes the default mode as it is now; the row keeps that number. A null or over-long
  // name is refused there and leaves the list unchanged.
  return AddOrUpdate(c.apps, AsText(exe_file_name), mode, keep_mode, c.default_mode);
}

dimora_bool DIMORA_CALL vemo_delete_AppfromList(const dimora_char16* exe_file_name) noexcept {
  using namespace dimora;
  return Remove(Context().apps, AsText(exe_file_name));
}

// Kept for hosts that bind it; the list is not printed anywhere.
void DIMORA_CALL print_App_list(void) noexcept {}

}  // extern "C"
