// zonara-host takes a zone code that the library repeats at once as no news.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repeated_codes.h"

namespace {

using zonara_host::ParseLibraryText;
using zonara_host::RepeatedCodes;

// The messages the host shows and logs, of those that arrive.
std::vector<std::string> Shown(const std::vector<std::string>& arrived) {
  RepeatedCodes repeats;
  std::vector<std::string> shown;
  for (const std::string& text : arrived) {
    if (!repeats.IsRepeat(ParseLibraryText(text.c_str()))) shown.push_back(text);
  }
  return shown;
}

TEST(ZonaraHostRepeatedCodes, TheSecondOfTwoEqualCodesIsPassedOver) {
  struct Case {
    const char* what;
    std::vector<std::string> arrived, shown;
  };
  const Case cases[] = {
      {"into a zone of the second display: the code for the zone, then for the slot",
       {"083", "131", "131", "132", "000"},
       {"083", "131", "132", "000"}},
      {"another zone of another slot, not a repeat", {"131", "031"}, {"131", "031"}},
      {"the template counts", {"131", "141"}, {"131", "141"}},
      {"a new drag starts afresh", {"131", "000", "131", "131"}, {"131", "000", "131"}},
      {"input messages between the two leave the repeat one",
       {"131", "mouseclick", "HKEY", "131"},
       {"131", "mouseclick", "HKEY"}},
      {"only back to back: back into a zone after another one",
       {"131", "132", "131"},
       {"131", "132", "131"}},
      {"messages that are not zone codes always show",
       {"ESC", "ESC", "HKEY", "HKEY"},
       {"ESC", "ESC", "HKEY", "HKEY"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.arrived), c.shown) << c.what;
}

}  // namespace
