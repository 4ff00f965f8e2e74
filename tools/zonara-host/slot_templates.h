// The templates, free rectangles and shifts of the command line, applied to the slots.
#pragma once

#include <string>

#include "options.h"

namespace zonara_host {

// In the order the library needs: templates, free rectangles, then shifts (selecting a plain
// template afterwards would switch the slot back to "no shifts"). Returns an error text, empty on
// success.
std::wstring ApplyTemplates(const Options& o);

}  // namespace zonara_host
