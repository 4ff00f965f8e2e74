// The layout library's test entry points: back to the load state, and what it keeps to itself.
// Compiled into the native tests, the benchmarks and the fuzzer only, never into Zonara_API.dll.
#pragma once

#include <cstdint>
#include <string>

namespace zonara {

// Puts the whole library back into its load state.
void ResetForTesting();
// Tears down a live tracker and hook and resets the drag generation.
void ResetTrackerForTesting();
// Releases both input hooks and clears left_shift_held.
void ResetInputHooksForTesting();
// Back to the load state: no callback, no last message.
void ResetNotificationForTesting();

// A copy of last_message as it stands; *any tells whether any message was stored.
std::u16string LastMessageForTesting(bool* any = nullptr);

// Passes begun and times the tracker parked, since the load (for tests of the thread).
struct TrackerCounts {
  uint32_t passes = 0;
  uint32_t parks = 0;
};
TrackerCounts TrackerCountsForTesting();

}  // namespace zonara
