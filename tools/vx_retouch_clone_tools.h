// The two other brush-like tools: they paint through the cursor tool's stroke
// machinery but take their pixels from the image itself. Both start as a
// 50 x 50 circle with a 2-pixel soft edge.
#pragma once

#include "tools/vx_cursor_tool.h"

namespace vexilo {

// Retouch brush: smudge, blur, sharpen, pixelize, warp and similar modes.
class TVXRetouchToolInteraction : public TVXCursorToolInteraction {
 public:
  explicit TVXRetouchToolInteraction(TVexiloView* Parent);

  TVXRetouchMode RetouchMode() const { return fRetouchMode; }
  // The warp mode shows a circle whatever the shape; the cursor follows.
  void SetRetouchMode(TVXRetouchMode Value);
};

// Clone brush: the first click picks the source point, later strokes copy
// from it.
class TVXCloneToolInteraction : public TVXCursorToolInteraction {
 public:
  explicit TVXCloneToolInteraction(TVexiloView* Parent);

  TVXCloneState CloneState() const { return fCloneState; }
};

}  // namespace vexilo
