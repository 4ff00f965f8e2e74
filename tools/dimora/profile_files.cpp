#include "profile_files.h"

#include <windows.h>

#include "common/owners.h"
#include "profile.h"
#include "text.h"

namespace dimora {

bool ReadProfileFile(const std::wstring& path, std::string* text, uint64_t* size,
                     std::string* error) {
  const wintools::UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                      nullptr));
  if (!file) {
    *error = "cannot open it: " + SystemMessage(GetLastError());
    return false;
  }
  LARGE_INTEGER length{};
  GetFileSizeEx(file.get(), &length);
  *size = static_cast<uint64_t>(length.QuadPart);
  text->clear();
  bool ok = true;
  if (*size <= profile::kMaxProfileBytes) {
    text->resize(static_cast<size_t>(*size));
    DWORD got = 0;
    ok = text->empty() ||
         (ReadFile(file.get(), text->data(), static_cast<DWORD>(text->size()), &got, nullptr) &&
          got == text->size());
    if (!ok) *error = "cannot read it: " + SystemMessage(GetLastError());
  }
  return ok;
}

bool WriteFileAtomically(const std::wstring& path, const std::string& text, std::string* error) {
  const std::wstring temp = path + L".tmp" + std::to_wstring(GetCurrentProcessId());
  wintools::UniqueKernelHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    *error = "cannot create " + Narrow(temp) + ": " + SystemMessage(GetLastError());
    return false;
  }
  DWORD written = 0;
  bool ok =
      WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size() && FlushFileBuffers(file.get());
  DWORD code = ok ? 0 : GetLastError();
  file.reset();  // closed before the rename
  if (ok && !MoveFileExW(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    DeleteFileW(temp.c_str());
    *error = "cannot write it: " + SystemMessage(code);
  }
  return ok;
}

}  // namespace dimora
