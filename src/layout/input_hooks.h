// The low-level input hooks: a keyboard shortcut and mouse-button events become "HKEY", "ESC" and
// "mouseclick" for the host. The procedures run on the thread that installed them.
#pragma once

#include <cstdint>

#include "platform.h"

namespace zonara {

intptr_t PLAT_CALLBACK KeyboardHookProc(int32_t code, uintptr_t message, intptr_t event_record);
intptr_t PLAT_CALLBACK MouseHookProc(int32_t code, uintptr_t message, intptr_t event_record);
intptr_t PLAT_CALLBACK CustomizeMouseHookProc(int32_t code, uintptr_t message,
                                              intptr_t event_record);

// Releases the keyboard hook, then the mouse hook (each only if live); for the full teardown.
void ReleaseInputHooks();

}  // namespace zonara
