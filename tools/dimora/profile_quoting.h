// How text from a profile file stands in a message: quoted, with what cannot be printed escaped.
#pragma once

#include <string>
#include <string_view>

namespace dimora::profile {

// 'text'
std::string Quote(std::string_view text);
// Text from the file in a message: printable ASCII kept, the rest escaped, long text cut, quoted.
std::string Shown(std::string_view text);

}  // namespace dimora::profile
