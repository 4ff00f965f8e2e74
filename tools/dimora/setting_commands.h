// dimora get, set and vcp on the bound monitor: one setting of the table, or one raw VCP code.
#pragma once

#include "cli.h"
#include "displays.h"
#include "result.h"

namespace dimora {

Result RunGet(const Display& display, const cli::Setting& s);
// An absolute value, "+N"/"-N" clamped to the setting's range, or a setting without a value.
Result RunSet(const cli::Setting& s, const cli::Invocation& inv);
Result RunVcp(const cli::Invocation& inv);

}  // namespace dimora
