// zonara-host's portable parts: its reading of the library's texts (by the shared table of zone
// codes that the packages' tests use too) and its app-zone history file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app_history.h"
#include "zone_code.h"

namespace {

using zonara_host::AppHistory;
using zonara_host::LibraryText;
using zonara_host::MessageKind;

// Gives the words that the shared table uses in its "kind" field, so a mismatch prints as text and
// not as a number. A kind without a case here, kOther among them, reads as "other".
const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::kZone:
      return "zone";
    case MessageKind::kDragEnd:
      return "drag-end";
    case MessageKind::kShortcut:
      return "shortcut";
    case MessageKind::kEscape:
      return "escape";
    case MessageKind::kMouseClick:
      return "mouseclick";
    default:
      return "other";
  }
}

// Takes well-formed UTF-8, which the JSON parser has already ensured: the first byte of a
// character alone decides how many bytes are read after it.
std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c, extra = 0;
    } else if (c < 0xE0) {
      cp = c & 0x1F, extra = 1;
    } else if (c < 0xF0) {
      cp = c & 0x0F, extra = 2;
    } else {
      cp = c & 0x07, extra = 3;
    }
    // Each following byte adds six bits: C3 A9 starts as 3, and 3 * 64 + 0x29 gives 0xE9.
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    // Above U+FFFF a character needs a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
    // 0x3D give D83D and lower bits 0x200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

TEST(ZonaraHostTexts, EveryCaseOfTheSharedTable) {
  std::ifstream file(ZONE_CODES_TABLE);
  ASSERT_TRUE(file) << ZONE_CODES_TABLE;
  const nlohmann::json table = nlohmann::json::parse(file);
  // A table that has lost its cases would otherwise pass, as the loop would check nothing.
  ASSERT_GT(table.at("cases").size(), 10u);
  for (const nlohmann::json& c : table.at("cases")) {
    const std::string text = c.at("text");
    const std::u16string wide = Utf16(text);
    const LibraryText got = zonara_host::ParseLibraryText(wide.c_str());
    EXPECT_EQ(KindName(got.kind), c.at("kind").get<std::string>()) << '"' << text << '"';
    // The numbers are compared when both sides say zone; a wrong kind is already reported above,
    // and at() throws on a row that lacks these fields.
    if (got.kind == MessageKind::kZone && c.at("kind") == "zone") {
      EXPECT_EQ(got.slot, c.at("slot").get<int>()) << text;
      EXPECT_EQ(got.template_id, c.at("template").get<int>()) << text;
      EXPECT_EQ(got.zone, c.at("zone").get<int>()) << text;
    }
  }
  EXPECT_EQ(zonara_host::ParseLibraryText(static_cast<const char16_t*>(nullptr)).kind,
            MessageKind::kOther)
      << "a re-send before any message gives a null text";
}

TEST(ZonaraHostHistory, RoundTripAndLatestEntryPerApplication) {
  AppHistory history;
  history.Remember("C:\\Tools\\Editor.exe", 0, 2);
  history.Remember("C:\\Games\\x.exe", 1, 4);
  history.Remember("c:\\tools\\EDITOR.EXE", 1, 3);  // the same file: replaces the first entry
  ASSERT_EQ(history.entries().size(), 2u);
  ASSERT_NE(history.Find("C:\\TOOLS\\editor.exe"), nullptr);
  EXPECT_EQ(history.Find("C:\\TOOLS\\editor.exe")->zone, 3);
  // The whole path has to match apart from case, so the name without its extension finds nothing.
  EXPECT_EQ(history.Find("C:\\Tools\\Editor"), nullptr);

  AppHistory again;
  std::string error;
  ASSERT_TRUE(again.Load(history.Serialize(), &error)) << error;
  ASSERT_EQ(again.entries().size(), 2u);
  // Replacing an entry also moved it to the end and took over the new spelling, which leaves the
  // game at index 0.
  EXPECT_EQ(again.entries()[1].exe, "c:\\tools\\EDITOR.EXE");
  EXPECT_EQ(again.entries()[1].slot, 1);
  EXPECT_EQ(again.entries()[0].zone, 4);

  // These 250 distinct paths come on top of the two entries present, enough to push both of those
  // out.
  for (int i = 0; i < 250; ++i) history.Remember("C:\\app" + std::to_string(i) + ".exe", 0, 1);
  EXPECT_EQ(history.entries().size(), zonara_host::kHistoryLimit);
  EXPECT_EQ(history.Find("C:\\Games\\x.exe"), nullptr) << "the oldest went first";
}

TEST(ZonaraHostHistory, ABrokenFileIsRefusedWhole) {
  // A valid entry, put before the bad one in the "zone 5" case, to show that it is not kept when a
  // later entry is refused.
  const std::string good_entry = R"({"exe": "C:\\a.exe", "slot": 0, "zone": 1})";
  auto doc = [&](const std::string& apps) {
    return R"({"format": "zonara-host-history", "version": 1, "apps": [)" + apps + "]}";
  };
  struct Case {
    const char* name;
    std::string text;
    // A part of the message that Load must give, so that a case refused for some other reason
    // still fails.
    const char* why;
  } cases[] = {
      {"empty file", "", "not valid JSON"},
      {"cut short", doc(good_entry).substr(0, 40), "not valid JSON"},
      {"a list", "[]", "not a JSON object"},
      {"another format", R"({"format": "x", "version": 1, "apps": []})", "\"format\""},
      {"another version", R"({"format": "zonara-host-history", "version": 2, "apps": []})",
       "\"version\""},
      {"no apps", R"({"format": "zonara-host-history", "version": 1})", "\"apps\""},
      {"zone 5", doc(good_entry + R"(, {"exe": "C:\\b.exe", "slot": 0, "zone": 5})"),
       "apps[1].zone"},
      {"slot 10", doc(R"({"exe": "C:\\b.exe", "slot": 10, "zone": 1})"), "apps[0].slot"},
      {"zone as text", doc(R"({"exe": "C:\\b.exe", "slot": 0, "zone": "1"})"), "apps[0].zone"},
      {"no path", doc(R"({"exe": "", "slot": 0, "zone": 1})"), "apps[0].exe"},
      {"too large", std::string(zonara_host::kHistoryFileLimit + 1, ' '), "1 MiB"},
  };
  for (const Case& c : cases) {
    AppHistory history;
    // An entry from before the load shows that a failed Load also empties what the history held.
    history.Remember("C:\\kept.exe", 0, 1);
    std::string error;
    EXPECT_FALSE(history.Load(c.text, &error)) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(history.entries().empty()) << c.name << ": a broken file gives no entries";
  }
}

}  // namespace
