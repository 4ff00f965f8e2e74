// Reading the codes of the vcp group of a capabilities string.
#include "monitor/capability_codes.h"

#include <cstddef>
#include <vector>

namespace dimora {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool VcpCodeList::ListsValue(int code, int value) const {
  if (!Lists(code)) return false;
  auto list = values.find(code);
  return list == values.end() || (value >= 0 && value < 256 && list->second.test(value));
}

VcpCodeList ParseVcpCodes(std::string_view caps) {
  VcpCodeList out;
  const std::size_t group = caps.find("vcp(");
  if (group == std::string_view::npos) return out;
  int depth = 1;
  int last_code = -1;
  std::vector<int> digits;
  // A token ends at anything that is not a hexadecimal digit; its digits count pair by pair.
  auto flush = [&] {
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
      const int byte = digits[i] * 16 + digits[i + 1];
      if (depth == 1) {
        out.listed.set(static_cast<std::size_t>(byte));
        last_code = byte;
      } else if (depth == 2 && last_code >= 0) {
        out.values[last_code].set(static_cast<std::size_t>(byte));
      }
    }
    digits.clear();
  };
  for (std::size_t i = group + 4; i < caps.size() && depth > 0; ++i) {
    const char c = caps[i];
    if (c == '\0') break;
    const int digit = HexDigit(c);
    if (digit >= 0) {
      digits.push_back(digit);
      continue;
    }
    flush();
    if (c == '(' && depth == 1 && last_code >= 0)
      (void)out.values[last_code];  // a list, maybe empty
    if (c == '(') ++depth;
    if (c == ')') --depth;
  }
  flush();
  return out;
}

}  // namespace dimora
