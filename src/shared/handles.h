// The libraries' owners for platform handles (see unique_handle.h).
#pragma once

#include "platform.h"
#include "unique_handle.h"

// Kernel handles: INVALID_HANDLE_VALUE holds nothing either.
struct NullOrInvalidIsEmpty {
  static bool IsEmpty(plat::Handle value) {
    return value == nullptr || value == plat::InvalidHandle();
  }
};

using UniqueWinEventHook = UniqueHandle<plat::WinEventHook, plat::UnhookWinEvent>;
using UniqueHook = UniqueHandle<plat::Hook, plat::UnhookWindowsHookEx>;
using UniqueKernelHandle = UniqueHandle<plat::Handle, plat::CloseHandle, NullOrInvalidIsEmpty>;
