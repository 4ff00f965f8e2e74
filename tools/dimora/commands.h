// dimora's commands against Dimora_API.dll and the Win32 display queries. dimora.cpp is only the
// console front end of Run(); the Wine checks call Run() in their own process as well, where they
// can prepare the simulated monitor between two commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dimora {

// Where a command's text goes: normal output and error messages, UTF-8, lines ending in '\n'.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Out(std::string_view text) = 0;
  virtual void Err(std::string_view text) = 0;
};

// Runs one command line (arguments after the program name); returns the exit status of cli.h.
int Run(const std::vector<std::string>& args, Output& output);

}  // namespace dimora
