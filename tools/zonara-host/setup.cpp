// Enabling layouts and tearing them down (see setup.h).
#include "setup.h"

#include <string>

#include "history.h"
#include "host_state.h"
#include "library_messages.h"
#include "log.h"
#include "snapping.h"
#include "zonara_api.h"

namespace zonara_host {

bool Enable() {
  // Before the callback: from now on the library may send, from any of its threads.
  StartPosting(g_host.status);
  Zonara_SetCallback(OnLibraryMessage);
  // From here on there is something to tear down, even if the hook fails: the tracker thread.
  g_host.enabled = true;
  // Its arguments also set a slot's template; passing slot 0's own keeps the configuration.
  if (!vemo_init_zonara_setting(0, vemo_get_zonara_template(0))) {
    Note(L"vemo_init_zonara_setting could not install the move/size hook");
    return false;
  }
  const bool keyboard = vemo_hotkey_KB_detection() != 0;
  const bool mouse = vemo_Customize_hotkey_Mouse_detection() != 0;
  Note(std::wstring(L"layouts enabled; keyboard hook ") + (keyboard ? L"on" : L"FAILED") +
       L", mouse hook " + (mouse ? L"on" : L"FAILED"));
  RegisterHotkeys();
  StartHistory();
  return true;
}

void Teardown() {
  if (!g_host.enabled) return;  // nothing was enabled, or already torn down
  g_host.enabled = false;
  UnregisterHotkeys();
  StopHistory();
  // First stop posting: a message that still arrives is dropped by the callback.
  StopPosting();
  // Same thread as the installation: window-event hooks must be removed by their own thread.
  const int32_t result = vemo_unhook_windows_event();
  Note(L"teardown: vemo_unhook_windows_event returned " + std::to_wstring(result));
}

}  // namespace zonara_host
