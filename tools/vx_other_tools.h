// The view's other tools. They share the interaction framework with the brush
// and take their place in the view's list when first asked for; their own
// work is not part of the drawing pad, so they keep the framework's defaults.
#pragma once

#include <cstdint>

#include "tools/vx_user_interaction.h"

namespace vexilo {

// Crop rectangle or perspective quadrilateral with grips, rotation and aspect
// lock; Enact crops.
class TVXCropToolInteraction : public TVXUserInteraction {
 public:
  using TVXUserInteraction::TVXUserInteraction;
};

// Perspective transform of the image by dragging grips; Enact applies.
class TVXTransformToolInteraction : public TVXUserInteraction {
 public:
  using TVXUserInteraction::TVXUserInteraction;
};

// What a click of the fill tool does.
enum TVXFillToolMode : uint8_t { vxftColorFill = 0, vxftAlphaFill, vxftColorPicker };

// Colour fill, alpha fill and colour picker by click.
class TVXFillToolInteraction : public TVXUserInteraction {
 public:
  using TVXUserInteraction::TVXUserInteraction;
  TVXFillToolMode Mode() const { return fMode; }
  void SetMode(TVXFillToolMode Value) { fMode = Value; }

 private:
  TVXFillToolMode fMode = vxftColorFill;
};

// Interactive rotation of the image by dragging or keys.
class TVXRotateToolInteraction : public TVXUserInteraction {
 public:
  using TVXUserInteraction::TVXUserInteraction;
};

}  // namespace vexilo
