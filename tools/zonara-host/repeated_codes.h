// A zone code that arrives twice in a row. The library sends the code of a zone once because the
// zone changed and once more because the slot changed, so a drag into a zone of another display
// brings the same code twice within a millisecond; coming back from a free rectangle that no
// report covered can repeat the last code too. Neither says anything new: the host shows and logs
// the first and passes over the second. Free of <windows.h>, so that it is tested natively.
#pragma once

#include "zone_code.h"

namespace zonara_host {

class RepeatedCodes {
 public:
  // True for a zone code equal to the zone code before it in the same drag. "000" ends the drag;
  // the other messages leave the last code as it is.
  bool IsRepeat(const LibraryText& text) {
    if (text.kind == MessageKind::kDragEnd) {
      have_last_ = false;
      return false;
    }
    if (text.kind != MessageKind::kZone) return false;
    const bool repeat = have_last_ && text.slot == last_.slot &&
                        text.template_id == last_.template_id && text.zone == last_.zone;
    last_ = text;
    have_last_ = true;
    return repeat;
  }

 private:
  bool have_last_ = false;
  LibraryText last_;
};

}  // namespace zonara_host
