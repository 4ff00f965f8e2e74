// Templates, customised layouts, free rectangles and the getters.
#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

using Configuration = LayoutTest;

// Pins the state before any configuration call: ten slots with template 0 and an empty work area.
// Later tests rely on these zeros when they check that other slots were left alone.
TEST_F(Configuration, LoadStateHasNoTemplatesAndNoWorkAreas) {
  for (int32_t slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(vemo_get_zonara_template(slot), 0) << "slot " << slot;
    EXPECT_EQ(WorkArea(slot), plat::Rect{}) << "slot " << slot;
  }
  EXPECT_EQ(zonara::State().drag_started, 1);
}

// A sequence of configuration calls and the slot's template, preset flag and shifts after it.
struct Step {
  // The steps build on one another: a row lists the whole expected state of slot 3 after its own
  // call and all earlier ones, so rows cannot be reordered or removed alone.
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing; the slot number is
  // written into each call.
  void (*run)();
  int32_t template_id;
  uint8_t preset_only;
  int32_t custom_template, shift_1, shift_2;
};

// Two layouts are kept per slot: the one in use and the customised one. Setting 2 changes the
// first and leaves template 4 with shifts 30 and -12 in the second; setting 14 then brings those
// back, so the slot reads 4 and not 14.
TEST_F(Configuration, SelectingAndCustomisingTemplates) {
  const Step steps[] = {
      {"14 on a slot never customised gives template 0 with shifts on", [] { vemo_set_zonara(3, 14); },
       0, 0, 0, 0, 0},
      {"a plain template sets preset_only", [] { vemo_set_zonara(3, 5); }, 5, 1, 0, 0, 0},
      {"forCustomize only changes the customised template", [] { vemo_set_zonara_forCustomize(3, 9); },
       5, 1, 9, 0, 0},
      {"shift 1 applies at once to the current template", [] { vemo_set_Customize_shift_1(3, 4, 30); },
       5, 0, 4, 30, 0},
      {"shift 2 keeps shift 1", [] { vemo_set_Customize_shift_2(3, 4, -12); }, 5, 0, 4, 30, -12},
      {"a plain template keeps the customised layout", [] { vemo_set_zonara(3, 2); }, 2, 1, 4, 30, -12},
      {"14 returns to the customised template and its shifts", [] { vemo_set_zonara(3, 14); }, 4, 0, 4,
       30, -12},
      {"the free-rectangle setter sets the template, not preset_only",
       [] { vemo_set_CustomizeTemplate(3, 14, 0, 1, 2, 3, 4); }, 14, 0, 4, 30, -12},
      {"-1 is stored as given", [] { vemo_set_zonara(3, -1); }, -1, 1, 4, 30, -12},
  };
  // A reference to the live state, so each round sees what its step has just changed.
  const auto& s = zonara::State();
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(vemo_get_zonara_template(3), step.template_id) << step.name;
    EXPECT_EQ(s.slot_template[3], step.template_id) << step.name;
    EXPECT_EQ(s.preset_only[3], step.preset_only) << step.name;
    EXPECT_EQ(s.custom_layout[3].template_id, step.custom_template) << step.name;
    EXPECT_EQ(s.custom_layout[3].shift_1, step.shift_1) << step.name;
    EXPECT_EQ(s.custom_layout[3].shift_2, step.shift_2) << step.name;
  }
  // No other slot was touched.
  for (int32_t slot = 0; slot < 10; ++slot)
    if (slot != 3) {
      EXPECT_EQ(vemo_get_zonara_template(slot), 0) << "slot " << slot;
    }
}

// The setter takes a position and a size, but edges are stored: 100, 50, 400, 300 becomes right
// 100 + 400 = 500 and bottom 50 + 300 = 350. The third argument picks the row, independently of
// the slot, so slot 2 fills row 3.
TEST_F(Configuration, FreeRectanglesAreStoredFromPositionAndSize) {
  vemo_set_CustomizeTemplate(0, 14, 0, 10, 20, 30, 40);
  vemo_set_CustomizeTemplate(2, 14, 3, 100, 50, 400, 300);
  const auto& s = zonara::State();
  EXPECT_EQ(s.CustomizeTemplate[3].load(), (plat::Rect{100, 50, 500, 350}));
  EXPECT_EQ(s.CustomizeTemplate[0].load(), (plat::Rect{10, 20, 40, 60}));
  EXPECT_EQ(s.CustomizeTemplate[1].load(), plat::Rect{});
  EXPECT_EQ(s.CustomizeTemplate[2].load(), plat::Rect{});
  EXPECT_EQ(vemo_get_zonara_template(2), 14);
  EXPECT_EQ(s.preset_only[2], 0);
}

TEST_F(Configuration, OutOfRangeSlotsAndRowsTouchNothing) {
  // Gives slot 3 a value other than 0, so that a stray write to it would show.
  vemo_set_zonara(3, 7);
  // Both neighbours of the valid range 0 to 9, and the extremes, where arithmetic on the index
  // could overflow.
  const int32_t bad_slots[] = {-1, 10, 11, 1000, INT32_MIN, INT32_MAX};
  for (int32_t slot : bad_slots) {
    vemo_set_zonara(slot, 5);
    vemo_set_zonara(slot, 14);
    vemo_set_zonara_forCustomize(slot, 5);
    vemo_set_Customize_shift_1(slot, 5, 10);
    vemo_set_Customize_shift_2(slot, 5, 10);
    vemo_set_CustomizeTemplate(slot, 14, 0, 1, 1, 1, 1);
    EXPECT_EQ(vemo_get_zonara_template(slot), 0) << slot;
    EXPECT_EQ(vemo_get_WorkingArea_Left(slot), 0) << slot;
    EXPECT_EQ(vemo_get_WorkingArea_Top(slot), 0) << slot;
    EXPECT_EQ(vemo_get_WorkingArea_Right(slot), 0) << slot;
    EXPECT_EQ(vemo_get_WorkingArea_Bottom(slot), 0) << slot;
  }
  // The slot is valid here and the row is not; rows run from 0 to 3. The row has to be checked
  // before the slot's template is written, or slot 3 would end up with 14.
  for (int32_t row : {-1, 4, 100}) vemo_set_CustomizeTemplate(3, 14, row, 1, 1, 1, 1);
  const auto& s = zonara::State();
  for (const auto& rect : s.CustomizeTemplate) EXPECT_EQ(rect.load(), plat::Rect{});
  EXPECT_EQ(vemo_get_zonara_template(3), 7) << "a refused row leaves the slot's template";
  for (int32_t slot = 0; slot < 10; ++slot) {
    EXPECT_EQ(s.custom_layout[slot].template_id, 0);
    EXPECT_EQ(vemo_get_zonara_template(slot), slot == 3 ? 7 : 0);
  }
}

// Sends both flag values after a template has been set, so a reset of the configuration would
// show.
TEST_F(Configuration, WindowsVersionFlagChangesNothing) {
  vemo_set_zonara(1, 8);
  vemo_detect_if_Win10(1);
  vemo_detect_if_Win10(0);
  EXPECT_EQ(vemo_get_zonara_template(1), 8);
  EXPECT_TRUE(sim::Log().empty()) << "no platform call";
}

}  // namespace
