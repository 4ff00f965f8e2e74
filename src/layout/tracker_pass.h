// One pass of the drag tracker as a pure decision: from the samples of the pass (foreground
// window, cursor, window rectangle) and the drag fields, the new drag fields and what to tell the
// host. It reads the configuration tables and nothing else, calls no platform function and
// allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/zone_code_format.h"
#include "platform.h"

namespace zonara {

// The tracker pauses this long after a pass that examined a rectangle: about sixty passes a
// second, enough for a highlight that follows the cursor.
inline constexpr uint32_t kPassPauseMs = 16;

struct PassSample {
  bool foreground = false;  // a foreground window exists; the other two are read only then
  plat::Point cursor;
  plat::Rect window;
};

// The drag fields of LayoutState as one pass sees them, plus the tracker's start rectangle.
struct DragFields {
  bool drag_started = false;
  bool zone_shown = false;
  int32_t hover_zone = 0;
  int32_t prev_zone = 0;
  int32_t hover_slot = 0;
  int32_t prev_slot = 0;
  plat::Rect start_rect;
  friend bool operator==(const DragFields&, const DragFields&) = default;
};

struct PassResult {
  bool pause = false;       // pause kPassPauseMs before the next pass
  bool code_built = false;  // `code` is the new last_message
  int sends = 0;            // how often `code` goes to the host: 0, 1 or 2
  char16_t code[kZoneCodeUnits] = {};
};

// The tracker's slot scan for a cursor and the dragged window's centre: the first slot in slot
// order whose work area holds the cursor and whose template decides (0 with the centre inside too,
// or 1 to 13) gives the reported code; a template-14 slot with a free rectangle under the cursor
// only records its slot and zone and lets the scan go on.
struct HoverAnswer {
  bool decided = false;   // slot, template_id and zone form the code the tracker reports
  bool recorded = false;  // the tracker sets hover_slot and hover_zone to slot and zone
  int32_t slot = 0;
  int32_t template_id = 0;
  int32_t zone = 0;
};
HoverAnswer HoverScan(plat::Point cursor, plat::Point centre) noexcept;

// Runs one pass over `fields`; the caller commits the changed fields and the result together.
PassResult TrackerPass(const PassSample& sample, DragFields& fields) noexcept;

}  // namespace zonara
