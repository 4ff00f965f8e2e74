// zonara-host's slots kept by display id: each monitor keeps the slot it was first given (and so
// the template the command line gives that slot) when its display is renumbered, replugged or
// wakes up. Kept in a small JSON file beside the app-zone history. The format and the assignment,
// free of Windows calls (tested natively); reading and writing the file is the host's.
//
//   {"format": "zonara-host-displays", "version": 1,
//    "displays": [{"id": "\\\\?\\DISPLAY#GSM5B08#...", "slot": 0}, ...]}
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zonara_host {

struct KnownDisplay {
  std::string id;  // UTF-8 display id (Zonara_GetDisplayId)
  int slot = 0;    // 0..9
};

inline constexpr std::size_t kDisplaySlotsFileLimit = 1u << 16;  // a larger file is refused

class DisplaySlots {
 public:
  // Replaces what is known with the file's text. A broken text leaves nothing known and says why.
  bool Load(std::string_view text, std::string* error);
  std::string Serialize() const;

  // The slot of each display attached now, given their ids in enumeration order ("" for a display
  // the platform does not name yet). A known id keeps its slot. A new id takes the lowest slot
  // that no known id holds, or else the lowest that no attached display holds (the monitor that
  // held it is forgotten); a display without an id takes a free slot for now and is not kept.
  // -1 when all ten slots are taken. Returns whether what is known changed (to be saved).
  bool Assign(const std::vector<std::string>& ids, std::vector<int>* slots);

  const std::vector<KnownDisplay>& known() const { return known_; }

 private:
  std::vector<KnownDisplay> known_;
};

}  // namespace zonara_host
