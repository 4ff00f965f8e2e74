// A move-only owner of one handle: it releases the handle once, on reset() or at the end of its
// life, and is empty afterwards, so nothing is ever released twice. `Release` is the function that
// gives the handle back (its result, converted to bool, is reset()'s); `Empty` says which values
// hold nothing. Free of any platform header: the libraries alias it for their plat:: handles
// (handles.h), the tools and checks for the Win32 ones (tools/common/owners.h).
#pragma once

#include <utility>

// The default: only the zero value (null) is empty.
struct NullIsEmpty {
  template <typename T>
  static constexpr bool IsEmpty(T value) {
    return value == T{};
  }
};

template <typename T, auto Release, typename Empty = NullIsEmpty>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T value) : value_(value) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = other.release();
    }
    return *this;
  }
  ~UniqueHandle() { reset(); }

  T get() const { return value_; }
  bool valid() const { return !Empty::IsEmpty(value_); }
  explicit operator bool() const { return valid(); }

  // Releases the handle held, if any; returns the platform's result (false when empty).
  bool reset(T value = T{}) {
    bool result = false;
    if (!Empty::IsEmpty(value_)) result = static_cast<bool>(Release(value_));
    value_ = value;
    return result;
  }
  T release() { return std::exchange(value_, T{}); }

 private:
  T value_{};
};
