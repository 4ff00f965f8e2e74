// The platform calls that can fail, each with a call of it on placeholder arguments that tells
// whether its result is the platform's failure (fallible_calls.cpp, generated).
#pragma once

#include <cstddef>
#include <type_traits>

#include "sim.h"

namespace platform_test {

// A placeholder argument: zero, null, or for a data pointer zeroed storage, so that a call that
// reads through its arguments before it looks at an armed fault reads nothing harmful.
template <class T>
T Arg() {
  if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>) {
    alignas(16) static unsigned char storage[4096] = {};
    return reinterpret_cast<T>(storage);
  } else {
    return T{};
  }
}

struct FallibleCall {
  sim::Op op;
  bool (*call_failed)();  // calls it; true when the result is a failure
};

extern const FallibleCall kFallibleCalls[];
extern const std::size_t kFallibleCallCount;

}  // namespace platform_test
