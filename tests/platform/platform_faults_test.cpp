// Every platform call that can fail for reasons outside the caller can be made to fail in the
// simulator: armed by its id, the call gives the platform's failure and is counted under its own
// name. A call added to api/platform.json as able to fail joins this test by itself.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fallible_calls.h"
#include "sim.h"

namespace {

using platform_test::kFallibleCallCount;
using platform_test::kFallibleCalls;

TEST(PlatformFaults, EveryCallThatCanFailFailsWhenArmed) {
  for (std::size_t i = 0; i < kFallibleCallCount; ++i) {
    const platform_test::FallibleCall& c = kFallibleCalls[i];
    const std::string name(sim::NameOf(c.op));
    sim::Reset();
    sim::FailNext(c.op);
    EXPECT_TRUE(c.call_failed()) << name << " succeeded with a fault armed for it";
    EXPECT_EQ(sim::CallCount(c.op), 1) << name << " is not counted under its own name";
    ASSERT_EQ(sim::Log(c.op).size(), 1u) << name;
    EXPECT_EQ(sim::Log(c.op)[0].op, name);
  }
  sim::Reset();
}

TEST(PlatformFaults, TheListHoldsEveryFallibleCallOnce) {
  std::set<sim::Op> listed;
  for (std::size_t i = 0; i < kFallibleCallCount; ++i) {
    EXPECT_TRUE(sim::CanFail(kFallibleCalls[i].op)) << sim::NameOf(kFallibleCalls[i].op);
    EXPECT_TRUE(listed.insert(kFallibleCalls[i].op).second) << sim::NameOf(kFallibleCalls[i].op);
  }
  std::size_t fallible = 0;
  for (const sim::OpInfo& op : sim::kOps) fallible += op.can_fail ? 1 : 0;
  EXPECT_EQ(listed.size(), fallible);
}

TEST(PlatformFaults, ANameKnownOnlyAtRunTimeIsLookedUp) {
  sim::Reset();
  const std::string name = "GetCursorPos";
  sim::FailNext(name);
  plat::Point point;
  EXPECT_FALSE(plat::GetCursorPos(&point));
  EXPECT_TRUE(plat::GetCursorPos(&point));
  sim::Reset();
}

TEST(PlatformFaultsDeathTest, AMisspeltNameKnownOnlyAtRunTimeEndsTheTest) {
  const std::string misspelt = "GetCursorPosition";
  EXPECT_DEATH(sim::FailNext(misspelt), "no platform call is named \"GetCursorPosition\"");
  const char* other = "SetVCPFeatures";
  EXPECT_DEATH(sim::FailAfter(other, 1), "no platform call is named \"SetVCPFeatures\"");
}

}  // namespace
