// dimora caps and serial: what the bound monitor says of itself, its page-E0 items and the chunks
// of its serial number.
#pragma once

#include "cli.h"
#include "displays.h"
#include "result.h"

namespace dimora {

Result RunCaps(const Display& display);
Result RunSerial(const Display& display, const cli::Invocation& inv);

}  // namespace dimora
