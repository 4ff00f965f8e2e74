// Changing the X outputs from a check under Wine: run_wine.sh (an Xorg setup) answers requests for
// one xrandr call each, in the folder that WINE_E2E_XRANDR names (see its usage).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wintools {

// Runs xrandr with `args` (words such as "--output", "DUMMY2", "--off") and waits for the change
// to be done and queried back, at most `timeout_ms`, handling this thread's messages meanwhile.
// False, with a reason, when there is no such folder, no answer, or xrandr failed.
bool RequestXrandr(const std::vector<std::wstring>& args, DWORD timeout_ms, std::string* failure);

}  // namespace wintools
