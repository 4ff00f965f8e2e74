// The tracker's pass, sample by sample: the pure decision, and drags driven through the move/size
// event procedure and the committing pass with no thread, so every step is deterministic.
#include "layout/tracker_pass.h"

#include <string>

#include "host_messages.h"
#include "layout/notification.h"
#include "layout/tracker.h"
#include "layout_fixture.h"

namespace {

using zonara::DragFields;
using zonara::PassResult;
using zonara::PassSample;

// 400 wide and 300 high, with its centre at (300, 250); the template 0 tests depend on where that
// centre lies.
constexpr plat::Rect kStart{100, 100, 500, 400};
constexpr plat::Rect kFullHd{0, 0, 1920, 1080};
constexpr plat::Rect kRightHd{1920, 0, 3840, 1080};

// With both offsets nonzero all four edges change, which is what a pass takes for a move. With one
// offset zero, two edges stay and the pass sees no move.
plat::Rect Shifted(const plat::Rect& r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The buffer must hold the longest text and its terminator: the last row of the table below needs
// 2 + 10 + 11 = 23 units plus one.
std::u16string Code(int32_t slot, int32_t template_id, int32_t zone) {
  char16_t out[zonara::kZoneCodeUnits];
  zonara::FormatZoneCode(slot, template_id, zone, out);
  return out;
}

// The numbers are joined without separators, so a text does not show where each one ends: slot 0,
// template 13, zone 2 gives "0132", as would template 1 with zone 32.
TEST(ZoneCode, DecimalTextsRunTogether) {
  struct Case {
    int32_t slot, template_id, zone;
    std::u16string text;
  } cases[] = {
      {1, 8, 3, u"183"},   {0, 13, 2, u"0132"},
      {4, 0, 0, u"400"},   {0, 0, 0, u"000"},
      {9, 10, 4, u"9104"}, {-1, 2147483647, -2147483647 - 1, u"-12147483647-2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(c.slot, c.template_id, c.zone), c.text)
        << c.slot << " " << c.template_id << " " << c.zone;
  }
}

// The pure pass on its own: what it changes and when it pauses.
class PurePass : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    // The area is stored directly, so these tests need no simulated display. Template 1 splits it
    // at x = 960 into zone 1 on the left and zone 2 on the right.
    zonara::State().WorkingArea[0].store({0, 0, 1920, 1040});
    vemo_set_zonara(0, 1);
  }
};

// The drag_started flag has to survive this pass, otherwise the start rectangle would never be
// taken once a foreground window appears.
TEST_F(PurePass, WithoutForegroundNothingChangesAndTheNextPassComesAtOnce) {
  DragFields fields;
  fields.drag_started = true;
  const DragFields before = fields;
  const PassResult r = zonara::TrackerPass({false, {1200, 500}, kStart}, fields);
  EXPECT_EQ(fields, before);
  EXPECT_FALSE(r.pause);
  EXPECT_FALSE(r.code_built);
}

// The cursor is already inside zone 2, yet nothing is reported: the capturing pass only records
// where the window stands, and the following pass is the first that can detect a move.
TEST_F(PurePass, FirstPassCapturesTheStartRectangleWithoutPause) {
  DragFields fields;
  fields.drag_started = true;
  const PassResult r = zonara::TrackerPass({true, {1200, 500}, kStart}, fields);
  EXPECT_FALSE(fields.drag_started);
  EXPECT_EQ(fields.start_rect, kStart);
  EXPECT_FALSE(fields.zone_shown);
  EXPECT_FALSE(r.pause);
  EXPECT_FALSE(r.code_built);
}

TEST_F(PurePass, AMoveSetsZoneShownReportsAndCarriesHoverIntoPrev) {
  DragFields fields;
  fields.start_rect = kStart;
  const PassResult r = zonara::TrackerPass({true, {1200, 500}, Shifted(kStart, 5, 5)}, fields);
  EXPECT_TRUE(fields.zone_shown);
  EXPECT_TRUE(r.pause);
  EXPECT_TRUE(r.code_built);
  EXPECT_EQ(std::u16string(r.code), u"012");
  // One send, because only the zone changed, from 0 to 2; the slot was 0 before as well.
  EXPECT_EQ(r.sends, 1);
  EXPECT_EQ(fields.hover_zone, 2);
  // The previous values take over the hover values at the end of the pass, so the next pass with
  // the same zone and slot finds no difference and sends nothing.
  EXPECT_EQ(fields.prev_zone, 2);
  EXPECT_EQ(fields.hover_slot, 0);
  EXPECT_EQ(fields.prev_slot, 0);
}

TEST_F(PurePass, AWindowWithAnEdgeKeptHasNotMovedAndPauses) {
  DragFields fields;
  fields.start_rect = kStart;
  const DragFields before = fields;
  // Shifted by (5, 0), the window keeps its top at 100 and its bottom at 400, so it counts as not
  // moved. Unlike the capturing pass this one asks for a pause, since there is nothing to hurry
  // for.
  const PassResult r = zonara::TrackerPass({true, {1200, 500}, Shifted(kStart, 5, 0)}, fields);
  EXPECT_EQ(fields, before);
  EXPECT_TRUE(r.pause);
  EXPECT_FALSE(r.code_built);
}

// Drags through WinEventProc and the committing pass, with the host's callback recording.
class Drag : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    HostMessages::Install();
    window_ = sim::AddWindow(42, kStart);
    sim::SetForeground(window_);
  }

  static void Slot(int32_t slot, plat::Rect work, int32_t template_id) {
    // Stored directly: vemo_set_zonara(slot, 14) would switch to the customised layout instead.
    zonara::State().WorkingArea[slot].store(work);
    zonara::State().slot_template[slot] = template_id;
  }

  // Move start and the pass that captures the start rectangle.
  void Start() {
    // The event sets drag_started; the pass below then consumes it and takes kStart as the
    // reference for every later pass of this drag.
    zonara::WinEventProc(nullptr, plat::kEventSystemMoveSizeStart, window_, 0, 0, 0, 0);
    step_ = 0;
    Pass(kStart, {0, 0});
  }

  // A pass with the window moved diagonally once more and the cursor at x, y.
  void MoveTo(int32_t x, int32_t y) {
    // The offset grows by one pixel with each call, so all four edges always differ from the start
    // rectangle: (101, 101, 501, 401), then (102, 102, 502, 402).
    ++step_;
    Pass(Shifted(kStart, step_, step_), {x, y});
  }

  bool Pass(plat::Rect window, plat::Point cursor, bool foreground = true) {
    // Returns whether the tracker should pause before its next pass; false means that the next
    // pass follows at once.
    return zonara::RunTrackerPass(PassSample{foreground, cursor, window}, local_);
  }

  // Move end with the cursor at x, y; returns how many placements the drop made.
  size_t End(int32_t x, int32_t y) {
    // The drop reads the cursor position from the platform, not from the last pass, so it has to
    // be set before the event.
    sim::SetCursor(x, y);
    // After this only the drop's own calls are in the log; the count returned here and the
    // GetCursorPos check in a later test both rely on it.
    sim::ClearLog();
    zonara::WinEventProc(nullptr, plat::kEventSystemMoveSizeEnd, window_, 0, 0, 0, 0);
    return sim::Log("SetWindowPos").size();
  }

  plat::Window window_ = nullptr;
  // Kept across the passes of a test, as the committing pass expects to get the same local state
  // back each time.
  zonara::TrackerLocal local_;
  int32_t step_ = 0;
};

// The split lies at 1920 / 2 = 960. Positions 1200, 1300 and 1250 are all in zone 2, so one "012"
// is sent; 960 itself gives zone 0 and "010"; 1300 gives "012" again. The end sends "000".
TEST_F(Drag, DiagonalDragAcrossTheSplitOfTwoHalves) {
  Slot(0, {0, 0, 1920, 1040}, 1);
  Start();
  MoveTo(1200, 500);
  MoveTo(1300, 600);
  MoveTo(1250, 550);
  EXPECT_EQ(HostMessages::Take(), "012") << "once while the zone stays";
  MoveTo(960, 500);
  EXPECT_EQ(HostMessages::Take(), "010") << "the split line is in no zone";
  MoveTo(1300, 500);
  EXPECT_EQ(HostMessages::Take(), "012");
  EXPECT_EQ(End(1300, 500), 1u) << "placed into the right half";
  EXPECT_EQ(HostMessages::Take(), "000");
  EXPECT_EQ(zonara::LastMessageForTesting(), u"000");
}

// Each rectangle keeps at least one edge of kStart; the top-left corner resize, for example, keeps
// right 500 and bottom 400. No pass sets zone_shown, so the move end neither places the window nor
// sends "000".
TEST_F(Drag, ResizesAndStraightMovesSendNothingAndPlaceNothing) {
  struct Case {
    const char* name;
    plat::Rect window;
  } cases[] = {
      {"horizontal move", Shifted(kStart, 40, 0)}, {"vertical move", Shifted(kStart, 0, 40)},
      {"left edge", {60, 100, 500, 400}},          {"right edge", {100, 100, 560, 400}},
      {"top edge", {100, 50, 500, 400}},           {"bottom edge", {100, 100, 500, 470}},
      {"top-left corner", {60, 50, 500, 400}},     {"top-right corner", {100, 50, 560, 400}},
      {"bottom-left corner", {60, 100, 500, 470}}, {"bottom-right corner", {100, 100, 560, 470}},
  };
  for (const Case& c : cases) {
    Slot(0, {0, 0, 1920, 1040}, 1);
    Start();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Pass(c.window, {1200, 500})) << c.name;
    EXPECT_EQ(End(1200, 500), 0u) << c.name;
    EXPECT_EQ(HostMessages::Take(), "") << c.name;
    EXPECT_EQ(zonara::State().zone_shown, 0) << c.name;
  }
}

// Moving the window sets zone_shown even when the cursor is over no slot. The end therefore runs
// the drop and sends "000", but the drop finds no zone and places nothing.
TEST_F(Drag, MovedOutsideEveryWorkAreaStillEndsWithDragEndAndDrop) {
  Slot(0, {0, 0, 1920, 1040}, 1);
  Start();
  MoveTo(2500, 500);
  MoveTo(2600, 600);
  EXPECT_EQ(HostMessages::Take(), "");
  EXPECT_EQ(End(2600, 600), 0u);
  EXPECT_EQ(sim::Log("GetCursorPos").size(), 1u) << "drop placement ran";
  EXPECT_EQ(HostMessages::Take(), "000");
}

// Over no slot at all the last report stands. This differs from the split line inside a slot,
// which is reported as zone 0.
TEST_F(Drag, LeavingEveryWorkAreaAfterAReportSendsNothing) {
  Slot(0, {0, 0, 1920, 1040}, 1);
  Start();
  MoveTo(500, 500);
  MoveTo(2500, 500);
  MoveTo(2600, 500);
  EXPECT_EQ(HostMessages::Take(), "011");
  EXPECT_EQ(zonara::LastMessageForTesting(), u"011");
}

// A changed zone and a changed slot each cause a send of the same text. Slot 1 splits at 1920 +
// 960 = 2880: x = 2400 is zone 1, so only the slot differs and "111" is sent once; x = 3000 is
// zone 2, so both differ and "112" is sent twice.
TEST_F(Drag, ChangingSlotSendsOnceAndChangingSlotAndZoneTwice) {
  struct Case {
    const char* name;
    plat::Point to;
    const char* expected;
  } cases[] = {
      {"zone 1 of slot 0 to zone 1 of slot 1", {2400, 500}, "011 111"},
      {"zone 1 of slot 0 to zone 2 of slot 1", {3000, 500}, "011 112 112"},
  };
  for (const Case& c : cases) {
    Slot(0, kFullHd, 1);
    Slot(1, kRightHd, 1);
    Start();
    MoveTo(500, 500);
    MoveTo(c.to.x, c.to.y);
    EXPECT_EQ(HostMessages::Take(), c.expected) << c.name;
    End(c.to.x, c.to.y);
    // The slot of a finished drag is remembered, so without a reset the second case would start
    // from slot 1 instead of slot 0.
    zonara::ResetForTesting();
    HostMessages::Install();
  }
}

TEST_F(Drag, FreeRectanglesAreRecordedNotReportedAndTheDropPlaces) {
  // The last four arguments are left, top, width and height, and rectangle index n becomes zone n
  // + 1. Index 1 covers 1000 to 1800 by 100 to 700, so the cursor at (1500, 400) is in zone 2 and
  // the drop puts the window exactly there.
  vemo_set_CustomizeTemplate(0, 14, 0, 100, 100, 800, 600);
  vemo_set_CustomizeTemplate(0, 14, 1, 1000, 100, 800, 600);
  zonara::State().WorkingArea[0].store(kFullHd);
  Start();
  MoveTo(1500, 400);
  EXPECT_EQ(zonara::State().hover_slot, 0);
  EXPECT_EQ(zonara::State().hover_zone, 2);
  EXPECT_EQ(End(1500, 400), 1u);
  EXPECT_EQ(HostMessages::Take(), "000");
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{1000, 100, 1800, 700}));
}

TEST_F(Drag, TemplateZeroReportsTheSlotOnceWhileTheWindowCentreIsInside) {
  Slot(2, kRightHd, 0);
  Start();
  // Cursor inside slot 2 but the window's centre (about 300, 250) outside it: nothing.
  MoveTo(2400, 500);
  EXPECT_EQ(HostMessages::Take(), "");
  // Window and cursor inside: "200", then nothing more while it stays.
  Pass({2000, 120, 2400, 420}, {2200, 300});
  Pass({2010, 130, 2410, 430}, {2210, 310});
  Pass({2020, 140, 2420, 440}, {2220, 320});
  EXPECT_EQ(HostMessages::Take(), "200");
  EXPECT_EQ(End(2220, 320), 0u) << "template 0 never places";
  EXPECT_EQ(HostMessages::Take(), "000");
}

TEST_F(Drag, TemplateZeroOnSlotZeroGivesTheDragEndText) {
  Slot(0, kFullHd, 0);
  Start();
  MoveTo(900, 500);  // a first report on slot 0 with zone 0: nothing differs, nothing is sent
  EXPECT_EQ(HostMessages::Take(), "");
  // From another slot's zone back to slot 0.
  Slot(1, kRightHd, 1);
  Pass({2000, 120, 2400, 420}, {2200, 300});
  Pass({300, 300, 700, 600}, {500, 450});
  // Each crossing changes both slot and zone, hence the pairs: 0 to 1 and 0 to 1 on the way there,
  // 1 to 0 and 1 to 0 on the way back. The second pair reads the same as the text sent at the end
  // of a drag.
  EXPECT_EQ(HostMessages::Take(), "111 111 000 000");
}

TEST_F(Drag, CloneSlotsTheLowerSlotDecidesUnlessItsTemplateStandsAside) {
  // Slots 1 and 3 share a work area; slot 3 has template 2 (top 1, bottom 2). The cursor lies in
  // the left half of the bottom half.
  struct Case {
    const char* name;
    int32_t lower_template;
    // For the outside case the centre is (-1700, -1750); all four edges still differ from kStart,
    // so it counts as a move.
    plat::Rect window;  // the moved window
    const char* expected;
  } cases[] = {
      {"template 1 decides", 1, Shifted(kStart, 10, 10), "111 111"},
      {"template 0 with the centre inside decides", 0, Shifted(kStart, 10, 10), "100"},
      {"template 0 with the centre outside", 0, {-1900, -1900, -1500, -1600}, "322 322"},
      {"template 14", 14, Shifted(kStart, 10, 10), "322 322"},
      {"template -1", -1, Shifted(kStart, 10, 10), "322 322"},
      {"template 15", 15, Shifted(kStart, 10, 10), "322 322"},
  };
  for (const Case& c : cases) {
    zonara::ResetForTesting();
    HostMessages::Install();
    Slot(1, kFullHd, c.lower_template);
    Slot(3, kFullHd, 2);
    // Slot 0's default template 0 over an empty work area takes no part.
    Start();
    // At (400, 800) template 1 gives zone 1, as 400 < 960, and template 2 gives zone 2, as 800 >
    // 540. Slot and zone then both differ from 0, so the text comes twice; "100" comes once
    // because its zone stays 0.
    Pass(c.window, {400, 800});
    EXPECT_EQ(HostMessages::Take(), c.expected) << c.name;
  }
}

// The move end resets the zones to 0 but keeps the slots. After a drag on slot 3, zone 0 on slot 3
// is therefore no change, while zone 0 on slot 4 is a change of slot and sends "400".
TEST_F(Drag, TheNextDragComparesWithTheLastSlotOfThePreviousOne) {
  Slot(3, kFullHd, 1);
  Slot(4, kRightHd, 0);
  Start();
  MoveTo(500, 500);
  EXPECT_EQ(End(500, 500), 1u);
  EXPECT_EQ(HostMessages::Take(), "311 311 000");
  struct Case {
    const char* name;
    plat::Rect window;
    plat::Point cursor;
    const char* expected;
  } cases[] = {
      // Zone 0 on slot 3 again: zone and slot both as they stood after the previous drag.
      {"same slot", Shifted(kStart, 10, 10), {960, 500}, ""},
      // Zone 0 on slot 4 (template 0): the slot changed.
      {"other slot", {2000, 120, 2400, 420}, {2200, 300}, "400"},
  };
  for (const Case& c : cases) {
    Start();
    Pass(c.window, c.cursor);
    EXPECT_EQ(HostMessages::Take(), c.expected) << c.name;
    End(c.cursor.x, c.cursor.y);
    HostMessages::Take();
    // Back to the state after the first drag.
    zonara::State().hover_slot = 3;
    // Both slots have to go back to 3, since the case just run may have left them at 4.
    zonara::State().prev_slot = 3;
  }
}

// Whether to send is decided by zone and slot alone. The new template changes the text to "021",
// which is stored as the last message but not sent.
TEST_F(Drag, ATemplateChangeWithTheSameZoneAndSlotOnlyUpdatesTheLastMessage) {
  Slot(0, kFullHd, 1);
  Start();
  MoveTo(500, 500);
  vemo_set_zonara(0, 2);  // zone 1 is now the top half: same zone number, same slot
  MoveTo(500, 300);
  EXPECT_EQ(HostMessages::Take(), "011");
  EXPECT_EQ(zonara::LastMessageForTesting(), u"021");
}

TEST_F(Drag, NoForegroundWindowRepeatsThePassAtOnceAndDelaysTheCapture) {
  Slot(0, kFullHd, 1);
  zonara::WinEventProc(nullptr, plat::kEventSystemMoveSizeStart, window_, 0, 0, 0, 0);
  // Without a foreground window the empty rectangle and cursor must be ignored; taken as the
  // start, they would make the next pass look like a move.
  EXPECT_FALSE(Pass({}, {}, false));
  EXPECT_EQ(zonara::State().drag_started, 1);
  EXPECT_FALSE(Pass(kStart, {500, 500}));
  EXPECT_EQ(zonara::State().drag_started, 0);
  EXPECT_TRUE(Pass(Shifted(kStart, 3, 3), {500, 500}));
  EXPECT_EQ(HostMessages::Take(), "011");
}

TEST_F(Drag, APassAfterTheMoveEndCommitsAndSendsNothing) {
  Slot(0, kFullHd, 1);
  Start();
  MoveTo(500, 500);
  End(500, 500);
  HostMessages::Take();
  const zonara::LayoutState& s = zonara::State();
  // Copied by value, because s refers to the live state and would otherwise be compared with
  // itself.
  const int32_t hover_slot = s.hover_slot, prev_slot = s.prev_slot;
  // The cursor is now in zone 2 and the window has moved, so a pass that still took the drag as
  // running would send "012" and overwrite the "000" of the move end.
  EXPECT_FALSE(Pass(Shifted(kStart, 50, 50), {1500, 500}));
  EXPECT_EQ(HostMessages::Take(), "");
  EXPECT_EQ(zonara::LastMessageForTesting(), u"000");
  EXPECT_EQ(s.hover_zone, 0);
  EXPECT_EQ(s.prev_zone, 0);
  EXPECT_EQ(s.hover_slot, hover_slot);
  EXPECT_EQ(s.prev_slot, prev_slot);
}

TEST_F(Drag, OtherEventsAndAnEndWithoutMoveDoNothing) {
  Slot(0, kFullHd, 1);
  Start();
  // The range covers the system events from 0x3 to 0x17 around the two move/size events, which are
  // skipped because they do have an effect.
  for (uint32_t event = 0x3; event <= 0x17; ++event) {
    if (event == plat::kEventSystemMoveSizeStart || event == plat::kEventSystemMoveSizeEnd)
      continue;
    zonara::WinEventProc(nullptr, event, window_, 0, 0, 0, 0);
  }
  EXPECT_EQ(zonara::State().drag_started, 0) << "the drag goes on";
  // The window never moved after the capture, so zone_shown is still 0 and the end does nothing.
  EXPECT_EQ(End(500, 500), 0u);
  EXPECT_EQ(HostMessages::Take(), "");
  // Starts as true so that the false checked below must have been written by the call: it tells
  // that no message was ever stored, which an empty text alone could not.
  bool any = true;
  zonara::LastMessageForTesting(&any);
  EXPECT_FALSE(any);
}

}  // namespace
