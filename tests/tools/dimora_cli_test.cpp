// dimora's command line: what each argument list parses into, the errors users see, and the
// setting table that names every setting.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli.h"

namespace dimora::cli {
namespace {

struct ParseCase {
  const char* name;
  std::vector<std::string> args;
  bool ok;
  Command command;         // when ok
  const char* error_part;  // when not ok: a part of the message
};

TEST(DimoraCliParse, CommandsAndErrors) {
  const ParseCase cases[] = {
      {"get", {"get", "brightness"}, true, Command::Get, ""},
      {"set decimal", {"set", "contrast", "40"}, true, Command::Set, ""},
      {"vcp read", {"vcp", "0x10"}, true, Command::Vcp, ""},
      {"vcp write", {"vcp", "16", "5"}, true, Command::Vcp, ""},
      {"list", {"list"}, true, Command::List, ""},
      {"caps", {"caps"}, true, Command::Caps, ""},
      {"serial", {"serial"}, true, Command::Serial, ""},
      {"help", {"help"}, true, Command::Help, ""},
      {"help on a command", {"help", "vcp"}, true, Command::Help, ""},
      {"--help after a command", {"get", "--help"}, true, Command::Help, ""},
      {"--help alone", {"--help"}, true, Command::Help, ""},
      {"factory-reset confirmed", {"set", "factory-reset", "--yes"}, true, Command::Set, ""},
      {"power-mode on needs no confirmation", {"set", "power-mode", "1"}, true, Command::Set, ""},
      {"power-mode standby confirmed", {"set", "power-mode", "4", "--yes"}, true, Command::Set, ""},
      {"vcp power mode off confirmed", {"--yes", "vcp", "0xD6", "5"}, true, Command::Vcp, ""},
      {"relative increase", {"set", "brightness", "+10"}, true, Command::Set, ""},
      {"relative decrease", {"set", "contrast", "-5"}, true, Command::Set, ""},
      {"get on every display", {"get", "brightness", "--all"}, true, Command::Get, ""},
      {"save to a file", {"save", "day.json"}, true, Command::Save, ""},
      {"save to stdout as JSON", {"save", "--stdout", "--json"}, true, Command::Save, ""},
      {"save every display", {"save", "--all", "profiles"}, true, Command::Save, ""},
      {"load forced dry run",
       {"load", "day.json", "--dry-run", "--force"},
       true,
       Command::Load,
       ""},
      {"list as JSON", {"--json", "list"}, true, Command::List, ""},
      {"get-only setting read", {"get", "sn-number"}, true, Command::Get, ""},
      {"largest value", {"set", "volume", "4294967295"}, true, Command::Set, ""},

      {"nothing", {}, false, Command::Help, "no command given"},
      {"unknown command", {"frobnicate"}, false, Command::Help, "unknown command 'frobnicate'"},
      {"help on an unknown command",
       {"help", "frob"},
       false,
       Command::Help,
       "unknown command 'frob'"},
      {"unknown setting",
       {"get", "sharpness"},
       false,
       Command::Help,
       "unknown setting 'sharpness'"},
      {"get without a setting", {"get"}, false, Command::Help, "get needs a setting name"},
      {"get with a value", {"get", "brightness", "5"}, false, Command::Help, "unexpected '5'"},
      {"read a set-only setting", {"get", "power-mode"}, false, Command::Help, "cannot be read"},
      {"read factory-reset", {"get", "factory-reset"}, false, Command::Help, "cannot be read"},
      {"value for a get-only setting",
       {"set", "sn-number", "5"},
       false,
       Command::Help,
       "read only"},
      {"value for supported-display-modes",
       {"set", "supported-display-modes", "1"},
       false,
       Command::Help,
       "read only"},
      {"value for factory-reset",
       {"set", "factory-reset", "1"},
       false,
       Command::Help,
       "takes no value"},
      {"set without a value", {"set", "brightness"}, false, Command::Help, "needs a value"},
      {"set with two values",
       {"set", "brightness", "1", "2"},
       false,
       Command::Help,
       "unexpected '2'"},
      {"value not a number",
       {"set", "brightness", "bright"},
       false,
       Command::Help,
       "is not a number"},
      {"value with trailing letters",
       {"set", "brightness", "12abc"},
       false,
       Command::Help,
       "is not a number"},
      {"bare hex prefix", {"set", "brightness", "0x"}, false, Command::Help, "is not a number"},
      {"value above 32 bits",
       {"set", "brightness", "4294967296"},
       false,
       Command::Help,
       "out of range"},
      {"hex value above 32 bits",
       {"set", "brightness", "0x100000000"},
       false,
       Command::Help,
       "out of range"},
      {"factory-reset unconfirmed",
       {"set", "factory-reset"},
       false,
       Command::Help,
       "restores the factory defaults of every setting; add --yes"},
      {"power-mode off unconfirmed",
       {"set", "power-mode", "5"},
       false,
       Command::Help,
       "switches the monitor off or to standby"},
      {"vcp factory reset unconfirmed", {"vcp", "4", "1"}, false, Command::Help, "add --yes"},
      {"vcp power mode standby unconfirmed",
       {"vcp", "0xd6", "4"},
       false,
       Command::Help,
       "add --yes"},
      {"relative change of a set-only setting",
       {"set", "power-mode", "+1"},
       false,
       Command::Help,
       "takes no relative change"},
      {"relative change not a number",
       {"set", "brightness", "+x"},
       false,
       Command::Help,
       "is not a number"},
      {"relative change past 32 bits",
       {"set", "brightness", "-4294967296"},
       false,
       Command::Help,
       "out of range"},
      {"--json on set",
       {"set", "brightness", "5", "--json"},
       false,
       Command::Help,
       "--json applies to 'list', 'get', 'caps', 'serial', 'save' and 'load' only"},
      {"--all on caps", {"caps", "--all"}, false, Command::Help, "--all applies to"},
      {"--all with --display",
       {"--all", "--display", "x", "get", "red"},
       false,
       Command::Help,
       "do not go together"},
      {"--dry-run on save",
       {"save", "x.json", "--dry-run"},
       false,
       Command::Help,
       "--dry-run applies to 'load' only"},
      {"--yes with a value",
       {"set", "red", "1", "--yes=1"},
       false,
       Command::Help,
       "takes no value"},
      {"save without a file", {"save"}, false, Command::Help, "save needs a profile file"},
      {"load --all without a folder", {"load", "--all"}, false, Command::Help, "needs a folder"},
      {"save --stdout with a file",
       {"save", "--stdout", "x.json"},
       false,
       Command::Help,
       "takes no file"},
      {"save --stdout --all", {"save", "--stdout", "--all"}, false, Command::Help, "--all"},
      {"load with two files", {"load", "a", "b"}, false, Command::Help, "unexpected 'b'"},
      {"vcp code above 255", {"vcp", "256"}, false, Command::Help, "out of range (0 to 255)"},
      {"vcp hex code above 255", {"vcp", "0x100"}, false, Command::Help, "out of range"},
      {"vcp without a code", {"vcp"}, false, Command::Help, "needs a VCP code"},
      {"vcp bad value", {"vcp", "0x10", "ten"}, false, Command::Help, "is not a number"},
      {"vcp value over 16 bits", {"vcp", "0x10", "70000"}, false, Command::Help,
       "'70000' is out of range (0 to 65535)"},
      {"list with an argument", {"list", "all"}, false, Command::Help, "takes no arguments"},
      {"unknown option", {"--verbose", "list"}, false, Command::Help, "unknown option '--verbose'"},
      {"unknown short option", {"-v", "list"}, false, Command::Help, "unknown option '-v'"},
      {"--display without a value",
       {"get", "brightness", "--display"},
       false,
       Command::Help,
       "needs a value"},
      {"--display empty",
       {"--display=", "get", "brightness"},
       false,
       Command::Help,
       "needs a display device name"},
      {"--physical negative", {"--physical", "-1", "caps"}, false, Command::Help, "out of range"},
      {"--physical not a number",
       {"--physical", "two", "caps"},
       false,
       Command::Help,
       "not a number"},
      {"--delay for another command",
       {"get", "brightness", "--delay", "5"},
       false,
       Command::Help,
       "--delay applies to 'serial' only"},
      {"--delay too long", {"serial", "--delay", "10001"}, false, Command::Help, "out of range"},
  };
  for (const ParseCase& c : cases) {
    const ParseResult r = Parse(c.args);
    EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
    if (c.ok && r.ok) {
      EXPECT_EQ(r.invocation.command, c.command) << c.name;
    } else if (!c.ok && !r.ok) {
      EXPECT_NE(r.error.find(c.error_part), std::string::npos)
          << c.name << ": got \"" << r.error << "\"";
    }
  }
}

TEST(DimoraCliParse, CarriesValuesAndOptions) {
  ParseResult r =
      Parse({"--display", "\\\\.\\DISPLAY2", "set", "contrast", "0x28", "--physical=1"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.invocation.display, "\\\\.\\DISPLAY2");
  EXPECT_TRUE(r.invocation.select_physical);
  EXPECT_EQ(r.invocation.physical_index, 1u);
  ASSERT_NE(r.invocation.setting, nullptr);
  EXPECT_EQ(r.invocation.setting->name, "contrast");
  EXPECT_TRUE(r.invocation.has_value);
  EXPECT_EQ(r.invocation.value, 40u);

  r = Parse({"vcp", "0xE2"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.invocation.vcp_code, 0xE2);
  EXPECT_FALSE(r.invocation.has_value);
  EXPECT_FALSE(r.invocation.select_physical) << "no --physical: the first physical monitor";
  EXPECT_TRUE(r.invocation.display.empty()) << "no --display: the primary display";

  r = Parse({"serial", "--delay=0"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.invocation.delay_ms, 0u);
  EXPECT_EQ(Parse({"serial"}).invocation.delay_ms, kDefaultSerialDelayMs);

  EXPECT_EQ(Parse({"help", "serial"}).invocation.help_topic, "serial");
  EXPECT_EQ(Parse({"help", "load"}).invocation.help_topic, "load");

  r = Parse({"set", "brightness", "-0x10"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.invocation.relative);
  EXPECT_TRUE(r.invocation.decrease);
  EXPECT_EQ(r.invocation.value, 16u);
  r = Parse({"load", "--all", "C:\\profiles", "--json", "--force"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.invocation.path, "C:\\profiles");
  EXPECT_TRUE(r.invocation.all && r.invocation.json && r.invocation.force);
  EXPECT_FALSE(r.invocation.dry_run);
  EXPECT_EQ(Parse({"caps", "--help"}).invocation.help_topic, "caps");
  EXPECT_EQ(Parse({"help"}).invocation.help_topic, "");
}

TEST(DimoraCliNumbers, DecimalAndHex) {
  struct Case {
    const char* text;
    uint32_t maximum;
    NumberError error;
    uint32_t value;
  };
  const Case cases[] = {
      {"0", UINT32_MAX, NumberError::None, 0},
      {"007", UINT32_MAX, NumberError::None, 7},
      {"0X1f", UINT32_MAX, NumberError::None, 31},
      {"0xFF", 255, NumberError::None, 255},
      {"255", 255, NumberError::None, 255},
      {"256", 255, NumberError::OutOfRange, 0},
      {"99999999999", UINT32_MAX, NumberError::OutOfRange, 0},
      {"99999999999x", UINT32_MAX, NumberError::NotANumber, 0},
      {"", UINT32_MAX, NumberError::NotANumber, 0},
      {"+5", UINT32_MAX, NumberError::NotANumber, 0},
      {" 5", UINT32_MAX, NumberError::NotANumber, 0},
      {"5 ", UINT32_MAX, NumberError::NotANumber, 0},
      {"-5", UINT32_MAX, NumberError::OutOfRange, 0},
      {"-x", UINT32_MAX, NumberError::NotANumber, 0},
      {"0x1g", UINT32_MAX, NumberError::NotANumber, 0},
      {"1e3", UINT32_MAX, NumberError::NotANumber, 0},
  };
  for (const Case& c : cases) {
    const Number n = ParseNumber(c.text, c.maximum);
    EXPECT_EQ(n.error, c.error) << "\"" << c.text << "\"";
    if (c.error == NumberError::None) {
      EXPECT_EQ(n.value, c.value) << "\"" << c.text << "\"";
    }
  }
}

TEST(DimoraCliSettings, EveryNamedSettingWithItsAccess) {
  struct Expected {
    const char* name;
    GetKind get;
    SetKind set;
  };
  const Expected expected[] = {
      {"brightness", GetKind::MinCurrentMax, SetKind::Value},
      {"contrast", GetKind::MinCurrentMax, SetKind::Value},
      {"red", GetKind::MinCurrentMax, SetKind::Value},
      {"green", GetKind::MinCurrentMax, SetKind::Value},
      {"blue", GetKind::MinCurrentMax, SetKind::Value},
      {"saturation", GetKind::CurrentMax, SetKind::Value},
      {"volume", GetKind::CurrentMax, SetKind::Value},
      {"display-mode", GetKind::CurrentMax, SetKind::Value},
      {"black-boost", GetKind::CurrentMax, SetKind::Value},
      {"gamma", GetKind::CurrentMax, SetKind::Value},
      {"color-temp", GetKind::CurrentMax, SetKind::Value},
      {"blue-light", GetKind::CurrentMax, SetKind::Value},
      {"od", GetKind::CurrentMax, SetKind::Value},
      {"refresh-rate", GetKind::CurrentMax, SetKind::Value},
      {"power-key", GetKind::CurrentMax, SetKind::Value},
      {"power-indicator", GetKind::CurrentMax, SetKind::Value},
      {"key-lock", GetKind::CurrentMax, SetKind::Value},
      {"aim-type", GetKind::CurrentMax, SetKind::Value},
      {"sn-number", GetKind::CurrentMax, SetKind::None},
      {"supported-display-modes", GetKind::CurrentMax, SetKind::None},
      {"model-category", GetKind::CurrentMax, SetKind::None},
      {"power-mode", GetKind::None, SetKind::Value},
      {"factory-reset", GetKind::None, SetKind::NoValue},
  };
  EXPECT_EQ(Settings().size(), std::size(expected)) << "the table has settings not listed here";
  const std::string get_help = HelpText("get");
  for (const Expected& e : expected) {
    const Setting* s = FindSetting(e.name);
    ASSERT_NE(s, nullptr) << e.name;
    EXPECT_EQ(s->get, e.get) << e.name;
    EXPECT_EQ(s->set, e.set) << e.name;
    EXPECT_EQ(&Settings()[SettingIndex(*s)], s) << e.name;
    EXPECT_NE(get_help.find(std::string("  ") + e.name + " "), std::string::npos)
        << e.name << " is missing from 'dimora help get'";
  }
  std::set<std::string_view> gated;
  for (const Setting& s : Settings()) {
    if (s.gated) gated.insert(s.name);
  }
  EXPECT_EQ(gated, (std::set<std::string_view>{"key-lock", "power-key", "power-indicator"}));
}

TEST(DimoraCliHelp, EveryCommandHasHelp) {
  const std::string overview = HelpText("");
  for (const char* command :
       {"list", "get", "set", "vcp", "caps", "serial", "save", "load", "help"}) {
    EXPECT_TRUE(IsCommandName(command)) << command;
    EXPECT_NE(HelpText(command).find(std::string("usage: dimora")), std::string::npos) << command;
    EXPECT_NE(overview.find(std::string("  ") + command), std::string::npos) << command;
  }
  EXPECT_TRUE(HelpText("frob").empty());
  EXPECT_NE(overview.find("exit status"), std::string::npos);
}

}  // namespace
}  // namespace dimora::cli
