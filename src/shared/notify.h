// Calling the host's notification callback.
#pragma once

#include <cstdint>

#include "text.h"

using NotifyCallback = int32_t (*)(const ExportChar* text);

// Calls `callback(text)` so that both a __cdecl function (the caller pops the argument) and a
// __stdcall one (the callee pops it) leave the stack as it was: .NET delegates are __stdcall on
// x86, C and C++ callbacks usually __cdecl.
int32_t CallNotify(NotifyCallback callback, const ExportChar* text);
