// The view's background: the styles, the wallpaper and the blurred copy of
// the image behind it. Drawn on a GDI-style canvas (the back buffer's or any
// other), always inside the canvas' clip rectangle, so a partial repaint
// draws exactly the pixels a full one would in that area.
#pragma once

#include "base/vx_types.h"
#include "view/vx_view_types.h"

namespace vexilo {

class TVXBitmap;
class TVXGDICanvas;

// Everything a background is drawn from.
struct TVXBackgroundDrawing {
  TColor Color = clBtnFace;
  TVXBackgroundStyle Style = vxbsSolid;
  TColor Color2 = clNone;  // hatch lines, chessboard squares, diagonals
  TColor GradientEndColor = clBtnShadow;
  TVXGradientDirection GradientDir = gpgVertical;
  int ChessboardSize = 16;
  // Client rectangle of the drawn image (empty: no image), for the styles
  // that frame or shade it.
  TRect ImageRect;
  int EdgeX = 2, EdgeY = 2;  // the sunken edge of vxbsCropped
  const TVXBitmap* LiveBackground = nullptr;  // vxbsBlurredImage, in canvas coordinates
  const TVXBitmap* Wallpaper = nullptr;
  TVXWallpaperStyle WallpaperStyle = vxwoNormal;
};

// The second colour of the two-colour styles: Color2 when set, else white on
// clBtnFace, $EEEEEE on other system colours, else the inverted colour.
TColor VXBackgroundSecondColor(TColor Color, TColor Color2);

// Fills Target (end-exclusive) with the style, then draws the wallpaper.
void FillViewBackground(TVXGDICanvas& Canvas, const TRect& Target, const TVXBackgroundDrawing& D);

// The blurred background: a Width x Height vx24RGB bitmap in Color with
// Image drawn fitted and centred (aspect kept) at opacity 0.75, then blurred
// with Radius. An empty image leaves Out empty; false when it cannot be built
// (Out is then empty too).
bool BuildBlurredBackground(TVXBitmap& Out, TVXBitmap* Image, int Width, int Height, TColor Color,
                            int Radius = 8);

}  // namespace vexilo
