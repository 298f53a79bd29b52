// A bitmap's rows as a target of the GDI-style canvas.
#pragma once

#include "gdi/vx_gdi_types.h"

namespace vexilo {

class TVXBitmap;

// The rows of a vx24RGB or vx8g bitmap (any origin); an invalid target for an
// empty bitmap, another pixel format or rows kept in a file. The target stays valid until the
// bitmap is reallocated.
TVXGDITarget VXGDITargetOf(TVXBitmap& Bitmap);

}  // namespace vexilo
