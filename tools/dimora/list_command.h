// dimora list: every display, its monitor devices and whether DDC/CI binds, no binding kept.
#pragma once

#include "result.h"

namespace dimora {

Result RunList();

}  // namespace dimora
