// The two other brush-like tools: they paint through the cursor tool's stroke
// machinery but take their pixels from the image itself. Both start as a
// 50 x 50 circle with a 2-pixel soft edge.
#pragma once

#include <algorithm>

#include "tools/vx_cursor_tool.h"

namespace vexilo {

// Retouch brush: smudge, blur, sharpen, pixelize, warp and similar modes.
class TVXRetouchToolInteraction : public TVXCursorToolInteraction {
 public:
  explicit TVXRetouchToolInteraction(TVexiloView* Parent);

  TVXRetouchMode RetouchMode() const { return fRetouchMode; }
  // The warp mode shows a circle whatever the shape; the cursor follows.
  void SetRetouchMode(TVXRetouchMode Value);
  // How strongly the smudge mode drags colour along, 0..100.
  int SmudgePressure() const { return fSmudgePressure; }
  void SetSmudgePressure(int Value) { fSmudgePressure = std::clamp(Value, 0, 100); }
  // Side of the pixelize mode's blocks, 1..VXMaxBrushSize.
  int PixelizeBlockSize() const { return fPixelizeBlockSize; }
  void SetPixelizeBlockSize(int Value) { fPixelizeBlockSize = std::clamp(Value, 1, VXMaxBrushSize); }
};

// Clone brush: the first click picks the source point, later strokes copy
// from it.
class TVXCloneToolInteraction : public TVXCursorToolInteraction {
 public:
  explicit TVXCloneToolInteraction(TVexiloView* Parent);

  TVXCloneState CloneState() const { return fCloneState; }
};

}  // namespace vexilo
