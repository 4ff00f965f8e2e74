// zonara-host's command line: what it takes, and errors that name the part that is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

using zonara_host::Options;
using zonara_host::ParseOptions;

std::wstring Parse(std::vector<std::wstring> args, Options* options) {
  args.insert(args.begin(), L"zonara-host.exe");
  std::vector<const wchar_t*> argv;
  for (const std::wstring& a : args) argv.push_back(a.c_str());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), options);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(ZonaraHostOptions, ReadsEveryOption) {
  Options o;
  EXPECT_EQ(Parse({L"--template", L"0=8", L"--template", L"9=14", L"--shift1", L"0=-200",
                   L"--shift2", L"1=2147483647", L"--custom", L"3=-10,20,300,-1", L"--log",
                   L"a.log", L"--history", L"h.json", L"--exit-after-ms", L"300"},
                  &o),
            L"");
  ASSERT_EQ(o.templates.size(), 2u);
  EXPECT_EQ(o.templates[1].slot, 9);
  EXPECT_EQ(o.templates[1].value, 14);
  ASSERT_EQ(o.shifts_1.size(), 1u);
  EXPECT_EQ(o.shifts_1[0].value, -200);
  ASSERT_EQ(o.shifts_2.size(), 1u);
  EXPECT_EQ(o.shifts_2[0].value, 2147483647);
  ASSERT_EQ(o.customs.size(), 1u);
  EXPECT_EQ(o.customs[0].row, 3);
  EXPECT_EQ(o.customs[0].x, -10);
  EXPECT_EQ(o.customs[0].height, -1);
  EXPECT_EQ(o.log_path, L"a.log");
  EXPECT_EQ(o.history_path, L"h.json");
  EXPECT_EQ(o.exit_after_ms, 300u);
  EXPECT_FALSE(o.help);
}

// Each error names the option, what was given, the part that is wrong and what it allows.
TEST(ZonaraHostOptions, ErrorsNameTheBadPart) {
  struct Case {
    std::vector<std::wstring> args;
    std::wstring error;
  };
  const Case cases[] = {
      {{L"--template", L"12=8"},
       L"--template 12=8: slot 12 is out of range 0..9 (--template takes SLOT=ID, SLOT 0..9, ID "
       L"0..14)"},
      {{L"--template", L"0=99"},
       L"--template 0=99: template 99 is out of range 0..14 (--template takes SLOT=ID, SLOT 0..9, "
       L"ID 0..14)"},
      {{L"--template", L"x=8"},
       L"--template x=8: the slot 'x' is not a number (--template takes SLOT=ID, SLOT 0..9, ID "
       L"0..14)"},
      {{L"--template", L"0=8x"},
       L"--template 0=8x: the template '8x' is not a number (--template takes SLOT=ID, SLOT 0..9, "
       L"ID 0..14)"},
      {{L"--template", L"08"},
       L"--template 08: no '=' in '08' (--template takes SLOT=ID, SLOT 0..9, ID 0..14)"},
      {{L"--template", L"-1=8"},
       L"--template -1=8: slot -1 is out of range 0..9 (--template takes SLOT=ID, SLOT 0..9, ID "
       L"0..14)"},
      {{L"--template", L"0=99999999999999999999"},
       L"--template 0=99999999999999999999: template 99999999999999999999 is out of range 0..14 "
       L"(--template takes SLOT=ID, SLOT 0..9, ID 0..14)"},
      {{L"--shift2", L"1=2147483648"},
       L"--shift2 1=2147483648: shift 2147483648 is out of range -2147483648..2147483647 "
       L"(--shift2 takes SLOT=PIXELS, SLOT 0..9)"},
      {{L"--shift1", L"0="},
       L"--shift1 0=: the shift '' is not a number (--shift1 takes SLOT=PIXELS, SLOT 0..9)"},
      {{L"--custom", L"4=0,0,10,10"},
       L"--custom 4=0,0,10,10: row 4 is out of range 0..3 (--custom takes ROW=X,Y,WIDTH,HEIGHT, "
       L"ROW 0..3)"},
      {{L"--custom", L"0=1,2,3"},
       L"--custom 0=1,2,3: '1,2,3' has 3 of the four numbers X,Y,WIDTH,HEIGHT (--custom takes "
       L"ROW=X,Y,WIDTH,HEIGHT, ROW 0..3)"},
      {{L"--custom", L"0=1,y,3,4"},
       L"--custom 0=1,y,3,4: the y 'y' is not a number (--custom takes ROW=X,Y,WIDTH,HEIGHT, ROW "
       L"0..3)"},
      {{L"--exit-after-ms", L"0"},
       L"--exit-after-ms 0: time 0 is out of range 1..2147483647 (--exit-after-ms takes a number "
       L"of milliseconds, 1..2147483647)"},
      {{L"--log"}, L"option --log needs a value"},
      {{L"--bogus"}, L"unknown option --bogus"},
      {{L"--history", L"h.json", L"--no-history"},
       L"--history and --no-history exclude each other"},
  };
  for (const Case& c : cases) {
    Options o;
    EXPECT_EQ(Narrow(Parse(c.args, &o)), Narrow(c.error)) << Narrow(c.args[0]);
  }
}

TEST(ZonaraHostOptions, HelpSaysWhatASlotWithoutATemplateHas) {
  Options o;
  EXPECT_EQ(Parse({L"--help"}, &o), L"");
  EXPECT_TRUE(o.help);
  const std::wstring usage = zonara_host::UsageText();
  EXPECT_NE(usage.find(L"without --template has template 0, which has no zones"),
            std::wstring::npos);
}

}  // namespace
