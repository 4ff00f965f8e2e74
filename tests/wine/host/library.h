// Loading a DLL under test and finding its exports, so that a missing DLL or export is a clear
// failure line instead of a crash.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "common/paths.h"

namespace wine_host {

class Library {
 public:
  Library() = default;
  ~Library() { Unload(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // LoadLibraryW(path); records "FAIL load <file>" with the error when it cannot be loaded.
  bool Load(const std::wstring& path);
  // The DLL of that name from the system directory only, by its full path there, as
  // Dimora_API.dll loads dxva2.dll; records a FAIL line when it cannot be loaded.
  bool LoadFromSystem(const wchar_t* name);
  // Unloads and loads the same file again, so its state is that of a fresh load. Fails (with a
  // FAIL line) when the image stayed mapped after FreeLibrary.
  bool Reload();
  void Unload();

  bool loaded() const { return module_ != nullptr; }
  HMODULE module() const { return module_; }
  const std::string& label() const { return label_; }  // file name, for check names

  // The export as a function pointer of type Fn, or null when the DLL lacks it.
  template <class Fn>
  Fn Find(const char* name) const {
    FARPROC proc = module_ != nullptr ? GetProcAddress(module_, name) : nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)(void)>(proc));
  }
  // As Find, but records "FAIL <file> exports <name>" when it is missing.
  template <class Fn>
  bool Resolve(Fn& out, const char* name) const {
    out = Find<Fn>(name);
    if (out == nullptr) {
      Check(false, label_ + " exports " + name, "GetProcAddress found nothing");
    }
    return out != nullptr;
  }

  // The names in the export directory of the loaded image.
  std::vector<std::string> ExportNames() const;
  // The module that the loader bound this DLL's imports from `dll_name` (e.g. "dxva2.dll") to;
  // null when the DLL imports nothing from it.
  HMODULE ImportProvider(const char* dll_name) const;

 private:
  std::wstring path_;
  std::string label_;
  HMODULE module_ = nullptr;
};

using wintools::DirectoryOf;
using wintools::FileExists;
using wintools::JoinPath;
using wintools::ModulePath;
// Threads of this process in a toolhelp snapshot (exact under Wine); -1 when none can be taken.
int ThreadsOfThisProcess();
// Folder paths compared as the file system does (letter case ignored).
bool SameFolder(const std::wstring& a, const std::wstring& b);
// The file lies in the system directory: system32, or for a 32-bit program in a 64-bit prefix
// also syswow64 (the folder that system32 stands for there).
bool InSystemDirectory(const std::wstring& path);

}  // namespace wine_host
