// Text from a profile in messages (see profile_quoting.h).
#include "profile_quoting.h"

#include <cstdio>

namespace dimora::profile {

std::string Quote(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

// Text from the file in a message: printable ASCII kept, the rest escaped, long text cut.
std::string Shown(std::string_view text) {
  constexpr size_t kShownChars = 40;
  std::string out;
  for (unsigned char c : text.substr(0, kShownChars)) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > kShownChars) out += "...";
  return Quote(out);
}

}  // namespace dimora::profile
