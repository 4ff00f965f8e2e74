// DLL loading and PE image inspection for the Wine host.
#include "library.h"

// After windows.h (through library.h), which it needs.
#include <tlhelp32.h>

#include <cstring>
#include <iterator>

#include "common/owners.h"

namespace wine_host {
namespace {

const IMAGE_DATA_DIRECTORY* Directory(HMODULE module, int index) {
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
  if (static_cast<DWORD>(index) >= nt->OptionalHeader.NumberOfRvaAndSizes) return nullptr;
  const IMAGE_DATA_DIRECTORY* dir = &nt->OptionalHeader.DataDirectory[index];
  return dir->VirtualAddress != 0 ? dir : nullptr;
}

}  // namespace

bool Library::Load(const std::wstring& path) {
  Unload();
  path_ = path;
  std::wstring file = path.substr(path.find_last_of(L"\\/") + 1);
  label_ = Narrow(file);
  module_ = LoadLibraryW(path.c_str());
  if (module_ == nullptr) {
    DWORD error = GetLastError();
    Check(false, "load " + label_,
          Format("LoadLibraryW(%s) failed with error %lu%s", Narrow(path).c_str(), error,
                 FileExists(path) ? "" : " (no such file: is the build complete?)"));
  }
  return module_ != nullptr;
}

bool Library::LoadFromSystem(const wchar_t* name) {
  Unload();
  path_ = name;
  label_ = Narrow(name);
  // By full path: by name the loader would hand back a module of that name loaded from elsewhere.
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring full = std::wstring(system, length < MAX_PATH ? length : 0) + L"\\" + name;
  module_ = LoadLibraryExW(full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module_ == nullptr) {
    Check(false, "load " + label_ + " from the system directory",
          Format("LoadLibraryExW(%s, LOAD_LIBRARY_SEARCH_SYSTEM32) failed with error %lu",
                 Narrow(full).c_str(), GetLastError()));
  }
  return module_ != nullptr;
}

bool Library::Reload() {
  std::wstring path = path_;
  Unload();
  if (GetModuleHandleW(path.c_str()) != nullptr) {
    Check(false, "unload " + label_, "the image stayed loaded after FreeLibrary, state would leak");
    return false;
  }
  return Load(path);
}

void Library::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
}

std::vector<std::string> Library::ExportNames() const {
  std::vector<std::string> names;
  if (module_ == nullptr) return names;
  const IMAGE_DATA_DIRECTORY* dir = Directory(module_, IMAGE_DIRECTORY_ENTRY_EXPORT);
  if (dir == nullptr) return names;
  auto* base = reinterpret_cast<const BYTE*>(module_);
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir->VirtualAddress);
  auto* name_rvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(base + name_rvas[i]));
  }
  return names;
}

HMODULE Library::ImportProvider(const char* dll_name) const {
  if (module_ == nullptr) return nullptr;
  const IMAGE_DATA_DIRECTORY* dir = Directory(module_, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (dir == nullptr) return nullptr;
  auto* base = reinterpret_cast<const BYTE*>(module_);
  for (auto* desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir->VirtualAddress);
       desc->Name != 0; ++desc) {
    if (_stricmp(reinterpret_cast<const char*>(base + desc->Name), dll_name) != 0) continue;
    // The import address table holds the bound addresses; any of them names the provider.
    auto* iat = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    if (iat->u1.Function == 0) return nullptr;
    HMODULE provider = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(iat->u1.Function), &provider);
    return provider;
  }
  return nullptr;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool InSystemDirectory(const std::wstring& path) {
  const std::wstring folder = DirectoryOf(path);
  wchar_t buffer[MAX_PATH] = {};
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH && SameFolder(folder, std::wstring(buffer, length)))
    return true;
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return false;
  length = GetSystemWow64DirectoryW(buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH && SameFolder(folder, std::wstring(buffer, length));
}

int ThreadsOfThisProcess() {
  const wintools::UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  int n = 0;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more;
       more = Thread32Next(snapshot.get(), &entry))
    n += entry.th32OwnerProcessID == GetCurrentProcessId();
  return n;
}

}  // namespace wine_host
