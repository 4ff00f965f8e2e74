#include "files.h"

#include "owners.h"

namespace wintools {
namespace {

bool Fail(FileError* error, FileError::Step step, DWORD code) {
  *error = FileError{step, code};
  return false;
}

}  // namespace

bool ReadFileLimited(const std::wstring& path, size_t limit, std::string* text, uint64_t* size,
                     FileError* error) {
  text->clear();
  *size = 0;
  const UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Fail(error, FileError::Step::kOpen, GetLastError());
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file.get(), &length))
    return Fail(error, FileError::Step::kRead, GetLastError());
  *size = static_cast<uint64_t>(length.QuadPart);
  if (*size > limit) return true;
  text->resize(static_cast<size_t>(*size));
  DWORD got = 0;
  if (!text->empty() &&
      (!ReadFile(file.get(), text->data(), static_cast<DWORD>(text->size()), &got, nullptr) ||
       got != text->size())) {
    const DWORD code = GetLastError();
    text->clear();
    return Fail(error, FileError::Step::kRead, code);
  }
  *error = {};
  return true;
}

std::wstring TemporaryFileFor(const std::wstring& path) {
  return path + L".tmp" + std::to_wstring(GetCurrentProcessId());
}

bool WriteFileAtomically(const std::wstring& path, std::string_view text, FileError* error) {
  const std::wstring temp = TemporaryFileFor(path);
  UniqueKernelHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Fail(error, FileError::Step::kOpen, GetLastError());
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
    return Fail(error, FileError::Step::kWrite, code);
  }
  *error = {};
  return true;
}

}  // namespace wintools
