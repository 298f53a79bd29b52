// Value types of the GDI-style canvas: target rows, raster modes, pen and
// brush. Other canvases (the anti-aliased one) share the pen and brush styles.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/vx_types.h"

namespace vexilo {

enum TVXGDIPixelKind : uint8_t {
  gpk24BGR = 0,  // blue, green, red bytes
  gpk8Gray = 1,  // one gray byte (an alpha channel, 0 transparent .. 255 opaque)
};

// Rows of pixels to draw into: Bits points at the top row; Stride is the signed
// distance in bytes from one row to the next one down.
struct TVXGDITarget {
  uint8_t* Bits = nullptr;
  ptrdiff_t Stride = 0;
  int Width = 0;
  int Height = 0;
  TVXGDIPixelKind Kind = gpk24BGR;

  bool Valid() const { return Bits != nullptr && Width > 0 && Height > 0; }
  uint8_t* Row(int y) const { return Bits + Stride * static_cast<ptrdiff_t>(y); }
  int BytesPerPixel() const { return Kind == gpk24BGR ? 3 : 1; }
};

// Binary raster operations, with the Windows numbering.
enum TVXRasterMode : uint8_t {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

enum TVXPenStyle : uint8_t { psSolid = 0, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

enum TVXBrushStyle : uint8_t {
  bsSolid = 0,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
};

struct TVXGDIPen {
  TColor Color = clBlack;
  int Width = 1;
  TVXPenStyle Style = psSolid;
  TVXRasterMode Mode = R2_COPYPEN;
};

struct TVXGDIBrush {
  TColor Color = clWhite;
  TVXBrushStyle Style = bsSolid;
  // The gaps of a hatch brush: clNone leaves them untouched (transparent
  // background mode), any other colour fills them.
  TColor HatchBackground = clNone;
};

}  // namespace vexilo
