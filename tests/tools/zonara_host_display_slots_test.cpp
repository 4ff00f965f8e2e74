// zonara-host's slots kept by display id: which slot each attached monitor gets, and the file
// they are kept in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_slots.h"

namespace {

using zonara_host::DisplaySlots;
using zonara_host::KnownDisplay;

std::string Slots(const std::vector<int>& slots) {
  std::string text;
  for (int s : slots) text += (text.empty() ? "" : " ") + std::to_string(s);
  return text;
}

std::string Known(const DisplaySlots& d) {
  std::string text;
  for (const KnownDisplay& k : d.known())
    text += (text.empty() ? "" : " ") + k.id + "=" + std::to_string(k.slot);
  return text;
}

DisplaySlots With(const std::vector<KnownDisplay>& known) {
  DisplaySlots d;
  std::string json = R"({"format": "zonara-host-displays", "version": 1, "displays": [)";
  for (size_t i = 0; i < known.size(); ++i) {
    std::string id;  // as a JSON string: backslashes doubled
    for (char c : known[i].id) id += c == '\\' ? std::string("\\\\") : std::string(1, c);
    json += (i ? "," : "") + std::string(R"({"id": ")") + id + R"(", "slot": )" +
            std::to_string(known[i].slot) + "}";
  }
  std::string error;
  EXPECT_TRUE(d.Load(json + "]}", &error)) << error;
  return d;
}

TEST(DisplaySlots, EachMonitorKeepsItsSlot) {
  const std::vector<KnownDisplay> ten = {{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 4},
                                         {"F", 5}, {"G", 6}, {"H", 7}, {"I", 8}, {"J", 9}};
  struct Case {
    const char* name;
    std::vector<KnownDisplay> known;
    std::vector<std::string> attached;  // ids in enumeration order
    std::string slots;
    bool changed;
    std::string known_after;
  } cases[] = {
      {"first start: in enumeration order", {}, {"A", "B"}, "0 1", true, "A=0 B=1"},
      {"renumbered: each keeps its slot",
       {{"A", 0}, {"B", 1}},
       {"B", "A"},
       "1 0",
       false,
       "A=0 B=1"},
      {"one gone: the other keeps its slot", {{"A", 0}, {"B", 1}}, {"B"}, "1", false, "A=0 B=1"},
      {"a new monitor takes a slot no known one holds",
       {{"A", 0}, {"B", 1}},
       {"C", "A"},
       "2 0",
       true,
       "A=0 B=1 C=2"},
      {"a display not named yet gets a slot for now", {{"A", 0}}, {"", "A"}, "1 0", false, "A=0"},
      {"every slot held: a new one takes that of a monitor not attached",
       ten,
       {"A", "K"},
       "0 1",
       true,
       "A=0 C=2 D=3 E=4 F=5 G=6 H=7 I=8 J=9 K=1"},
      {"more than ten displays: the eleventh gets none",
       {},
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"},
       "0 1 2 3 4 5 6 7 8 9 -1",
       true,
       "A=0 B=1 C=2 D=3 E=4 F=5 G=6 H=7 I=8 J=9"},
  };
  for (const Case& c : cases) {
    DisplaySlots d = With(c.known);
    std::vector<int> slots;
    EXPECT_EQ(d.Assign(c.attached, &slots), c.changed) << c.name;
    EXPECT_EQ(Slots(slots), c.slots) << c.name;
    EXPECT_EQ(Known(d), c.known_after) << c.name;
  }
}

TEST(DisplaySlots, TheFileRoundTripsAndABrokenOneIsRefused) {
  DisplaySlots d = With({{"\\\\?\\DISPLAY#GSM5B08#1", 3}, {"B", 0}});
  DisplaySlots again;
  std::string error;
  ASSERT_TRUE(again.Load(d.Serialize(), &error)) << error;
  EXPECT_EQ(Known(again), "\\\\?\\DISPLAY#GSM5B08#1=3 B=0");

  const std::string head = R"({"format": "zonara-host-displays", "version": 1, "displays": )";
  struct Case {
    std::string text, why;
  } broken[] = {
      {"{", "not valid JSON"},
      {"[]", "not a JSON object"},
      {R"({"format": "zonara-host-history", "version": 1, "displays": []})",
       "\"format\" is not \"zonara-host-displays\""},
      {R"({"format": "zonara-host-displays", "version": 2, "displays": []})",
       "\"version\" is not 1"},
      {head + "{}}", "\"displays\" is not a list"},
      {head + R"([{"id": "", "slot": 0}]})", "displays[0].id is not a display id"},
      {head + R"([{"id": "A", "slot": 10}]})", "displays[0].slot is not 0..9"},
      {head + R"([{"id": "A", "slot": 0}, {"id": "A", "slot": 1}]})",
       "displays[1].id is listed twice"},
      {head + R"([{"id": "A", "slot": 0}, {"id": "B", "slot": 0}]})",
       "displays[1].slot is listed twice"},
      {std::string(70000, ' '), "larger than 64 KiB"},
  };
  for (const Case& c : broken) {
    DisplaySlots b = With({{"A", 4}});
    std::string why;
    EXPECT_FALSE(b.Load(c.text, &why)) << c.why;
    EXPECT_EQ(why, c.why);
    EXPECT_TRUE(b.known().empty()) << c.why << ": nothing known after a broken file";
  }
}

}  // namespace
