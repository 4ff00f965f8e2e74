// UTF-8 and the UTF-16 of the Windows wide-character calls, for the tools and the Wine checks.
#pragma once

#include <string>
#include <string_view>

namespace wintools {

std::string Narrow(std::wstring_view text);
std::wstring Widen(std::string_view text);

}  // namespace wintools
