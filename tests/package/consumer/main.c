/* Compiles against both public headers in C and links through the installed import libraries. */
#include <stdio.h>

#include "dimora_api.h"
#include "zonara_api.h"

static int32_t ZONARA_CALL on_message(const zonara_char16* text) {
  (void)text;
  return 0;
}

int main(void) {
  Zonara_SetCallback(on_message);
  printf("template of slot 0: %d, monitor index: %d\n", (int)vemo_get_zonara_template(0),
         (int)Vemo_get_Monitor_index());
  return 0;
}
