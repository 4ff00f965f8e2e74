// dimora's help texts: the overview, each command's help and the setting table in it.
#include <string>

#include "cli.h"

namespace dimora::cli {
namespace {

struct CommandHelp {
  std::string_view name;
  std::string_view synopsis;  // after "dimora "
  std::string_view summary;   // one line for the overview
  std::string_view details;   // the rest of "dimora help NAME"
};

constexpr CommandHelp kCommands[] = {
    {"list", "list [--json]", "displays, DDC/CI binding, maker's monitor, clone topology",
     "Lists every display with its device name, monitor and work-area rectangles and the monitor\n"
     "devices behind it, and whether a physical monitor can be bound over DDC/CI (the library\n"
     "lists the physical monitors of every display; nothing is sent to them). Then tells whether\n"
     "a monitor of the maker is attached and whether the displays are in clone topology.\n"},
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
     "with VALUE (0 to 65535: a VCP value has 16 bits) writes it as given: vcp is the raw path,\n"
     "which does not read the maximum first nor check VALUE against it ('set' does).\n"
     "Manufacturer codes 0xE0 to 0xFF are reached as they are: writing a\n"
     "page selector (0xE0, 0xE7) changes what the next access to its data code (0xE1, 0xE8) "
     "means.\n"
     "Writing 0x04 (factory reset) or a value other than 1 to 0xD6 (power mode) needs --yes.\n"},
    {"caps", "caps [--json]", "which manufacturer page items the monitor offers",
     "Asks the monitor for its capabilities string and reports, for key-lock, power-key,\n"
     "power-indicator, od and refresh-rate, whether the monitor lists the item (page 0xE0).\n"
     "For the first three the library's monitor session says whether the item is offered, and\n"
     "dimora reads each offered one once: an offered item whose read fails is reported as such.\n"
     "od and refresh-rate come straight from the library.\n"},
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

std::string_view Access(const Setting& s) {
  if (s.get != GetKind::None && s.set != SetKind::None) return "get, set";
  if (s.get != GetKind::None) return "get only";
  return s.set == SetKind::NoValue ? "set, no value" : "set only";
}

std::string SettingTable() {
  std::string text = "settings:\n";
  for (const Setting& s : Settings()) {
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

}  // namespace

bool IsCommandName(std::string_view name) { return FindCommand(name) != nullptr; }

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
