// The library's messages, from its callback to the UI thread.
//
// The callback is called on three threads: the library's tracker thread (zone codes), the thread
// that enabled layouts ("000") and the thread that installed the input hooks ("HKEY", "ESC",
// "mouseclick"). Here the last two are the UI thread, but a host must not count on that. So the
// callback only copies the text into a heap message and posts it to the status window; it never
// waits and never touches a window itself. The UI thread does everything else.
#pragma once

#include <windows.h>

#include "zonara_api.h"

namespace zonara_host {

inline constexpr UINT kMsgLibraryText = WM_APP + 1;  // lParam: the message, owned by the receiver

// Where the callback posts: set before the callback is registered, cleared before teardown (a
// message that still arrives is then dropped).
void StartPosting(HWND target);
void StopPosting();

// The host's callback, for Zonara_SetCallback.
int32_t ZONARA_CALL OnLibraryMessage(const zonara_char16* text) noexcept;

// A kMsgLibraryText on the UI thread: shows, logs and acts on it, and frees it.
void HandleLibraryMessage(LPARAM message);

// Frees the messages that were posted but never handled (they arrived after the window was gone).
void DrainPostedMessages();

}  // namespace zonara_host
