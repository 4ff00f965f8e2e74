// The notification channel's state: the host's callback and last_message under the channel's
// lock. Shared by notification.cpp and the test builds' reset (testing/layout_testing.cpp).
#pragma once

#include <atomic>
#include <cstddef>

#include "notify.h"
#include "platform.h"

namespace zonara {

// Longest text last_message can hold, terminator included: a zone code of three int32 values
// needs at most 34 units, the fixed messages fewer.
inline constexpr std::size_t kMessageUnits = 40;

struct Channel {
  std::atomic<NotifyCallback> notify{nullptr};
  plat::LockWord lock;
  // Guarded by `lock`.
  bool has_message = false;
  char16_t last_message[kMessageUnits] = {};
};

Channel& TheChannel();

}  // namespace zonara
