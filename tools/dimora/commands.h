// dimora's commands against Dimora_API.dll and the Win32 display queries. dimora.cpp is only the
// console front end of Run(); the Wine checks call Run() in their own process as well, where they
// can prepare the simulated monitor between two commands.
#pragma once

#include <string>
#include <vector>

#include "output.h"

namespace dimora {

// Runs one command line (arguments after the program name); returns the exit status of cli.h.
int Run(const std::vector<std::string>& args, Output& output);

}  // namespace dimora
