// The paint brush and eraser of the view. The view creates it on first read of
// its BrushTool property and enables it while miBrushTool is a mouse mode.
#pragma once

#include "tools/vx_cursor_tool.h"

namespace vexilo {

class TVXBrushToolInteraction : public TVXCursorToolInteraction {
 public:
  explicit TVXBrushToolInteraction(TVexiloView* Parent);
  ~TVXBrushToolInteraction() override;
};

}  // namespace vexilo
