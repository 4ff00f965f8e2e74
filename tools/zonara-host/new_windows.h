// New top-level windows of an application in the history go into its last zone. They are seen
// through EVENT_OBJECT_SHOW where the system raises it, and by a look at the top-level windows
// every so often in any case (some systems raise no such event).
#pragma once

namespace zonara_host {

// Marks the windows already there, then watches (the event hook and the status window's timer).
void StartWatchingNewWindows();
void StopWatchingNewWindows();

// Looks at every top-level window; `act` false only marks what is there.
void LookForNewWindows(bool act);

}  // namespace zonara_host
