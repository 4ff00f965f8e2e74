// Reads the manufacturer page items out of a monitor's capabilities string: the values listed
// after "E0(" behind the "vcp" group tag. Pure code over a byte span; no monitor is asked here.
#pragma once

#include <cstddef>
#include <string_view>

namespace dimora {

// How far the parse got; the export turns this into its result byte.
enum class CapsOutcome {
  kNoVcp,     // no "vcp" in the string: nothing to parse
  kNoE0List,  // "vcp" present but no "E0(" after it
  kParsed,    // a page item list was found and split (it may be empty)
};

// One flag per page item the library knows; true when the item is listed.
struct PageItems {
  bool key_lock = false;         // item 00
  bool power_key = false;        // item 01
  bool power_indicator = false;  // item 02
  bool od = false;               // item 04
  bool refresh_rate = false;     // item 05

  bool operator==(const PageItems&) const = default;
};

struct CapsParse {
  CapsOutcome outcome = CapsOutcome::kNoVcp;
  PageItems items;  // all false unless outcome is kParsed
  // kParsed only: false when no ")" followed "E0(" and the list ran to the end of the string.
  bool list_closed = false;
  // kParsed only: the page item list as found, between "E0(" and its end; it points into the
  // parsed span, so it lives as long as that buffer. Empty otherwise.
  std::string_view list;
};

// Parses `length` bytes at `data`. The string ends at the first NUL inside the span or at the
// span's end, whichever comes first; nothing outside the span is read. `data` may be null only
// when `length` is 0. A list that is not closed by ")" runs to the end of the string.
CapsParse ParseCapabilities(const char* data, std::size_t length) noexcept;

}  // namespace dimora
