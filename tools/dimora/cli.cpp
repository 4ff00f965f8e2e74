// dimora's argument parser: the arguments after the program name into one Invocation, with a
// message naming what is wrong (no Windows calls).
#include "cli.h"

#include <array>
#include <cctype>

namespace dimora::cli {
namespace {

std::string Quote(std::string_view text) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "'" + std::string.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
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

constexpr uint32_t kMaxVcpValue = 0xFFFF;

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
    // A VCP value crosses DDC/CI in 16 bits: a larger one is refused before anything is sent.
    Number value = ParseNumber(args[1], kMaxVcpValue);
    if (value.error != NumberError::None) {
      return Fail("bad value for VCP code " + args[0] + ": " +
                  DescribeNumberError(args[1], value.error, kMaxVcpValue));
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

}  // namespace dimora::cli
