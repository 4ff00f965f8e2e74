// Profile files on disk, through the tools' file helpers, with dimora's wording of a failure.
#include "profile_files.h"

#include <windows.h>

#include "common/files.h"
#include "formatting.h"
#include "profile.h"

namespace dimora {

bool ReadProfileFile(const std::wstring& path, std::string* text, uint64_t* size,
                     std::string* error) {
  wintools::FileError failure;
  if (wintools::ReadFileLimited(path, profile::kMaxProfileBytes, text, size, &failure)) return true;
  *error =
      (failure.step == wintools::FileError::Step::kOpen ? "cannot open it: " : "cannot read it: ") +
      SystemMessage(failure.code);
  return false;
}

bool WriteFileAtomically(const std::wstring& path, const std::string& text, std::string* error) {
  wintools::FileError failure;
  if (wintools::WriteFileAtomically(path, text, &failure)) return true;
  *error = failure.step == wintools::FileError::Step::kOpen
               ? "cannot create " + Narrow(wintools::TemporaryFileFor(path)) + ": " +
                     SystemMessage(failure.code)
               : "cannot write it: " + SystemMessage(failure.code);
  return false;
}

}  // namespace dimora
