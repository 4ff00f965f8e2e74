// The simulated world every input starts from and the steps that change it: the desktop (three
// displays, one a clone, three DDC/CI monitors, processes and windows), hook events, keys and
// mouse buttons, turns of the tracker thread, the host's thread, platform faults and what the
// host's callbacks do.
#pragma once

#include <span>

#include "platform.h"
#include "sequence_operations.h"

namespace sequence {

// The work areas of the two displays side by side (the third is a clone of the left one).
inline constexpr plat::Rect kLeftWork{0, 0, 1920, 1040};
inline constexpr plat::Rect kRightWork{1920, 0, 3840, 1040};

// Builds the desktop on a freshly reset simulator; the host thread's tracker state starts anew.
void ResetWorld();
// How many DDC/CI monitors the desktop has.
int DdcCount();
// One of the desktop's windows (some destroyed since, perhaps), or null.
plat::Window PickWindow(Input& in);

std::span<const Operation> WorldOperations();

}  // namespace sequence
