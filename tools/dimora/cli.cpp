// dimora's command line: setting table, argument parser and help texts (no Windows calls).
#include "cli.h"

#include <array>
#include <cctype>

#include "settings_table.h"

namespace dimora::cli {
namespace {

#define DIMORA_CLI_ROW(name, code, get_kind, getter, set_kind, setter, gated, where, summary) \
  Setting{name, code, GetKind::get_kind, SetKind::set_kind, gated, where, summary},
constexpr Setting kSettings[] = {DIMORA_SETTINGS(DIMORA_CLI_ROW)};
#undef DIMORA_CLI_ROW

struct CommandHelp {
  std::string_view name;
  std::string_view synopsis;  // after "dimora "
  std::string_view summary;   // one line for the overview
  std::string_view details;   // the rest of "dimora help NAME"
};

constexpr CommandHelp kCommands[] = {
    {"list", "list [--json]", "displays, DDC/CI binding, maker's monitor, clone topology",
     "Lists every display with its device name, monitor and work-area rectangles and the monitor\n"
     "devices behind it, and whether a physical monitor can be bound over DDC/CI (it binds the\n"
     "first physical monitor and releases it again). Then tells whether a monitor of the maker is\n"
     "attached and whether the displays are in clone topology.\n"},
    {"get", "get SETTING [--all] [--json]", "read a setting",
     "Prints 'SETTING current=N max=M'; the picture settings (brightness, contrast, red, green,\n"
     "blue) add 'min=N'. Values are the monitor's own numbers. --all reads it on every display\n"
     "that has a DDC/CI monitor.\n"},
    {"set", "set SETTING [VALUE|+N|-N] [--yes] [--all]", "write a setting",
     "Writes VALUE (0 to 4294967295, decimal or 0x hex) to SETTING and prints 'SETTING set to\n"
     "VALUE'. '+N' and '-N' change the value relatively: dimora reads it first, clamps the result\n"
     "to the setting's range (minimum to maximum as the monitor reports them) and prints\n"
     "'SETTING OLD -> NEW'. factory-reset takes no value. factory-reset and a power-mode other\n"
     "than 1 (on) need --yes: some monitors wake from a DDC/CI power-off only after a hard power\n"
     "cycle. The monitor decides what a value means and may refuse it; a refusal is a failed\n"
     "exchange (exit status 1). --all writes it on every display that has a DDC/CI monitor.\n"},
    {"vcp", "vcp CODE [VALUE] [--yes]", "read or write any VCP code",
     "CODE is 0 to 255, decimal or 0x hex. Without VALUE prints 'vcp 0xCC current=N max=M';\n"
     "with VALUE writes it as given: vcp is the raw path, which does not read the maximum first\n"
     "nor check VALUE against it ('set' does). Manufacturer codes 0xE0 to 0xFF are reached as they "
     "are: writing a\n"
     "page selector (0xE0, 0xE7) changes what the next access to its data code (0xE1, 0xE8) "
     "means.\n"
     "Writing 0x04 (factory reset) or a value other than 1 to 0xD6 (power mode) needs --yes.\n"},
    {"caps", "caps [--json]", "which manufacturer page items the monitor offers",
     "Asks the monitor for its capabilities string and reports, for key-lock, power-key,\n"
     "power-indicator, od and refresh-rate, whether the monitor lists the item (page 0xE0).\n"
     "The library keeps the first three answers to itself: it only lets their getters talk to the\n"
     "monitor when the item is offered. So dimora reads each of them once: a getter of an item\n"
     "that is not offered answers 0 at once, without DDC/CI traffic and without the 50 ms page\n"
     "delay; an answer of 0 that took the page delay means the item is offered but the read\n"
     "failed. od and refresh-rate come straight from the library.\n"},
    {"serial", "serial [--delay MS] [--json]", "read the serial-number chunks 0 to 5",
     "Reads one serial-number run: chunks 0 to 5, one 'chunk N current=C max=M' line each.\n"
     "MS (default 50, at most 10000) is the pause after each write to the monitor. The run always\n"
     "goes on to chunk 5, which ends it, also after a failed read.\n"},
    {"save", "save FILE | save --stdout | save --all DIR",
     "save the monitor's settings to a profile",
     "Reads every setting the monitor offers that a profile can restore (the 'get, set' settings\n"
     "of 'dimora help get'; key-lock, power-key, power-indicator, od and refresh-rate only when\n"
     "'dimora caps' shows them offered) and writes them as a JSON profile: the format version,\n"
     "when it was saved, the display's device name, the monitor's description and serial number\n"
     "as read, and per setting its name, code, value and maximum. factory-reset, power-mode and\n"
     "the read-only settings are never saved. The file is written beside its final name and\n"
     "renamed over it when complete, so an existing profile is replaced only by a whole one.\n"
     "--stdout prints the profile instead. --all saves one profile per display with a DDC/CI\n"
     "monitor into the folder DIR, named after the display (DISPLAY1.json, DISPLAY2.json, ...).\n"
     "The format is described in tools/README.md (in the package and the source tree).\n"},
    {"load", "load FILE [--dry-run] [--force] | load --all DIR", "restore a saved profile",
     "Reads and checks the whole profile first: its format version, known setting names, codes\n"
     "that match the names, integer values, no setting twice. Then reads every setting of the\n"
     "profile from the monitor and checks each value against the monitor's range now. Anything\n"
     "wrong is reported as FILE:LINE:COLUMN with what was expected, exit status 2, and nothing is\n"
     "written. A profile saved from another monitor (description or serial number differ) is\n"
     "refused with exit status 5 unless --force is given.\n"
     "Then it writes only the settings whose value differs, in this order: display-mode first,\n"
     "then color-temp (the presets, which may reset other values), then the rest in the order of\n"
     "'dimora help get'. After a preset was written the settings after it are read again before\n"
     "they are compared. Each written setting is read back. Every setting is reported as\n"
     "'changed', 'unchanged' or 'failed'; a failure does not stop the others. Exit status 4 when\n"
     "some failed. --dry-run reads and checks, prints the plan ('would change') and writes "
     "nothing.\n"
     "The text profiles of the common Linux DDC/CI tool (its dumpvcp: MFG_ID, MODEL, SN header\n"
     "lines, then 'VCP <hex code> <decimal value>' lines) load too: the codes of 'dimora help "
     "get'\n"
     "that are a plain VCP code are restored, the others are reported and skipped; such a file\n"
     "names no monitor dimora can compare, so it needs --force.\n"
     "--all loads DIR/DISPLAYn.json into each display with a DDC/CI monitor.\n"},
    {"help", "help [COMMAND]", "this overview, or the help of one command",
     "'dimora COMMAND --help' shows the same.\n"},
};

const CommandHelp* FindCommand(std::string_view name) {
  for (const CommandHelp& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::string Quote(std::string_view text) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "'" + std::string.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

std::string_view Access(const Setting& s) {
  if (s.get != GetKind::None && s.set != SetKind::None) return "get, set";
  if (s.get != GetKind::None) return "get only";
  return s.set == SetKind::NoValue ? "set, no value" : "set only";
}

std::string SettingTable() {
  std::string text = "settings:\n";
  for (const Setting& s : kSettings) {
    std::string line = "  " + std::string(s.name);
    line.resize(27, ' ');
    line += Access(s);
    line.resize(42, ' ');
    line += std::string(s.where) + ": " + std::string(s.summary) + "\n";
    text += line;
  }
  text +=
      "Getters marked by 'dimora caps' as not offered answer 0 (key-lock, power-key,\n"
      "power-indicator).\n";
  return text;
}

std::string DescribeNumberError(std::string_view text, NumberError error, uint32_t maximum) {
  if (error == NumberError::OutOfRange) {
    return Quote(text) + " is out of range (0 to " + std::to_string(maximum) + ")";
  }
  return Quote(text) + " is not a number (decimal, or hexadecimal with 0x)";
}

ParseResult Fail(std::string error) {
  ParseResult result;
  result.error = std::move(error);
  return result;
}

// Positional arguments of the command after its name.
struct Positional {
  const std::vector<std::string>& items;
  size_t count() const { return items.size() - 1; }
  const std::string& operator[](size_t i) const { return items[i + 1]; }
};

// Options without a value, and the commands (space-separated, with spaces around) they go with.
struct Flag {
  std::string_view name;
  bool Invocation::*field;
  std::string_view commands;
};
constexpr Flag kFlags[] = {
    {"--json", &Invocation::json, " list get caps serial save load "},
    {"--all", &Invocation::all, " get set save load "},
    {"--yes", &Invocation::yes, " set vcp "},
    {"--dry-run", &Invocation::dry_run, " load "},
    {"--force", &Invocation::force, " load "},
    {"--stdout", &Invocation::to_stdout, " save "},
};

// " get set save " -> "'get', 'set' and 'save'"
std::string CommandList(std::string_view spaced) {
  std::vector<std::string> names;
  size_t start = 0;
  while ((start = spaced.find_first_not_of(' ', start)) != std::string_view::npos) {
    const size_t end = spaced.find(' ', start);
    names.push_back(Quote(spaced.substr(start, end - start)));
    start = end;
  }
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

const Flag* FindFlag(std::string_view name) {
  for (const Flag& f : kFlags) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::string NeedsYes(const Setting& s) {
  return s.set == SetKind::NoValue
             ? "set " + std::string(s.name) +
                   " restores the factory defaults of every setting; add --yes to confirm"
             : "set " + std::string(s.name) +
                   " with a value other than 1 switches the monitor off or to standby (some do "
                   "not wake over DDC/CI); add --yes to confirm";
}

ParseResult ParseSetting(Invocation inv, const Positional& args) {
  const bool is_get = inv.command == Command::Get;
  const std::string verb = is_get ? "get" : "set";
  if (args.count() == 0) {
    return Fail(verb + " needs a setting name (see 'dimora help " + verb + "')");
  }
  const Setting* s = FindSetting(args[0]);
  if (s == nullptr) {
    return Fail("unknown setting " + Quote(args[0]) + " (see 'dimora help " + verb + "')");
  }
  inv.setting = s;
  if (is_get) {
    if (s->get == GetKind::None) return Fail(Quote(s->name) + " cannot be read; it is set only");
    if (args.count() > 1) {
      return Fail("get takes one setting name; unexpected " + Quote(args[1]) +
                  " (to write, use 'dimora set')");
    }
    return ParseResult{true, inv, {}};
  }
  if (s->set == SetKind::None) {
    return Fail(Quote(s->name) + " is read only; it cannot be set");
  }
  if (s->set == SetKind::NoValue) {
    if (args.count() > 1) return Fail(Quote(s->name) + " takes no value");
    if (!inv.yes) return Fail(NeedsYes(*s));
    return ParseResult{true, inv, {}};
  }
  if (args.count() < 2) return Fail("set " + std::string(s->name) + " needs a value");
  if (args.count() > 2)
    return Fail("set takes a setting and one value; unexpected " + Quote(args[2]));
  std::string_view text = args[1];
  if (text.size() > 1 && (text[0] == '+' || text[0] == '-')) {
    if (s->get == GetKind::None) {
      return Fail(Quote(s->name) + " cannot be read, so it takes no relative change");
    }
    inv.relative = true;
    inv.decrease = text[0] == '-';
    text.remove_prefix(1);
  }
  Number n = ParseNumber(text);
  if (n.error != NumberError::None) {
    return Fail("bad value for " + std::string(s->name) + ": " +
                DescribeNumberError(args[1], n.error, UINT32_MAX));
  }
  inv.has_value = true;
  inv.value = n.value;
  if (!inv.relative && Dangerous(*s, inv.value) && !inv.yes) return Fail(NeedsYes(*s));
  return ParseResult{true, inv, {}};
}

ParseResult ParseVcp(Invocation inv, const Positional& args) {
  if (args.count() == 0) return Fail("vcp needs a VCP code (0 to 255, e.g. 0x10)");
  if (args.count() > 2)
    return Fail("vcp takes a code and at most one value; unexpected " + Quote(args[2]));
  Number code = ParseNumber(args[0], 0xFF);
  if (code.error != NumberError::None) {
    return Fail("bad VCP code: " + DescribeNumberError(args[0], code.error, 0xFF));
  }
  inv.vcp_code = static_cast<uint8_t>(code.value);
  if (args.count() == 2) {
    Number value = ParseNumber(args[1]);
    if (value.error != NumberError::None) {
      return Fail("bad value for VCP code " + args[0] + ": " +
                  DescribeNumberError(args[1], value.error, UINT32_MAX));
    }
    inv.has_value = true;
    inv.value = value.value;
    if (DangerousVcp(inv.vcp_code, inv.value) && !inv.yes) {
      return Fail("writing VCP " + args[0] + " " + args[1] +
                  (inv.vcp_code == kFactoryResetCode ? " restores the factory defaults"
                                                     : " switches the monitor off or to standby") +
                  "; add --yes to confirm");
    }
  }
  return ParseResult{true, inv, {}};
}

ParseResult ParseFileCommand(Invocation inv, const Positional& args) {
  const bool save = inv.command == Command::Save;
  const std::string verb = save ? "save" : "load";
  if (save && inv.to_stdout) {
    if (inv.all) return Fail("save --stdout prints one profile; it does not go with --all");
    if (args.count() > 0) {
      return Fail("save --stdout takes no file; unexpected " + Quote(args[0]));
    }
    return ParseResult{true, inv, {}};
  }
  if (args.count() == 0) {
    return Fail(verb + (inv.all ? " --all needs a folder" : " needs a profile file") +
                " (see 'dimora help " + verb + "')");
  }
  if (args.count() > 1) return Fail(verb + " takes one path; unexpected " + Quote(args[1]));
  if (args[0].empty()) return Fail(verb + " needs a non-empty path");
  inv.path = args[0];
  return ParseResult{true, inv, {}};
}

bool IsOption(const std::string& arg) {
  // "-5" is a (negative) number for the value check to refuse, not an option.
  return arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]));
}

}  // namespace

std::span<const Setting> Settings() { return kSettings; }

const Setting* FindSetting(std::string_view name) {
  for (const Setting& s : kSettings) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

size_t SettingIndex(const Setting& setting) { return static_cast<size_t>(&setting - kSettings); }

bool IsCommandName(std::string_view name) { return FindCommand(name) != nullptr; }

bool Restorable(const Setting& setting) {
  return setting.get != GetKind::None && setting.set == SetKind::Value;
}

bool Dangerous(const Setting& setting, uint32_t value) {
  if (setting.set == SetKind::NoValue) return true;  // factory-reset, the only action
  return setting.name == "power-mode" && value != kPowerModeOn;
}

bool DangerousVcp(uint8_t code, uint32_t value) {
  return code == kFactoryResetCode || (code == kPowerModeCode && value != kPowerModeOn);
}

Number ParseNumber(std::string_view text, uint32_t maximum) {
  Number result;
  std::string_view digits = text;
  unsigned base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
    base = 16;
  } else if (digits.size() > 1 && digits[0] == '-') {
    // A well-formed negative number is a number outside the range, not garbage.
    bool all_digits = true;
    for (char c : digits.substr(1))
      all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c));
    result.error = all_digits ? NumberError::OutOfRange : NumberError::NotANumber;
    return result;
  }
  if (digits.empty()) {
    result.error = NumberError::NotANumber;
    return result;
  }
  uint64_t value = 0;
  bool overflow = false;
  for (char c : digits) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      result.error = NumberError::NotANumber;
      return result;
    }
    // Keep scanning after an overflow so that "99999999999x" is still reported as garbage.
    if (!overflow) {
      value = value * base + digit;
      overflow = value > maximum;
    }
  }
  if (overflow) {
    result.error = NumberError::OutOfRange;
    return result;
  }
  result.value = static_cast<uint32_t>(value);
  return result;
}

ParseResult Parse(const std::vector<std::string>& args) {
  Invocation inv;
  std::vector<std::string> positional;
  bool want_help = false;
  bool delay_given = false;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      want_help = true;
      continue;
    }
    if (!IsOption(arg)) {
      positional.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::string value;
    bool has_value = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    if (const Flag* flag = FindFlag(name)) {
      if (has_value) return Fail("option " + name + " takes no value");
      inv.*(flag->field) = true;
      continue;
    }
    if (name != "--display" && name != "--physical" && name != "--delay") {
      return Fail("unknown option " + Quote(name) + " (see 'dimora help')");
    }
    if (!has_value) {
      if (i + 1 >= args.size()) return Fail("option " + name + " needs a value");
      value = args[++i];
    }
    if (name == "--display") {
      if (value.empty()) return Fail("--display needs a display device name (see 'dimora list')");
      inv.display = value;
    } else if (name == "--physical") {
      Number n = ParseNumber(value, INT32_MAX);
      if (n.error != NumberError::None) {
        return Fail("bad --physical index: " + DescribeNumberError(value, n.error, INT32_MAX));
      }
      inv.select_physical = true;
      inv.physical_index = n.value;
    } else {
      Number n = ParseNumber(value, kMaxSerialDelayMs);
      if (n.error != NumberError::None) {
        return Fail("bad --delay: " + DescribeNumberError(value, n.error, kMaxSerialDelayMs));
      }
      inv.delay_ms = n.value;
      delay_given = true;
    }
  }

  if (positional.empty()) {
    if (want_help) return ParseResult{true, inv, {}};
    return Fail("no command given (see 'dimora help')");
  }
  const std::string& command = positional[0];
  if (!IsCommandName(command)) {
    return Fail("unknown command " + Quote(command) + " (see 'dimora help')");
  }
  if (delay_given && command != "serial") return Fail("--delay applies to 'serial' only");
  for (const Flag& flag : kFlags) {
    if (inv.*(flag.field) && command != "help" && !want_help &&
        flag.commands.find(" " + command + " ") == std::string_view::npos) {
      return Fail(std::string(flag.name) + " applies to " + CommandList(flag.commands) + " only");
    }
  }
  if (inv.all && !inv.display.empty()) {
    return Fail("--all and --display do not go together: --all means every display");
  }
  if (command == "list" && !want_help && (!inv.display.empty() || inv.select_physical)) {
    return Fail(std::string(inv.display.empty() ? "--physical" : "--display") +
                " has no meaning for 'list': it shows every display and its monitors");
  }

  if (command == "help" || want_help) {
    inv.command = Command::Help;
    if (command != "help") {
      inv.help_topic = command;
    } else if (positional.size() > 2) {
      return Fail("help takes at most one command name");
    } else if (positional.size() == 2) {
      if (!IsCommandName(positional[1])) {
        return Fail("unknown command " + Quote(positional[1]) + " (see 'dimora help')");
      }
      inv.help_topic = positional[1];
    }
    return ParseResult{true, inv, {}};
  }

  const Positional rest{positional};
  if (command == "save" || command == "load") {
    inv.command = command == "save" ? Command::Save : Command::Load;
    return ParseFileCommand(inv, rest);
  }
  if (command == "get" || command == "set") {
    inv.command = command == "get" ? Command::Get : Command::Set;
    return ParseSetting(inv, rest);
  }
  if (command == "vcp") {
    inv.command = Command::Vcp;
    return ParseVcp(inv, rest);
  }
  inv.command = command == "list"   ? Command::List
                : command == "caps" ? Command::Caps
                                    : Command::Serial;
  if (rest.count() > 0) {
    return Fail(Quote(command) + " takes no arguments; unexpected " + Quote(rest[0]));
  }
  return ParseResult{true, inv, {}};
}

std::string HelpText(std::string_view topic) {
  if (topic.empty()) {
    std::string text =
        "usage: dimora [--display NAME] [--physical N] COMMAND [ARGS]\n"
        "\n"
        "Reads and writes the settings of a monitor over DDC/CI through Dimora_API.dll.\n"
        "\n"
        "commands:\n";
    for (const CommandHelp& c : kCommands) {
      std::string line = "  " + std::string(c.synopsis);
      line += line.size() < 24 ? std::string(24 - line.size(), ' ') : "\n" + std::string(24, ' ');
      text += line + std::string(c.summary) + "\n";
    }
    text +=
        "\n"
        "options:\n"
        "  --display NAME  display device name as 'dimora list' shows it, exact case\n"
        "                  (default: the primary display)\n"
        "  --physical N    the physical monitor N behind the display, counted from 0\n"
        "                  (default: the first; an index past the last is an error)\n"
        "  --all           get, set, save, load: every display with a DDC/CI monitor, one after\n"
        "                  the other; a display without DDC/CI is reported and skipped\n"
        "  --json          list, get, caps, serial, save, load: one JSON document on stdout,\n"
        "                  errors as JSON on stderr (keys in tools/README.md)\n"
        "  --help, -h      the help of the command given\n"
        "\n"
        "exit status: 0 done; 1 the monitor did not answer (no DDC/CI, or an exchange failed);\n"
        "2 bad usage (unknown command, setting or option, bad value, a value past the maximum,\n"
        "--physical past the last monitor) or a bad profile; 3 no such\n"
        "display; 4 load restored some settings and failed on others; 5 load refused a profile\n"
        "saved from another monitor. With --all the highest status of the displays.\n"
        "'dimora help get' lists the settings.\n";
    return text;
  }
  const CommandHelp* c = FindCommand(topic);
  if (c == nullptr) return {};
  std::string text = "usage: dimora [--display NAME] [--physical N] " + std::string(c->synopsis) +
                     "\n\n" + std::string(c->details);
  if (c->name == "get" || c->name == "set") {
    text += '\n';
    text += SettingTable();
  }
  return text;
}

}  // namespace dimora::cli
