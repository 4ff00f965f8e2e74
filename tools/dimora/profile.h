// dimora's profiles: the JSON document that `dimora save` writes and `dimora load` reads, the text
// profiles of the Linux tool's dumpvcp, the check of the values against the monitor's ranges and
// the restore itself, over an abstract monitor. No Windows call here: unit-tested and fuzzed
// natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace dimora::profile {

inline constexpr std::string_view kFormatName = "dimora-profile";
inline constexpr int kFormatVersion = 1;
// A profile is a few kilobytes; anything far larger is not one, and is refused before parsing.
inline constexpr size_t kMaxProfileBytes = 1 << 20;
// A profile nests three levels deep (document, settings, one setting).
inline constexpr size_t kMaxDepth = 8;
// JSON values in a profile at most: 23 settings of five values each, with room to spare. Bounds
// the memory a file full of tiny values takes while it is checked.
inline constexpr size_t kMaxValues = 4096;
// Problems reported for one file at most; the rest are counted.
inline constexpr size_t kMaxProblems = 20;

struct Location {
  size_t line = 0;    // from 1; 0 for the file as a whole
  size_t column = 0;  // from 1, in characters
};

struct Problem {
  Location at;
  std::string message;  // says what was expected
};

enum class Source : uint8_t { Json, DumpVcp };

struct Entry {
  const cli::Setting* setting = nullptr;
  uint32_t value = 0;
  std::optional<uint32_t> maximum;  // as saved; the check uses the monitor's maximum now
  Location at;                      // where the value stands in the file
};

struct Profile {
  Source source = Source::Json;
  int version = kFormatVersion;
  std::string saved;    // when it was saved, UTC, ISO 8601
  std::string display;  // device name of the display it was saved from
  // The monitor as read when saving; absent in a profile written by hand and in a dumpvcp file,
  // whose identity (EDID strings) dimora cannot read: such a profile loads only with --force.
  bool has_monitor = false;
  std::string description;
  std::optional<std::string> serial;  // nullopt: the monitor gave no serial number
  std::vector<Entry> settings;
  std::vector<std::string> skipped;  // dumpvcp codes that are not restored, each with the reason
};

struct Parsed {
  std::optional<Profile> profile;  // set when there is no problem
  std::vector<Problem> problems;
};

// Reads a JSON profile, or a dumpvcp text profile, and checks everything that does not need the
// monitor. A UTF-8 byte order mark at the start is skipped.
Parsed Parse(std::string_view text);

// The JSON document of a profile, two-space indented, ending in a newline.
std::string Write(const Profile& profile);

// Line and column of a byte offset into text.
Location LocationOf(std::string_view text, size_t offset);

// ---- restoring ----

enum class ReadState : uint8_t { Ok, Failed, NotOffered };
struct Reading {
  ReadState state = ReadState::Failed;
  uint32_t minimum = 0;  // 0 but for the high-level calls
  uint32_t current = 0;
  uint32_t maximum = 0;
};

// What a restore needs of the bound monitor.
class Monitor {
 public:
  virtual ~Monitor() = default;
  virtual Reading Read(const cli::Setting& setting) = 0;
  virtual bool Write(const cli::Setting& setting, uint32_t value) = 0;
};

enum class Outcome : uint8_t { Changed, Unchanged, Failed, WouldChange };
std::string_view OutcomeName(Outcome outcome);  // "changed", "unchanged", "failed", "would change"

struct Step {
  const Entry* entry = nullptr;  // into the profile given to Restore, which must outlive the report
  Outcome outcome = Outcome::Failed;
  bool read = false;    // `before` is known
  uint32_t before = 0;  // the monitor's value before the write (or now, for a dry run)
  uint32_t after = 0;   // read back after a write
  std::string why;      // for a failure, or a note
};

struct RestoreReport {
  // Values outside the monitor's range now: when there is one, nothing was written.
  std::vector<Problem> problems;
  std::vector<Step> steps;  // in restore order
  int changed = 0, unchanged = 0, failed = 0, would_change = 0;
};

// The presets: writing one may reset other values, so they go first and what follows them is read
// again after they were written.
bool IsPreset(const cli::Setting& setting);
// Rank of a setting in the restore order: display-mode, color-temp, then the table's order.
size_t RestoreRank(const cli::Setting& setting);

// Reads every setting of the profile once, checks the values against the ranges the monitor
// reports, and unless that finds a problem or this is a dry run, writes each setting whose value
// differs and reads it back. Settings after a preset that was written are read again first.
RestoreReport Restore(const Profile& profile, Monitor& monitor, bool dry_run);

}  // namespace dimora::profile
