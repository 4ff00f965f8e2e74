// The library's messages on their way to the UI thread, and what the UI thread does with each
// (see library_messages.h).
#include "library_messages.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "history.h"
#include "host_state.h"
#include "log.h"
#include "overlay.h"
#include "repeated_codes.h"
#include "status_window.h"
#include "zone_code.h"

namespace zonara_host {
namespace {

// Fixed size, so the callback makes exactly one allocation and cannot throw. The longest message
// is "mouseclick"; zone codes are three to five digits.
struct LibraryMessage {
  SYSTEMTIME received;  // taken in the callback: the log shows arrival, not processing, time
  bool null_text;       // Zonara_SetAppNameCallback before any message sends a null pointer
  wchar_t text[32];
};

// Written by the UI thread; read by whichever thread the library calls the callback on.
std::atomic<HWND> g_post_target{nullptr};

RepeatedCodes g_repeats;  // UI thread only

std::wstring Describe(const LibraryText& code) {
  switch (code.kind) {
    case MessageKind::kDragEnd:
      return L"drag ended";
    case MessageKind::kZone: {
      wchar_t line[96];
      std::swprintf(line, std::size(line), L"slot %d, template %d, zone %d", code.slot,
                    code.template_id, code.zone);
      return line;
    }
    case MessageKind::kShortcut:
      return L"shortcut: left Shift + S";
    case MessageKind::kMouseClick:
      return L"left button pressed";
    case MessageKind::kEscape:
      return L"key released";
    default:
      return L"";
  }
}

void Handle(const LibraryMessage& m) {
  const wchar_t* text = m.null_text ? L"(null)" : m.text;
  // "000" ends the drag (it would also read as slot 0, template 0, zone 0).
  const LibraryText code = ParseLibraryText(m.null_text ? nullptr : m.text);
  // The second of two equal zone codes says nothing new (repeated_codes.h).
  if (g_repeats.IsRepeat(code)) return;
  if (code.kind == MessageKind::kDragEnd) {
    HideOverlays();
    // Posted, so handled after the drop that followed "000" has placed the window.
    RecordLastDrop();
  } else if (code.kind == MessageKind::kZone &&
             static_cast<size_t>(code.slot) < g_host.overlays.size()) {
    ShowOverlays(code);
  }
  // Log after drawing: a script that sees the line can take a picture of the overlays.
  AppendLog(Timestamp(m.received) + L" " + text);
  std::wstring line = Timestamp(m.received).substr(11) + L"  " + text;
  if (std::wstring what = Describe(code); !what.empty()) line += L"  " + what;
  ShowStatus(line);
}

}  // namespace

void StartPosting(HWND target) { g_post_target.store(target, std::memory_order_release); }

void StopPosting() { g_post_target.store(nullptr, std::memory_order_release); }

// Runs on the tracker thread, the enabling thread or the hook thread: copy, post, return. No
// lock, no wait, no window call besides PostMessage.
int32_t ZONARA_CALL OnLibraryMessage(const zonara_char16* text) noexcept {
  HWND target = g_post_target.load(std::memory_order_acquire);
  if (target == nullptr) return 0;
  LibraryMessage* message = new (std::nothrow) LibraryMessage{};
  if (message == nullptr) return 0;  // out of memory: drop the message rather than fail the drag
  GetLocalTime(&message->received);
  message->null_text = text == nullptr;
  if (text != nullptr) {
    wcsncpy(message->text, text, std::size(message->text) - 1);
  }
  // PostMessage queues and returns at once. If the window is gone, nobody will free the message.
  if (!PostMessageW(target, kMsgLibraryText, 0, reinterpret_cast<LPARAM>(message))) delete message;
  return 0;
}

void HandleLibraryMessage(LPARAM message) {
  // Take ownership first, so the message is freed whatever happens below.
  std::unique_ptr<LibraryMessage> m(reinterpret_cast<LibraryMessage*>(message));
  Handle(*m);
}

void DrainPostedMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, kMsgLibraryText, kMsgLibraryText, PM_REMOVE)) {
    delete reinterpret_cast<LibraryMessage*>(message.lParam);
  }
}

}  // namespace zonara_host
