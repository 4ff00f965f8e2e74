// Owners for the Win32 handles the tools and the Wine checks hold: kernel objects (events,
// processes, files), GDI objects and window-event hooks, each released once by its owner.
#pragma once

#include <windows.h>

#include "unique_handle.h"

namespace wintools {

// Kernel handles: CreateFile's INVALID_HANDLE_VALUE holds nothing either.
struct KernelHandleEmpty {
  static bool IsEmpty(HANDLE value) { return value == nullptr || value == INVALID_HANDLE_VALUE; }
};

using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle, KernelHandleEmpty>;
template <typename T>
using UniqueGdiObject = UniqueHandle<T, DeleteObject>;  // HBRUSH, HPEN, HRGN, HBITMAP, HFONT
using UniqueMemoryDc = UniqueHandle<HDC, DeleteDC>;     // CreateCompatibleDC's
using UniqueWinEventHook = UniqueHandle<HWINEVENTHOOK, UnhookWinEvent>;

}  // namespace wintools
