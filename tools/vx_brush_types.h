// The vocabulary of the brush-like tools: what a brush paints with, how a
// stroke is laid and committed, and the three-way switches of the pen effects.
#pragma once

#include <cstdint>

#include "base/vx_gradient.h"
#include "image/vx_blend.h"
#include "view/vx_view_types.h"

namespace vexilo {

enum TVXBrushFill : uint8_t {
  vxbfSolid = 0,
  vxbfGradient,
  vxbfSpray,
  vxbfTextured,
  vxbfCenteredTexture,
  vxbfTexturedSpray,
  vxbfImage,
  vxbfEraser,
  vxbfSmartEraser,
};

// Continuous strokes, one dab per event, or one dab per click.
enum TVXPaintMode : uint8_t { vxpmContinuous = 0, vxpmDiscrete, vxpmStamp };

// How a stroke's alpha meets the image's: composed over it, or replacing it.
enum TVXTransparencyMode : uint8_t { vxtmCompositing = 0, vxtmReplace };

// enAuto: only while a modifier key is held (Alt for size, Ctrl for opacity).
enum TVXEnabled : uint8_t { enFalse = 0, enTrue, enAuto };

// The retouch tool's effects.
enum TVXRetouchMode : uint8_t {
  vxrmSmudge = 0,
  vxrmBlur,
  vxrmAutoSharpen,
  vxrmSharpen,
  vxrmSmooth,
  vxrmPixelize,
  vxrmBrightness,
  vxrmSaturation,
  vxrmSwirl,
  vxrmWarp,
  vxrmInpaint,
  vxrmMotionBlur,
};

// Where the clone tool stands: the first click picks the source point.
enum TVXCloneState : uint8_t { vxclsUnselected = 0, vxclsSelected, vxclsCloning };

}  // namespace vexilo
