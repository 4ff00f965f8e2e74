// The host the libraries serve: its two callbacks, which check the texts they receive and then do
// what the input told them (nothing, tear down, unhook, send the last message again, forget the
// callback, bind another monitor, wait for the host's thread), and its UI thread.
#pragma once

#include <cstdint>

#include "sequence_apis.h"

namespace sequence {

enum class ZonaraReaction : uint8_t {
  kNone,
  kTeardown,        // vemo_unhook_windows_event from inside the callback
  kUnhookLayouts,   // vemo_unhook_Zonara_event
  kSendAgain,       // Zonara_SetAppNameCallback (re-entrant)
  kForgetCallback,  // Zonara_SetCallback(null)
  kUnhookInput,     // vemo_unhook_KB_event and vemo_unhook_Mouse_event
  kWaitForHost,     // waits for the host's thread to handle a message (SendMessage, Invoke)
  kCount
};
enum class DimoraReaction : uint8_t {
  kNone,
  kRelease,         // FreePhysicalMonitor
  kUnhook,          // the watcher's teardown
  kEmptyList,       // init_AppSync
  kSendAgain,       // SetAppNameCallback (re-entrant)
  kForgetCallback,  // SetCallback(null)
  kBindAgain,       // init_MCCS on DISPLAY2
  kCount
};

void SetReactions(uint8_t zonara, uint8_t dimora);

int32_t ZONARA_CALL ZonaraHost(const zonara_char16* text);
int32_t DIMORA_CALL DimoraHost(const dimora_char16* text);

// The resend exports, called as the host does: a null text is allowed only while nothing was sent.
int32_t ZonaraSendAgain();
int32_t DimoraSendAgain();
// What the last callback on this thread returned; reset to 0 before a resend.
int32_t LastCallbackResult();
void ForgetLastCallbackResult();

// A move start opens a drag again; during a move end the drag's "000" may reach the host, after
// which no zone code of the tracker may follow.
void DragStarted();
void SetInMoveEnd(bool in_move_end);

// The fuzzer's own thread, the host's UI thread.
uint32_t HostThread();
// Resets the reactions and the drag's state and takes the calling thread as the host's.
void ResetHost();

}  // namespace sequence
