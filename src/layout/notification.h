// The notification channel: the host's callback, last_message and sending. Sending stores the text
// as last_message under a short lock, then calls the host outside it; the callback may be entered
// from the host's threads and the tracker thread at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform.h"

namespace zonara {

inline constexpr char16_t kMsgHotkey[] = u"HKEY";
inline constexpr char16_t kMsgEscape[] = u"ESC";
inline constexpr char16_t kMsgMouseClick[] = u"mouseclick";
inline constexpr char16_t kMsgDragEnd[] = u"000";

// Holds the channel's short lock for its lifetime. It serialises last_message and, in the tracker,
// the drag generation; it is never held across a call of the host's callback or a wait.
class ChannelLock {
 public:
  ChannelLock();
  ~ChannelLock();
  ChannelLock(const ChannelLock&) = delete;
  ChannelLock& operator=(const ChannelLock&) = delete;
};

// Replaces last_message with a copy of `text` (cut to what it holds). Call with a
// ChannelLock held.
void StoreLastMessageLocked(std::u16string_view text);

// Calls the registered callback with `text`, which must stay valid during the call; nothing when
// no callback is registered. Takes no lock. Returns the callback's result, or 0.
int32_t CallHost(const char16_t* text);

// Sending a message: stores `text` as last_message, then calls the host with it.
void SendToHost(const char16_t* text);

}  // namespace zonara
