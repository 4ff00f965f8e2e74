// zonara-host's app-zone history: for each application (its executable's full path) the slot and
// zone its window was last dropped into, kept in a small JSON file. The format and its checks,
// free of Windows calls (tested natively); reading and writing the file is the host's.
//
//   {"format": "zonara-host-history", "version": 1,
//    "apps": [{"exe": "C:\\Tools\\editor.exe", "slot": 0, "zone": 2}, ...]}
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zonara_host {

struct AppZone {
  std::string exe;  // UTF-8 full path
  int slot = 0;     // 0..9
  int zone = 0;     // 1..4
};

inline constexpr std::size_t kHistoryLimit = 200;           // the oldest entries go first
inline constexpr std::size_t kHistoryFileLimit = 1u << 20;  // a larger file is refused

class AppHistory {
 public:
  // Replaces the history with the file's text. A broken text (not JSON, another format or
  // version, a bad entry) leaves the history empty and says why.
  bool Load(std::string_view text, std::string* error);
  std::string Serialize() const;

  // Paths compare as Windows compares them: letter case ignored (ASCII letters).
  void Remember(std::string_view exe, int slot, int zone);
  const AppZone* Find(std::string_view exe) const;
  const std::vector<AppZone>& entries() const { return entries_; }

 private:
  std::vector<AppZone> entries_;  // oldest first
};

}  // namespace zonara_host
