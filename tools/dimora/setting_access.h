// The exports of Dimora_API.dll behind each row of the setting table, as function pointers.
#pragma once

#include "cli.h"
#include "dimora_api.h"

namespace dimora {

using Get3 = dimora_bool(DIMORA_CALL*)(uint32_t*, uint32_t*, uint32_t*);
using Get2 = dimora_bool(DIMORA_CALL*)(uint32_t*, uint32_t*);
using Set1 = dimora_bool(DIMORA_CALL*)(uint32_t);
using Set0 = dimora_bool(DIMORA_CALL*)(void);

// The getter and setter of one setting; the ones its kinds do not have are null.
struct Access {
  Get3 get3 = nullptr;
  Get2 get2 = nullptr;
  Set1 set1 = nullptr;
  Set0 set0 = nullptr;
};

const Access& AccessOf(const cli::Setting& setting);

}  // namespace dimora
