/* The checks that both package consumers run, the mingw one and the MSVC-style one: a fresh load
 * of both libraries, and both libraries' hooks installed and released through the import
 * libraries. Both DLLs export vemo_unhook_windows_event; the consumers link Zonara_API first, so
 * that name is Zonara's and Dimora's watcher is released by its second name. No C runtime is
 * used: the consumer supplies `report`, which prints one line. */
#ifndef HOST_CHECKS_H
#define HOST_CHECKS_H

#include "dimora_api.h"
#include "zonara_api.h"

static int32_t ZONARA_CALL on_zone_message(const zonara_char16* text) {
  (void)text;
  return 0;
}

/* Runs every check; returns the number that failed. */
static int run_host_checks(void (*report)(int ok, const char* what)) {
  int failed = 0;
#define HOST_CHECK(condition, what)      \
  do {                                   \
    const int ok_ = (condition) ? 1 : 0; \
    report(ok_, what);                   \
    failed += !ok_;                      \
  } while (0)

  Zonara_SetCallback(on_zone_message);
  /* A fresh load: slot 0 has template 0 and no monitor was bound (-1). */
  HOST_CHECK(vemo_get_zonara_template(0) == 0, "Zonara_API: slot 0 starts with template 0");
  HOST_CHECK(Vemo_get_Monitor_index() == -1, "Dimora_API: no monitor index before init_MCCS");

  HOST_CHECK(vemo_init_windows_evenet_hook(99),
             "Dimora_API: the foreground watcher's hook is installed");
  HOST_CHECK(vemo_init_zonara_setting(0, 0) == 1, "Zonara_API: the move/size hook is installed");
  HOST_CHECK(Dimora_UnhookWindowsEvent() != 0,
             "Dimora_UnhookWindowsEvent releases the watcher's hook");
  HOST_CHECK(Dimora_UnhookWindowsEvent() == 0,
             "Dimora_UnhookWindowsEvent again: nothing left to release");
  HOST_CHECK(
      vemo_unhook_windows_event() != 0,
      "vemo_unhook_windows_event (Zonara_API, first on the link line) releases the layout hooks");
  HOST_CHECK(vemo_unhook_windows_event() == 0,
             "vemo_unhook_windows_event again: nothing left to release");
#undef HOST_CHECK
  return failed;
}

#endif /* HOST_CHECKS_H */
