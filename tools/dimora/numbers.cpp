// Numbers on dimora's command line and in its profiles: decimal or 0x hexadecimal, bounded.
#include <cctype>

#include "cli.h"

namespace dimora::cli {

Number ParseNumber(std::string_view text, uint32_t maximum) {
  Number result;
  std::string_view digits = text;
  unsigned base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  } else if (digits.size() > 1 && digits[0] == '-') {
    // A well-formed negative number is a number outside the range, not garbage.
    bool all_digits = true;
    for (char c : digits.substr(1))
      all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c));
    result.error = all_digits ? NumberError::OutOfRange : NumberError::NotANumber;
    return result;
  }
  if (digits.empty()) {
    result.error = NumberError::NotANumber;
    return result;
  }
  uint64_t value = 0;
  bool overflow = false;
  for (char c : digits) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      result.error = NumberError::NotANumber;
      return result;
    }
    // Keep scanning after an overflow so that "99999999999x" is still reported as garbage.
    if (!overflow) {
      value = value * base + digit;
      overflow = value > maximum;
    }
  }
  if (overflow) {
    result.error = NumberError::OutOfRange;
    return result;
  }
  result.value = static_cast<uint32_t>(value);
  return result;
}

}  // namespace dimora::cli
