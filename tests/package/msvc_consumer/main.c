/* A host as a Visual Studio project builds it, without the C runtime: compiled by clang for the
 * MSVC target, linked by lld-link against the package's <name>.lib import libraries and
 * kernel32 only. It runs the same checks as the mingw consumer. */
#include "../consumer/host_checks.h"

/* The few kernel32 functions it needs, declared as windows.h would. */
#define WINAPI __stdcall
__declspec(dllimport) void* WINAPI GetStdHandle(unsigned long handle);
__declspec(dllimport) int WINAPI WriteFile(void* file, const void* buffer, unsigned long size,
                                           unsigned long* written, void* overlapped);
__declspec(dllimport) void WINAPI ExitProcess(unsigned int code);
#define STD_OUTPUT_HANDLE ((unsigned long)-11)

static void write_text(const char* text) {
  unsigned long length = 0, written = 0;
  while (text[length] != '\0') ++length;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, length, &written, 0);
}

static void report(int ok, const char* what) {
  write_text(ok ? "PASS " : "FAIL ");
  write_text(what);
  write_text("\n");
}

void consumer_entry(void) {
  const int failed = run_host_checks(report);
  write_text(sizeof(void*) == 8 ? "msvc consumer ran as x64: " : "msvc consumer ran as x86: ");
  write_text(failed == 0 ? "every check passed\n" : "a check failed\n");
  ExitProcess(failed == 0 ? 0 : 1);
}
