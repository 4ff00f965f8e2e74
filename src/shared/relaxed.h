// Values shared between threads without a lock: each is stored and read whole (relaxed atomics
// compile to plain loads and stores on x86), with no ordering between different values.
#pragma once

#include <atomic>

#include "platform.h"

template <typename T>
class Relaxed {
 public:
  constexpr Relaxed(T value = T{}) : value_(value) {}
  Relaxed(const Relaxed&) = delete;
  Relaxed& operator=(const Relaxed&) = delete;
  operator T() const { return value_.load(std::memory_order_relaxed); }
  Relaxed& operator=(T value) {
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }
  T load() const { return value_.load(std::memory_order_relaxed); }
  void store(T value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_;
};

// A rectangle whose four edges are shared values: a reader may see it half updated.
struct SharedRect {
  Relaxed<int32_t> left, top, right, bottom;
  plat::Rect load() const { return {left, top, right, bottom}; }
  void store(const plat::Rect& r) {
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
};
