// Drop placement: which slots and zones place the foreground window, where, and in which order.
#include "layout/drop_placement.h"

#include <sstream>
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

using zonara::DropBox;
using Boxes = std::vector<DropBox>;

// Placements as text, so that a failure shows them: "{960, 560, 960, 520} {...}".
std::string Text(const Boxes& boxes) {
  // An empty list gives an empty string. Expected and actual boxes both pass through here, so the
  // trailing space does not matter.
  std::ostringstream out;
  for (const DropBox& b : boxes)
    out << "{" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << "} ";
  return out.str();
}

// Gives the tests two windows that overlap, with window_ in the foreground. The other one is there
// to show that the choice follows the foreground and not the cursor or the z-order.
class DropPlacement : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    window_ = sim::AddWindow(42, {10, 10, 310, 210});
    bystander_ = sim::AddWindow(43, {20, 20, 320, 220});
    sim::SetForeground(window_);
  }

  // Registers a display with this work area under the slot.
  void Register(int32_t slot, plat::Rect work) {
    // Makes a distinct device name for each slot, from A for slot 0 to J for slot 9, so that
    // several slots can show the same work area.
    std::u16string name = u"\\\\.\\DISPLAY" + std::u16string(1, static_cast<char16_t>(u'A' + slot));
    sim::AddMonitor(name, work);
    ASSERT_EQ(init_Zonara(slot, name.c_str()), 1);
  }

  // Drops at x, y and returns the placements made, in order. Every one must address the
  // foreground window, raise it (HWND_TOP) and show it.
  std::string DropAt(int32_t x, int32_t y) {
    sim::SetCursor(x, y);
    // Cleared after the cursor is set and right before the drop, so the log and the call counts
    // read later belong to this drop alone.
    sim::ClearLog();
    zonara::DropPlacement();
    std::vector<DropBox> boxes;
    // The arguments are logged in the order of the call: window, insert-after, x, y, width,
    // height, flags.
    for (const sim::Call& call : sim::Log("SetWindowPos")) {
      EXPECT_EQ(call.args[0], Handle(window_)) << "the foreground window";
      EXPECT_EQ(call.args[1], 0) << "HWND_TOP";
      EXPECT_EQ(call.args[6], 0x40) << "SWP_SHOWWINDOW only";
      boxes.push_back({static_cast<int32_t>(call.args[2]), static_cast<int32_t>(call.args[3]),
                       static_cast<int32_t>(call.args[4]), static_cast<int32_t>(call.args[5])});
    }
    return Text(boxes);
  }

  static int64_t Handle(plat::Window w) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(w));
  }

  plat::Window window_ = nullptr;
  plat::Window bystander_ = nullptr;
};

// Runs one drop per row on slot 0. With both shifts, template 8 on {0, 40, 1920, 1080} splits at x
// = 960 - 100 = 860 and y = 560 + 50 = 610, leaving 1060 by 470 at the bottom right. A cursor
// exactly on a split or on an outer edge belongs to no zone. For template 6 at width 1919 the
// right zone is 959 wide and ends at 1918, yet a cursor in column 1918 still hits it.
TEST_F(DropPlacement, PlacesIntoTheZoneUnderTheCursorOfOneSlot) {
  constexpr bool kPresetOnly = true;
  struct Case {
    const char* name;
    plat::Rect work;
    int32_t template_id;
    int32_t shift_1, shift_2;
    bool preset_only;
    int32_t x, y;
    // Expected boxes as x, y, width and height, not as edges; empty when the drop should place
    // nothing.
    Boxes placed;
  } cases[] = {
      {"template 8, bottom right quadrant",
       {0, 40, 1920, 1080},
       8,
       0,
       0,
       kPresetOnly,
       1000,
       1000,
       {{960, 560, 960, 520}}},
      {"template 8, top left quadrant",
       {0, 40, 1920, 1080},
       8,
       0,
       0,
       kPresetOnly,
       100,
       100,
       {{0, 40, 960, 520}}},
      {"template 8, on the vertical split",
       {0, 40, 1920, 1080},
       8,
       0,
       0,
       kPresetOnly,
       960,
       100,
       {}},
      {"template 8, on the horizontal split",
       {0, 40, 1920, 1080},
       8,
       0,
       0,
       kPresetOnly,
       100,
       560,
       {}},
      {"template 8 with both shifts",
       {0, 40, 1920, 1080},
       8,
       -100,
       50,
       !kPresetOnly,
       1000,
       1000,
       {{860, 610, 1060, 470}}},
      {"template 8 preset_only ignores the shifts",
       {0, 40, 1920, 1080},
       8,
       -100,
       50,
       kPresetOnly,
       1000,
       1000,
       {{960, 560, 960, 520}}},
      {"template 2, on the split line", {0, 0, 1920, 1080}, 2, 0, 0, kPresetOnly, 500, 540, {}},
      {"template 2, just above the split",
       {0, 0, 1920, 1080},
       2,
       0,
       0,
       kPresetOnly,
       500,
       539,
       {{0, 0, 1920, 540}}},
      {"template 2 shifted, on the moved split",
       {0, 0, 1920, 1080},
       2,
       -40,
       0,
       !kPresetOnly,
       500,
       500,
       {}},
      {"template 1 shifted 100, left of the split",
       {0, 0, 1920, 1040},
       1,
       100,
       0,
       !kPresetOnly,
       1059,
       500,
       {{0, 0, 1060, 1040}}},
      {"template 1 shifted 100, on the split",
       {0, 0, 1920, 1040},
       1,
       100,
       0,
       !kPresetOnly,
       1060,
       500,
       {}},
      {"template 1 shifted 100, right of the split",
       {0, 0, 1920, 1040},
       1,
       100,
       0,
       !kPresetOnly,
       1061,
       500,
       {{1060, 0, 860, 1040}}},
      {"template 1, shift 100 but preset_only",
       {0, 0, 1920, 1040},
       1,
       100,
       0,
       kPresetOnly,
       1059,
       500,
       {{960, 0, 960, 1040}}},
      {"template 1 on a negative work area, right half",
       {-1919, 0, 0, 1080},
       1,
       0,
       0,
       kPresetOnly,
       -958,
       500,
       {{-959, 0, 959, 1080}}},
      {"template 1 on a negative work area, in the gap",
       {-1919, 0, 0, 1080},
       1,
       0,
       0,
       kPresetOnly,
       -959,
       500,
       {}},
      {"template 6, last pixel column of an odd width",
       {0, 0, 1919, 1080},
       6,
       0,
       0,
       kPresetOnly,
       1918,
       100,
       {{959, 0, 959, 540}}},
      {"template 6, last pixel column, lower zone",
       {0, 0, 1919, 1080},
       6,
       0,
       0,
       kPresetOnly,
       1918,
       900,
       {{959, 540, 959, 540}}},
      {"template 0 never places", {0, 0, 1920, 1080}, 0, 0, 0, kPresetOnly, 500, 500, {}},
      {"template -1 takes no part", {0, 0, 1920, 1080}, -1, 0, 0, kPresetOnly, 500, 500, {}},
      {"template 15 takes no part", {0, 0, 1920, 1080}, 15, 0, 0, kPresetOnly, 500, 500, {}},
      {"cursor on the work area's left edge", {0, 0, 1920, 1080}, 1, 0, 0, kPresetOnly, 0, 500, {}},
      {"cursor on the work area's bottom edge",
       {0, 0, 1920, 1040},
       1,
       0,
       0,
       kPresetOnly,
       500,
       1040,
       {}},
      {"cursor outside the work area", {0, 0, 1920, 1080}, 1, 0, 0, kPresetOnly, 2500, 500, {}},
  };
  for (const Case& c : cases) {
    // The rows share one fixture, so configuration and displays are both cleared; otherwise the
    // display of the previous row would still be registered under the same name.
    zonara::ResetForTesting();
    sim::Unlocked().monitors.clear();
    Register(0, c.work);
    if (c.preset_only) {
      // The shifts are stored for presets too, so that the row with shift 100 and preset_only
      // shows them being ignored and not merely absent. The template is selected last because the
      // shift setters switch preset_only off when the slot already uses that template.
      vemo_set_Customize_shift_1(0, c.template_id, c.shift_1);
      vemo_set_Customize_shift_2(0, c.template_id, c.shift_2);
      vemo_set_zonara(0, c.template_id);  // the preset, shifts kept but not used
    } else {
      vemo_set_Customize_shift_1(0, c.template_id, c.shift_1);
      vemo_set_Customize_shift_2(0, c.template_id, c.shift_2);
      // Selecting the customised layout puts the template named by the shift setters into use, so
      // the slot reports c.template_id here as well.
      vemo_set_zonara(0, zonara::kTemplateCustom);  // the customised layout, shifts in use
    }
    ASSERT_EQ(vemo_get_zonara_template(0), c.template_id) << c.name;
    EXPECT_EQ(DropAt(c.x, c.y), Text(c.placed)) << c.name;
  }
  EXPECT_EQ(sim::WindowRect(bystander_), (plat::Rect{20, 20, 320, 220})) << "only the foreground";
}

// The second drop lands on the vertical split, 1920 / 2 = 960. It finds no zone and leaves the
// window in the rectangle from the first drop.
TEST_F(DropPlacement, TheWindowKeepsTheRectangleItWasGiven) {
  Register(0, {0, 40, 1920, 1080});
  vemo_set_zonara(0, 8);
  EXPECT_EQ(DropAt(1000, 1000), Text({{960, 560, 960, 520}}));
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{960, 560, 1920, 1080}));
  EXPECT_EQ(DropAt(960, 100), Text({}));
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{960, 560, 1920, 1080})) << "left where it was";
}

TEST_F(DropPlacement, EverySlotIsVisitedAndTheLastPlacementStays) {
  // Clone displays: slots 1 and 3 show the same work area with different templates.
  const plat::Rect area{0, 0, 1920, 1080};
  // Both slots cover the same area, so one cursor position falls into a zone of each.
  Register(1, area);
  Register(3, area);
  vemo_set_zonara(1, 1);
  vemo_set_zonara(3, 2);
  EXPECT_EQ(DropAt(400, 300), Text((Boxes{{0, 0, 960, 1080}, {0, 0, 1920, 540}})))
      << "left half of slot 1, then top half of slot 3";
  // Both placements are carried out in slot order, so the later call decides where the window
  // stays.
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{0, 0, 1920, 540})) << "the highest slot wins";

  // A slot that places nothing (cursor on its split) does not end the visit either.
  EXPECT_EQ(DropAt(960, 300), Text((Boxes{{0, 0, 1920, 540}})));
  // Nor does one with template 0 or an unknown template.
  Register(0, area);
  Register(2, area);
  vemo_set_zonara(0, 0);
  vemo_set_zonara(2, 99);
  // Slot 9 is the last valid one, so the visit has to run to the very end to reach it.
  Register(9, area);
  vemo_set_zonara(9, 8);
  // Slots 1, 3 and 9 place the window in turn; 0 and 2 are passed over without ending the visit.
  EXPECT_EQ(DropAt(400, 300), Text({{0, 0, 960, 1080}, {0, 0, 1920, 540}, {0, 0, 960, 540}}));
  EXPECT_EQ(sim::CallCount("GetCursorPos"), 1) << "the cursor is taken once per drop";
  EXPECT_EQ(sim::CallCount("GetForegroundWindow"), 1);
}

// Template 14 uses the shared table of free rectangles in place of zones computed from the work
// area. The cursor still has to be inside the slot's work area before the entries are looked at.
TEST_F(DropPlacement, FreeRectanglesPlaceEveryMatchingEntryInOrder) {
  Register(4, {0, 0, 1920, 1080});
  // Entries 0 and 2 overlap at the cursor; entry 1 is elsewhere; entry 3 has the cursor on its
  // left edge. Entry 2 reaches past the work area: free rectangles are used as they are.
  vemo_set_CustomizeTemplate(4, 14, 0, 100, 100, 800, 600);
  vemo_set_CustomizeTemplate(4, 14, 1, 1000, 100, 500, 500);
  vemo_set_CustomizeTemplate(4, 14, 2, 300, 300, 2000, 900);
  // Spans x from 500 to 800, so the first drop at x = 500 touches its edge and, as with the zones,
  // does not count.
  vemo_set_CustomizeTemplate(4, 14, 3, 500, 0, 300, 1080);
  ASSERT_EQ(vemo_get_zonara_template(4), 14);
  EXPECT_EQ(DropAt(500, 400), Text((Boxes{{100, 100, 800, 600}, {300, 300, 2000, 900}})));
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{300, 300, 2300, 1200})) << "entry 2 wins";

  // Entry 1 covers 1000 to 1500 by 100 to 600. Entry 2 spans this x as well but starts at y = 300,
  // below the cursor.
  EXPECT_EQ(DropAt(1100, 200), Text((Boxes{{1000, 100, 500, 500}})));
  EXPECT_EQ(DropAt(50, 50), Text(Boxes{})) << "inside the work area, in no rectangle";
  // Entry 2 reaches x = 300 + 2000 = 2300, so the rectangle alone would match at 1950; the work
  // area ends at 1920.
  EXPECT_EQ(DropAt(1950, 500), Text(Boxes{}))
      << "inside entry 2 but outside every work area of a template-14 slot";

  // The table is shared: a second template-14 slot on the same area places all over again.
  Register(6, {0, 0, 1920, 1080});
  // Writes row 1 with the values it already has; what changes is that slot 6 now uses template 14.
  vemo_set_CustomizeTemplate(6, 14, 1, 1000, 100, 500, 500);
  EXPECT_EQ(DropAt(1100, 200), Text((Boxes{{1000, 100, 500, 500}, {1000, 100, 500, 500}})));
}

// The foreground window is looked up first, and without one there is nothing to place, so the
// cursor is not asked for.
TEST_F(DropPlacement, NothingHappensWithoutAForegroundWindow) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 1);
  sim::SetForeground(nullptr);
  EXPECT_EQ(DropAt(400, 300), Text(Boxes{}));
  EXPECT_EQ(sim::CallCount("GetCursorPos"), 0) << "stops before reading the cursor";
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{10, 10, 310, 210}));
}

TEST_F(DropPlacement, NothingHappensWhenTheCursorCannotBeRead) {
  // Without a position there is no zone; placing by a default point would move the window to
  // wherever that point lies.
  Register(0, {-100, -100, 1920, 1080});
  // The work area contains the point 0, 0 and template 1 splits it at x = -100 + 1010 = 910. A
  // position left at zero would therefore fall into the left half and cause a visible placement.
  vemo_set_zonara(0, 1);
  sim::FailNext("GetCursorPos");
  EXPECT_EQ(DropAt(400, 300), Text(Boxes{}));
}

// The log records the refused call as well, so a second attempt would show up as a second box.
TEST_F(DropPlacement, APlacementTheWindowRefusesIsNotRetried) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 1);
  sim::FailNext("SetWindowPos");
  EXPECT_EQ(DropAt(400, 300), Text((Boxes{{0, 0, 960, 1080}})));
}

// Reads one slot under both settings: through the customised layout the shifts come out as stored,
// and as a preset the same template 13 comes out with both shifts 0.
TEST_F(DropPlacement, SlotGeometryOfReadsTheSlotAsStored) {
  Register(2, {10, 20, 1930, 1100});
  // Each shift call also names the template it belongs to; selecting kTemplateCustom below puts
  // this 13 into use.
  vemo_set_Customize_shift_1(2, 13, 7);
  vemo_set_Customize_shift_2(2, 13, -9);
  vemo_set_zonara(2, zonara::kTemplateCustom);
  zonara::SlotGeometry g = zonara::SlotGeometryOf(2);
  EXPECT_EQ(g.work, (plat::Rect{10, 20, 1930, 1100}));
  EXPECT_EQ(g.template_id, 13);
  EXPECT_EQ(g.shift_1, 7);
  EXPECT_EQ(g.shift_2, -9);
  EXPECT_FALSE(g.preset_only);

  // Choosing 13 directly makes it a preset. The template id is the same as before, so preset_only
  // is what tells the two apart.
  vemo_set_zonara(2, 13);
  g = zonara::SlotGeometryOf(2);
  EXPECT_TRUE(g.preset_only);
  EXPECT_EQ(g.shift_1, 0) << "preset_only: the shifts count as 0";
  EXPECT_EQ(g.shift_2, 0);

  // The slots just outside 0 to 9 give an empty geometry. Template 0 places nothing, so such a
  // result leads to no placement.
  for (int32_t slot : {-1, 10}) {
    g = zonara::SlotGeometryOf(slot);
    EXPECT_EQ(g.template_id, 0) << slot;
    EXPECT_EQ(g.work, plat::Rect{}) << slot;
  }
}

}  // namespace
