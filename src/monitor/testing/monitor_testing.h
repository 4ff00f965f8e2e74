// The monitor library's test entry points. Compiled into the native tests, the benchmarks and the
// fuzzer only, never into Dimora_API.dll.
#pragma once

namespace dimora {

// Puts the library back into its load state (tests only). A binding's array and the sessions'
// arrays go back to the heap and the watcher's hook is forgotten, without platform calls on their
// handles: the simulated desktop that issued them is reset along with the library. Every session
// is closed; no call may be running.
void ResetForTesting();

}  // namespace dimora
