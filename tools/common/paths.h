// File paths as the tools and the Wine checks take them: a Unix path given on the command line is
// reached through Wine's drive Z:.
#pragma once

#include <windows.h>

#include <string>

namespace wintools {

// "/x/y" -> "Z:\x\y"; a Windows path keeps its drive, its '/' become '\'.
std::wstring WindowsPath(std::wstring path);
// `name` in `dir`, with one separator between them; `name` alone for an empty `dir`.
std::wstring JoinPath(const std::wstring& dir, const std::wstring& name);
// The file of a loaded module (null: the program's own).
std::wstring ModulePath(HMODULE module);
// The folder of a path, without the separator; empty for a bare file name.
std::wstring DirectoryOf(const std::wstring& path);
bool FileExists(const std::wstring& path);

}  // namespace wintools
