// Calling convention-tolerant callback invocation.
#include "notify.h"

int32_t CallNotify(NotifyCallback callback, const ExportChar* text) {
#if defined(_WIN32) && defined(__i386__)
  int32_t result;
  // esi is callee-saved in both conventions: keep the stack pointer there across the call and
  // restore it afterwards, whether or not the callee popped its argument.
  __asm__ volatile(
      "movl %%esp, %%esi\n\t"
      "pushl %2\n\t"
      "call *%1\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result)
      : "r"(callback), "r"(text)
      : "esi", "ecx", "edx", "memory", "cc");
  return result;
#else
  return callback(text);
#endif
}
