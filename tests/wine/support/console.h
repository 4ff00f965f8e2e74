// The start of every check program's wmain: stdout unbuffered, so that a crash loses no line;
// no error dialog from the system; a crash handled by `on_crash` (which prints the tally and
// ends the process) instead of a debugger or a hang.
#pragma once

#include <windows.h>

namespace wintools {

void PrepareCheckProgram(LPTOP_LEVEL_EXCEPTION_FILTER on_crash);

}  // namespace wintools
