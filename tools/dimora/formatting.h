// Text of dimora's output: numbers, rectangles and the system's own wording of an error code; UTF-8
// from and to the wide strings of Windows comes from the tools' common library.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace dimora {

using wintools::Narrow;
using wintools::Widen;
std::string Hex(uint32_t value);  // "0x10"
std::string Rect(const RECT& r);  // "left,top,right,bottom"
inline std::string N(uint32_t value) { return std::to_string(value); }
// FormatMessage's text of a Win32 error, without the closing full stop.
std::string SystemMessage(DWORD error);

}  // namespace dimora
