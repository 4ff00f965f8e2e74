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
  /* A fresh load: slot 0 has template 0 and no monitor was bound (-1). */
  const int template_id = (int)vemo_get_zonara_template(0);
  const int monitor_index = (int)Vemo_get_Monitor_index();
  printf("consumer ran as %s: template of slot 0: %d, monitor index: %d\n",
         sizeof(void*) == 8 ? "x64" : "x86", template_id, monitor_index);
  fflush(stdout);
  return template_id == 0 && monitor_index == -1 ? 0 : 1;
}
