// Profile files on disk: read with a size limit, written whole or not at all, named in a folder.
#pragma once

#include <cstdint>
#include <string>

namespace dimora {

// Reads at most profile::kMaxProfileBytes; `size` is the whole file's.
bool ReadProfileFile(const std::wstring& path, std::string* text, uint64_t* size,
                     std::string* error);
// Writes a temporary file beside the target and renames it over the target once it is complete:
// an existing profile is only ever replaced by a whole one.
bool WriteFileAtomically(const std::wstring& path, const std::string& text, std::string* error);

}  // namespace dimora
