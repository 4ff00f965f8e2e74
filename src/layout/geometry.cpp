// Zone geometry of the layout templates. Every bound of a zone and every component of a drop
// rectangle is a short sum of quantities derived from the work area and the shifts, so each
// template is one row of a table written in those quantities, evaluated the same way for all.
#include "layout/geometry.h"

#include "layout/layout_state.h"

namespace zonara {
namespace {

// 32-bit two's-complement arithmetic. The shifts and free rectangles are whatever the host
// stores, so sums may leave the int32 range; they wrap as 32-bit integers do instead of
// overflowing, which C++ would leave undefined. Within range the results are the plain ones.
constexpr int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The derived quantities of one slot. Divisions truncate toward zero and every product comes
// before its division: W16 is (16 * W) / 21, never 16 * (W / 21).
enum Quantity : uint8_t {
  kZero,
  kLeft,
  kTop,
  kRight,
  kBottom,
  kMidX,    // (L + R) / 2, the halved sum: one right of L + W / 2 for a negative odd sum
  kMidY,    // (T + B) / 2
  kShift1,  // 0 when preset_only
  kShift2,
  kWidth,
  kHeight,
  kHalfW,         // W / 2
  kHalfH,         // H / 2
  kThirdW,        // W / 3
  kTwoThirdsW,    // 2 * (W / 3), where three columns of a third meet
  kThreeThirdsW,  // 3 * (W / 3), the end of the third column
  kW23,           // (2 * W) / 3
  kW16,           // (16 * W) / 21
  kW5,            // (5 * W) / 21
  kH5,            // (5 * H) / 16
  kH11,           // (11 * H) / 16
  // The right column of template 6 ends at MX + W / 2 while hovering and at R at a drop, so on
  // an odd width its last pixel column is in no zone for the hover only.
  kColumnEnd,
  kQuantityCount
};

// q[plus[0]] + q[plus[1]] + q[plus[2]] - q[minus[0]]; unused places name kZero.
struct Sum {
  uint8_t plus[3] = {kZero, kZero, kZero};
  uint8_t minus[1] = {kZero};
  uint8_t plus_terms = 0;
  uint8_t minus_terms = 0;
};

struct Term {
  Quantity q;
  consteval operator Sum() const {
    Sum s;
    s.plus[s.plus_terms++] = q;
    return s;
  }
};

// Lets the table rows read as the formulas they stand for. Evaluated at compile time only: a row
// with a fourth added term or a second subtracted one writes past its array and fails to compile.
consteval Sum operator+(Sum s, Term t) {
  s.plus[s.plus_terms++] = t.q;
  return s;
}
consteval Sum operator-(Sum s, Term t) {
  s.minus[s.minus_terms++] = t.q;
  return s;
}

namespace terms {
constexpr Term L{kLeft}, T{kTop}, R{kRight}, B{kBottom}, MX{kMidX}, MY{kMidY}, S1{kShift1},
    S2{kShift2}, W{kWidth}, H{kHeight}, W2{kHalfW}, H2{kHalfH}, W3{kThirdW}, W3x2{kTwoThirdsW},
    W3x3{kThreeThirdsW}, W23{kW23}, W16{kW16}, W5{kW5}, H5{kH5}, H11{kH11}, COL6{kColumnEnd};
}  // namespace terms

// A zone is the points with x_lo < x < x_hi and y_lo < y < y_hi. An axis that the zone leaves
// free spans the work area (L to R, T to B), which the point is strictly inside of anyway.
struct Bounds {
  Sum x_lo, x_hi, y_lo, y_hi;
};
struct Box {
  Sum x, y, width, height;
};
struct ZoneDef {
  Bounds hit;
  Box drop;
};
struct TemplateDef {
  int32_t zones;
  ZoneDef zone[4];
};

using namespace terms;

// Templates 1 to 13, zones in hit-test order; per zone {x_lo, x_hi, y_lo, y_hi} of the hit test,
// then {x, y, width, height} of the drop rectangle.
// clang-format off
constexpr TemplateDef kTemplates[kTemplateLastBuiltIn] = {
    // 1: two halves side by side.
    {2,
     {{{L, L + S1 + W2, T, B}, {L, T, W2 + S1, H}},
      {{MX + S1, MX + W2, T, B}, {MX + S1, T, W2 - S1, H}}}},
    // 2: two halves stacked.
    {2,
     {{{L, R, T, T + S1 + H2}, {L, T, W, H2 + S1}},
      {{L, R, MY + S1, MY + H2}, {L, T + S1 + H2, W, H2 - S1}}}},
    // 3: three columns of a third.
    {3,
     {{{L, L + S1 + W3, T, B}, {L, T, W3 + S1, H}},
      {{L + S1 + W3, L + S2 + W3x2, T, B}, {L + W3 + S1, T, W3 + S2 - S1, H}},
      {{L + S2 + W3x2, L + W3x3, T, B}, {L + W3x2 + S2, T, W3 - S2, H}}}},
    // 4: full-width top row over a bottom row split in two.
    {3,
     {{{L, R, T, T + S1 + H2}, {L, T, W, H2 + S1}},
      {{L, L + S2 + W2, MY + S1, MY + H2}, {L, T + S1 + H2, W2 + S2, H2 - S1}},
      {{MX + S2, MX + W2, MY + S1, MY + H2}, {MX + S2, T + S1 + H2, W2 - S2, H2 - S1}}}},
    // 5: top row split in two over a full-width bottom row.
    {3,
     {{{L, L + S2 + W2, T, T + S1 + H2}, {L, T, W2 + S2, H2 + S1}},
      {{MX + S2, MX + W2, T, T + S1 + H2}, {MX + S2, T, W2 - S2, H2 + S1}},
      {{L, R, MY + S1, MY + H2}, {L, T + S1 + H2, W, H2 - S1}}}},
    // 6: full-height left column beside a right column split in two.
    {3,
     {{{L, L + S1 + W2, T, B}, {L, T, W2 + S1, H}},
      {{MX + S1, COL6, T, T + S2 + H2}, {MX + S1, T, W2 - S1, H2 + S2}},
      {{MX + S1, COL6, MY + S2, MY + H2}, {MX + S1, T + S2 + H2, W2 - S1, H2 - S2}}}},
    // 7: left column split in two beside a full-height right column.
    {3,
     {{{L, L + S1 + W2, T, T + S2 + H2}, {L, T, W2 + S1, H2 + S2}},
      {{L, L + S1 + W2, MY + S2, MY + H2}, {L, T + S2 + H2, W2 + S1, H2 - S2}},
      {{MX + S1, MX + W2, T, B}, {MX + S1, T, W2 - S1, H}}}},
    // 8: four quadrants, columns first.
    {4,
     {{{L, L + S1 + W2, T, T + S2 + H2}, {L, T, W2 + S1, H2 + S2}},
      {{L, L + S1 + W2, MY + S2, MY + H2}, {L, T + S2 + H2, W2 + S1, H2 - S2}},
      {{MX + S1, MX + W2, T, T + S2 + H2}, {MX + S1, T, W2 - S1, H2 + S2}},
      {{MX + S1, MX + W2, MY + S2, MY + H2}, {MX + S1, T + S2 + H2, W2 - S1, H2 - S2}}}},
    // 9: left two thirds, right third.
    {2,
     {{{L, L + S1 + W23, T, B}, {L, T, W23 + S1, H}},
      {{L + S1 + W23, R, T, B}, {L + W23 + S1, T, W3 - S1, H}}}},
    // 10: left third, right two thirds.
    {2,
     {{{L, L + S1 + W3, T, B}, {L, T, W3 + S1, H}},
      {{L + S1 + W3, R, T, B}, {L + W3 + S1, T, W23 - S1, H}}}},
    // 11: left sixteen twenty-firsts, right five.
    {2,
     {{{L, L + W16, T, B}, {L, T, W16, H}},
      {{L + W16, R, T, B}, {L + W16, T, W5, H}}}},
    // 12: left sixteen twenty-firsts beside a column split in halves.
    {3,
     {{{L, L + W16, T, B}, {L, T, W16, H}},
      {{L + W16, R, T, T + H2}, {L + W16, T, W5, H2}},
      {{L + W16, R, T + H2, B}, {L + W16, T + H2, W5, H2}}}},
    // 13: left sixteen twenty-firsts beside a column split at five sixteenths of the height.
    {3,
     {{{L, L + S1 + W16, T, B}, {L, T, W16 + S1, H}},
      {{L + S1 + W16, R, T, T + S2 + H5}, {L + W16 + S1, T, W5 - S1, H5 + S2}},
      {{L + S1 + W16, R, T + S2 + H5, B}, {L + W16 + S1, T + S2 + H5, W5 - S1, H11 - S2}}}},
};
// clang-format on

const TemplateDef* BuiltIn(int32_t template_id) {
  const uint32_t index =
      static_cast<uint32_t>(template_id) - static_cast<uint32_t>(kTemplateFirstBuiltIn);
  return index < static_cast<uint32_t>(kTemplateLastBuiltIn) ? &kTemplates[index] : nullptr;
}

using Quantities = int32_t[kQuantityCount];

void Derive(const SlotGeometry& slot, Purpose purpose, Quantities& q) {
  const plat::Rect& r = slot.work;
  const int32_t w = Sub(r.right, r.left);
  const int32_t h = Sub(r.bottom, r.top);
  q[kZero] = 0;
  q[kLeft] = r.left;
  q[kTop] = r.top;
  q[kRight] = r.right;
  q[kBottom] = r.bottom;
  q[kMidX] = Add(r.left, r.right) / 2;
  q[kMidY] = Add(r.top, r.bottom) / 2;
  q[kShift1] = slot.preset_only ? 0 : slot.shift_1;
  q[kShift2] = slot.preset_only ? 0 : slot.shift_2;
  q[kWidth] = w;
  q[kHeight] = h;
  q[kHalfW] = w / 2;
  q[kHalfH] = h / 2;
  q[kThirdW] = w / 3;
  q[kTwoThirdsW] = Mul(2, w / 3);
  q[kThreeThirdsW] = Mul(3, w / 3);
  q[kW23] = Mul(2, w) / 3;
  q[kW16] = Mul(16, w) / 21;
  q[kW5] = Mul(5, w) / 21;
  q[kH5] = Mul(5, h) / 16;
  q[kH11] = Mul(11, h) / 16;
  q[kColumnEnd] = purpose == Purpose::kHover ? Add(q[kMidX], q[kHalfW]) : r.right;
}

int32_t Eval(const Quantities& q, const Sum& s) {
  return Sub(Add(Add(q[s.plus[0]], q[s.plus[1]]), q[s.plus[2]]), q[s.minus[0]]);
}

}  // namespace

int32_t ZoneCount(int32_t template_id) noexcept {
  if (template_id == kTemplateCustom) return kCustomRectCount;
  const TemplateDef* def = BuiltIn(template_id);
  return def != nullptr ? def->zones : 0;
}

int32_t HitTestZone(const SlotGeometry& slot, const plat::Rect (&custom)[4], int32_t x, int32_t y,
                    Purpose purpose) noexcept {
  if (!StrictlyInside(slot.work, x, y)) return 0;
  if (slot.template_id == kTemplateCustom) {
    for (int32_t i = 0; i < kCustomRectCount; ++i) {
      if (StrictlyInside(custom[i], x, y)) return i + 1;
    }
    return 0;
  }
  const TemplateDef* def = BuiltIn(slot.template_id);
  if (def == nullptr) return 0;
  Quantities q;
  Derive(slot, purpose, q);
  for (int32_t z = 0; z < def->zones; ++z) {
    const Bounds& b = def->zone[z].hit;
    // Bitwise & on purpose: four compares and no early-out branches per zone.
    const int inside_x = int{Eval(q, b.x_lo) < x} & int{x < Eval(q, b.x_hi)};
    const int inside_y = int{Eval(q, b.y_lo) < y} & int{y < Eval(q, b.y_hi)};
    if ((inside_x & inside_y) != 0) {
      return z + 1;
    }
  }
  return 0;
}

bool DropRect(const SlotGeometry& slot, const plat::Rect (&custom)[4], int32_t zone,
              DropBox* out) noexcept {
  if (out == nullptr) return false;
  if (slot.template_id == kTemplateCustom) {
    if (zone < 1 || zone > kCustomRectCount) return false;
    const plat::Rect& r = custom[zone - 1];
    *out = {r.left, r.top, Sub(r.right, r.left), Sub(r.bottom, r.top)};
    return true;
  }
  const TemplateDef* def = BuiltIn(slot.template_id);
  if (def == nullptr || zone < 1 || zone > def->zones) return false;
  Quantities q;
  Derive(slot, Purpose::kDrop, q);
  const Box& box = def->zone[zone - 1].drop;
  *out = {Eval(q, box.x), Eval(q, box.y), Eval(q, box.width), Eval(q, box.height)};
  return true;
}

}  // namespace zonara
