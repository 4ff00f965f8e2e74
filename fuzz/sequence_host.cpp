#include "sequence_host.h"

#include <atomic>
#include <string>
#include <utility>

#include "layout/testing/layout_testing.h"
#include "monitor/monitor_context.h"
#include "sequence_input.h"
#include "sequence_invariants.h"
#include "sequence_report.h"
#include "sim.h"

namespace sequence {
namespace {

std::atomic<uint8_t> g_zonara_reaction{0};
uint32_t g_host_thread = 0;
std::atomic<uint8_t> g_dimora_reaction{0};
std::atomic<int32_t> g_callback_results{0};
thread_local int t_callback_depth = 0;
thread_local int32_t t_last_result = 0;
thread_local bool t_null_allowed = false;  // inside a "send again" export, before any message
thread_local bool t_resending = false;     // inside a "send again" export
// A drag's "000" reached the host during a move end, and no move start came since: no zone code
// of the tracker may follow (the tracker commits and sends only while its drag is open).
bool g_in_move_end = false;
bool g_after_drop = false;

// What both callbacks do once the text has passed its checks: count the call, trace the text, do
// what the input told the host to (not deeper than two nested calls) and answer the count.
int32_t Answer(const char* callback, const char16_t* text, void (*react)()) {
  const int32_t result = ++g_callback_results;
  if (g_verbose) {
    std::string narrow;
    for (size_t k = 0; text != nullptr && text[k] != u'\0'; ++k)
      narrow += static_cast<char>(text[k]);
    Trace("  %s callback \"%s\"", callback, text == nullptr ? "(null)" : narrow.c_str());
  }
  if (t_callback_depth < 2) {
    ++t_callback_depth;
    react();
    --t_callback_depth;
  }
  t_last_result = result;
  return result;
}

void ZonaraReact() {
  switch (static_cast<ZonaraReaction>(g_zonara_reaction.load())) {
    case ZonaraReaction::kNone:
      break;
    case ZonaraReaction::kTeardown:
      vemo_unhook_windows_event();
      break;
    case ZonaraReaction::kUnhookLayouts:
      vemo_unhook_Zonara_event();
      break;
    case ZonaraReaction::kSendAgain:
      ZonaraSendAgain();
      break;
    case ZonaraReaction::kForgetCallback:
      Zonara_SetCallback(nullptr);
      break;
    case ZonaraReaction::kUnhookInput:
      vemo_unhook_KB_event();
      vemo_unhook_Mouse_event();
      break;
    case ZonaraReaction::kWaitForHost: {
      // What the host's window procedure does with the message: it reads the library's state.
      const auto on_host_thread = [] { (void)vemo_get_zonara_template(0); };
      if (plat::GetCurrentThreadId() == g_host_thread)
        on_host_thread();  // SendMessage to a window of one's own thread is a plain call
      else
        sim::SendToThread(g_host_thread, on_host_thread, 1000);
      break;
    }
    case ZonaraReaction::kCount:
      break;
  }
}

void DimoraReact() {
  switch (static_cast<DimoraReaction>(g_dimora_reaction.load())) {
    case DimoraReaction::kNone:
      break;
    case DimoraReaction::kRelease:
      FreePhysicalMonitor();
      break;
    case DimoraReaction::kUnhook:
      dimora_vemo_unhook_windows_event();
      break;
    case DimoraReaction::kEmptyList:
      init_AppSync();
      break;
    case DimoraReaction::kSendAgain:
      DimoraSendAgain();
      break;
    case DimoraReaction::kForgetCallback:
      SetCallback(nullptr);
      break;
    case DimoraReaction::kBindAgain:
      CheckedInitMccs(1, u"\\\\.\\DISPLAY2", 1, 1);
      break;
    case DimoraReaction::kCount:
      break;
  }
}

}  // namespace

void SetReactions(uint8_t zonara, uint8_t dimora) {
  g_zonara_reaction = zonara;
  g_dimora_reaction = dimora;
}

int32_t ZonaraSendAgain() {
  const bool saved = t_null_allowed;
  bool any = false;
  zonara::LastMessageForTesting(&any);
  t_null_allowed = !any;
  const bool was_resending = std::exchange(t_resending, true);
  const int32_t result = Zonara_SetAppNameCallback();
  t_resending = was_resending;
  t_null_allowed = saved;
  return result;
}

int32_t ZONARA_CALL ZonaraHost(const zonara_char16* text) {
  if (text == nullptr) {
    if (!t_null_allowed) Fail("the layout callback received a null text outside a resend");
  } else if (!IsZoneCodeOrMessage(text)) {
    Fail("the layout callback received a text that is no message");
  } else if (!t_resending && text[0] != u'H' && text[0] != u'E' && text[0] != u'm') {
    const bool host_thread = plat::GetCurrentThreadId() == g_host_thread;
    if (host_thread && g_in_move_end && std::u16string(text) == u"000") g_after_drop = true;
    if (!host_thread && g_after_drop) Fail("a zone code of the tracker after the drag's \"000\"");
  }
  return Answer("layout", text, ZonaraReact);
}

int32_t DimoraSendAgain() {
  const bool saved = t_null_allowed;
  t_null_allowed = !dimora::Context().app_name_present;
  const int32_t result = SetAppNameCallback();
  t_null_allowed = saved;
  return result;
}

int32_t DIMORA_CALL DimoraHost(const dimora_char16* text) {
  if (text == nullptr) {
    if (!t_null_allowed) Fail("the monitor callback received a null text outside a resend");
  } else if (Units(text, dimora::kAppNameUnits) >= dimora::kAppNameUnits) {
    Fail("the monitor callback received an unterminated name");
  }
  return Answer("monitor", text, DimoraReact);
}

int32_t LastCallbackResult() { return t_last_result; }
void ForgetLastCallbackResult() { t_last_result = 0; }

void DragStarted() { g_after_drop = false; }
void SetInMoveEnd(bool in_move_end) { g_in_move_end = in_move_end; }

uint32_t HostThread() { return g_host_thread; }

void ResetHost() {
  g_zonara_reaction = 0;
  g_dimora_reaction = 0;
  g_after_drop = false;
  g_host_thread = plat::GetCurrentThreadId();
}

}  // namespace sequence
