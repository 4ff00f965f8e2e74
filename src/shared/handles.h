// Move-only owners for platform handles: each releases its handle once, on reset() or at the end
// of its life, and is empty afterwards, so nothing is ever released twice.
#pragma once

#include <utility>

#include "platform.h"

template <typename T, bool (*Release)(T), bool InvalidIsEmpty = false>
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
  bool valid() const { return !IsEmpty(value_); }
  explicit operator bool() const { return valid(); }

  // Releases the handle held, if any; returns the platform's result (false when empty).
  bool reset(T value = T{}) {
    bool result = false;
    if (!IsEmpty(value_)) result = Release(value_);
    value_ = value;
    return result;
  }
  T release() { return std::exchange(value_, T{}); }

 private:
  static bool IsEmpty(T value) {
    if (value == T{}) return true;
    if constexpr (InvalidIsEmpty) return value == plat::InvalidHandle();
    return false;
  }
  T value_{};
};

using UniqueWinEventHook = UniqueHandle<plat::WinEventHook, plat::UnhookWinEvent>;
using UniqueHook = UniqueHandle<plat::Hook, plat::UnhookWindowsHookEx>;
using UniqueKernelHandle = UniqueHandle<plat::Handle, plat::CloseHandle, true>;
