// dimora's profiles: what the parser accepts and refuses (with the place it names), the JSON it
// writes, and the restore's order, traffic and failures against a scripted monitor.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "profile.h"

namespace dimora::profile {
namespace {

std::string Doc(const std::string& settings) {
  return "{\"format\": \"dimora-profile\", \"version\": 1,\n \"settings\": [" + settings + "]}";
}

std::string Item(const char* name, const char* code, const char* value) {
  return std::string("\n  {\"name\": \"") + name + "\", \"code\": \"" + code +
         "\", \"value\": " + value + "}";
}

// The text with its first occurrence of `at` starting with a NUL byte instead.
std::string WithNul(std::string text, const char* at) {
  text[text.find(at)] = '\0';
  return text;
}

// "[0,0,...,0]" with `count` zeros.
std::string ZeroArray(size_t count) {
  std::string text = "[0";
  for (size_t i = 1; i < count; ++i) text += ",0";
  return text + "]";
}

struct ParseCase {
  const char* name;
  std::string text;
  size_t line, column;  // of the first problem; 0, 0 when the profile is good
  const char* message;  // part of the first problem's message
};

TEST(DimoraProfileParse, RefusesWhatIsWrongAndSaysWhere) {
  const std::string good = Doc(Item("brightness", "0x10", "40"));
  const ParseCase cases[] = {
      {"a good profile", good, 0, 0, ""},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF" + good, 0, 0, ""},
      {"CRLF line ends", "{\"format\": \"dimora-profile\",\r\n\"version\": 1, \"settings\": []}", 0,
       0, ""},
      {"empty file", "", 1, 1, "expected valid JSON"},
      {"not JSON", "brightness = 40\n", 1, 1, "expected valid JSON"},
      {"truncated", good.substr(0, good.find('[') + 1), 2, 15, "unexpected end of input"},
      {"NUL byte after a value", WithNul(Doc(Item("brightness", "0x10", "40")), "0}"), 3, 52,
       "expected valid JSON"},
      {"NUL inside a string",
       Doc("{\"name\": \"bright" + std::string(1, '\0') +
           "ness\", \"code\": \"0x10\", \"value\": 1}"),
       2, 31, "expected valid JSON"},
      {"an array, not an object", "[1, 2]", 1, 1, "a JSON object"},
      {"wrong format name", "{\"format\": \"other\", \"version\": 1, \"settings\": []}", 1, 12,
       "\"format\": \"dimora-profile\""},
      {"wrong version", "{\"format\": \"dimora-profile\", \"version\": 2, \"settings\": []}", 1, 41,
       "format version 1"},
      {"version as text", "{\"format\": \"dimora-profile\", \"version\": \"1\", \"settings\": []}",
       1, 41, "format version 1"},
      {"no version", "{\"format\": \"dimora-profile\", \"settings\": []}", 1, 1,
       "a key \"version\""},
      {"no settings", "{\"format\": \"dimora-profile\", \"version\": 1}", 1, 1,
       "a key \"settings\""},
      {"unknown top-level key",
       "{\"format\": \"dimora-profile\", \"version\": 1, \"setings\": [], \"settings\": []}", 1, 44,
       "got 'setings'"},
      {"a key twice", "{\"format\": \"dimora-profile\", \"version\": 1, \"version\": 1}", 1, 44,
       "each key once per object"},
      {"unknown setting", Doc(Item("sharpness", "0x87", "5")), 3, 12, "unknown 'sharpness'"},
      {"read-only setting", Doc(Item("sn-number", "0xE0:03", "5")), 3, 12, "is read only"},
      {"an action", Doc(Item("factory-reset", "0x04", "1")), 3, 12, "is an action or set-only"},
      {"power mode", Doc(Item("power-mode", "0xD6", "1")), 3, 12, "never part of a profile"},
      {"code of another setting", Doc(Item("gamma", "0xE7:02", "1")), 3, 29,
       "code \"0xE7:01\" for 'gamma'"},
      {"value past 32 bits", Doc(Item("volume", "0x62", "4294967296")), 3, 47,
       "an integer 0 to 4294967295"},
      {"negative value", Doc(Item("volume", "0x62", "-1")), 3, 47, "got a negative number"},
      {"value with a fraction", Doc(Item("volume", "0x62", "1.5")), 3, 47, "fraction"},
      {"value as text", Doc(Item("volume", "0x62", "\"5\"")), 3, 47, "got string"},
      {"no value", Doc("\n  {\"name\": \"volume\", \"code\": \"0x62\"}"), 3, 3, "a key \"value\""},
      {"duplicate setting",
       Doc(Item("volume", "0x62", "5") + "," + Item("contrast", "0x12", "5") + "," +
           Item("volume", "0x62", "6")),
       5, 12, "'volume' is already set at line 3"},
      {"deep nesting", std::string(100, '[') + std::string(100, ']'), 1, 9,
       "at most 8 levels of nesting"},
      {"too many values", ZeroArray(kMaxValues), 1, 2 * kMaxValues, "at most 4096 values"},
      {"huge file", std::string(kMaxProfileBytes + 1, ' '), 1, 1, "at most 1048576 bytes"},
      {"column counts characters, not bytes",
       "{\"format\": \"dimora-profile\", \"version\": 1, \"settings\": [\n"
       "  {\"name\": \"h\xC3\xA9llo\", \"code\": \"x\", \"value\": 1}]}",
       2, 12, "unknown 'h\\xC3\\xA9llo'"},

      {"dumpvcp", "# comment\nMFG_ID  VMO\nMODEL  X 1\nSN  77\nVCP 10 33\nVCP 12 050\n", 0, 0, ""},
      {"dumpvcp with a bad line", "MODEL  X\nVCP 10 33\nbrightness 5\n", 3, 1,
       "a header line (NAME value)"},
      {"dumpvcp with a bad code", "MODEL  X\nVCP 1G 33\n", 2, 5, "two hex digits"},
      {"dumpvcp with a hex value", "MODEL  X\nVCP 10 0x21\n", 2, 8, "a decimal value"},
      {"dumpvcp with a code twice", "MODEL  X\nVCP 10 1\nVCP 10 2\n", 3, 5, "each VCP code once"},
      {"dumpvcp cut short", "MODEL  X\nVCP 10\n", 2, 5, "the line ends early"},
      {"dumpvcp without VCP lines", "MODEL  X\nSN  1\n", 1, 1, "'VCP' lines"},
  };
  for (const ParseCase& c : cases) {
    const Parsed parsed = Parse(c.text);
    if (c.line == 0) {
      EXPECT_TRUE(parsed.profile.has_value())
          << c.name << ": " << (parsed.problems.empty() ? "" : parsed.problems[0].message);
      continue;
    }
    EXPECT_FALSE(parsed.profile.has_value()) << c.name << " is accepted";
    ASSERT_FALSE(parsed.problems.empty()) << c.name;
    const Problem& p = parsed.problems.front();
    EXPECT_EQ(p.at.line, c.line) << c.name << ": " << p.message;
    EXPECT_EQ(p.at.column, c.column) << c.name << ": " << p.message;
    EXPECT_NE(p.message.find(c.message), std::string::npos) << c.name << ": " << p.message;
    EXPECT_EQ(p.message.rfind("expected ", 0), 0u) << c.name << ": says what was expected";
  }
}

TEST(DimoraProfileParse, ReportsEveryProblemInFileOrder) {
  const Parsed parsed =
      Parse(Doc(Item("sharpness", "0x87", "5") + "," + Item("volume", "0x61", "-2")));
  ASSERT_EQ(parsed.problems.size(), 3u);
  EXPECT_EQ(parsed.problems[0].at.line, 3u);
  EXPECT_EQ(parsed.problems[1].at.line, 4u);
  EXPECT_EQ(parsed.problems[2].at.line, 4u);
  EXPECT_LT(parsed.problems[1].at.column, parsed.problems[2].at.column);
}

TEST(DimoraProfileParse, DumpVcpMapsPlainCodesAndListsTheRest) {
  const Parsed parsed = Parse(
      "MFG_ID  VMO\nMODEL  Some Monitor\nSN  A1 B2\nVCP 10 33\nVCP E2 2\nVCP 04 1\n"
      "VCP D6 5\nVCP E8 1\nVCP 14 5\nVCP 73 T 0x0102\n");
  ASSERT_TRUE(parsed.profile.has_value());
  const Profile& p = *parsed.profile;
  EXPECT_EQ(p.source, Source::DumpVcp);
  EXPECT_FALSE(p.has_monitor) << "dimora cannot compare a monitor named by EDID";
  EXPECT_EQ(p.description, "Some Monitor");
  EXPECT_EQ(p.serial, "A1 B2");
  ASSERT_EQ(p.settings.size(), 2u);
  EXPECT_EQ(p.settings[0].setting->name, "brightness");
  EXPECT_EQ(p.settings[0].value, 33u);
  EXPECT_EQ(p.settings[1].setting->name, "display-mode");
  ASSERT_EQ(p.skipped.size(), 5u);
  EXPECT_NE(p.skipped[0].find("factory-reset, never restored"), std::string::npos);
  EXPECT_NE(p.skipped[1].find("power-mode, never restored"), std::string::npos);
  EXPECT_NE(p.skipped[2].find("page selector or data code"), std::string::npos);
  EXPECT_NE(p.skipped[3].find("not a setting dimora knows"), std::string::npos);
  EXPECT_NE(p.skipped[4].find("table value"), std::string::npos);
}

TEST(DimoraProfileWrite, ReadsBackAsWritten) {
  Profile p;
  p.saved = "2026-12-23T20:00:00Z";
  p.display = "\\\\.\\DISPLAY2";
  p.has_monitor = true;
  p.description = "Generic \"quoted\" monitor";
  p.serial = "1.2-3.4";
  p.settings.push_back(Entry{cli::FindSetting("brightness"), 40, 100, {}});
  p.settings.push_back(Entry{cli::FindSetting("gamma"), 4294967295u, 4294967295u, {}});
  const std::string text = Write(p);
  EXPECT_NE(text.find("  \"format\": \"dimora-profile\",\n  \"version\": 1,\n"), std::string::npos)
      << text;
  EXPECT_NE(
      text.find("  \"settings\": [\n    {\"name\":\"brightness\",\"code\":\"0x10\",\"value\":40,"
                "\"max\":100},\n    {\"name\":\"gamma\","),
      std::string::npos)
      << text;
  const Parsed back = Parse(text);
  ASSERT_TRUE(back.profile.has_value()) << back.problems[0].message;
  EXPECT_EQ(back.profile->display, p.display);
  EXPECT_EQ(back.profile->description, p.description);
  EXPECT_EQ(back.profile->serial, p.serial);
  ASSERT_EQ(back.profile->settings.size(), 2u);
  EXPECT_EQ(back.profile->settings[1].value, 4294967295u);
  EXPECT_EQ(back.profile->settings[1].at.line, 12u) << "the value's line in the written file";

  p.serial.reset();
  const Parsed no_serial = Parse(Write(p));
  ASSERT_TRUE(no_serial.profile.has_value());
  EXPECT_FALSE(no_serial.profile->serial.has_value()) << "a monitor without a serial: null";
}

// ---- restore ----

// A monitor whose registers, failures and display-mode behaviour a test sets; it logs every call.
class ScriptedMonitor final : public Monitor {
 public:
  struct Register {
    uint32_t current = 0, maximum = 100, minimum = 0;
    ReadState state = ReadState::Ok;
    bool refuse_write = false;
    bool write_ignored = false;  // accepted, but the value stays
  };
  std::map<std::string, Register> registers;
  std::vector<std::string> log;  // "read NAME" / "write NAME=V"
  // Writing display-mode resets brightness to this, as a real preset does.
  uint32_t brightness_after_mode = 0;

  Reading Read(const cli::Setting& s) override {
    log.push_back("read " + std::string(s.name));
    Register& r = registers[std::string(s.name)];
    return Reading{r.state, r.minimum, r.current, r.maximum};
  }
  bool Write(const cli::Setting& s, uint32_t value) override {
    log.push_back("write " + std::string(s.name) + "=" + std::to_string(value));
    Register& r = registers[std::string(s.name)];
    if (r.refuse_write) return false;
    if (!r.write_ignored) r.current = value;
    if (s.name == "display-mode") registers["brightness"].current = brightness_after_mode;
    return true;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& entry : log) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

Profile ProfileOf(const std::vector<std::pair<const char*, uint32_t>>& values) {
  Profile p;
  for (auto [name, value] : values) {
    p.settings.push_back(Entry{cli::FindSetting(name), value, std::nullopt, {}});
  }
  return p;
}

TEST(DimoraRestore, ReadsOnceWritesOnlyWhatDiffersAndReadsItBack) {
  ScriptedMonitor m;
  m.registers["brightness"].current = 10;
  m.registers["contrast"].current = 50;
  m.registers["gamma"].current = 1;
  const Profile p = ProfileOf({{"brightness", 40}, {"contrast", 50}, {"gamma", 2}});
  const RestoreReport r = Restore(p, m, false);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(m.log, (std::vector<std::string>{"read brightness", "read contrast", "read gamma",
                                             "write brightness=40", "read brightness",
                                             "write gamma=2", "read gamma"}));
  EXPECT_EQ(r.changed, 2);
  EXPECT_EQ(r.unchanged, 1);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(m.registers["brightness"].current, 40u);
}

TEST(DimoraRestore, PresetsFirstAndWhatFollowsIsReadAgain) {
  ScriptedMonitor m;
  m.registers["brightness"].current = 40;  // as the profile wants, until the mode resets it
  m.registers["display-mode"].current = 0;
  m.registers["color-temp"].current = 1;
  m.brightness_after_mode = 75;
  const Profile p = ProfileOf({{"brightness", 40}, {"color-temp", 1}, {"display-mode", 3}});
  const RestoreReport r = Restore(p, m, false);
  EXPECT_EQ(m.log, (std::vector<std::string>{
                       "read display-mode", "read color-temp", "read brightness",
                       "write display-mode=3", "read display-mode", "read color-temp",
                       "read brightness", "write brightness=40", "read brightness"}));
  EXPECT_EQ(r.changed, 2) << "display-mode, and brightness, which the mode had reset";
  EXPECT_EQ(m.registers["brightness"].current, 40u);
  ASSERT_EQ(r.steps.size(), 3u);
  EXPECT_EQ(r.steps[0].entry->setting->name, "display-mode");
  EXPECT_EQ(r.steps[1].entry->setting->name, "color-temp");
}

TEST(DimoraRestore, AValueOutsideTheMonitorsRangeWritesNothing) {
  ScriptedMonitor m;
  m.registers["volume"].maximum = 30;
  m.registers["brightness"].minimum = 10;
  Profile p = ProfileOf({{"contrast", 5}, {"volume", 31}, {"brightness", 9}});
  p.settings[1].at = Location{7, 16};
  const RestoreReport r = Restore(p, m, false);
  ASSERT_EQ(r.problems.size(), 2u);
  EXPECT_EQ(r.problems[1].at.line, 7u);
  EXPECT_EQ(r.problems[0].message,
            "expected a value 10 to 100 for 'brightness' (the monitor's range now), got 9");
  EXPECT_EQ(r.problems[1].message,
            "expected a value 0 to 30 for 'volume' (the monitor's range now), got 31");
  EXPECT_EQ(m.Count("write"), 0);
  EXPECT_TRUE(r.steps.empty());
}

TEST(DimoraRestore, FailuresAreReportedAndTheRestGoesOn) {
  ScriptedMonitor m;
  for (const char* name : {"brightness", "contrast", "volume", "key-lock", "gamma"}) {
    m.registers[name].current = 1;
  }
  m.registers["brightness"].refuse_write = true;
  m.registers["contrast"].write_ignored = true;
  m.registers["volume"].state = ReadState::Failed;
  m.registers["key-lock"].state = ReadState::NotOffered;
  const Profile p =
      ProfileOf({{"brightness", 2}, {"contrast", 2}, {"volume", 2}, {"key-lock", 2}, {"gamma", 2}});
  const RestoreReport r = Restore(p, m, false);
  EXPECT_EQ(r.failed, 4);
  EXPECT_EQ(r.changed, 1) << "gamma";
  std::map<std::string, std::string> why;
  for (const Step& s : r.steps) why[std::string(s.entry->setting->name)] = s.why;
  EXPECT_EQ(why["brightness"], "the monitor refused the write (DDC/CI exchange failed)");
  EXPECT_EQ(why["contrast"], "written, but it reads back 1");
  EXPECT_EQ(why["volume"], "reading it failed (DDC/CI exchange failed)");
  EXPECT_EQ(why["key-lock"], "not offered by this monitor");
  EXPECT_EQ(m.Count("write volume"), 0);
  EXPECT_EQ(m.Count("write key-lock"), 0);
}

TEST(DimoraRestore, DryRunReadsAndWritesNothing) {
  ScriptedMonitor m;
  m.registers["display-mode"].current = 1;
  m.registers["brightness"].current = 5;
  m.registers["contrast"].current = 7;
  const Profile p = ProfileOf({{"display-mode", 2}, {"brightness", 5}, {"contrast", 8}});
  const RestoreReport r = Restore(p, m, true);
  EXPECT_EQ(m.Count("write"), 0);
  EXPECT_EQ(m.Count("read"), 3) << "one read each, none again after the preset";
  EXPECT_EQ(r.would_change, 2);
  EXPECT_EQ(r.unchanged, 1);
  EXPECT_EQ(r.steps[2].why, "a preset before it may change it");
}

}  // namespace
}  // namespace dimora::profile
