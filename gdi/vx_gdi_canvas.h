// TVXGDICanvas: a GDI-style canvas over plain rows of memory. Pens with colour,
// width, style and binary raster mode, brushes (solid, clear, hatch), filled
// and outlined shapes, lines, pixels, a clip rectangle and block copies.
//
// GDI's pixel rules hold: rectangles are end-exclusive (Right and Bottom are
// not painted), ellipses are aliased and lie inside their bounding box, and
// LineTo does not paint its end point. Shapes touch every pixel at most once,
// so raster modes that depend on the destination (R2_NOT, R2_XORPEN,
// R2_MERGEPENNOT) give the same picture however a shape is built.
//
// The canvas knows no bitmap class: a bitmap lends itself out by describing its
// rows in a TVXGDITarget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/vx_types.h"
#include "gdi/vx_gdi_types.h"

namespace vexilo {

class TVXGDICanvas {
 public:
  TVXGDICanvas() = default;
  explicit TVXGDICanvas(const TVXGDITarget& Target) { SetTarget(Target); }

  // Starts drawing into other rows; the clip becomes the whole target.
  void SetTarget(const TVXGDITarget& Target);
  const TVXGDITarget& Target() const { return fTarget; }

  TVXGDIPen Pen;
  TVXGDIBrush Brush;

  // Clipping: the clip rectangle always lies inside the target.
  TRect ClipRect() const { return fClip; }
  void SetClipRect(const TRect& r);
  void IntersectClipRect(const TRect& r);
  void ResetClip();

  // The brush over r (end-exclusive); the raster mode is not used.
  void FillRect(const TRect& r);
  // A one-pixel frame just inside r, in the brush colour.
  void FrameRect(const TRect& r);
  // Outline with the pen, inside with the brush.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Corners are quarters of an ellipse of size X3 x Y3.
  void RoundRect(int x1, int y1, int x2, int y2, int X3, int Y3);

  // Lines with the pen; the end point is not painted.
  TPoint PenPos() const { return fPenPos; }
  void MoveTo(int x, int y) { fPenPos = TPoint{x, y}; }
  void LineTo(int x, int y);
  // Connected lines through the points (the last one is not painted); the
  // pen position is not used or changed.
  void Polyline(const TPoint* Points, size_t Count);
  void Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), Points.size()); }

  // Pixels, as colours. Reading outside the target gives clNone; writing
  // outside the clip does nothing.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor c);

  // BitBlt, SRCCOPY: w x h pixels of Source at (sx, sy) to (dx, dy), clipped
  // to both. Gray sources become gray colours; colour sources become gray
  // through the global gray coefficients. Source may be this canvas' own rows.
  void CopyFrom(int dx, int dy, int w, int h, const TVXGDITarget& Source, int sx, int sy);
  // StretchBlt, COLORONCOLOR: Src (end-exclusive) of Source scaled to Dst.
  void StretchFrom(const TRect& Dst, const TVXGDITarget& Source, const TRect& Src);

 private:
  // One shape's pixels, collected before the raster mode is applied once per
  // pixel: spans per row within the clip.
  void ApplyPenSpan(int y, int x1, int x2);  // [x1, x2)
  void ApplyPenPixel(int x, int y);
  void FillBrushSpan(int y, int x1, int x2);
  void PrepareRop();
  // The shared scan of Ellipse and RoundRect (and wide-pen rectangles).
  void DrawRoundShape(int x1, int y1, int x2, int y2, double rx, double ry);
  void LinePixels(int x1, int y1, int x2, int y2, std::vector<TPoint>& out) const;
  void DrawPolyPixels(const std::vector<TPoint>& path);
  bool PenVisible() const { return Pen.Style != psClear && Pen.Mode != R2_NOP; }
  bool BrushVisible() const { return Brush.Style != bsClear; }

  TVXGDITarget fTarget;
  TRect fClip;
  TPoint fPenPos;
  // Raster-mode tables for the current pen colour, one per byte of a pixel.
  uint8_t fRop[3][256] = {};
  uint8_t fBrushBytes[3] = {};
  uint8_t fHatchBackBytes[3] = {};
};

// The bytes of a colour in a target of the given kind (gray: the global gray
// coefficients).
void VXGDIColorBytes(TColor c, TVXGDIPixelKind kind, uint8_t out[3]);

}  // namespace vexilo
