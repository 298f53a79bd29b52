// Value types of the view geometry: fit modes, scroll commands, zoom axes and
// the layers' bounding rectangle.
#pragma once

#include <cstdint>

#include "image/vx_pixel.h"  // TVXHAlign, TVXVAlign

namespace vexilo {

// Which dimension the automatic fit considers.
enum TVXFitMode : uint8_t { vxfmBoth = 0, vxfmWidth, vxfmHeight };

// What a scroll message (or a caller) asks of DoHorizScroll / DoVertScroll.
enum TVXScrollCommand : uint8_t {
  vxscPosition = 0,
  vxscBottom,
  vxscTop,
  vxscLineDown,
  vxscLineUp,
  vxscPageDown,
  vxscPageUp,
  vxscEndScroll,
};

// Which zoom ChangeZoom / ApplyZoom change.
enum TVXZoomAxes : uint8_t { vxzaBoth = 0, vxzaX, vxzaY };

// A rectangle given by origin and size (the layers' bounding box in bitmap space).
struct TVXRectangle {
  int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TVXRectangle&, const TVXRectangle&) = default;
};

// SetViewXY: a coordinate given as this value keeps its current value.
constexpr int32_t VX_KEEP_VIEW = -99887766;

}  // namespace vexilo
