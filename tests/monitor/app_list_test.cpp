// App list: insertion and update, removal, lookup, the 255-row limit and refused names.
#include "monitor/app_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace dimora {
namespace {

// Calls the app list functions directly on a list owned by the fixture, with the default mode
// passed as an argument rather than taken from a watcher. The fixture clears the list before each
// test, and table-driven tests clear it again for each case because the cases share it. Add
// returns true only when the name was already listed, so the tests also read the count and the
// rows. Some of them look past the count on purpose, to pin down what stays in rows no longer in
// use.
std::u16string NameFor(int i) {
  std::u16string name = u"app";
  for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
  return name + u".exe";
}

// Makes names printable in test failures. Each unit from 0x80 up becomes '?', so two different
// accented names could compare equal; the tests pass only ASCII names through it.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (; *text != u'\0'; ++text) {
    out += *text < 0x80 ? static_cast<char>(*text) : '?';
  }
  return out;
}

class AppListTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so list_ has to stay declared before l_, which
  // binds to the object it owns.
  AppListTest() : list_(std::make_unique<AppList>()), l_(*list_) { Clear(l_); }

  // The defaults give the plain case: a listed name has its mode replaced. default_mode matters
  // only when mode is kUseDefaultMode.
  bool Add(const std::u16string& name, int32_t mode, int32_t keep_mode = 0,
           int32_t default_mode = 0) {
    return AddOrUpdate(l_, name.c_str(), mode, keep_mode, default_mode);
  }

  std::vector<std::string> NamesInUse() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < l_.app_count; ++i) names.push_back(Narrow(l_.app_list[i].file_name));
    return names;
  }

  std::unique_ptr<AppList> list_;  // about 130 KB: kept off the stack
  AppList& l_;
};

TEST_F(AppListTest, ClearEmptiesEveryRow) {
  // Fills the count and the rows with non-zero bytes, so Clear cannot pass by trusting the old
  // count or by finding memory that was zero already.
  std::memset(&l_, 0x5A, sizeof(AppList));
  Clear(l_);
  EXPECT_EQ(l_.app_count, 0);
  EXPECT_EQ(l_.pending_mode, 0);
  const auto* bytes = reinterpret_cast<const unsigned char*>(l_.app_list);
  // ASSERT stops at the first bad byte; EXPECT could report one failure for each of about 130,000
  // bytes.
  for (std::size_t i = 0; i < sizeof(l_.app_list); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST_F(AppListTest, EmptyListAppendsAtRowZero) {
  EXPECT_FALSE(Remove(l_, u"game.exe"));
  EXPECT_EQ(Find(l_, u"game.exe"), -1);
  EXPECT_FALSE(Add(u"game.exe", 3));
  EXPECT_EQ(l_.app_count, 1);
  EXPECT_EQ(Narrow(l_.app_list[0].file_name), "game.exe");
  EXPECT_EQ(l_.app_list[0].display_mode, 3);
  EXPECT_EQ(Find(l_, u"game.exe"), 0);
}

// A second call for a name: update or keep the first row, or append a second one.
TEST_F(AppListTest, SecondCallUpdatesKeepsOrAppends) {
  struct Case {
    const char* name;
    std::u16string second_name;
    int32_t second_mode;
    int32_t keep_mode;
    bool existed;
    std::vector<std::string> rows;
    int32_t first_row_mode;
  };
  // Each case starts from the single row "Game.EXE" with mode 3, so a first_row_mode of 3 means
  // the second call left that row alone and 5 means it was updated.
  const Case cases[] = {
      {"other case, keep 0: mode replaced, first case kept", u"GAME.exe", 5, 0, true,
       {"Game.EXE"}, 5},
      {"other case, keep 1: mode kept", u"gAmE.eXe", 5, 1, true, {"Game.EXE"}, 3},
      {"same name, any non-zero keep keeps", u"Game.EXE", 5, -1, true, {"Game.EXE"}, 3},
      {"keep 1 with an unlisted name appends", u"other.exe", 5, 1, false,
       {"Game.EXE", "other.exe"}, 3},
      {"longer name is another app", u"Game.EXE2", 5, 0, false, {"Game.EXE", "Game.EXE2"}, 3},
  };
  for (const Case& c : cases) {
    Clear(l_);
    ASSERT_FALSE(Add(u"Game.EXE", 3)) << c.name;
    EXPECT_EQ(Add(c.second_name, c.second_mode, c.keep_mode), c.existed) << c.name;
    EXPECT_EQ(NamesInUse(), c.rows) << c.name;
    EXPECT_EQ(l_.app_list[0].display_mode, c.first_row_mode) << c.name;
    // An appended row takes the mode of its own call even with keep_mode 1: "other.exe" gets 5,
    // since there is no earlier mode to keep.
    if (!c.existed) {
      EXPECT_EQ(l_.app_list[1].display_mode, c.second_mode) << c.name;
    }
  }
}

TEST_F(AppListTest, Mode99TakesTheDefaultAtTheTimeOfTheCall) {
  EXPECT_FALSE(Add(u"a.exe", kUseDefaultMode, 0, /*default_mode=*/0));
  EXPECT_EQ(l_.app_list[0].display_mode, 0);
  EXPECT_FALSE(Add(u"b.exe", kUseDefaultMode, 0, /*default_mode=*/7));
  EXPECT_EQ(l_.app_list[1].display_mode, 7);
  // pending_mode holds the mode after 99 has been replaced by the default, not the 99 that was
  // passed in.
  EXPECT_EQ(l_.pending_mode, 7);
  // A later default reaches only the rows written with it.
  EXPECT_FALSE(Add(u"c.exe", kUseDefaultMode, 0, /*default_mode=*/4));
  EXPECT_EQ(l_.app_list[1].display_mode, 7);
  EXPECT_EQ(l_.app_list[2].display_mode, 4);
  EXPECT_TRUE(Add(u"A.EXE", kUseDefaultMode, 0, /*default_mode=*/4));
  EXPECT_EQ(l_.app_list[0].display_mode, 4);
  // Other values are stored as given, with no range test.
  EXPECT_TRUE(Add(u"a.exe", -12345, 0, 4));
  EXPECT_EQ(l_.app_list[0].display_mode, -12345);
  // 98 lies right beside the special value and is still stored as it is, although a default of 4
  // is given.
  EXPECT_TRUE(Add(u"a.exe", 98, 0, 4));
  EXPECT_EQ(l_.app_list[0].display_mode, 98);
}

// Insertion and lookup fold only A-Z; removal compares exactly.
TEST_F(AppListTest, NameComparisons) {
  // Two expectations are needed because the functions compare differently: folded_equal applies to
  // Find and AddOrUpdate, exact_equal to Remove.
  struct Case {
    const char* name;
    std::u16string stored;
    std::u16string query;
    bool folded_equal;
    bool exact_equal;
  };
  // Upper and lower case ASCII letters differ by 0x20, and so do the pairs that must not match: @
  // (0x40) and ` (0x60), [ (0x5B) and { (0x7B), and the accented, Cyrillic and full-width letters.
  // A fold that added 0x20 outside A-Z would make them equal and fail here.
  const Case cases[] = {
      {"same name", u"notepad.exe", u"notepad.exe", true, true},
      {"A-Z differ in case", u"NotePad.EXE", u"notepad.exe", true, false},
      {"A and Z fold at the ends of the range", u"AZ", u"az", true, false},
      {"@ and ` just outside the range", u"@", u"`", false, false},
      {"[ and { just outside the range", u"[", u"{", false, false},
      {"accented capital is not folded", u"\u00C9cran.exe", u"\u00E9cran.exe", false, false},
      {"Cyrillic capital is not folded", u"\u0416.exe", u"\u0436.exe", false, false},
      {"full-width capital is not folded", u"\uFF21.exe", u"\uFF41.exe", false, false},
      {"prefix", u"game.exe", u"game", false, false},
      {"longer", u"game", u"game.exe", false, false},
      {"empty name", u"", u"", true, true},
  };
  for (const Case& c : cases) {
    Clear(l_);
    ASSERT_FALSE(Add(c.stored, 1)) << c.name;
    EXPECT_EQ(Find(l_, c.query.c_str()), c.folded_equal ? 0 : -1) << c.name;
    EXPECT_EQ(Remove(l_, c.query.c_str()), c.exact_equal) << c.name;
    EXPECT_EQ(l_.app_count, c.exact_equal ? 0 : 1) << c.name;

    // The list is built again because the Remove above may have emptied it. For "NotePad.EXE" and
    // "notepad.exe", the first half finds row 0 but removes nothing, and this half updates that
    // row to mode 2 with the count still 1.
    Clear(l_);
    ASSERT_FALSE(Add(c.stored, 1)) << c.name;
    EXPECT_EQ(Add(c.query, 2), c.folded_equal) << c.name;
    EXPECT_EQ(l_.app_count, c.folded_equal ? 1 : 2) << c.name;
    EXPECT_EQ(l_.app_list[0].display_mode, c.folded_equal ? 2 : 1) << c.name;
  }
}

TEST_F(AppListTest, RemovalKeepsTheOrderOfTheRest) {
  struct Case {
    const char* name;
    const char16_t* removed;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"first", u"a.exe", {"b.exe", "c.exe"}},
      {"middle", u"b.exe", {"a.exe", "c.exe"}},
      {"last", u"c.exe", {"a.exe", "b.exe"}},
  };
  for (const Case& c : cases) {
    Clear(l_);
    Add(u"a.exe", 1);
    Add(u"b.exe", 2);
    Add(u"c.exe", 3);
    EXPECT_TRUE(Remove(l_, c.removed)) << c.name;
    EXPECT_EQ(NamesInUse(), c.rows) << c.name;
    // Modes travel with their names.
    for (int32_t i = 0; i < l_.app_count; ++i) {
      // Derives the mode from the first letter, matching the Add calls above: 'b' - 'a' + 1 = 2. A
      // removal that moved names without their modes would fail here.
      const int32_t expected = l_.app_list[i].file_name[0] - u'a' + 1;
      EXPECT_EQ(l_.app_list[i].display_mode, expected) << c.name << " row " << i;
    }
    // The old last row keeps its contents but lies outside the rows in use.
    EXPECT_EQ(Narrow(l_.app_list[2].file_name), "c.exe") << c.name;
    // When c.exe is the name removed, its text is still in row 2, so this also shows that Find
    // stops at app_count.
    EXPECT_EQ(Find(l_, c.removed), -1) << c.name;
    EXPECT_FALSE(Remove(l_, c.removed)) << c.name;
  }
}

TEST_F(AppListTest, FullListAppendsIntoTheSpareRow) {
  // Row i holds "app<i>.exe" with mode i, which lets the later checks name a row by its number.
  for (int i = 0; i < kAppListMaxCount; ++i) ASSERT_FALSE(Add(NameFor(i), i)) << i;
  EXPECT_EQ(l_.app_count, 255);
  EXPECT_EQ(Find(l_, NameFor(254).c_str()), 254);

  // With 255 rows in use the append still writes, into row 255, but the count stays at 255. Find
  // and Remove therefore never reach that row, and the next append overwrites it.
  EXPECT_FALSE(Add(u"extra1.exe", 1000));
  EXPECT_EQ(l_.app_count, 255);
  EXPECT_EQ(Narrow(l_.app_list[255].file_name), "extra1.exe");
  EXPECT_EQ(l_.app_list[255].display_mode, 1000);
  EXPECT_EQ(Find(l_, u"extra1.exe"), -1);
  EXPECT_FALSE(Remove(l_, u"extra1.exe"));
  // Not found, so the same name appends again rather than updating.
  EXPECT_FALSE(Add(u"EXTRA1.exe", 1001));
  EXPECT_EQ(Narrow(l_.app_list[255].file_name), "EXTRA1.exe");

  EXPECT_FALSE(Add(u"extra2.exe", 1002));
  EXPECT_EQ(Narrow(l_.app_list[255].file_name), "extra2.exe");
  EXPECT_EQ(l_.app_list[255].display_mode, 1002);
  EXPECT_EQ(l_.app_count, 255);

  // Listed names still update, and a removal makes room again.
  EXPECT_TRUE(Add(NameFor(7), 77));
  EXPECT_EQ(l_.app_list[7].display_mode, 77);
  EXPECT_TRUE(Remove(l_, NameFor(0).c_str()));
  EXPECT_EQ(l_.app_count, 254);
  // Removing row 0 moves each later row up by one, so app254.exe goes from row 254 to 253.
  EXPECT_EQ(Find(l_, NameFor(254).c_str()), 253);
  EXPECT_FALSE(Add(u"late.exe", 5));
  EXPECT_EQ(l_.app_count, 255);
  // The count was 254, so late.exe goes into row 254 and can be found, unlike the names written to
  // the spare row.
  EXPECT_EQ(Find(l_, u"late.exe"), 254);
}

TEST_F(AppListTest, ClearForgetsEveryName) {
  Add(u"a.exe", 1);
  Add(u"b.exe", 2);
  Clear(l_);
  EXPECT_EQ(l_.app_count, 0);
  EXPECT_EQ(Find(l_, u"a.exe"), -1);
  EXPECT_FALSE(Remove(l_, u"b.exe"));
  // False shows an append: the b.exe from before Clear no longer counts as listed.
  EXPECT_FALSE(Add(u"b.exe", 3));
  EXPECT_EQ(Find(l_, u"b.exe"), 0);
}

// Names are read from exact-sized heap buffers so a scan past the limit is caught by
// AddressSanitizer.
TEST_F(AppListTest, LongAndNullNames) {
  Add(u"keep.exe", 4);
  // Taken with one row present, so the comparison below covers a filled row as well as the count
  // and pending_mode.
  const auto before = std::make_unique<AppList>(l_);

  auto unterminated = std::make_unique<char16_t[]>(kAppNameUnits);
  // Every unit of the buffer is non-zero, so the name check has to give up after 260 units;
  // reading one more would run off the allocation.
  std::fill_n(unterminated.get(), kAppNameUnits, u'x');
  EXPECT_FALSE(AddOrUpdate(l_, unterminated.get(), 9, 0, 0)) << "260 units, no terminator";
  EXPECT_FALSE(AddOrUpdate(l_, std::u16string(260, u'y').c_str(), 9, 0, 0)) << "260 units";
  EXPECT_FALSE(AddOrUpdate(l_, std::u16string(1000, u'y').c_str(), 9, 0, 0)) << "1000 units";
  EXPECT_FALSE(AddOrUpdate(l_, nullptr, 9, 0, 0)) << "null";
  EXPECT_EQ(std::memcmp(before.get(), &l_, sizeof(AppList)), 0) << "refused names change nothing";

  EXPECT_EQ(Find(l_, nullptr), -1);
  EXPECT_FALSE(Remove(l_, nullptr));

  // 259 units is the longest name a row holds.
  const std::u16string longest(259, u'z');
  EXPECT_FALSE(Add(longest, 6));
  EXPECT_EQ(l_.app_count, 2);
  EXPECT_EQ(std::u16string(l_.app_list[1].file_name), longest);
  // Looking up a 260-unit query against it stops at the stored terminator.
  std::fill_n(unterminated.get(), kAppNameUnits, u'z');
  EXPECT_EQ(Find(l_, unterminated.get()), -1);
  EXPECT_FALSE(Remove(l_, unterminated.get()));
  // The match has to fold and compare all 259 units, up to the terminator in the last unit of the
  // row.
  EXPECT_EQ(Find(l_, std::u16string(259, u'Z').c_str()), 1);
}

}  // namespace
}  // namespace dimora
