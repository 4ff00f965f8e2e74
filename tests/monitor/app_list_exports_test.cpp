// The app list exports: what the host sees of the list, the mode 99 taking the watcher's default
// mode at the time of the call, refused names and emptying.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "monitor_fixture.h"

namespace {

using dimora::Context;

// Drives the exported app list functions and checks both what they return and what they leave in
// the list that dimora::Context() holds. The fixture reads a name's mode through dimora::Find and
// can copy the whole list, so that a byte comparison afterwards shows whether a call changed
// anything. Steps within a test build on the rows left by the earlier ones, so their order
// matters.
class AppListExportsTest : public MonitorTest {
 protected:
  // Gives -1 for a name that is not listed. A stored mode of -1 would look the same, so the tests
  // here store only modes of 0 and above.
  static int32_t ModeOf(const std::u16string& name) {
    const int32_t row = dimora::Find(Context().apps, name.c_str());
    return row < 0 ? -1 : Context().apps.app_list[row].display_mode;
  }
  // A copy of the list as it is now (about 130 KB, so on the heap).
  static std::unique_ptr<dimora::AppList> Snapshot() {
    auto copy = std::make_unique<dimora::AppList>();
    std::memcpy(copy.get(), &Context().apps, sizeof(dimora::AppList));
    return copy;
  }
};

TEST_F(AppListExportsTest, AddUpdateAndRemove) {
  EXPECT_FALSE(vemo_delete_AppfromList(u"game.exe"));
  // False means the name was not listed before, not that the call failed: an append and a refused
  // name both return it. The row or the count has to be checked to tell them apart.
  EXPECT_FALSE(vemo_set_app_string(u"Game.exe", 3, 0));  // appended
  EXPECT_TRUE(vemo_set_app_string(u"GAME.EXE", 5, 1));   // listed: keep_mode keeps 3
  EXPECT_EQ(ModeOf(u"game.exe"), 3);
  EXPECT_TRUE(vemo_set_app_string(u"game.EXE", 5, 0));  // listed: takes 5
  EXPECT_EQ(ModeOf(u"game.exe"), 5);
  EXPECT_EQ(Context().apps.app_count, 1);
  // An update leaves the spelling of the first call in the row, which is why only "Game.exe" can
  // remove it below.
  EXPECT_EQ(std::u16string(Context().apps.app_list[0].file_name), u"Game.exe");

  EXPECT_FALSE(vemo_set_app_string(u"editor.exe", 2, 1));  // keep_mode plays no part in an append
  EXPECT_EQ(ModeOf(u"editor.exe"), 2);
  EXPECT_FALSE(vemo_delete_AppfromList(u"game.exe")) << "removal compares letter case";
  EXPECT_TRUE(vemo_delete_AppfromList(u"Game.exe"));
  EXPECT_EQ(Context().apps.app_count, 1);
  EXPECT_EQ(std::u16string(Context().apps.app_list[0].file_name), u"editor.exe");
}

TEST_F(AppListExportsTest, Mode99TakesTheDefaultModeOfTheMoment) {
  EXPECT_FALSE(vemo_set_app_string(u"before.exe", 99, 0));
  EXPECT_EQ(ModeOf(u"before.exe"), 0) << "no default mode before the watcher was enabled";

  vemo_init_windows_evenet_hook(7);
  vemo_set_app_string(u"a.exe", 99, 0);
  EXPECT_EQ(ModeOf(u"a.exe"), 7);
  vemo_unhook_windows_event();
  vemo_init_windows_evenet_hook(4);
  EXPECT_EQ(ModeOf(u"a.exe"), 7) << "the row keeps the number";
  vemo_set_app_string(u"b.exe", 99, 0);
  EXPECT_EQ(ModeOf(u"b.exe"), 4);
  // Insertion folds case, so this updates the a.exe row from 7 to 4 instead of adding a third row.
  vemo_set_app_string(u"A.EXE", 99, 0);
  EXPECT_EQ(ModeOf(u"a.exe"), 4) << "an update with 99 takes the default of its own call";
}

TEST_F(AppListExportsTest, RefusedNamesLeaveTheListUnchanged) {
  vemo_set_app_string(u"game.exe", 3, 0);
  // A row's name buffer has 260 units, so 259 plus the terminator just fit and 260 do not.
  const std::u16string longest(259, u'a');
  const std::u16string too_long(260, u'b');

  const auto before = Snapshot();
  EXPECT_FALSE(vemo_set_app_string(nullptr, 1, 0));
  EXPECT_FALSE(vemo_set_app_string(too_long.c_str(), 1, 0));
  EXPECT_FALSE(vemo_delete_AppfromList(nullptr));
  EXPECT_EQ(std::memcmp(before.get(), &Context().apps, sizeof(dimora::AppList)), 0);

  EXPECT_FALSE(vemo_set_app_string(longest.c_str(), 1, 0));
  EXPECT_EQ(Context().apps.app_count, 2);
  EXPECT_EQ(ModeOf(longest), 1);
}

TEST_F(AppListExportsTest, InitAppSyncEmptiesTheListAndClearsTheMatch) {
  for (const char16_t* name : {u"a.exe", u"b.exe", u"c.exe"}) vemo_set_app_string(name, 6, 0);
  // Set by hand, so that the 0 checked below can only come from init_AppSync.
  Context().app_matched = 1;
  init_AppSync();
  const dimora::MonitorContext& c = Context();
  EXPECT_EQ(c.apps.app_count, 0);
  EXPECT_EQ(c.apps.pending_mode, 0);
  EXPECT_EQ(c.app_matched, 0);
  // The rows themselves are wiped, not merely put out of reach by a count of 0.
  EXPECT_EQ(c.apps.app_list[0].file_name[0], u'\0');
  EXPECT_EQ(c.apps.app_list[2].display_mode, 0);
  EXPECT_EQ(dimora::Find(c.apps, u"a.exe"), -1);
}

TEST_F(AppListExportsTest, PrintAppListDoesNothing) {
  vemo_set_app_string(u"a.exe", 6, 0);
  const auto before = Snapshot();
  sim::ClearLog();
  print_App_list();
  EXPECT_EQ(std::memcmp(before.get(), &Context().apps, sizeof(dimora::AppList)), 0);
  EXPECT_TRUE(sim::Log().empty());
}

}  // namespace
