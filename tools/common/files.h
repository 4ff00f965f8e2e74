// Whole files for the tools: read with a size limit, and written whole or not at all.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wintools {

// What failed, with the system's error code.
struct FileError {
  enum class Step : uint8_t { kNone, kOpen, kRead, kWrite };
  Step step = Step::kNone;
  DWORD code = 0;
};

// Reads the file when it holds at most `limit` bytes; a larger one is not read (`text` empty)
// and is no failure: `size` says how large it is.
bool ReadFileLimited(const std::wstring& path, size_t limit, std::string* text, uint64_t* size,
                     FileError* error);

// The temporary file WriteFileAtomically writes beside `path`: "<path>.tmp<process id>".
std::wstring TemporaryFileFor(const std::wstring& path);

// Writes the temporary file and renames it over `path` once it is complete, so that `path` is
// always either the old file or the new one, never half of one. kOpen: the temporary file could
// not be created; kWrite: writing or renaming failed (the temporary file is removed).
bool WriteFileAtomically(const std::wstring& path, std::string_view text, FileError* error);

}  // namespace wintools
