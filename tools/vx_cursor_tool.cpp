#include "tools/vx_cursor_tool.h"

namespace vexilo {

TVXCursorToolInteraction::TVXCursorToolInteraction(TVexiloView* Parent) : TVXUserInteraction(Parent) {
  fCancelOnModeChange = true;
}

TVXCursorToolInteraction::~TVXCursorToolInteraction() = default;

void TVXCursorToolInteraction::ApplyOverlayEffect(TVXBitmap&) {}

}  // namespace vexilo
