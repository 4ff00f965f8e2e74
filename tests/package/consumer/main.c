/* Compiles against both public headers in C and links through the installed import libraries. */
#include <stdio.h>

#include "host_checks.h"

static void report(int ok, const char* what) { printf("%s %s\n", ok ? "PASS" : "FAIL", what); }

int main(void) {
  const int failed = run_host_checks(report);
  printf("consumer ran as %s: %d checks failed\n", sizeof(void*) == 8 ? "x64" : "x86", failed);
  fflush(stdout);
  return failed == 0 ? 0 : 1;
}
