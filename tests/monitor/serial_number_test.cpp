// The serial-number read: runs of chunk reads as tables of calls, each with the exact traffic,
// pauses, result and outputs it must give.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dimora_test_desktop.h"

namespace {

// Each table row is one Monitor_Get_SN call, and a row's expected traffic depends on the rows
// before it: the sn_select_pending flag in dimora::Context() carries over from call to call.
// Select and Chunk build the expected lines from the delay and chunk number, and the fixture seeds
// the simulated monitor with values made from the same number. The table test sets the flag before
// each run, performs the row's preparation, clears the log, makes the call and compares. A second
// test checks the pauses against the simulated clock.
constexpr const char16_t* kDisplay = u"\\\\.\\DISPLAY1";

struct SnCall {
  int32_t chunk;
  uint32_t delay;
  std::vector<std::string> traffic;  // "@" is the bound monitor's handle
  int32_t result;
  uint32_t current, maximum;               // the outputs
  // Whatever is armed here must survive the ClearLog that follows it, because the call under test
  // is what has to meet the failure.
  std::function<void()> before = nullptr;  // run before the call, its own traffic not checked
};

struct SnRun {
  const char* name;
  std::vector<SnCall> calls;
};

// Chunk n of the simulated serial number answers (0x100 + n, 0x200 + n).
constexpr uint32_t Cur(int32_t n) { return 0x100 + static_cast<uint32_t>(n); }
// Different bases for the two outputs expose a swap as well as a wrong chunk: chunk 3 must give
// 0x103 and 0x203.
constexpr uint32_t Max(int32_t n) { return 0x200 + static_cast<uint32_t>(n); }

// Expected only on a call that finds the selection pending; other calls start directly with the
// chunk write.
std::vector<std::string> Select(uint32_t delay) { return {Vcp(0xE0, 3), Pause(delay)}; }
// The same code is written and then read: Chunk(2, 40) is 2 written to 0xE1, a pause of 40, then a
// read of 0xE1.
std::vector<std::string> Chunk(int32_t n, uint32_t delay) {
  return {Vcp(0xE1, static_cast<uint32_t>(n)), Pause(delay), Read(0xE1)};
}
// The left operand is taken by value, so appending changes only a copy. Select(40) + Chunk(0, 40)
// gives two lines plus three, five in order.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SerialNumberTest : public DimoraTest {
 protected:
  void SetUp() override {
    DimoraTest::SetUp();
    const std::vector<int> ddc = AddDisplay(kDisplay, 1);
    // The key is the number written to 0xE1, so chunks 0 to 5 must all exist before a row asks for
    // them.
    for (int32_t n = 0; n <= 5; ++n) sim::Ddc(ddc[0]).serial_chunks[n] = {Cur(n), Max(n)};
    handle_ = sim::Ddc(ddc[0]).handle;
    ASSERT_TRUE(init_MCCS(0, kDisplay, 0, 0));
  }
  plat::Handle handle_ = nullptr;
};

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and the
// calling test carries on.
void Rebind() {
  FreePhysicalMonitor();
  ASSERT_TRUE(init_MCCS(1, kDisplay, 0, 0));
}

// Chunk 5 is what makes the next call select again, not the number of calls: in the order 3, 1, 5,
// 5 the first call selects, the next two do not, and the second 5 does.
TEST_F(SerialNumberTest, RunsSelectOnceAndRearmAfterChunkFive) {
  const SnRun runs[] = {
      {"a whole run, then the next run selects again",
       {{0, 40, Select(40) + Chunk(0, 40), 1, Cur(0), Max(0)},
        {1, 40, Chunk(1, 40), 1, Cur(1), Max(1)},
        {2, 40, Chunk(2, 40), 1, Cur(2), Max(2)},
        {3, 40, Chunk(3, 40), 1, Cur(3), Max(3)},
        {4, 40, Chunk(4, 40), 1, Cur(4), Max(4)},
        {5, 40, Chunk(5, 40), 1, Cur(5), Max(5)},
        {0, 25, Select(25) + Chunk(0, 25), 1, Cur(0), Max(0)}}},
      {"the host's order of chunks, delay 0",
       {{3, 0, Select(0) + Chunk(3, 0), 1, Cur(3), Max(3)},
        {1, 0, Chunk(1, 0), 1, Cur(1), Max(1)},
        {5, 0, Chunk(5, 0), 1, Cur(5), Max(5)},
        {5, 0, Select(0) + Chunk(5, 0), 1, Cur(5), Max(5)}}},
      {"a failed read of chunk 5 gives the previous values and still re-arms",
       {{4, 10, Select(10) + Chunk(4, 10), 1, Cur(4), Max(4)},
        {5, 10, Chunk(5, 10), 0, Cur(4), Max(4),
         [] { sim::FailNext("GetVCPFeatureAndVCPFeatureReply"); }},
        {0, 10, Select(10) + Chunk(0, 10), 1, Cur(0), Max(0)}}},
      {"failed selection and chunk writes are ignored; only the read decides",
       {{0, 10, Select(10) + Chunk(0, 10), 1, Cur(0), Max(0)},
        // The chunk write fails, so the monitor still answers chunk 0.
        {2, 10, Chunk(2, 10), 1, Cur(0), Max(0), [] { sim::FailNext("SetVCPFeature"); }},
        {5, 10, Chunk(5, 10), 1, Cur(5), Max(5)},
        {1, 10, Select(10) + Chunk(1, 10), 1, Cur(1), Max(1),
         [] { sim::FailNext("SetVCPFeature"); }}}},
      {"binding again in the middle of a run does not re-arm",
       {{0, 30, Select(30) + Chunk(0, 30), 1, Cur(0), Max(0)},
        {1, 30, Chunk(1, 30), 1, Cur(1), Max(1), Rebind}}},
      {"the single serial-number getter does not disturb a run",
       {{0, 30, Select(30) + Chunk(0, 30), 1, Cur(0), Max(0)},
        {1, 30, Chunk(1, 30), 1, Cur(1), Max(1),
         [] {
           // Locals keep this getter's values away from the outputs being checked. The following
           // chunk 1 is expected without a selection, so the getter must leave the pending state
           // as it found it.
           uint32_t current = 0, maximum = 0;
           EXPECT_TRUE(Monitor_GET_SN_number(&current, &maximum));
         }}}},
      {"unbound: nothing sent, stale outputs, chunk 5 still re-arms",
       {{0, 20, Select(20) + Chunk(0, 20), 1, Cur(0), Max(0)},
        {5, 20, {}, 0, Cur(0), Max(0), FreePhysicalMonitor},
        {1, 20, Select(20) + Chunk(1, 20), 1, Cur(1), Max(1), Rebind}}},
      {"unbound before chunk 5: the run goes on",
       {{0, 20, Select(20) + Chunk(0, 20), 1, Cur(0), Max(0)},
        {2, 20, {}, 0, Cur(0), Max(0), FreePhysicalMonitor},
        {3, 20, Chunk(3, 20), 1, Cur(3), Max(3), Rebind}}},
  };
  for (const SnRun& run : runs) {
    SCOPED_TRACE(run.name);
    // Without this a run would inherit the last one's state: the run with failed writes ends on
    // chunk 1 with nothing pending, yet the next run's first row expects a selection.
    dimora::Context().sn_select_pending = 1;  // each run starts as after loading
    int step = 0;
    for (const SnCall& call : run.calls) {
      SCOPED_TRACE("call " + std::to_string(step++) + " for chunk " + std::to_string(call.chunk));
      if (call.before) call.before();
      // A rebinding gets the same simulated handle back, so "@" stays valid.
      sim::ClearLog();
      // Neither value occurs among the seeded ones, so an output that was not written shows.
      // Failed calls must write too, giving the previous pair.
      uint32_t current = 0xDEAD, maximum = 0xBEEF;
      EXPECT_EQ(Monitor_Get_SN(&current, &maximum, call.chunk, call.delay), call.result);
      EXPECT_EQ(Traffic(handle_), call.traffic);
      EXPECT_EQ(current, call.current);
      EXPECT_EQ(maximum, call.maximum);
    }
    // Keeps a run that ends unbound from leaving the next one without a monitor.
    if (dimora::PrimaryMonitor() == nullptr) Rebind();
  }
}

TEST_F(SerialNumberTest, PausesAreTheHostsDelayOnTheClock) {
  uint32_t current = 0, maximum = 0;
  sim::ClearLog();
  ASSERT_EQ(Monitor_Get_SN(&current, &maximum, 0, 40), 1);
  const std::vector<sim::Call> log = sim::Log();
  // The entries are selection, pause, chunk write, pause and read. The fatal check protects the
  // fixed indexes below.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[2].time_ms - log[0].time_ms, 40u);  // selection, then the chunk write 40 ms later
  EXPECT_EQ(log[4].time_ms - log[2].time_ms, 40u);  // chunk write, then the read 40 ms later
}

}  // namespace
