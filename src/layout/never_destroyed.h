// Static storage whose object is never destroyed. The library's hook and thread owners must not
// run their destructors at unload: that would call the platform from DllMain under the loader
// lock, and UnhookWinEvent from a thread that did not install the hook.
#pragma once

#include <new>
#include <utility>

template <typename T>
class NeverDestroyed {
 public:
  template <typename... Args>
  explicit NeverDestroyed(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;
  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};
