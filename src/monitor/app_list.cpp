// App list operations. Names are compared over whole NUL-terminated strings; a stored name always
// has its terminator within kAppNameUnits, so no comparison reads past that many units of the
// caller's string either.
#include "monitor/app_list.h"

#include <cstring>

#include "text.h"

namespace dimora {
namespace {

// Only A-Z fold; every other unit, accented letters included, compares by value.
constexpr char16_t FoldAscii(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

bool EqualsIgnoringAsciiCase(const char16_t* stored, const char16_t* name) {
  for (std::size_t i = 0;; ++i) {
    if (FoldAscii(stored[i]) != FoldAscii(name[i])) return false;
    if (stored[i] == u'\0') return true;
  }
}

bool EqualsExactly(const char16_t* stored, const char16_t* name) {
  for (std::size_t i = 0;; ++i) {
    if (stored[i] != name[i]) return false;
    if (stored[i] == u'\0') return true;
  }
}

// Rows in use, kept within the table even if app_count were ever out of range.
int32_t RowsInUse(const AppList& list) {
  if (list.app_count < 0) return 0;
  return list.app_count > kAppListMaxCount ? kAppListMaxCount : list.app_count;
}

}  // namespace

void Clear(AppList& list) noexcept {
  std::memset(list.app_list, 0, sizeof(list.app_list));
  list.app_count = 0;
  list.pending_mode = 0;
}

bool AddOrUpdate(AppList& list, const char16_t* name, int32_t mode, int32_t keep_mode,
                 int32_t default_mode) noexcept {
  if (name == nullptr) return false;
  const std::size_t length = BoundedLength(name, kAppNameUnits);
  if (length >= kAppNameUnits) return false;

  list.pending_mode = mode == kUseDefaultMode ? default_mode : mode;

  const int32_t row = Find(list, name);
  if (row >= 0) {
    if (keep_mode == 0) list.app_list[row].display_mode = list.pending_mode;
    return true;
  }

  // On a full list this writes the spare row 255, which stays outside the rows in use.
  const int32_t count = RowsInUse(list);
  AppEntry& entry = list.app_list[count];
  std::memcpy(entry.file_name, name, length * sizeof(char16_t));
  entry.file_name[length] = u'\0';
  entry.display_mode = list.pending_mode;
  list.app_count = count + 1 < kAppListMaxCount ? count + 1 : kAppListMaxCount;
  return false;
}

bool Remove(AppList& list, const char16_t* name) noexcept {
  if (name == nullptr) return false;
  const int32_t count = RowsInUse(list);
  for (int32_t i = 0; i < count; ++i) {
    if (!EqualsExactly(list.app_list[i].file_name, name)) continue;
    const int32_t new_count = count - 1;
    // Later rows move down one; the old last row keeps its contents outside the rows in use.
    if (i < new_count) {
      std::memmove(&list.app_list[i], &list.app_list[i + 1],
                   static_cast<std::size_t>(new_count - i) * sizeof(AppEntry));
    }
    list.app_count = new_count;
    return true;
  }
  return false;
}

int32_t Find(const AppList& list, const char16_t* name) noexcept {
  if (name == nullptr) return -1;
  const int32_t count = RowsInUse(list);
  for (int32_t i = 0; i < count; ++i) {
    if (EqualsIgnoringAsciiCase(list.app_list[i].file_name, name)) return i;
  }
  return -1;
}

}  // namespace dimora
