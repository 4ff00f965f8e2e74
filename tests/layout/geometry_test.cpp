// Zone geometry: one table per template pinning every split line (the points on it and on either
// side), the drop rectangles, shifts of both signs, preset_only, negative and odd work areas.
#include "layout/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zonara {
namespace {

// Names the last argument of Slot at the call. The tables that pass it expect both shifts to count
// as zero: template 1 with shift_1 100 splits at 960 again, not at 1060.
constexpr bool kPresetOnly = true;
// Halves and thirds come out whole here (960, 640 and 1280 across, 540 down), so a failure on this
// area in those templates is not a matter of rounding. The sixteenths of template 13 do round:
// 1080 * 5 / 16 is 337.5 and is expected as 337.
constexpr plat::Rect kFullHd{0, 0, 1920, 1080};
constexpr plat::Rect kTaskbar1040{0, 0, 1920, 1040};
// Negative and odd on both axes: (L + R) / 2 = -959 lies one right of L + W / 2 = -960, and
// (T + B) / 2 = -539 one below T + H / 2 = -540.
constexpr plat::Rect kNegativeOdd{-1919, -1079, 0, 0};
// Neither 21st share is whole: 3440 * 16 / 21 is 2620.95 and 3440 * 5 / 21 is 819.05. Cut down to
// 2620 and 819 they add up to 3439, one column short of the width.
constexpr plat::Rect kUltraWide{0, 0, 3440, 1440};
// Width 3441 and height 1441. The two ways to halve the height differ by one row: T + H / 2 =
// -1441 + 720 = -721, while (T + B) / 2 = -720, because integer division rounds toward zero.
constexpr plat::Rect kNegativeUltraWide{-3441, -1441, 0, 0};
// All-zero rectangles have no interior, so no point can be strictly inside one. This is the
// default for the cases whose template does not read the free rectangles.
constexpr plat::Rect kNoCustom[4] = {};

// Builds the input of one case. The fields are set by name, so the tables do not depend on the
// order in which SlotGeometry declares them. Left-out arguments mean an unshifted slot.
SlotGeometry Slot(int32_t template_id, plat::Rect work, int32_t shift_1 = 0, int32_t shift_2 = 0,
                  bool preset_only = false) {
  SlotGeometry slot;
  slot.work = work;
  slot.template_id = template_id;
  slot.shift_1 = shift_1;
  slot.shift_2 = shift_2;
  slot.preset_only = preset_only;
  return slot;
}

// Rectangles are compared as text, so that a failure shows x, y, width and height.
std::string Text(const DropBox& b) {
  return "{" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.width) +
         ", " + std::to_string(b.height) + "}";
}

// Labels a case in failure messages. The text holds the template and the work area's edges but
// neither the shifts nor preset_only, so a case has to mention those in its name.
std::string Describe(const char* name, const SlotGeometry& s) {
  return "template " + std::to_string(s.template_id) + ", " + name + " (work " +
         std::to_string(s.work.left) + ", " + std::to_string(s.work.top) + ", " +
         std::to_string(s.work.right) + ", " + std::to_string(s.work.bottom) + ")";
}

// A point and its zone for the hover and for the drop.
struct Probe {
  // Zone 0 means that the point is in no zone. The two purposes have separate expectations because
  // they can differ: template 6 on a width of 1919 gives point (1918, 100) no zone for the hover
  // but zone 2 for the drop.
  int32_t x, y, hover, drop;
};
struct HitCase {
  const char* name;
  SlotGeometry slot;
  std::vector<Probe> probes;
};

// Runs every probe against both purposes. The free rectangles come in as a reference to an array
// of exactly four, so an array of another length does not compile. The checks are EXPECT and not
// ASSERT, so one wrong point does not hide the ones after it.
void ExpectHits(const std::vector<HitCase>& cases, const plat::Rect (&custom)[4] = kNoCustom) {
  for (const HitCase& c : cases) {
    for (const Probe& p : c.probes) {
      // The trace lasts until the end of the loop body, so it is attached to a failure of either
      // check below.
      SCOPED_TRACE(Describe(c.name, c.slot) + ", point " + std::to_string(p.x) + ", " +
                   std::to_string(p.y));
      EXPECT_EQ(HitTestZone(c.slot, custom, p.x, p.y, Purpose::kHover), p.hover) << "hover";
      EXPECT_EQ(HitTestZone(c.slot, custom, p.x, p.y, Purpose::kDrop), p.drop) << "drop";
    }
  }
}

// The drop rectangles of zones 1 to n in order; zone 0 and zone n + 1 do not exist.
struct DropCase {
  const char* name;
  SlotGeometry slot;
  // The length of this list is an expectation too, as it is compared with ZoneCount. Empty and
  // inverted zones must therefore be listed as well, with their zero or negative sizes.
  std::vector<DropBox> zones;
};

// Checks both sides of the contract of DropRect: for a zone that exists it returns true and fills
// the box, for any other number tried it returns false and leaves the box alone.
void ExpectDrops(const std::vector<DropCase>& cases, const plat::Rect (&custom)[4] = kNoCustom) {
  // A marker that no expected rectangle equals. A call that returns true without writing fails the
  // comparison below, and so does a refused call that writes something.
  constexpr DropBox kUntouched{-7, -7, -7, -7};
  for (const DropCase& c : cases) {
    SCOPED_TRACE(Describe(c.name, c.slot));
    const int32_t count = static_cast<int32_t>(c.zones.size());
    EXPECT_EQ(ZoneCount(c.slot.template_id), count);
    for (int32_t zone = 1; zone <= count; ++zone) {
      DropBox box = kUntouched;
      EXPECT_TRUE(DropRect(c.slot, custom, zone, &box)) << "zone " << zone;
      EXPECT_EQ(Text(box), Text(c.zones[zone - 1])) << "zone " << zone;
    }
    // The numbers directly outside 1 to n catch an off-by-one in the range check. INT32_MIN is
    // there because turning it into a zero-based index with zone - 1 would overflow.
    for (int32_t zone : {0, count + 1, -1, INT32_MIN}) {
      DropBox box = kUntouched;
      EXPECT_FALSE(DropRect(c.slot, custom, zone, &box)) << "zone " << zone;
      EXPECT_EQ(Text(box), Text(kUntouched)) << "zone " << zone;
    }
  }
}

}  // namespace

// Each probe is x, y, then the zone for the hover and for the drop; each drop case lists the
// rectangles x, y, width, height of zones 1 to n.
// clang-format off
TEST(GeometryTemplate, T01TwoHalvesSideBySide) {
  // Zone 1 ends at L + W / 2 and zone 2 starts at (L + R) / 2, each moved by shift_1. With L =
  // -1919 and R = 0 these are -960 and -959, so both columns belong to no zone. On other areas the
  // two agree and only the split column itself is free. Zone 2 ends W / 2 after the unshifted
  // middle: at width 1921 that is 960 + 960 = 1920, which leaves column 1920 without a zone.
  ExpectHits({
      {"no shift", Slot(1, kTaskbar1040),
       {{959, 500, 1, 1}, {960, 500, 0, 0}, {961, 500, 2, 2}, {961, 1, 2, 2}, {1919, 1039, 2, 2}}},
      {"shift_1 100", Slot(1, kTaskbar1040, 100, 0),
       {{1059, 500, 1, 1}, {1060, 500, 0, 0}, {1061, 500, 2, 2}}},
      {"shift_1 100 preset_only", Slot(1, kTaskbar1040, 100, 0, kPresetOnly),
       {{959, 500, 1, 1}, {960, 500, 0, 0}, {961, 500, 2, 2}, {1059, 500, 2, 2}}},
      {"shift_1 -300", Slot(1, kTaskbar1040, -300, 0),
       {{659, 500, 1, 1}, {660, 500, 0, 0}, {661, 500, 2, 2}}},
      {"negative odd width", Slot(1, {-1919, 0, 0, 1080}),
       {{-961, 500, 1, 1}, {-960, 500, 0, 0}, {-959, 500, 0, 0}, {-958, 500, 2, 2}}},
      {"odd width", Slot(1, {0, 0, 1921, 1080}), {{1919, 500, 2, 2}, {1920, 500, 0, 0}}},
      {"shift_1 W2", Slot(1, kTaskbar1040, 960, 0), {{1919, 500, 1, 1}, {1, 500, 1, 1}}},
      {"shift_1 past W2", Slot(1, kTaskbar1040, 1000, 0), {{1919, 500, 1, 1}}},
      {"shift_1 -W2", Slot(1, kTaskbar1040, -960, 0), {{1, 500, 2, 2}, {1919, 500, 2, 2}}},
      {"shift_2 unused", Slot(1, kTaskbar1040, 0, 500), {{959, 500, 1, 1}, {961, 500, 2, 2}}},
  });
  // The shift moves width from one zone to the other: 100 gives 960 + 100 = 1060 and 960 - 100 =
  // 860. A shift beyond the half is not clamped: 1000 puts the split at 1960 and leaves zone 2 a
  // width of 960 - 1000 = -40. The odd negative area has a gap of one column, as zone 1 ends at
  // -1919 + 959 = -960 and zone 2 starts at -959.
  ExpectDrops({
      {"no shift", Slot(1, kTaskbar1040), {{0, 0, 960, 1040}, {960, 0, 960, 1040}}},
      {"shift_1 100", Slot(1, kTaskbar1040, 100, 0), {{0, 0, 1060, 1040}, {1060, 0, 860, 1040}}},
      {"shift_1 100 preset_only", Slot(1, kTaskbar1040, 100, 0, kPresetOnly),
       {{0, 0, 960, 1040}, {960, 0, 960, 1040}}},
      {"shift_1 -300", Slot(1, kTaskbar1040, -300, 0), {{0, 0, 660, 1040}, {660, 0, 1260, 1040}}},
      {"negative odd width", Slot(1, {-1919, 0, 0, 1080}),
       {{-1919, 0, 959, 1080}, {-959, 0, 959, 1080}}},
      {"shift_1 W2: zone 2 is empty", Slot(1, kTaskbar1040, 960, 0),
       {{0, 0, 1920, 1040}, {1920, 0, 0, 1040}}},
      {"shift_1 past W2", Slot(1, kTaskbar1040, 1000, 0),
       {{0, 0, 1960, 1040}, {1960, 0, -40, 1040}}},
      {"shift_2 unused", Slot(1, kTaskbar1040, 0, 500), {{0, 0, 960, 1040}, {960, 0, 960, 1040}}},
  });
}

// The stacked form of template 1, with shift_1 now moving a row. The width is not halved, so the
// last column of an odd width still has a zone, while the last row of an odd height has none.
TEST(GeometryTemplate, T02TwoHalvesStacked) {
  // On the negative area, row -539 has no zone: the hit test lets zone 2 begin after (T + B) / 2 =
  // -539, not after T + H / 2 = -540. At height 1081 the lower half ends at 540 + 540 = 1080, so
  // row 1080 is free across the whole width.
  ExpectHits({
      {"no shift", Slot(2, kFullHd),
       {{960, 539, 1, 1}, {960, 540, 0, 0}, {960, 541, 2, 2}, {1, 1079, 2, 2}}},
      {"shift_1 -100", Slot(2, kFullHd, -100, 0),
       {{960, 439, 1, 1}, {960, 440, 0, 0}, {960, 441, 2, 2}, {1919, 1079, 2, 2}}},
      {"shift_1 -100 preset_only", Slot(2, kFullHd, -100, 0, kPresetOnly),
       {{960, 439, 1, 1}, {960, 540, 0, 0}, {960, 541, 2, 2}}},
      {"negative odd height", Slot(2, kNegativeOdd),
       {{-1, -541, 1, 1}, {-1, -540, 0, 0}, {-1, -539, 0, 0}, {-1, -538, 2, 2}}},
      {"odd height", Slot(2, {0, 0, 1920, 1081}), {{1, 1079, 2, 2}, {1, 1080, 0, 0}}},
      {"shift_1 past H2", Slot(2, kFullHd, 600, 0), {{960, 1079, 1, 1}}},
      {"shift_2 unused", Slot(2, kFullHd, 0, 300), {{960, 539, 1, 1}, {960, 541, 2, 2}}},
      {"odd width and height: last column and row", Slot(2, {0, 0, 1921, 1081}),
       {{1920, 5, 1, 1}, {1920, 1079, 2, 2}, {5, 1080, 0, 0}, {1919, 1080, 0, 0},
        {1919, 1079, 2, 2}, {5, 5, 1, 1}}},
  });
  // Here the hit test and the rectangle use different starts for zone 2 on the negative area. The
  // rectangle begins at -1079 + 539 = -540, so it touches zone 1 without a gap and ends at -1, one
  // row short of the bottom. Bringing the two formulas into line would break one of the two
  // tables.
  ExpectDrops({
      {"no shift", Slot(2, kFullHd), {{0, 0, 1920, 540}, {0, 540, 1920, 540}}},
      {"shift_1 -100", Slot(2, kFullHd, -100, 0), {{0, 0, 1920, 440}, {0, 440, 1920, 640}}},
      {"shift_1 -100 preset_only", Slot(2, kFullHd, -100, 0, kPresetOnly),
       {{0, 0, 1920, 540}, {0, 540, 1920, 540}}},
      {"negative odd height: zone 2 starts at T + H2, not MY", Slot(2, kNegativeOdd),
       {{-1919, -1079, 1919, 539}, {-1919, -540, 1919, 539}}},
      {"shift_1 past H2", Slot(2, kFullHd, 600, 0), {{0, 0, 1920, 1140}, {0, 1140, 1920, -60}}},
      {"shift_2 unused", Slot(2, kFullHd, 0, 300), {{0, 0, 1920, 540}, {0, 540, 1920, 540}}},
  });
}

// Both splits are multiples of W / 3 cut down to an integer, and each has its own shift: shift_1
// moves the left one, shift_2 the right one.
TEST(GeometryTemplate, T03ThreeColumns) {
  // The third column ends at 3 * (W / 3), so widths 1921 and 1922 both end at 1920 and leave one
  // or two columns free. Shifts of 400 and -400 cross the splits at 1040 and 880. Point 900 is
  // then inside zones 1 and 3 and goes to zone 1, which shows that the zones are tried in order.
  // Point 1040 is on the edge of zone 1 and falls to zone 3.
  ExpectHits({
      {"width 1921", Slot(3, {0, 0, 1921, 1080}),
       {{639, 5, 1, 1}, {640, 5, 0, 0}, {641, 5, 2, 2}, {1279, 5, 2, 2}, {1280, 5, 0, 0},
        {1281, 5, 3, 3}, {1919, 5, 3, 3}, {1920, 5, 0, 0}}},
      {"width 1922: 2 x W3 is 1280, W23 would be 1281", Slot(3, {0, 0, 1922, 1080}),
       {{1279, 5, 2, 2}, {1280, 5, 0, 0}, {1281, 5, 3, 3}, {1919, 5, 3, 3}, {1920, 5, 0, 0},
        {1921, 5, 0, 0}}},
      {"shift_1 50 shift_2 -50", Slot(3, kFullHd, 50, -50),
       {{689, 5, 1, 1}, {690, 5, 0, 0}, {691, 5, 2, 2}, {1229, 5, 2, 2}, {1230, 5, 0, 0},
        {1231, 5, 3, 3}}},
      {"shift_1 50 shift_2 -50 preset_only", Slot(3, kFullHd, 50, -50, kPresetOnly),
       {{639, 5, 1, 1}, {641, 5, 2, 2}, {1279, 5, 2, 2}, {1281, 5, 3, 3}}},
      {"crossed splits", Slot(3, kFullHd, 400, -400),
       {{900, 5, 1, 1}, {1039, 5, 1, 1}, {1040, 5, 3, 3}, {1041, 5, 3, 3}, {879, 5, 1, 1}}},
      {"negative odd width", Slot(3, kNegativeOdd),
       {{-1280, -5, 0, 0}, {-1279, -5, 2, 2}, {-1278, -5, 2, 2}, {-642, -5, 2, 2}, {-641, -5, 0, 0},
        {-640, -5, 3, 3}, {-3, -5, 3, 3}, {-2, -5, 0, 0}, {-1, -5, 0, 0}}},
      {"odd width and height: last column and row", Slot(3, {0, 0, 1921, 1081}),
       {{1920, 5, 0, 0}, {1920, 1079, 0, 0}, {5, 1080, 1, 1}, {1919, 1080, 3, 3},
        {1919, 1079, 3, 3}, {5, 5, 1, 1}}},
  });
  // Zone 2 loses what both neighbours gain: with 50 and -50 its width is 640 - 50 - 50 = 540. When
  // the splits cross, the same sum gives 640 - 400 - 400 = -160, and the negative width is
  // returned as it is.
  ExpectDrops({
      {"width 1921", Slot(3, {0, 0, 1921, 1080}),
       {{0, 0, 640, 1080}, {640, 0, 640, 1080}, {1280, 0, 640, 1080}}},
      {"width 1922", Slot(3, {0, 0, 1922, 1080}),
       {{0, 0, 640, 1080}, {640, 0, 640, 1080}, {1280, 0, 640, 1080}}},
      {"shift_1 50 shift_2 -50", Slot(3, kFullHd, 50, -50),
       {{0, 0, 690, 1080}, {690, 0, 540, 1080}, {1230, 0, 690, 1080}}},
      {"shift_1 50 shift_2 -50 preset_only", Slot(3, kFullHd, 50, -50, kPresetOnly),
       {{0, 0, 640, 1080}, {640, 0, 640, 1080}, {1280, 0, 640, 1080}}},
      {"crossed splits", Slot(3, kFullHd, 400, -400),
       {{0, 0, 1040, 1080}, {1040, 0, -160, 1080}, {880, 0, 1040, 1080}}},
      {"negative odd width", Slot(3, kNegativeOdd),
       {{-1919, -1079, 639, 1079}, {-1280, -1079, 639, 1079}, {-641, -1079, 639, 1079}}},
  });
}

// shift_1 moves the row between top and bottom, shift_2 the column inside the bottom row. With -40
// and 100 the lines are at y = 540 - 40 = 500 and x = 960 + 100 = 1060.
TEST(GeometryTemplate, T04TopRowOverSplitBottomRow) {
  // The column split applies only below the row split, so (1500, 499) is still zone 1. On the
  // negative area both splits are two pixels thick, columns -960 and -959 and rows -540 and -539.
  // The last case shows the reach of each zone: column 1920 belongs to the full-width zone 1 but
  // to neither half below it.
  ExpectHits({
      {"shift_1 -40 shift_2 100", Slot(4, kFullHd, -40, 100),
       {{100, 499, 1, 1}, {100, 500, 0, 0}, {100, 501, 2, 2}, {1500, 499, 1, 1}, {1059, 800, 2, 2},
        {1060, 800, 0, 0}, {1061, 800, 3, 3}, {1061, 1079, 3, 3}}},
      {"preset_only", Slot(4, kFullHd, -40, 100, kPresetOnly),
       {{100, 539, 1, 1}, {100, 540, 0, 0}, {100, 541, 2, 2}, {959, 800, 2, 2}, {960, 800, 0, 0},
        {961, 800, 3, 3}}},
      {"negative odd", Slot(4, kNegativeOdd),
       {{-961, -538, 2, 2}, {-960, -538, 0, 0}, {-959, -538, 0, 0}, {-958, -538, 3, 3},
        {-958, -539, 0, 0}, {-958, -540, 0, 0}, {-958, -541, 1, 1}}},
      {"odd width and height: last column and row", Slot(4, {0, 0, 1921, 1081}),
       {{1920, 5, 1, 1}, {1920, 1079, 0, 0}, {5, 1080, 0, 0}, {1919, 1080, 0, 0},
        {1919, 1079, 3, 3}, {5, 5, 1, 1}}},
  });
  // On the negative area the bottom zones mix the two ways of halving: x comes from (L + R) / 2 =
  // -959, y from T + H / 2 = -540. With shifts of 600 and -1000 the corner moves to (960 - 1000,
  // 540 + 600) = (-40, 1140), which is outside the work area and still not clamped.
  ExpectDrops({
      {"shift_1 -40 shift_2 100", Slot(4, kFullHd, -40, 100),
       {{0, 0, 1920, 500}, {0, 500, 1060, 580}, {1060, 500, 860, 580}}},
      {"preset_only", Slot(4, kFullHd, -40, 100, kPresetOnly),
       {{0, 0, 1920, 540}, {0, 540, 960, 540}, {960, 540, 960, 540}}},
      {"negative odd", Slot(4, kNegativeOdd),
       {{-1919, -1079, 1919, 539}, {-1919, -540, 959, 539}, {-959, -540, 959, 539}}},
      {"shifts past the halves", Slot(4, kFullHd, 600, -1000),
       {{0, 0, 1920, 1140}, {0, 1140, -40, -60}, {-40, 1140, 1960, -60}}},
  });
}

// Template 4 upside down, but the shifts keep their axes: shift_1 still moves the row and shift_2
// the column, now inside the top row.
TEST(GeometryTemplate, T05SplitTopRowOverBottomRow) {
  // The full-width zone is at the bottom here, so at width 1921 column 1920 is free in the top row
  // and is zone 3 below the split.
  ExpectHits({
      {"shift_1 -40 shift_2 100", Slot(5, kFullHd, -40, 100),
       {{1059, 100, 1, 1}, {1060, 100, 0, 0}, {1061, 100, 2, 2}, {1061, 499, 2, 2},
        {1061, 500, 0, 0}, {1061, 501, 3, 3}, {100, 501, 3, 3}, {1919, 1079, 3, 3}}},
      {"preset_only", Slot(5, kFullHd, -40, 100, kPresetOnly),
       {{959, 100, 1, 1}, {960, 100, 0, 0}, {961, 100, 2, 2}, {100, 539, 1, 1}, {100, 540, 0, 0},
        {100, 541, 3, 3}}},
      {"negative odd", Slot(5, kNegativeOdd),
       {{-961, -541, 1, 1}, {-960, -541, 0, 0}, {-959, -541, 0, 0}, {-958, -541, 2, 2},
        {-958, -540, 0, 0}, {-958, -539, 0, 0}, {-958, -538, 3, 3}}},
      {"odd width and height: last column and row", Slot(5, {0, 0, 1921, 1081}),
       {{1920, 5, 0, 0}, {1920, 1079, 3, 3}, {5, 1080, 0, 0}, {1919, 1080, 0, 0},
        {1919, 1079, 3, 3}, {5, 5, 1, 1}}},
  });
  // The single bottom zone takes x and width from the whole work area. That is why it measures
  // 1919 on the negative area while the two zones above it get 959 each.
  ExpectDrops({
      {"shift_1 -40 shift_2 100", Slot(5, kFullHd, -40, 100),
       {{0, 0, 1060, 500}, {1060, 0, 860, 500}, {0, 500, 1920, 580}}},
      {"preset_only", Slot(5, kFullHd, -40, 100, kPresetOnly),
       {{0, 0, 960, 540}, {960, 0, 960, 540}, {0, 540, 1920, 540}}},
      {"negative odd", Slot(5, kNegativeOdd),
       {{-1919, -1079, 959, 539}, {-959, -1079, 959, 539}, {-1919, -540, 1919, 539}}},
  });
}

// Unlike in templates 4 and 5, shift_1 moves the column and shift_2 the row. This is the one
// template whose answer depends on the purpose.
TEST(GeometryTemplate, T06LeftColumnBesideSplitRightColumn) {
  // For the hover the right column ends at the middle plus W / 2, for the drop it runs on to the
  // work area's edge. At width 1919 that is 959 + 959 = 1918, so column 1918 is 0 for the hover
  // and 2 or 3 for the drop, except on the split row 540. Shifting the column split does not move
  // this end. On the negative area the middle -959 plus 959 reaches the edge 0, so column -1 has a
  // zone for both purposes.
  ExpectHits({
      {"odd width", Slot(6, {0, 0, 1919, 1080}),
       {{958, 100, 1, 1}, {959, 100, 0, 0}, {960, 100, 2, 2}, {1917, 100, 2, 2}, {1918, 100, 0, 2},
        {1918, 539, 0, 2}, {1918, 540, 0, 0}, {1918, 600, 0, 3}, {1000, 539, 2, 2},
        {1000, 540, 0, 0}, {1000, 541, 3, 3}}},
      {"even width", Slot(6, kFullHd), {{1919, 100, 2, 2}, {1919, 1000, 3, 3}}},
      {"shift_1 200 shift_2 -140", Slot(6, kFullHd, 200, -140),
       {{1159, 10, 1, 1}, {1160, 10, 0, 0}, {1161, 10, 2, 2}, {1161, 399, 2, 2}, {1161, 400, 0, 0},
        {1161, 401, 3, 3}, {1919, 1079, 3, 3}}},
      {"odd width shift_1 -100", Slot(6, {0, 0, 1919, 1080}, -100, 0),
       {{858, 100, 1, 1}, {859, 100, 0, 0}, {860, 100, 2, 2}, {1917, 100, 2, 2},
        {1918, 100, 0, 2}}},
      {"odd width preset_only", Slot(6, {0, 0, 1919, 1080}, -100, 0, kPresetOnly),
       {{958, 100, 1, 1}, {960, 100, 2, 2}, {1918, 100, 0, 2}}},
      {"negative odd", Slot(6, kNegativeOdd),
       {{-961, -1000, 1, 1}, {-960, -1000, 0, 0}, {-959, -1000, 0, 0}, {-958, -1000, 2, 2},
        {-1, -1000, 2, 2}, {-1, -541, 2, 2}, {-1, -540, 0, 0}, {-1, -539, 0, 0}, {-1, -538, 3, 3}}},
      {"odd width and height: last column and row", Slot(6, {0, 0, 1921, 1081}),
       {{1920, 5, 0, 2}, {1920, 1079, 0, 3}, {5, 1080, 1, 1}, {1919, 1080, 0, 0},
        {1919, 1079, 3, 3}, {5, 5, 1, 1}}},
  });
  // The wider reach of the drop does not widen the rectangle: at width 1919 zones 2 and 3 still
  // end at 959 + 959 = 1918, one column short of the edge.
  ExpectDrops({
      {"odd width", Slot(6, {0, 0, 1919, 1080}),
       {{0, 0, 959, 1080}, {959, 0, 959, 540}, {959, 540, 959, 540}}},
      {"shift_1 200 shift_2 -140", Slot(6, kFullHd, 200, -140),
       {{0, 0, 1160, 1080}, {1160, 0, 760, 400}, {1160, 400, 760, 680}}},
      {"preset_only", Slot(6, kFullHd, 200, -140, kPresetOnly),
       {{0, 0, 960, 1080}, {960, 0, 960, 540}, {960, 540, 960, 540}}},
      {"negative odd", Slot(6, kNegativeOdd),
       {{-1919, -1079, 959, 1079}, {-959, -1079, 959, 539}, {-959, -540, 959, 539}}},
  });
}

// The mirror image of template 6, with shift_1 on the column and shift_2 on the row. Its right
// column does not reach further for the drop, so at width 1921 column 1920 is 0 for both purposes.
TEST(GeometryTemplate, T07SplitLeftColumnBesideRightColumn) {
  // The row split exists only left of the column split, so (961, 540) is zone 3 although 540 is
  // the unshifted middle row. At height 1081 row 1080 is free in the left column and is zone 3 in
  // the undivided right one.
  ExpectHits({
      {"shift_2 -100", Slot(7, kFullHd, 0, -100),
       {{5, 439, 1, 1}, {5, 440, 0, 0}, {5, 441, 2, 2}, {5, 540, 2, 2}, {5, 1079, 2, 2},
        {959, 540, 2, 2}, {960, 540, 0, 0}, {961, 540, 3, 3}, {961, 100, 3, 3}}},
      {"shift_1 -200 shift_2 -100", Slot(7, kFullHd, -200, -100),
       {{759, 100, 1, 1}, {760, 100, 0, 0}, {761, 100, 3, 3}, {759, 500, 2, 2}}},
      {"preset_only", Slot(7, kFullHd, -200, -100, kPresetOnly),
       {{5, 539, 1, 1}, {5, 540, 0, 0}, {5, 541, 2, 2}, {761, 100, 1, 1}}},
      {"negative odd", Slot(7, kNegativeOdd),
       {{-961, -541, 1, 1}, {-961, -540, 0, 0}, {-961, -539, 0, 0}, {-961, -538, 2, 2},
        {-960, -538, 0, 0}, {-959, -538, 0, 0}, {-958, -538, 3, 3}}},
      {"odd width and height: last column and row", Slot(7, {0, 0, 1921, 1081}),
       {{1920, 5, 0, 0}, {1920, 1079, 0, 0}, {5, 1080, 0, 0}, {1919, 1080, 3, 3},
        {1919, 1079, 3, 3}, {5, 5, 1, 1}}},
  });
  // Zone 3 takes the full height of 1079 on the negative area, while the split zones get 539 each,
  // with zone 2 starting at -1079 + 539 = -540.
  ExpectDrops({
      {"shift_2 -100", Slot(7, kFullHd, 0, -100),
       {{0, 0, 960, 440}, {0, 440, 960, 640}, {960, 0, 960, 1080}}},
      {"shift_1 -200 shift_2 -100", Slot(7, kFullHd, -200, -100),
       {{0, 0, 760, 440}, {0, 440, 760, 640}, {760, 0, 1160, 1080}}},
      {"preset_only", Slot(7, kFullHd, -200, -100, kPresetOnly),
       {{0, 0, 960, 540}, {0, 540, 960, 540}, {960, 0, 960, 1080}}},
      {"negative odd", Slot(7, kNegativeOdd),
       {{-1919, -1079, 959, 539}, {-1919, -540, 959, 539}, {-959, -1079, 959, 1079}}},
  });
}

// The zones are numbered down the left column first and then down the right: 1 top left, 2 bottom
// left, 3 top right, 4 bottom right. shift_1 moves the column and shift_2 the row.
TEST(GeometryTemplate, T08FourQuadrants) {
  // The top edge of 40 shows that the split is taken from the work area and not from the height
  // alone: (40 + 1080) / 2 = 560, whereas 1040 / 2 would be 520. A shift_2 of -60 brings it to
  // 500. A point on either line is in no zone, even if it is well inside along the other axis.
  ExpectHits({
      {"work area below a top bar", Slot(8, {0, 40, 1920, 1080}),
       {{960, 100, 0, 0}, {100, 560, 0, 0}, {1000, 1000, 4, 4}, {959, 559, 1, 1}, {959, 561, 2, 2},
        {961, 559, 3, 3}, {961, 561, 4, 4}, {1919, 1079, 4, 4}, {1, 41, 1, 1}}},
      {"shift_1 100 shift_2 -60", Slot(8, {0, 40, 1920, 1080}, 100, -60),
       {{1059, 499, 1, 1}, {1059, 501, 2, 2}, {1061, 499, 3, 3}, {1061, 501, 4, 4},
        {1060, 499, 0, 0}, {1059, 500, 0, 0}}},
      {"preset_only", Slot(8, {0, 40, 1920, 1080}, 100, -60, kPresetOnly),
       {{1059, 499, 3, 3}, {1059, 501, 3, 3}, {959, 501, 1, 1}}},
      {"negative odd", Slot(8, kNegativeOdd),
       {{-961, -541, 1, 1}, {-961, -538, 2, 2}, {-958, -541, 3, 3}, {-958, -538, 4, 4},
        {-960, -541, 0, 0}, {-959, -541, 0, 0}, {-961, -540, 0, 0}, {-961, -539, 0, 0}}},
      {"odd width and height: last column and row", Slot(8, {0, 0, 1921, 1081}),
       {{1920, 5, 0, 0}, {1920, 1079, 0, 0}, {5, 1080, 0, 0}, {1919, 1080, 0, 0},
        {1919, 1079, 4, 4}, {5, 5, 1, 1}}},
  });
  // Heights are relative and y is absolute: the upper zones start at 40 with 1040 / 2 = 520, and a
  // shift_2 of -60 turns the pair of heights into 460 and 580.
  ExpectDrops({
      {"work area below a top bar", Slot(8, {0, 40, 1920, 1080}),
       {{0, 40, 960, 520}, {0, 560, 960, 520}, {960, 40, 960, 520}, {960, 560, 960, 520}}},
      {"shift_1 100 shift_2 -60", Slot(8, {0, 40, 1920, 1080}, 100, -60),
       {{0, 40, 1060, 460}, {0, 500, 1060, 580}, {1060, 40, 860, 460}, {1060, 500, 860, 580}}},
      {"preset_only", Slot(8, {0, 40, 1920, 1080}, 100, -60, kPresetOnly),
       {{0, 40, 960, 520}, {0, 560, 960, 520}, {960, 40, 960, 520}, {960, 560, 960, 520}}},
      {"negative odd", Slot(8, kNegativeOdd),
       {{-1919, -1079, 959, 539}, {-1919, -540, 959, 539}, {-959, -1079, 959, 539},
        {-959, -540, 959, 539}}},
  });
}

// The split is at W * 2 / 3, multiplied before it is divided. At width 1922 this gives 1281, one
// more than twice the single third that template 3 uses, so the two templates split at different
// columns on the same area.
TEST(GeometryTemplate, T09TwoThirdsAndAThird) {
  ExpectHits({
      {"full hd", Slot(9, kFullHd),
       {{1279, 5, 1, 1}, {1280, 5, 0, 0}, {1281, 5, 2, 2}, {1919, 1079, 2, 2}}},
      {"width 1922: W23 is 1281, 2 x W3 would be 1280", Slot(9, {0, 0, 1922, 1080}),
       {{1280, 5, 1, 1}, {1281, 5, 0, 0}, {1282, 5, 2, 2}}},
      {"shift_1 -80", Slot(9, kFullHd, -80, 0),
       {{1199, 5, 1, 1}, {1200, 5, 0, 0}, {1201, 5, 2, 2}}},
      {"shift_1 -80 preset_only", Slot(9, kFullHd, -80, 0, kPresetOnly),
       {{1201, 5, 1, 1}, {1281, 5, 2, 2}}},
      {"shift_2 unused", Slot(9, kFullHd, 0, 300), {{1279, 5, 1, 1}, {1281, 5, 2, 2}}},
      {"negative odd", Slot(9, kNegativeOdd),
       {{-641, -5, 1, 1}, {-640, -5, 0, 0}, {-639, -5, 2, 2}}},
  });
  // Zone 2 has the width W / 3, not the rest of the area. At 1921 the sum is 1280 + 640 = 1920 and
  // at 1922 it is 1281 + 640 = 1921, so one column stays uncovered in both.
  ExpectDrops({
      {"full hd", Slot(9, kFullHd), {{0, 0, 1280, 1080}, {1280, 0, 640, 1080}}},
      {"width 1921 leaves the last column uncovered", Slot(9, {0, 0, 1921, 1080}),
       {{0, 0, 1280, 1080}, {1280, 0, 640, 1080}}},
      {"width 1922", Slot(9, {0, 0, 1922, 1080}), {{0, 0, 1281, 1080}, {1281, 0, 640, 1080}}},
      {"shift_1 -80", Slot(9, kFullHd, -80, 0), {{0, 0, 1200, 1080}, {1200, 0, 720, 1080}}},
      {"shift_1 -80 preset_only", Slot(9, kFullHd, -80, 0, kPresetOnly),
       {{0, 0, 1280, 1080}, {1280, 0, 640, 1080}}},
      {"shift_2 unused", Slot(9, kFullHd, 0, 300), {{0, 0, 1280, 1080}, {1280, 0, 640, 1080}}},
      {"negative odd", Slot(9, kNegativeOdd),
       {{-1919, -1079, 1279, 1079}, {-640, -1079, 639, 1079}}},
  });
}

// The split is at W / 3 and moves with shift_1 alone; shift_2 has no line to move.
TEST(GeometryTemplate, T10AThirdAndTwoThirds) {
  // On the negative area both halves of the rule meet in one column: -1919 + 639 = -1280 is the
  // split and has no zone, and -1279 is already zone 2.
  ExpectHits({
      {"full hd", Slot(10, kFullHd),
       {{639, 5, 1, 1}, {640, 5, 0, 0}, {641, 5, 2, 2}, {1919, 1079, 2, 2}}},
      {"shift_1 80", Slot(10, kFullHd, 80, 0), {{719, 5, 1, 1}, {720, 5, 0, 0}, {721, 5, 2, 2}}},
      {"shift_1 80 preset_only", Slot(10, kFullHd, 80, 0, kPresetOnly),
       {{639, 5, 1, 1}, {641, 5, 2, 2}, {719, 5, 2, 2}}},
      {"shift_2 unused", Slot(10, kFullHd, 0, 300), {{639, 5, 1, 1}, {641, 5, 2, 2}}},
      {"negative odd", Slot(10, kNegativeOdd),
       {{-1280, -5, 0, 0}, {-1279, -5, 2, 2}, {-1278, -5, 2, 2}}},
  });
  // Zone 2 is W * 2 / 3 wide less the shift: 1280 - 80 = 1200. At width 1922 it gets 1281, so the
  // zones end at 640 + 1281 = 1921.
  ExpectDrops({
      {"full hd", Slot(10, kFullHd), {{0, 0, 640, 1080}, {640, 0, 1280, 1080}}},
      {"width 1921 leaves the last column uncovered", Slot(10, {0, 0, 1921, 1080}),
       {{0, 0, 640, 1080}, {640, 0, 1280, 1080}}},
      {"width 1922: W23 is 1281", Slot(10, {0, 0, 1922, 1080}),
       {{0, 0, 640, 1080}, {640, 0, 1281, 1080}}},
      {"shift_1 80", Slot(10, kFullHd, 80, 0), {{0, 0, 720, 1080}, {720, 0, 1200, 1080}}},
      {"shift_1 80 preset_only", Slot(10, kFullHd, 80, 0, kPresetOnly),
       {{0, 0, 640, 1080}, {640, 0, 1280, 1080}}},
      {"shift_2 unused", Slot(10, kFullHd, 0, 300), {{0, 0, 640, 1080}, {640, 0, 1280, 1080}}},
      {"negative odd", Slot(10, kNegativeOdd),
       {{-1919, -1079, 639, 1079}, {-1280, -1079, 1279, 1079}}},
  });
}

// The preset split at W * 16 / 21 is fixed: the cases with shifts of 300 expect the same numbers
// as the case without.
TEST(GeometryTemplate, T11SixteenAndFiveTwentyFirsts) {
  // The last column, 3439, is in zone 2 for both purposes although the rectangle of that zone ends
  // at 2620 + 819 = 3439 and so does not cover it. The hit test thus does not stop where the
  // rectangle does.
  ExpectHits({
      {"3440 x 1440", Slot(11, kUltraWide),
       {{2619, 5, 1, 1}, {2620, 5, 0, 0}, {2621, 5, 2, 2}, {3439, 1439, 2, 2}}},
      {"shifts ignored", Slot(11, kUltraWide, 300, 300),
       {{2619, 5, 1, 1}, {2620, 5, 0, 0}, {2621, 5, 2, 2}}},
      {"2560 x 1080: W16 is 1950, 16 x (W / 21) would be 1936", Slot(11, {0, 0, 2560, 1080}),
       {{1936, 5, 1, 1}, {1949, 5, 1, 1}, {1950, 5, 0, 0}, {1951, 5, 2, 2}}},
      {"negative odd 21:9", Slot(11, kNegativeUltraWide),
       {{-821, -5, 1, 1}, {-820, -5, 0, 0}, {-819, -5, 2, 2}}},
  });
  // Both widths are cut down separately, so the zones can fall short of the area by a column: 1950
  // + 609 = 2559 of 2560, and -820 + 819 = -1 instead of 0.
  ExpectDrops({
      {"3440 x 1440", Slot(11, kUltraWide), {{0, 0, 2620, 1440}, {2620, 0, 819, 1440}}},
      {"shifts ignored", Slot(11, kUltraWide, 300, 300),
       {{0, 0, 2620, 1440}, {2620, 0, 819, 1440}}},
      {"2560 x 1080", Slot(11, {0, 0, 2560, 1080}), {{0, 0, 1950, 1080}, {1950, 0, 609, 1080}}},
      {"negative odd 21:9", Slot(11, kNegativeUltraWide),
       {{-3441, -1441, 2621, 1441}, {-820, -1441, 819, 1441}}},
  });
}

TEST(GeometryTemplate, T12SixteenTwentyFirstsBesideHalves) {
  // On the negative area row -721 is the only free row, since both right-hand zones are measured
  // from T + H / 2. Template 6 halves its right column differently and has two free rows on its
  // negative area.
  ExpectHits({
      {"3440 x 1440", Slot(12, kUltraWide),
       {{100, 100, 1, 1}, {2619, 719, 1, 1}, {2620, 100, 0, 0}, {2621, 719, 2, 2},
        {2621, 720, 0, 0}, {2621, 721, 3, 3}, {3439, 1439, 3, 3}}},
      {"shifts ignored", Slot(12, kUltraWide, -300, 300),
       {{2619, 5, 1, 1}, {2620, 5, 0, 0}, {2621, 719, 2, 2}, {2621, 720, 0, 0}, {2621, 721, 3, 3}}},
      {"negative odd 21:9: the split is T + H2, not MY", Slot(12, kNegativeUltraWide),
       {{-821, -721, 1, 1}, {-820, -800, 0, 0}, {-819, -722, 2, 2}, {-819, -721, 0, 0},
        {-819, -720, 3, 3}}},
  });
  // The left zone keeps the full height of 1441, while 1441 / 2 = 720 is used for both zones on
  // the right. They end at -721 + 720 = -1, one row above the bottom edge.
  ExpectDrops({
      {"3440 x 1440", Slot(12, kUltraWide),
       {{0, 0, 2620, 1440}, {2620, 0, 819, 720}, {2620, 720, 819, 720}}},
      {"shifts ignored", Slot(12, kUltraWide, -300, 300),
       {{0, 0, 2620, 1440}, {2620, 0, 819, 720}, {2620, 720, 819, 720}}},
      {"negative odd 21:9", Slot(12, kNegativeUltraWide),
       {{-3441, -1441, 2621, 1441}, {-820, -1441, 819, 720}, {-820, -721, 819, 720}}},
  });
}

// The proportions of template 11 for the columns, but here the shifts count: shift_1 moves the
// column at W * 16 / 21 and shift_2 the row at H * 5 / 16.
TEST(GeometryTemplate, T13SixteenTwentyFirstsBesideFiveAndElevenSixteenths) {
  // Full HD tells the two orders of calculation apart: 1080 * 5 / 16 gives 337, dividing first
  // gives 5 * 67 = 335. Rows 335 and 336 must therefore still be zone 2.
  ExpectHits({
      {"3440 x 1440", Slot(13, kUltraWide),
       {{2619, 450, 1, 1}, {2620, 100, 0, 0}, {2621, 449, 2, 2}, {2621, 450, 0, 0},
        {2621, 451, 3, 3}, {3439, 1439, 3, 3}}},
      {"full hd: H5 is 337, 5 x (H / 16) would be 335", Slot(13, kFullHd),
       {{1461, 5, 1, 1}, {1462, 5, 0, 0}, {1463, 336, 2, 2}, {1463, 337, 0, 0}, {1463, 338, 3, 3},
        {1463, 335, 2, 2}}},
      {"shift_1 -100 shift_2 50", Slot(13, kUltraWide, -100, 50),
       {{2519, 10, 1, 1}, {2520, 10, 0, 0}, {2521, 499, 2, 2}, {2521, 500, 0, 0},
        {2521, 501, 3, 3}}},
      {"preset_only", Slot(13, kUltraWide, -100, 50, kPresetOnly),
       {{2519, 10, 1, 1}, {2521, 449, 1, 1}, {2621, 451, 3, 3}}},
      {"negative odd 21:9", Slot(13, kNegativeUltraWide),
       {{-821, -5, 1, 1}, {-820, -5, 0, 0}, {-819, -992, 2, 2}, {-819, -991, 0, 0},
        {-819, -990, 3, 3}}},
  });
  // Each shift is added to one size and taken from its neighbour: -100 makes 2520 and 819 + 100 =
  // 919, and 50 makes 500 and 990 - 50 = 940. With 1000 and -500 the same sums give a width of 819
  // - 1000 = -181 and a height of 450 - 500 = -50, returned unchanged.
  ExpectDrops({
      {"3440 x 1440", Slot(13, kUltraWide),
       {{0, 0, 2620, 1440}, {2620, 0, 819, 450}, {2620, 450, 819, 990}}},
      {"full hd: W16 1462, W5 457, H5 337, H11 742", Slot(13, kFullHd),
       {{0, 0, 1462, 1080}, {1462, 0, 457, 337}, {1462, 337, 457, 742}}},
      {"shift_1 -100 shift_2 50", Slot(13, kUltraWide, -100, 50),
       {{0, 0, 2520, 1440}, {2520, 0, 919, 500}, {2520, 500, 919, 940}}},
      {"preset_only", Slot(13, kUltraWide, -100, 50, kPresetOnly),
       {{0, 0, 2620, 1440}, {2620, 0, 819, 450}, {2620, 450, 819, 990}}},
      {"negative odd 21:9", Slot(13, kNegativeUltraWide),
       {{-3441, -1441, 2621, 1441}, {-820, -1441, 819, 450}, {-820, -991, 819, 990}}},
      {"shifts past the zones", Slot(13, kUltraWide, 1000, -500),
       {{0, 0, 3620, 1440}, {3620, 0, -181, -50}, {3620, -50, -181, 1490}}},
  });
}
// clang-format on

// Template 14: the free rectangles are absolute, tried in order, strict on all four edges, and
// count only inside the slot's work area. Shifts and preset_only do not enter.
TEST(GeometryTemplate, T14FreeRectangles) {
  // Each entry is left, top, right, bottom. Entries 0 and 1 overlap to test the order, entry 2
  // lies to the right of a 1920 wide area, and entry 3 has its edges swapped.
  const plat::Rect custom[4] = {
      {100, 100, 500, 400}, {300, 300, 900, 700}, {2000, 0, 2500, 500}, {50, 60, 10, 20}};
  const plat::Rect wide{0, 0, 3000, 1080};
  ExpectHits({{"free rectangles",
               Slot(14, kFullHd, 40, -40),
               {{200, 200, 1, 1},
                {400, 350, 1, 1},  // in entries 0 and 1: the first wins
                {600, 350, 2, 2},
                {500, 350, 2, 2},  // on entry 0's right edge, inside entry 1
                {100, 200, 0, 0},
                {200, 100, 0, 0},
                {200, 400, 0, 0},
                {101, 101, 1, 1},
                {899, 699, 2, 2},
                {900, 699, 0, 0},
                {1000, 1000, 0, 0},
                {30, 40, 0, 0}}},  // inside the inverted entry's span: an empty rectangle
              {"outside the work area", Slot(14, kFullHd), {{2100, 100, 0, 0}}},
              {"entry 2 inside a wider work area",
               Slot(14, wide, 0, 0, kPresetOnly),
               {{2100, 100, 3, 3}, {2000, 100, 0, 0}}}},
             custom);
  // The edges become x, y, width, height, so entry 0 gives 500 - 100 = 400 and 400 - 100 = 300.
  // The swapped entry gives 10 - 50 = -40 and 20 - 60 = -40. It still counts as a zone, and so
  // does entry 2 although it is outside the first work area.
  ExpectDrops(
      {{"free rectangles",
        Slot(14, kFullHd, 40, -40),
        {{100, 100, 400, 300}, {300, 300, 600, 400}, {2000, 0, 500, 500}, {50, 60, -40, -40}}},
       {"the work area does not enter",
        Slot(14, wide, 0, 0, kPresetOnly),
        {{100, 100, 400, 300}, {300, 300, 600, 400}, {2000, 0, 500, 500}, {50, 60, -40, -40}}}},
      custom);
}

TEST(Geometry, TemplatesWithoutZones) {
  // Every free rectangle covers every probe, so an unknown id that was handled like template 14
  // would show up as a hit.
  const plat::Rect everywhere[4] = {{-5000, -5000, 5000, 5000},
                                    {-5000, -5000, 5000, 5000},
                                    {-5000, -5000, 5000, 5000},
                                    {-5000, -5000, 5000, 5000}};
  // 0 and 15 are the direct neighbours of the valid range 1 to 14; the others would expose a
  // missing check for negative or very large ids.
  for (int32_t id : {0, 15, -1, 16, 100, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE("template " + std::to_string(id));
    const SlotGeometry slot = Slot(id, kFullHd, 100, 100);
    EXPECT_EQ(ZoneCount(id), 0);
    for (const plat::Point p : {plat::Point{1, 1}, plat::Point{500, 500}, plat::Point{1500, 900}}) {
      EXPECT_EQ(HitTestZone(slot, everywhere, p.x, p.y, Purpose::kHover), 0);
      EXPECT_EQ(HitTestZone(slot, everywhere, p.x, p.y, Purpose::kDrop), 0);
    }
    for (int32_t zone = 0; zone <= 5; ++zone) {
      DropBox box{};
      EXPECT_FALSE(DropRect(slot, everywhere, zone, &box)) << "zone " << zone;
    }
  }
}

// The purpose changes the answer of template 6 only (pinned in its table); every other template
// gives the hover and the drop the same zone, also in the last pixel column of odd widths.
TEST(Geometry, PurposeMattersOnlyForTemplate6) {
  // Needed by template 14 only. The two filled entries overlap between (900, 500) and (1000, 600),
  // and the second one reaches to (1921, 1081), so the far corner of the positive areas is tested
  // as well.
  const plat::Rect custom[4] = {{0, 0, 1000, 600}, {900, 500, 1921, 1081}, {}, {}};
  const plat::Rect areas[] = {{0, 0, 1919, 1079}, {0, 0, 1921, 1081}, kNegativeOdd, kFullHd};
  for (int32_t id = 1; id <= 14; ++id) {
    if (id == 6) continue;
    for (const plat::Rect& area : areas) {
      for (const int32_t shift : {0, 37, -23}) {
        const SlotGeometry slot = Slot(id, area, shift, -shift);
        // Plain compares in the sweep, one failure message per slot.
        auto differs = [&](int32_t x, int32_t y) {
          return HitTestZone(slot, custom, x, y, Purpose::kHover) !=
                 HitTestZone(slot, custom, x, y, Purpose::kDrop);
        };
        // A step of 17 keeps the sweep small but passes over column right - 1 on all four areas.
        // That is the column in which template 6 differs, hence the separate loop down that column
        // below.
        for (int32_t x = area.left + 1; x < area.right; x += 17) {
          for (const int32_t y :
               {area.top + 1, area.top + 300, area.bottom - 300, area.bottom - 1}) {
            if (differs(x, y))
              ADD_FAILURE() << "template " << id << ", shift " << shift << ", point " << x << ", "
                            << y;
          }
        }
        for (int32_t y = area.top + 1; y < area.bottom; y += 7) {
          if (differs(area.right - 1, y))
            ADD_FAILURE() << "template " << id << ", shift " << shift << ", last column, y " << y;
        }
      }
    }
  }
}

// A point on or outside the work area's edges is in no zone, whatever the template; an
// unregistered slot (all zero) holds no point at all.
TEST(Geometry, NoZoneOutsideTheWorkArea) {
  // The first entry contains every outside point, so for template 14 only the check against the
  // work area can give 0.
  const plat::Rect everywhere[4] = {{-5000, -5000, 5000, 5000}, {}, {}, {}};
  const plat::Point outside[] = {{0, 500},    {1920, 500}, {960, 0},
                                 {960, 1080}, {-1, -1},    {2500, 500}};
  for (int32_t id = 1; id <= 14; ++id) {
    for (const plat::Point p : outside) {
      // Probed for the drop because that is the purpose with the longer reach in template 6. Its
      // extra column must still end before x = 1920.
      EXPECT_EQ(HitTestZone(Slot(id, kFullHd), everywhere, p.x, p.y, Purpose::kDrop), 0)
          << "template " << id << ", point " << p.x << ", " << p.y;
    }
    // The point (0, 0) is on all four edges of an all-zero area, and for template 14 it is inside
    // the first free rectangle, yet no zone may be reported.
    EXPECT_EQ(HitTestZone(Slot(id, plat::Rect{}), everywhere, 0, 0, Purpose::kHover), 0)
        << "template " << id << " on an unregistered slot";
  }
}

// Shifts and rectangles are the host's values, so sums can leave the int32 range: they wrap as
// 32-bit integers do (no overflow trap under the sanitizers), and nothing is clamped.
TEST(Geometry, ExtremeValuesWrapAs32BitIntegers) {
  // The width of entry 0 is INT32_MAX - INT32_MIN, which wraps to -1. The height of entry 1 is
  // INT32_MIN - INT32_MAX, which wraps to 1.
  const plat::Rect custom[4] = {
      {INT32_MIN, 0, INT32_MAX, 10}, {0, INT32_MAX, 0, INT32_MIN}, {}, {}};
  const plat::Rect everything{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // A wrapped split is far to the left of or above the area, so zone 1 ends before the probe and
  // the next zone takes it. In template 8 the row becomes 540 + INT32_MAX = -2147483109, which
  // puts (100, 500) in zone 2, bottom left.
  ExpectHits({
      // L + s1 + W2 and MX + s1 both wrap to -2147482689.
      {"shift_1 INT32_MAX", Slot(1, kTaskbar1040, INT32_MAX, 0), {{100, 500, 2, 2}}},
      {"shift_1 INT32_MIN", Slot(1, kTaskbar1040, INT32_MIN, 0), {{100, 500, 2, 2}}},
      {"shift_2 INT32_MAX", Slot(8, kFullHd, 0, INT32_MAX), {{100, 500, 2, 2}}},
      // W = R - L wraps to -1, so W / 2 = 0, MX = 0 and W16 = 0: zone 1 is empty.
      {"whole int32 plane", Slot(11, everything), {{0, 0, 2, 2}, {INT32_MIN + 1, 0, 2, 2}}},
  });
  // Position and width wrap independently: 960 + INT32_MAX becomes -2147482689 and 960 - INT32_MAX
  // is -2147482687 without wrapping. With INT32_MIN it is the other way round: the position fits,
  // and the width 960 + 2147483648 wraps to the same -2147482688.
  ExpectDrops({
      {"shift_1 INT32_MAX",
       Slot(1, kTaskbar1040, INT32_MAX, 0),
       {{0, 0, -2147482689, 1040}, {-2147482689, 0, -2147482687, 1040}}},
      {"shift_1 INT32_MIN",
       Slot(1, kTaskbar1040, INT32_MIN, 0),
       {{0, 0, -2147482688, 1040}, {-2147482688, 0, -2147482688, 1040}}},
      {"whole int32 plane",
       Slot(11, everything),
       {{INT32_MIN, INT32_MIN, 0, -1}, {INT32_MIN, INT32_MIN, 0, -1}}},
  });
  const SlotGeometry free_form = Slot(14, kFullHd);
  DropBox box{};
  // ASSERT ends the test if the call is refused, as the comparison after it would then read a box
  // that this call never filled.
  ASSERT_TRUE(DropRect(free_form, custom, 1, &box));
  EXPECT_EQ(Text(box), Text({INT32_MIN, 0, -1, 10}));
  ASSERT_TRUE(DropRect(free_form, custom, 2, &box));
  EXPECT_EQ(Text(box), Text({0, INT32_MAX, 0, 1}));
}

TEST(Geometry, DropRectRefusesANullOutput) {
  // Zone 1 exists in both templates, so the missing output is the only reason to refuse. One call
  // takes a computed zone and the other a free rectangle.
  EXPECT_FALSE(DropRect(Slot(1, kFullHd), kNoCustom, 1, nullptr));
  EXPECT_FALSE(DropRect(Slot(14, kFullHd), kNoCustom, 1, nullptr));
}

TEST(Geometry, StrictlyInsideExcludesEveryEdge) {
  struct Case {
    const char* name;
    plat::Rect r;
    int32_t x, y;
    bool inside;
  };
  // With strict comparisons a width of 1 leaves no integer between 0 and 1, and a width of 2
  // leaves only x = 1. Swapped edges need no special case, as x cannot be above 100 and below 0 at
  // once.
  const Case cases[] = {
      {"inside", kFullHd, 1, 1, true},
      {"last pixel", kFullHd, 1919, 1079, true},
      {"left edge", kFullHd, 0, 500, false},
      {"right edge", kFullHd, 1920, 500, false},
      {"top edge", kFullHd, 500, 0, false},
      {"bottom edge", kFullHd, 500, 1080, false},
      {"negative area", kNegativeOdd, -1, -1, true},
      {"one pixel wide", {0, 0, 1, 100}, 0, 50, false},
      {"two pixels wide", {0, 0, 2, 100}, 1, 50, true},
      {"inverted", {100, 100, 0, 0}, 50, 50, false},
      {"unregistered slot", {}, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrictlyInside(c.r, c.x, c.y), c.inside) << c.name;
  }
}

}  // namespace zonara
