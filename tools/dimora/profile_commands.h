// dimora save and load: a profile of the bound monitor's settings written to a file, and one
// checked and restored onto the bound monitor.
#pragma once

#include <optional>
#include <string>

#include "cli.h"
#include "displays.h"
#include "profile.h"
#include "result.h"

namespace dimora {

Result RunSave(const Display& display, const cli::Invocation& inv, const std::wstring& path);

// The profile checked on its own, before dimora talks to the monitor.
struct LoadedFile {
  std::string file;  // as given, for messages
  std::optional<profile::Profile> profile;
  Result failure;
};

LoadedFile ReadProfile(const std::wstring& path);
Result RunLoad(const Display& display, const cli::Invocation& inv, const LoadedFile& loaded);

}  // namespace dimora
