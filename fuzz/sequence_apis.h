// Both libraries' public headers in one program. Both export vemo_unhook_windows_event; the fuzz
// build renames the monitor library's to dimora_vemo_unhook_windows_event. Every file of the
// fuzzer includes the headers through this one.
#pragma once

#include "zonara_api.h"

#define vemo_unhook_windows_event dimora_vemo_unhook_windows_event
#include "dimora_api.h"
#undef vemo_unhook_windows_event
