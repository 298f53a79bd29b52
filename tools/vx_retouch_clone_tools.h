// The two other brush-like tools: they paint through the cursor tool's stroke
// machinery but take their pixels from the image itself.
#pragma once

#include "tools/vx_cursor_tool.h"

namespace vexilo {

// Retouch brush: smudge, blur, sharpen, pixelize, warp and similar modes.
class TVXRetouchToolInteraction : public TVXCursorToolInteraction {
 public:
  using TVXCursorToolInteraction::TVXCursorToolInteraction;
};

// Clone brush: the first click picks the source point, later strokes copy
// from it.
class TVXCloneToolInteraction : public TVXCursorToolInteraction {
 public:
  using TVXCursorToolInteraction::TVXCursorToolInteraction;
};

}  // namespace vexilo
