// The two readers of a profile behind Parse (profile.h): the JSON document that `dimora save`
// writes, and the text profiles of the Linux tool's dumpvcp. Each checks everything that does not
// need the monitor and reports problems by line and column.
#pragma once

#include <string_view>

#include "profile.h"

namespace dimora::profile {

Parsed ParseJson(std::string_view text);
Parsed ParseDumpVcp(std::string_view text);

// A dumpvcp file starts with comments or header lines; JSON with '{' (or anything else, which the
// JSON parser then reports).
bool LooksLikeDumpVcp(std::string_view text);

}  // namespace dimora::profile
