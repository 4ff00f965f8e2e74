// The per-application display mode list: executable file names with the display mode each one
// wants. Pure code over a plain table; the exports and the foreground watcher call into it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dimora {

// A row's name: at most 259 UTF-16 units and the terminator.
constexpr std::size_t kAppNameUnits = 260;
constexpr std::size_t kAppListRows = 256;
// Rows in use never exceed this; an append on a full list lands in the spare last row.
constexpr int32_t kAppListMaxCount = 255;
// The mode a caller passes to mean "the watcher's default mode at this moment".
constexpr int32_t kUseDefaultMode = 99;

struct AppEntry {
  char16_t file_name[kAppNameUnits];
  int32_t display_mode;
};

struct AppList {
  AppEntry app_list[kAppListRows];
  int32_t app_count;     // rows 0 .. app_count - 1 are in use
  int32_t pending_mode;  // the mode the insertion or update in progress stores
};

// Empties the list: no rows in use, every row zeroed, pending_mode 0.
void Clear(AppList& list) noexcept;

// Stores `mode` (99 stands for `default_mode` as it is now) for `name` and returns whether the
// name was already listed. A row in use whose name equals `name` with A-Z folded keeps its first
// letter case and takes the mode unless `keep_mode` is non-zero. Otherwise the name is appended,
// into the spare row 255 when 255 rows are in use. A null name or one of kAppNameUnits units or
// more leaves the list unchanged and returns false.
bool AddOrUpdate(AppList& list, const char16_t* name, int32_t mode, int32_t keep_mode,
                 int32_t default_mode) noexcept;

// Removes the first row in use whose name equals `name` exactly, letter case included, moving the
// later rows down by one. Returns false when no row matched (or `name` is null).
bool Remove(AppList& list, const char16_t* name) noexcept;

// Index of the first row in use whose name equals `name` with A-Z folded to a-z, or -1.
int32_t Find(const AppList& list, const char16_t* name) noexcept;

}  // namespace dimora
