// Capabilities string parser: the E0 page item list behind "vcp", on made-up strings that pin each
// rule and on real monitors' strings.
#include "monitor/capabilities_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace dimora {
namespace {

using namespace std::literals;

// Parses fixed capabilities strings with ParseCapabilities and compares the outcome, the five item
// flags and list_closed with expected values. Table rows go through ExpectCase, which has
// ParseUnterminated copy the text into a heap buffer of its exact size and then compares the
// result. The two Describe overloads turn flags and outcomes into text, so a failed check prints
// item codes or an enumerator name. The span test feeds prefixes of one string through the same
// copy, while the zero-length test calls the parser directly. Rows share no state, so their order
// does not matter.
std::string Describe(const PageItems& items) {
  std::string out;
  if (items.key_lock) out += " 00";
  if (items.power_key) out += " 01";
  if (items.power_indicator) out += " 02";
  if (items.od) out += " 04";
  if (items.refresh_rate) out += " 05";
  // Each code is added with a space before it, and substr(1) drops the first one: od and
  // refresh_rate build " 04 05" and return "04 05". The empty case has to be tested first, because
  // substr(1) on an empty string throws.
  return out.empty() ? "(none)" : out.substr(1);
}

// There is no default label, so a compiler that warns about unhandled enumerators can point here
// when one is added. A value outside the three comes out as "?".
const char* Describe(CapsOutcome outcome) {
  switch (outcome) {
    case CapsOutcome::kNoVcp: return "kNoVcp";
    case CapsOutcome::kNoE0List: return "kNoE0List";
    case CapsOutcome::kParsed: return "kParsed";
  }
  return "?";
}

// Parses `text` from a heap buffer of exactly its size with no terminator after it, so that any
// read past the span is caught by AddressSanitizer.
CapsParse ParseUnterminated(std::string_view text) {
  // For an empty text this is a zero-length array: the pointer is not null, but no byte behind it
  // may be read. The null pointer has its own test below.
  auto buffer = std::make_unique<char[]>(text.size());
  std::memcpy(buffer.get(), text.data(), text.size());
  // The buffer is freed on return, so callers may use only values held in the result itself, as
  // the outcome, the flags and list_closed are.
  return ParseCapabilities(buffer.get(), text.size());
}

// One string with the result it must give. The text is a view with its own length, and the rows
// use sv literals, because a view built from a plain char pointer would stop at the first NUL and
// the rows with an embedded NUL would lose their tail.
struct Case {
  const char* name;
  std::string_view text;
  CapsOutcome outcome;
  PageItems items;
  // True when a parenthesis of either kind ended the list, so "E0(00 0A(01) 04)" counts as closed.
  // False when the span or a NUL ended it, and when no list was found.
  bool list_closed;
};

// The checks are EXPECT, not ASSERT, so one row reports all its differences and the rows after it
// still run. The name in each message tells which row failed.
void ExpectCase(const Case& c) {
  const CapsParse parsed = ParseUnterminated(c.text);
  // One side is made a std::string because EXPECT_EQ on two char pointers would compare addresses,
  // not the text.
  EXPECT_EQ(Describe(parsed.outcome), std::string(Describe(c.outcome))) << c.name;
  EXPECT_EQ(Describe(parsed.items), Describe(c.items)) << c.name;
  EXPECT_EQ(parsed.list_closed, c.list_closed) << c.name;
}

constexpr PageItems kNone{};

// Flags not named in a row are false. A token counts when a space, a closing parenthesis or the
// end of the string follows it, but not when an opening parenthesis touches it: "E0(01(02) 05)"
// ends at the second "(" and drops 01, and 05 is never reached. In "E0(04) vcp(E0(01)
// vcp(E0(05)))" the search for "E0(" starts after the first vcp, so 04 is passed over, 01 is
// taken, and its ")" ends the work before 05.
const Case kRuleCases[] = {
    {"values 00 02 05", "(vcp(10 12 E0(00 02 05) E1))"sv, CapsOutcome::kParsed,
     {.key_lock = true, .power_indicator = true, .refresh_rate = true}, true},
    {"all five items", "vcp(E0(00 01 02 03 04 05 06))"sv, CapsOutcome::kParsed,
     {true, true, true, true, true}, true},
    {"values run together form one token", "vcp(E0(000102))"sv, CapsOutcome::kParsed, kNone, true},
    {"lower-case e0 is not the opener", "vcp(e0(00 01))"sv, CapsOutcome::kNoE0List, kNone, false},
    {"space before the parenthesis", "vcp(E0 (00 01))"sv, CapsOutcome::kNoE0List, kNone, false},
    {"E0 without a list", "vcp(DF E0 E1 E2(00 01))"sv, CapsOutcome::kNoE0List, kNone, false},
    {"no vcp tag", "(prot(monitor)type(lcd)E0(00 01))"sv, CapsOutcome::kNoVcp, kNone, false},
    {"upper-case VCP is not the tag", "VCP(E0(00 01))"sv, CapsOutcome::kNoVcp, kNone, false},
    {"empty string", ""sv, CapsOutcome::kNoVcp, kNone, false},
    {"empty list", "vcp(E0())"sv, CapsOutcome::kParsed, kNone, true},
    {"list of spaces only", "vcp(E0(    ))"sv, CapsOutcome::kParsed, kNone, true},
    {"runs of spaces and spaces at both ends", "vcp(E0(   00    04  ))"sv, CapsOutcome::kParsed,
     {.key_lock = true, .od = true}, true},
    {"nested parenthesis ends the list", "vcp(E0(00 0A(01) 04))"sv, CapsOutcome::kParsed,
     {.key_lock = true}, true},
    {"token glued to a nested opener", "vcp(E0(01(02) 05))"sv, CapsOutcome::kParsed, kNone, true},
    {"tab is part of a token", "vcp(E0(00\t01 02\t))"sv, CapsOutcome::kParsed, kNone, true},
    {"numbers are not read as numbers", "vcp(E0(0 1 000 001 0x04 4 05, 0005 ,02))"sv,
     CapsOutcome::kParsed, kNone, true},
    {"lower-case and other letters do not match", "vcp(E0(0o 0O o0))"sv, CapsOutcome::kParsed,
     kNone, true},
    {"repeated token", "vcp(E0(01 01 01))"sv, CapsOutcome::kParsed, {.power_key = true}, true},
    {"E0( before vcp does not count", "E0(00 01) vcp(10 12)"sv, CapsOutcome::kNoE0List, kNone,
     false},
    {"E0( outside the vcp group counts", "vcp(10 12) mfg(E0(02 04))"sv, CapsOutcome::kParsed,
     {.power_indicator = true, .od = true}, true},
    {"first vcp and first E0( after it", "E0(04) vcp(E0(01) vcp(E0(05)))"sv,
     CapsOutcome::kParsed, {.power_key = true}, true},
    {"vcp and E0( run together", "vcpE0(00)"sv, CapsOutcome::kParsed, {.key_lock = true}, true},
    {"E0( found inside a longer code", "vcp(FE0(00 01))"sv, CapsOutcome::kParsed,
     {.key_lock = true, .power_key = true}, true},
    {"opener at the very end", "vcp(E0("sv, CapsOutcome::kParsed, kNone, false},
    {"unclosed list runs to the end", "vcp(10 E0(00 05"sv, CapsOutcome::kParsed,
     {.key_lock = true, .refresh_rate = true}, false},
    {"unclosed list with a cut last token", "vcp(10 E0(00 0"sv, CapsOutcome::kParsed,
     {.key_lock = true}, false},
    {"vcp cut short", "(prot(monitor)vc"sv, CapsOutcome::kNoVcp, kNone, false},
    {"opener cut short", "vcp(10 E0"sv, CapsOutcome::kNoE0List, kNone, false},
    {"NUL ends the string before vcp", "(prot\0vcp(E0(00)))"sv, CapsOutcome::kNoVcp, kNone, false},
    {"NUL ends the string before E0(", "vcp(10\0 E0(00))"sv, CapsOutcome::kNoE0List, kNone, false},
    {"NUL ends the string inside the list", "vcp(E0(00 01\0 02) 04)"sv, CapsOutcome::kParsed,
     {.key_lock = true, .power_key = true}, false},
    {"NUL right after the list", "vcp(E0(00))\0E0(01)"sv, CapsOutcome::kParsed,
     {.key_lock = true}, true},
    {"leading NUL", "\0vcp(E0(00))"sv, CapsOutcome::kNoVcp, kNone, false},
};

TEST(CapabilitiesParser, Rules) {
  for (const Case& c : kRuleCases) ExpectCase(c);
}

// Real monitors' strings, one per monitor, with the page items each one lists after "E0(".
const Case kMonitorCases[] = {
    {"27UD58: no E0 list",
     R"caps((prot(monitor)type(lcd)27UD58cmds(01 02 03 0C E3 F3)vcp(02 04 05 08 10 12 14(05 08 0B ) 16 18 1A 52 60( 11 12 0F 10) AC AE B2 B6 C0 C6 C8 C9 D6(01 04) DF 62 8D F4 F5(01 02) F6(00 01 02) 4D 4E 4F 15(01 06 11 13 14 28 29 32 48) F7(00 01 02 03) F8(00 01) F9 E4 E5 E6 E7 E8 E9 EA EB EF FD(00 01) FE(00 01 02) FF)mccs_ver(2.1)mswhql(1)))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
    {"S2721QS: E0 listed without values",
     R"caps((prot(monitor)type(lcd)model(S2721QS)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 10 12 14(05 08 0B 0C) 16 18 1A 52 60( 0F 11 12) 62 AC AE B2 B6 C6 C8 C9 CC(02 03 04 06 09 0A 0D 0E) D6(01 04 05) DC(00 03 ) DF E0 E1 E2(00 1D 02 20 21 22 0E 12 14 23 24 27 )E3 E5 E8 E9(00 01 02 21 22 24) EA F0(00 0C 0F 10 11 31 32 34 35) F1 F2 FD)mccs_ver(2.1)mswhql(1)))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
    {"p2317h: lower-case hex",
     R"caps((prot(monitor)type(lcd)model(p2317h)cmds(01 02 03 07 0c e3 f3)vcp(02 04 05 08 10 12 14(05 08 0b 0c) 16 18 1a 52 60(01 0f 11) aa(01 02) ac ae b2 b6 c6 c8 c9 d6(01 04 05) dc(00 02 03 05) df e0 e1 e2(00 1d 01 02 04 0e 12 14) f0(0c) f1 f2 fd)mswhql(1)asset_eep(40)mccs_ver(2.1)))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
    {"25UM65: codes without separators",
     R"caps((prot(monitor)type(LED)model(25UM65)cmds(01 02 03 0C E3 F3)vcp(0203(10 00)0405080B0C101214(05 07 08 0B) 16181A5260(03 04)6C6E7087ACAEB6C0C6C8C9D6(01 04)DFE4E5E6E7E8E9EAEBED(00 10 20 40)EE(00 01)FE(01 02 03)FF)mswhql(1)mccs_ver(2.1)))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
    {"VX4380: E0 lists 00 01 02 03 14",
     R"caps(prot(monitor)type(LCD)model(VX4380)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 08 0B 0C 10 12 14(01 08 06 05 04 0B) 16 18 1A 52 60(0F 10 11 12) 62 87 8D(01 02) A5 AC AE B2 B6 C6 C8 CA CC(01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 12 14 16 17 1A 1E 24) D6(01 04 05) DC(00 01 02 03 05 08 1F) DF E0(00 01 02 03 14) EC(01 02 03) F6 F7(42 FF) FA(00 01 02) FB FC FD FE(00 01 02 04) FF)mswhql(1)asset_eep(40)mccs_ver(2.2))caps"sv,
     CapsOutcome::kParsed, {.key_lock = true, .power_key = true, .power_indicator = true}, true},
    {"SDM-S205: no separators, 0E0 inside the codes",
     R"caps(prot(monitor)type(lcd)model(SDM-S205)cmds(0102030CE3F3)vcp(040E10121314(0508010B)16181A1E20303E6C6E7072(0A78FA5064788CA0)B6C0C9DC(00080904)DF)mccs_ver(0201))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
    {"U3011: no manufacturer codes",
     R"caps((prot(monitor)type(lcd)model(U3011)cmds(01 02 03 07 0C E3 F3)vcp(02 04 05 06 08 10 12 14(01 05 08 0B 0C) 16 18 1A 52 60(01 03 04 0C 0F 11 12) AC AE B2 B6 C6 C8 C9 D6(01 04 05) DC(00 02 03 04 05) DF FD)mccs_ver(2.1)mswhql(1)))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
    {"C24G2: 0E0F is not E0(",
     R"caps((prot(monitor)type(lcd)model(C24G2)cmds(010203070C4EF3E3)vcp(020405080B0C101214(010506080B)16181A6C6E70ACAEB6C0C6C8C9CA60(010F1112)CC(0102030405060708090A0B0D1214161E)D6(0104)DFDC(000B0C0D0E0F10)86(0205)628D(0102)FF)mswhql(1)asset_eep(40)mccs_ver(2.2)))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
    {"RD320U: space before a value list",
     R"caps((prot(monitor)type(LCD)model(RD320U)cmds(01 02 03 07 0C E3 F3)vcp(02 04 08 10 12 14(04 05 08 0B) 16 18 1A 52 60(0F 11 12 13) 62 72(50 64 78 8C A0) 7D (00 01 02 07) DC(0A 0F 12 1F 23 28 30 31 32) E9(01 02 03))mswhql(1)asset_eep(40)mccs_ver(2.2)))caps"sv,
     CapsOutcome::kNoE0List, kNone, false},
};

// All these strings contain vcp, and just one has "E0" directly followed by "(". Its list is 00 01
// 02 03 14, where 03 and 14 match no item, so three flags are set. The others expect kNoE0List,
// for instance because a space or another code follows E0.
TEST(CapabilitiesParser, RealMonitors) {
  for (const Case& c : kMonitorCases) ExpectCase(c);
}

// The platform hands over the whole buffer it filled; only the bytes inside the span count, even
// when the bytes just past it would complete a match.
TEST(CapabilitiesParser, SpanEndHidesWhatFollows) {
  // The list opener ends at offset 7, the token 00 fills offsets 7 and 8, 01 fills 10 and 11, and
  // the first ")" is at 12. The lengths in the table are counted from these offsets, so a change
  // to this string means recounting them.
  const std::string_view full = "vcp(E0(00 01) 04)"sv;
  struct Cut {
    const char* name;
    std::size_t length;
    CapsOutcome outcome;
    PageItems items;
  };
  // Length 8 leaves "vcp(E0(0", whose lone 0 is no item, while length 9 completes 00 and sets
  // key_lock although nothing follows it. The step from 6 to 7 adds the parenthesis and turns
  // kNoE0List into kParsed with no items.
  const Cut cuts[] = {
      {"inside vcp", 2, CapsOutcome::kNoVcp, kNone},
      {"inside E0(", 6, CapsOutcome::kNoE0List, kNone},
      {"right after E0(", 7, CapsOutcome::kParsed, kNone},
      {"inside the token 00", 8, CapsOutcome::kParsed, kNone},
      {"right after the token 00", 9, CapsOutcome::kParsed, {.key_lock = true}},
      {"before the list end", 12, CapsOutcome::kParsed, {.key_lock = true, .power_key = true}},
  };
  for (const Cut& cut : cuts) {
    // substr only shortens the view, and the rest of the literal still lies behind it in memory.
    // The copy leaves those bytes out, so a read past the cut leaves the allocation instead of
    // finding a plausible match.
    const CapsParse parsed = ParseUnterminated(full.substr(0, cut.length));
    EXPECT_EQ(Describe(parsed.outcome), std::string(Describe(cut.outcome))) << cut.name;
    EXPECT_EQ(Describe(parsed.items), Describe(cut.items)) << cut.name;
    // The longest cut is 12 characters and stops just before the ")", so no row can report a
    // closed list.
    EXPECT_FALSE(parsed.list_closed) << cut.name;
  }
}

TEST(CapabilitiesParser, ZeroLengthReadsNothing) {
  // A null pointer is valid input when the length is 0, and the answer is the same as for a string
  // without vcp.
  EXPECT_EQ(ParseCapabilities(nullptr, 0).outcome, CapsOutcome::kNoVcp);
  // This text would set key_lock if it were read, so only the length of 0 can explain the empty
  // result below.
  const char text[] = "vcp(E0(00))";
  const CapsParse parsed = ParseCapabilities(text, 0);
  EXPECT_EQ(parsed.outcome, CapsOutcome::kNoVcp);
  EXPECT_EQ(parsed.items, kNone);
}

}  // namespace
}  // namespace dimora
