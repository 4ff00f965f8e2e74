// Every layout test starts from a freshly loaded library on an empty simulated desktop.
#pragma once

#include <gtest/gtest.h>

#include "layout/layout_state.h"
#include "layout/testing/layout_testing.h"
#include "sim.h"
#include "zonara_api.h"

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    zonara::ResetForTesting();
  }
  void TearDown() override {
    zonara::ResetForTesting();
    sim::Reset();
  }
  static plat::Rect WorkArea(int32_t slot) {
    return {vemo_get_WorkingArea_Left(slot), vemo_get_WorkingArea_Top(slot),
            vemo_get_WorkingArea_Right(slot), vemo_get_WorkingArea_Bottom(slot)};
  }
};
