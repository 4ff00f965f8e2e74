// The notification channel and its two exports. last_message is a fixed buffer guarded by a slim
// lock: a reader copies it out under the lock and calls the host with its own copy, so the text
// the host receives stays whole and valid even while another thread replaces last_message.
#include "layout/notification.h"

#include <algorithm>
#include <atomic>

#include "layout/notification_channel.h"
#include "notify.h"
#include "zonara_api.h"

namespace zonara {

Channel& TheChannel() {
  static Channel channel;
  return channel;
}

ChannelLock::ChannelLock() { plat::AcquireSRWLockExclusive(&TheChannel().lock); }
ChannelLock::~ChannelLock() { plat::ReleaseSRWLockExclusive(&TheChannel().lock); }

void StoreLastMessageLocked(std::u16string_view text) {
  Channel& c = TheChannel();
  const std::size_t n = std::min(text.size(), kMessageUnits - 1);
  std::copy_n(text.data(), n, c.last_message);
  c.last_message[n] = u'\0';
  c.has_message = true;
}

int32_t CallHost(const char16_t* text) {
  const NotifyCallback callback = TheChannel().notify.load(std::memory_order_acquire);
  if (callback == nullptr) return 0;
  return CallNotify(callback, AsExport(text));
}

void SendToHost(const char16_t* text) {
  {
    ChannelLock lock;
    StoreLastMessageLocked(text);
  }
  CallHost(text);
}

}  // namespace zonara

extern "C" {

void ZONARA_CALL Zonara_SetCallback(ZonaraNotifyCallback callback) noexcept {
  zonara::TheChannel().notify.store(callback, std::memory_order_release);
}

int32_t ZONARA_CALL Zonara_SetAppNameCallback(void) noexcept {
  zonara::Channel& c = zonara::TheChannel();
  const NotifyCallback callback = c.notify.load(std::memory_order_acquire);
  if (callback == nullptr) return 0;
  // A private copy: the host reads it while other threads may replace last_message.
  char16_t copy[zonara::kMessageUnits];
  bool any;
  {
    zonara::ChannelLock lock;
    any = c.has_message;
    std::copy(std::begin(c.last_message), std::end(c.last_message), copy);
  }
  return CallNotify(callback, any ? AsExport(copy) : nullptr);
}

}  // extern "C"
