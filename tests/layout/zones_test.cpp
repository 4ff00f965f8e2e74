// The zone calls a host draws and drives layouts with: the rectangles are the drop's, the code at a
// point is the tracker's, a window moved into a zone lands where a drop puts it, and the latest
// drop is the placement that stayed.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "layout/drop_placement.h"
#include "layout_fixture.h"

namespace {

struct Shifts {
  const char* name;
  int32_t shift_1, shift_2;
  bool preset_only;
};

// Three displays with negative origins and odd widths and heights, and one alone.
struct Desk {
  const char* name;
  std::vector<plat::Rect> works;
};

const Desk kDesks[] = {
    {"one display", {{0, 0, 1921, 1041}}},
    {"three displays", {{-1921, -7, 0, 1073}, {0, 0, 1920, 1040}, {1920, -301, 3361, 1140}}},
};

const Shifts kShifts[] = {
    {"no shifts", 0, 0, true},
    {"positive shifts", 37, 23, false},
    {"negative shifts", -41, -19, false},
    {"shifts set, preset_only", 37, -23, true},
};

std::string Text(const ZonaraRect& r) {
  std::ostringstream out;
  out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
  return out.str();
}

std::string Code(int32_t x, int32_t y) {
  zonara_char16 buffer[8] = {};
  const int32_t length = Zonara_GetZoneCodeAt(x, y, buffer, 8);
  if (length <= 0) return "(" + std::to_string(length) + ")";
  return std::string(buffer, buffer + length);
}

plat::Rect AsRect(const ZonaraRect& r) { return {r.left, r.top, r.right, r.bottom}; }

class Zones : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    window_ = sim::AddWindow(42, {10, 10, 310, 210});
    sim::SetForeground(window_);
  }

  void Register(int32_t slot, plat::Rect work) {
    const std::u16string name = u"\\\\.\\DISPLAY" + std::u16string(1, char16_t(u'A' + slot));
    sim::AddMonitor(name, work);
    ASSERT_EQ(init_Zonara(slot, name.c_str()), 1);
  }

  void SetTemplate(int32_t slot, int32_t template_id, const Shifts& s) {
    if (template_id == zonara::kTemplateCustom) {
      // Storing a row is what gives a slot template 14; the rows themselves are set later.
      vemo_set_CustomizeTemplate(slot, 14, 0, 0, 0, 0, 0);
      return;
    }
    vemo_set_zonara(slot, template_id);
    vemo_set_Customize_shift_1(slot, template_id, s.shift_1);
    vemo_set_Customize_shift_2(slot, template_id, s.shift_2);
    if (s.preset_only) vemo_set_zonara(slot, template_id);  // stored, but they count as 0
  }

  // Drops at x, y; returns the rectangle the window was left with.
  plat::Rect DropAt(int32_t x, int32_t y) {
    sim::SetCursor(x, y);
    zonara::DropPlacement();
    return sim::WindowRect(window_);
  }

  plat::Window window_ = nullptr;
};

// For every template, shift and display: each zone's rectangle is where a drop at the zone's
// middle puts the window, the latest drop names that slot and zone, the tracker reports that zone
// there, and MoveWindowToZone puts a window on the very same rectangle.
TEST_F(Zones, EveryZoneRectangleIsWhereTheDropPlacesTheWindow) {
  for (const Desk& desk : kDesks) {
    for (int32_t t = 1; t <= 14; ++t) {
      for (const Shifts& shifts : kShifts) {
        if (t == zonara::kTemplateCustom && &shifts != &kShifts[0]) continue;  // no shifts there
        SCOPED_TRACE(std::string(desk.name) + ", template " + std::to_string(t) + ", " +
                     shifts.name);
        sim::Reset();
        zonara::ResetForTesting();
        window_ = sim::AddWindow(42, {10, 10, 310, 210});
        sim::SetForeground(window_);
        const plat::Window moved = sim::AddWindow(43, {5, 5, 105, 105});
        for (size_t i = 0; i < desk.works.size(); ++i) {
          Register(static_cast<int32_t>(i), desk.works[i]);
          SetTemplate(static_cast<int32_t>(i), t, shifts);
        }
        if (t == zonara::kTemplateCustom) {
          // Four disjoint rectangles on the last display, one overlapping its edge.
          const plat::Rect w = desk.works.back();
          const int32_t slot = static_cast<int32_t>(desk.works.size() - 1);
          vemo_set_CustomizeTemplate(slot, 14, 0, w.left + 10, w.top + 10, 301, 201);
          vemo_set_CustomizeTemplate(slot, 14, 1, w.left + 400, w.top + 10, 300, 500);
          vemo_set_CustomizeTemplate(slot, 14, 2, w.left + 10, w.top + 600, 777, 333);
          vemo_set_CustomizeTemplate(slot, 14, 3, w.right - 100, w.top + 50, 400, 300);
        }
        for (size_t i = 0; i < desk.works.size(); ++i) {
          const auto slot = static_cast<int32_t>(i);
          const int32_t count = Zonara_GetZoneCount(slot);
          ASSERT_EQ(count, zonara::ZoneCount(t)) << "slot " << slot;
          for (int32_t zone = 1; zone <= count; ++zone) {
            SCOPED_TRACE("slot " + std::to_string(slot) + ", zone " + std::to_string(zone));
            ZonaraRect r{};
            ASSERT_EQ(Zonara_GetZoneRect(slot, zone, &r), 1);
            if (t == zonara::kTemplateCustom && slot != static_cast<int32_t>(desk.works.size() - 1))
              continue;  // the shared rectangles lie on the last display
            // A point inside the zone and inside its display's work area.
            const plat::Rect work = desk.works[i];
            const int32_t x = (std::max(r.left, work.left) + std::min(r.right, work.right)) / 2;
            const int32_t y = (std::max(r.top, work.top) + std::min(r.bottom, work.bottom)) / 2;
            EXPECT_EQ(DropAt(x, y), AsRect(r)) << "drop at " << x << ", " << y << ": " << Text(r);
            void* window = nullptr;
            int32_t drop_slot = -1, drop_zone = -1;
            ASSERT_EQ(Zonara_GetLastDrop(&window, &drop_slot, &drop_zone), 1);
            EXPECT_EQ(window, static_cast<void*>(window_));
            EXPECT_EQ(drop_slot, slot);
            EXPECT_EQ(drop_zone, zone);
            EXPECT_EQ(Code(x, y), std::to_string(slot) + std::to_string(t) + std::to_string(zone));

            sim::MoveWindowTo(moved, {5, 5, 105, 105});
            EXPECT_EQ(Zonara_MoveWindowToZone(moved, slot, zone), 1);
            EXPECT_EQ(sim::WindowRect(moved), AsRect(r));
          }
        }
      }
    }
  }
}

// A few rectangles pinned by value, so that the table above cannot pass on a shared mistake.
TEST_F(Zones, RectanglesByValue) {
  Register(0, {0, 40, 1920, 1080});
  vemo_set_zonara(0, 8);
  const ZonaraRect quadrants[] = {
      {0, 40, 960, 560}, {0, 560, 960, 1080}, {960, 40, 1920, 560}, {960, 560, 1920, 1080}};
  for (int32_t zone = 1; zone <= 4; ++zone) {
    ZonaraRect r{};
    ASSERT_EQ(Zonara_GetZoneRect(0, zone, &r), 1);
    EXPECT_EQ(Text(r), Text(quadrants[zone - 1])) << "zone " << zone;
  }
  Register(1, {0, 0, 3440, 1440});
  vemo_set_zonara(1, 11);
  ZonaraRect r{};
  ASSERT_EQ(Zonara_GetZoneRect(1, 2, &r), 1);
  EXPECT_EQ(Text(r), Text({2620, 0, 3439, 1440})) << "W5 = 819: the row need not add up to W";
}

TEST_F(Zones, BadInputIsRefusedAndLeavesTheOutputsAlone) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 8);
  vemo_set_zonara(3, 8);  // a template but never registered
  struct Case {
    const char* name;
    int32_t slot, zone;
  } cases[] = {
      {"slot -1", -1, 1},
      {"slot 10", 10, 1},
      {"unregistered slot", 3, 1},
      {"zone 0", 0, 0},
      {"zone 5", 0, 5},
      {"zone -1", 0, -1},
      {"lowest zone", 0, INT32_MIN},
      {"lowest slot", INT32_MIN, 1},
  };
  const ZonaraRect sentinel{11, 22, 33, 44};
  for (const Case& c : cases) {
    ZonaraRect r = sentinel;
    EXPECT_EQ(Zonara_GetZoneRect(c.slot, c.zone, &r), 0) << c.name;
    EXPECT_EQ(Text(r), Text(sentinel)) << c.name << ": untouched";
    sim::ClearLog();
    EXPECT_EQ(Zonara_MoveWindowToZone(window_, c.slot, c.zone), 0) << c.name;
    EXPECT_EQ(sim::CallCount("SetWindowPos") + sim::CallCount("ShowWindow"), 0) << c.name;
  }
  for (int32_t slot : {-1, 10, 3, 5, INT32_MAX}) EXPECT_EQ(Zonara_GetZoneCount(slot), 0) << slot;
  EXPECT_EQ(Zonara_GetZoneRect(0, 1, nullptr), 0) << "null out";
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{10, 10, 310, 210})) << "nothing moved";
}

TEST_F(Zones, TemplatesWithoutZones) {
  Register(2, {0, 0, 1920, 1080});
  for (int32_t t : {0, 15, -1, 99}) {
    vemo_set_zonara(2, t);
    EXPECT_EQ(Zonara_GetZoneCount(2), 0) << t;
    ZonaraRect r{};
    EXPECT_EQ(Zonara_GetZoneRect(2, 1, &r), 0) << t;
    EXPECT_EQ(Zonara_MoveWindowToZone(window_, 2, 1), 0) << t;
  }
  // Template 0: the tracker reports the slot once the window's centre is over it; the point
  // stands for the centre. The drop places nothing there.
  vemo_set_zonara(2, 0);
  EXPECT_EQ(Code(500, 500), "200");
  EXPECT_EQ(DropAt(500, 500), (plat::Rect{10, 10, 310, 210}));
  EXPECT_EQ(Zonara_GetLastDrop(nullptr, nullptr, nullptr), 0);
  vemo_set_zonara(2, -1);
  EXPECT_EQ(Code(500, 500), "(0)") << "template -1 takes no part";
}

TEST_F(Zones, ZonesWithoutAreaKeepTheirNumbers) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 1);
  vemo_set_Customize_shift_1(0, 1, 1000);  // past the middle: zone 2 has no width left
  ASSERT_EQ(Zonara_GetZoneCount(0), 2);
  ZonaraRect r{};
  ASSERT_EQ(Zonara_GetZoneRect(0, 2, &r), 1);
  EXPECT_EQ(Text(r), Text({1960, 0, 1920, 1080})) << "as computed, right < left";
  EXPECT_EQ(Zonara_MoveWindowToZone(window_, 0, 2), 0) << "no drop can land there";
  EXPECT_EQ(Zonara_MoveWindowToZone(window_, 0, 1), 1);
  EXPECT_EQ(sim::WindowRect(window_), (plat::Rect{0, 0, 1960, 1080}));

  // Template 14 always has four zones; a rectangle never set is 0,0,0,0.
  vemo_set_CustomizeTemplate(0, 14, 1, 100, 100, 400, 300);
  ASSERT_EQ(Zonara_GetZoneCount(0), 4);
  ASSERT_EQ(Zonara_GetZoneRect(0, 1, &r), 1);
  EXPECT_EQ(Text(r), Text({0, 0, 0, 0}));
  EXPECT_EQ(Zonara_MoveWindowToZone(window_, 0, 1), 0);
  ASSERT_EQ(Zonara_GetZoneRect(0, 2, &r), 1);
  EXPECT_EQ(Text(r), Text({100, 100, 500, 400}));
}

// Where the hover and the drop resolve a point differently, the code follows the hover and the
// latest drop tells where the window stayed.
TEST_F(Zones, HoverAndDropDiffer) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, plat::Rect>> slots;
    std::vector<std::pair<int32_t, int32_t>> templates;  // slot, template
    std::vector<plat::Rect> custom;                      // rows 0.., x, y, width, height
    int32_t x, y;
    std::string code;
    int32_t drop_slot, drop_zone;
  } cases[] = {
      {"template 6, last column of an odd width",
       {{0, {0, 0, 1919, 1080}}},
       {{0, 6}},
       {},
       1918,
       100,
       "060",
       0,
       2},
      {"clone displays: the lowest slot hovers, the highest keeps the window",
       {{1, {0, 0, 1920, 1080}}, {3, {0, 0, 1920, 1080}}},
       {{1, 1}, {3, 2}},
       {},
       400,
       300,
       "111",
       3,
       1},
      {"overlapping free rectangles: the first hovers, the last keeps the window",
       {{4, {0, 0, 1920, 1080}}},
       {{4, 14}},
       {{100, 100, 800, 600}, {1000, 100, 500, 500}, {300, 300, 1000, 600}},
       500,
       400,
       "4141",
       4,
       3},
      {"a free rectangle hovered, then a later slot reports",
       {{0, {0, 0, 1920, 1080}}, {5, {0, 0, 1920, 1080}}},
       {{0, 14}, {5, 2}},
       {{100, 100, 800, 600}},
       500,
       400,
       "521",
       5,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    zonara::ResetForTesting();
    window_ = sim::AddWindow(42, {10, 10, 310, 210});
    sim::SetForeground(window_);
    for (const auto& [slot, work] : c.slots) Register(slot, work);
    for (size_t row = 0; row < c.custom.size(); ++row) {
      const plat::Rect& r = c.custom[row];
      vemo_set_CustomizeTemplate(0, vemo_get_zonara_template(0), static_cast<int32_t>(row), r.left,
                                 r.top, r.right, r.bottom);
    }
    for (const auto& [slot, t] : c.templates) vemo_set_zonara(slot, t);
    for (const auto& [slot, t] : c.templates)
      if (t == 14) vemo_set_CustomizeTemplate(slot, 14, 3, 0, 0, 0, 0);
    EXPECT_EQ(Code(c.x, c.y), c.code);
    const plat::Rect placed = DropAt(c.x, c.y);
    void* window = nullptr;
    int32_t slot = -1, zone = -1;
    ASSERT_EQ(Zonara_GetLastDrop(&window, &slot, &zone), 1);
    EXPECT_EQ(slot, c.drop_slot);
    EXPECT_EQ(zone, c.drop_zone);
    ZonaraRect r{};
    ASSERT_EQ(Zonara_GetZoneRect(slot, zone, &r), 1);
    EXPECT_EQ(placed, AsRect(r)) << "the window stays in the latest drop's zone";
  }
}

TEST_F(Zones, ZoneCodeBuffer) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 13);
  zonara_char16 buffer[8];
  const std::u16string unchanged(8, u'#');
  auto reset = [&] { std::copy(unchanged.begin(), unchanged.end(), buffer); };
  struct Case {
    const char* name;
    bool null_buffer;
    int32_t capacity;
    int32_t result;
    std::u16string written;  // the buffer afterwards, up to the first '#'
  } cases[] = {
      {"room for the code and the NUL", false, 5, 4, std::u16string(u"0131\0", 5)},
      {"one unit short", false, 4, -5, u""},
      {"no room", false, 0, -5, u""},
      {"negative capacity", false, -3, -5, u""},
      {"null buffer asks for the size", true, 8, -5, u""},
  };
  for (const Case& c : cases) {
    reset();
    EXPECT_EQ(Zonara_GetZoneCodeAt(100, 100, c.null_buffer ? nullptr : buffer, c.capacity),
              c.result)
        << c.name;
    const std::u16string got(buffer, buffer + 8);
    EXPECT_EQ(got.substr(0, got.find(u'#')), c.written) << c.name;
  }
  EXPECT_EQ(Zonara_GetZoneCodeAt(-5, 100, buffer, 8), 0) << "outside every work area";
  EXPECT_EQ(Zonara_GetZoneCodeAt(0, 100, buffer, 8), 0) << "on the work area's edge";
  vemo_set_zonara(0, 1);
  EXPECT_EQ(Code(960, 100), "010") << "on the split line: zone 0";
}

TEST_F(Zones, MoveWindowToZoneRefusesWhatItCannotMove) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 1);
  const plat::Rect start{10, 10, 310, 210};
  struct Case {
    const char* name;
    std::function<plat::Window()> make;
  } cases[] = {
      {"null window", [] { return plat::Window{}; }},
      {"destroyed window (its process exited)",
       [&] {
         const plat::Window w = sim::AddWindow(50, start);
         sim::DestroyWindow(w);
         return w;
       }},
      {"child window",
       [&] {
         const plat::Window w = sim::AddWindow(51, start);
         sim::EditWindow(w, [](sim::SimWindow& s) { s.child = true; });
         return w;
       }},
      {"hidden window", [&] { return sim::AddWindow(52, start, false); }},
  };
  for (const Case& c : cases) {
    const plat::Window w = c.make();
    sim::ClearLog();
    EXPECT_EQ(Zonara_MoveWindowToZone(w, 0, 1), 0) << c.name;
    EXPECT_EQ(sim::CallCount("SetWindowPos") + sim::CallCount("ShowWindow"), 0) << c.name;
  }
  sim::FailNext("SetWindowPos");
  EXPECT_EQ(Zonara_MoveWindowToZone(window_, 0, 1), 0) << "the move itself failed";
  EXPECT_EQ(sim::WindowRect(window_), start);
}

TEST_F(Zones, MoveWindowToZoneRestoresAndPlacesAsADrop) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 2);
  struct Case {
    const char* name;
    bool minimized, maximized;
    plat::Window owner;
    int restores;
  } cases[] = {
      {"normal window", false, false, nullptr, 0},
      {"maximized window", false, true, nullptr, 1},
      {"minimized window", true, false, nullptr, 1},
      {"minimized after being maximized", true, true, nullptr, 2},
      {"owned window (a dialog)", false, false, reinterpret_cast<plat::Window>(0x1234), 0},
  };
  for (const Case& c : cases) {
    const plat::Window w = sim::AddWindow(60, {1, 2, 3, 4}, true, c.owner);
    sim::EditWindow(w, [&](sim::SimWindow& s) {
      s.minimized = c.minimized;
      s.maximized = c.maximized;
    });
    sim::ClearLog();
    EXPECT_EQ(Zonara_MoveWindowToZone(w, 0, 2), 1) << c.name;
    EXPECT_EQ(static_cast<int>(sim::CallCount("ShowWindow")), c.restores) << c.name;
    const std::vector<sim::Call> moves = sim::Log("SetWindowPos");
    ASSERT_EQ(moves.size(), 1u) << c.name;
    EXPECT_EQ(moves[0].args[1], 0) << c.name << ": raised (HWND_TOP) as a drop does";
    EXPECT_EQ(moves[0].args[6], 0x40) << c.name << ": shown (SWP_SHOWWINDOW) as a drop does";
    EXPECT_EQ(sim::WindowRect(w), (plat::Rect{0, 540, 1920, 1080})) << c.name;
    EXPECT_FALSE(sim::WindowMaximized(w)) << c.name;
  }
  EXPECT_EQ(Zonara_GetLastDrop(nullptr, nullptr, nullptr), 0) << "moves are not drops";
}

// A free rectangle at the end of the int32 range: its edges wrap as the host gave them, and the
// window is moved to the position and size they stand for.
TEST_F(Zones, MoveWindowToZoneOfAFreeRectangleAtTheEndOfTheRange) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_CustomizeTemplate(0, 14, 0, 0, INT32_MAX, 1, 15);
  ZonaraRect r{};
  ASSERT_EQ(Zonara_GetZoneRect(0, 1, &r), 1);
  EXPECT_EQ(r.top, INT32_MAX);
  EXPECT_EQ(r.bottom, INT32_MIN + 14) << "the bottom edge wraps";
  sim::ClearLog();
  EXPECT_EQ(Zonara_MoveWindowToZone(window_, 0, 1), 1);
  const std::vector<sim::Call> moves = sim::Log("SetWindowPos");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].args[2], 0);
  EXPECT_EQ(moves[0].args[3], INT32_MAX);
  EXPECT_EQ(moves[0].args[4], 1);
  EXPECT_EQ(moves[0].args[5], 15) << "the size the host gave";
  EXPECT_EQ(sim::WindowRect(window_), AsRect(r));
}

TEST_F(Zones, TheLatestDrop) {
  Register(0, {0, 0, 1920, 1080});
  vemo_set_zonara(0, 1);
  void* window = reinterpret_cast<void*>(0x77);
  int32_t slot = 77, zone = 77;
  EXPECT_EQ(Zonara_GetLastDrop(&window, &slot, &zone), 0) << "no drop yet";
  EXPECT_EQ(window, reinterpret_cast<void*>(0x77));
  EXPECT_EQ(slot, 77);

  DropAt(1500, 500);
  EXPECT_EQ(Zonara_GetLastDrop(nullptr, nullptr, &zone), 1) << "null outputs are skipped";
  EXPECT_EQ(zone, 2);

  // A move is not a drop; a drop on the split line placed nothing and is the latest drop.
  Zonara_MoveWindowToZone(window_, 0, 1);
  EXPECT_EQ(Zonara_GetLastDrop(nullptr, nullptr, &zone), 1);
  EXPECT_EQ(zone, 2);
  DropAt(960, 500);
  EXPECT_EQ(Zonara_GetLastDrop(&window, &slot, &zone), 0) << "the latest drop placed nothing";

  // Teardown keeps it, enabling again forgets it.
  DropAt(100, 500);
  EXPECT_EQ(vemo_unhook_windows_event(), 0);
  EXPECT_EQ(Zonara_GetLastDrop(&window, &slot, &zone), 1);
  EXPECT_EQ(window, static_cast<void*>(window_));
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(zone, 1);
  EXPECT_EQ(vemo_init_zonara_setting(0, 1), 1);
  EXPECT_EQ(Zonara_GetLastDrop(nullptr, nullptr, nullptr), 0);
}

}  // namespace
