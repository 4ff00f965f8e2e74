// The layout library's state record.
#include "layout_state.h"

namespace zonara {

LayoutState& State() {
  static LayoutState state;
  return state;
}

}  // namespace zonara
