// dimora's command line: the setting table as plain data, the parser that turns arguments into one
// Invocation, number parsing and the help texts. No Windows call here, so it is unit-tested
// natively.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dimora::cli {

// Exit statuses, also listed in the help text.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the monitor did not answer: no DDC/CI, a failed exchange
inline constexpr int kExitUsage = 2;   // unknown command, setting or option; bad value
inline constexpr int kExitNoDisplay = 3;     // no display of that name
inline constexpr int kExitPartial = 4;       // load: some settings were restored, others failed
inline constexpr int kExitOtherMonitor = 5;  // load: the profile was saved from another monitor

inline constexpr uint32_t kDefaultSerialDelayMs = 50;
// An upper bound for --delay: six chunks with two pauses each, so a typo cannot hang the tool.
inline constexpr uint32_t kMaxSerialDelayMs = 10000;
inline constexpr int kSerialLastChunk = 5;  // a run reads chunks 0..5; chunk 5 ends the run

enum class GetKind : uint8_t { None, CurrentMax, MinCurrentMax };
enum class SetKind : uint8_t { None, Value, NoValue };

struct Setting {
  std::string_view name;
  std::string_view code;  // "0x10", or "0xE7:01" for selector 0xE7, page item 01
  GetKind get;
  SetKind set;
  bool gated;  // getter answers 0 without traffic while the monitor does not offer the item
  std::string_view where;
  std::string_view summary;
};

// All settings, in table order (settings.cpp).
std::span<const Setting> Settings();
// The setting of that exact name, or null.
const Setting* FindSetting(std::string_view name);
// Position of a setting returned by Settings() or FindSetting().
size_t SettingIndex(const Setting& setting);
// A setting a profile holds: read and written with one value (factory-reset, power-mode and the
// read-only settings are not).
bool Restorable(const Setting& setting);
// A write that changes what the user sees beyond recovery from the desk: a factory reset, a power
// mode other than on (some monitors wake from a DDC/CI power-off only after a hard power cycle).
bool Dangerous(const Setting& setting, uint32_t value);
bool DangerousVcp(uint8_t code, uint32_t value);
inline constexpr uint32_t kPowerModeOn = 1;
inline constexpr uint8_t kFactoryResetCode = 0x04;
inline constexpr uint8_t kPowerModeCode = 0xD6;

enum class Command : uint8_t { Help, List, Get, Set, Vcp, Caps, Serial, Save, Load };

struct Invocation {
  Command command = Command::Help;
  std::string help_topic;        // Help: empty for the overview, else a command name
  std::string display;           // --display; empty: the primary display
  bool select_physical = false;  // --physical given
  uint32_t physical_index = 0;
  const Setting* setting = nullptr;  // Get, Set
  uint8_t vcp_code = 0;              // Vcp
  bool has_value = false;            // Set with a value, Vcp write
  uint32_t value = 0;
  bool relative = false;                      // Set "+N" / "-N": value is the size of the change
  bool decrease = false;                      // with relative: "-N"
  uint32_t delay_ms = kDefaultSerialDelayMs;  // Serial
  std::string path;                           // Save, Load: the file, or with --all the folder
  bool json = false;                          // --json
  bool all = false;                           // --all: every display with a DDC/CI monitor
  bool yes = false;                           // --yes: confirms a dangerous write
  bool dry_run = false;                       // load --dry-run
  bool force = false;                         // load --force
  bool to_stdout = false;                     // save --stdout
};

struct ParseResult {
  bool ok = false;
  Invocation invocation;
  std::string error;  // one sentence, without the program name
};

// Parses the arguments after the program name. Options may stand before or after the command,
// as "--name VALUE" or "--name=VALUE".
ParseResult Parse(const std::vector<std::string>& args);

enum class NumberError : uint8_t { None, NotANumber, OutOfRange };
struct Number {
  uint32_t value = 0;
  NumberError error = NumberError::None;
};
// Decimal ("40") or hexadecimal ("0x28"), 0 to `maximum`. No sign, no spaces. A negative number
// or one above `maximum` is OutOfRange; anything else that is not such a number is NotANumber.
Number ParseNumber(std::string_view text, uint32_t maximum = UINT32_MAX);

// The help text of one command ("get", "vcp", ...) or, for an empty topic, the overview. Empty
// for an unknown topic.
std::string HelpText(std::string_view topic);
bool IsCommandName(std::string_view name);

}  // namespace dimora::cli
