// The libraries' text unit: UTF-16 everywhere. At the Windows boundary it is wchar_t (two bytes
// there); portable code and the native test build use char16_t.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(_WIN32)
using ExportChar = wchar_t;
static_assert(sizeof(wchar_t) == 2, "UTF-16 wchar_t expected on Windows");
#else
using ExportChar = char16_t;
#endif

inline const char16_t* AsText(const ExportChar* text) {
  return reinterpret_cast<const char16_t*>(text);
}
inline const ExportChar* AsExport(const char16_t* text) {
  return reinterpret_cast<const ExportChar*>(text);
}

// Length of a NUL-terminated string, looking at no more than `limit` units; returns `limit`
// when no terminator lies within them.
inline std::size_t BoundedLength(const char16_t* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != u'\0') ++n;
  return n;
}
