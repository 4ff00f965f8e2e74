// Where dimora's text goes: the console for dimora.exe, a capture for the checks that run it in
// their own process.
#pragma once

#include <string_view>

namespace dimora {

// Where a command's text goes: normal output and error messages, UTF-8, lines ending in '\n'.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;
};

}  // namespace dimora
