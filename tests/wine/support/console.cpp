#include "console.h"

#include <cstdio>

namespace wintools {

void PrepareCheckProgram(LPTOP_LEVEL_EXCEPTION_FILTER on_crash) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(on_crash);
}

}  // namespace wintools
