// dimora.exe: reads and writes monitor settings over DDC/CI from the command line, through
// Dimora_API.dll. Run `dimora help` for the commands; the work is in commands.cpp and the command
// groups beside it.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "common/utf8.h"

namespace {

class ConsoleOutput final : public dimora::Output {
 public:
  void Out(std::string_view text) override { Write(stdout, text); }
  void Err(std::string_view text) override { Write(stderr, text); }

 private:
  static void Write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
  }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Our own program may set the process's loader state: DLLs loaded from now on come from the
  // application folder and the system directory only, never from the working folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(wintools::Narrow(argv[i]));
  ConsoleOutput output;
  return dimora::Run(args, output);
}
