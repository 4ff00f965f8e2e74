// zonara-host's command line: what it takes, read into Options with an error text that names the
// bad part. Free of Windows calls, so that it is tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zonara_host {

inline constexpr int kSlotCount = 10;         // slots 0..9
inline constexpr int kCustomRows = 4;         // vemo_set_CustomizeTemplate rows 0..3
inline constexpr int kFreeRectTemplate = 14;  // template of the four free rectangles

struct SlotValue {
  int slot;
  int value;
};

struct CustomRow {
  int row;
  int x, y, width, height;
};

struct Options {
  std::vector<SlotValue> templates, shifts_1, shifts_2;
  std::vector<CustomRow> customs;
  std::wstring log_path;
  std::wstring history_path;  // empty: the default
  bool no_history = false;
  std::uint32_t exit_after_ms = 0;  // 0: run until closed
  bool help = false;
};

// Returns an error text, empty when the command line is fine. argv[0] is the program.
std::wstring ParseOptions(int argc, const wchar_t* const* argv, Options* options);

// The text --help prints.
const wchar_t* UsageText();

}  // namespace zonara_host
