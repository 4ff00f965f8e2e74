// Text of dimora's output: UTF-8 from and to the wide strings of Windows, numbers, rectangles and
// the system's own wording of an error code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dimora {

std::string Narrow(std::wstring_view text);
std::wstring Widen(std::string_view text);
std::string Hex(uint32_t value);  // "0x10"
std::string Rect(const RECT& r);  // "left,top,right,bottom"
inline std::string N(uint32_t value) { return std::to_string(value); }
// FormatMessage's text of a Win32 error, without the closing full stop.
std::string SystemMessage(DWORD error);

}  // namespace dimora
