// Enabling layouts and tearing them down, in the order the library needs (see main.cpp).
#pragma once

namespace zonara_host {

// The callback, layouts, the input hooks, the hotkeys and the history; false when the move/size
// hook cannot be installed (Teardown still has something to release).
bool Enable();
// On the thread that enabled: the library's hooks are released, nothing is posted any more.
void Teardown();

}  // namespace zonara_host
