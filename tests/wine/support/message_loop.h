// The message loop of a check's child process: it handles its windows' messages until its parent
// tells it to stop.
#pragma once

#include <windows.h>

namespace wintools {

// Dispatches this thread's messages until `stop` is set, `lifetime_ms` have passed or the wait
// fails.
void DispatchUntil(HANDLE stop, DWORD lifetime_ms);

}  // namespace wintools
