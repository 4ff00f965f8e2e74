#include "message_loop.h"

#include <cstdint>

namespace wintools {

void DispatchUntil(HANDLE stop, DWORD lifetime_ms) {
  const DWORD deadline = GetTickCount() + lifetime_ms;
  for (;;) {
    const DWORD now = GetTickCount();
    const DWORD left = static_cast<int32_t>(deadline - now) > 0 ? deadline - now : 0;
    const DWORD woke = MsgWaitForMultipleObjects(1, &stop, FALSE, left, QS_ALLINPUT);
    if (woke != WAIT_OBJECT_0 + 1) return;  // told to stop, out of time, or failed
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace wintools
