// TVXCanvas: the anti-aliased drawing canvas of a 24- or 32-bit bitmap, with
// a pen and a brush carrying per-colour transparency, linear gradients,
// hatches and two compositing modes.
//
// The shapes are rasterised with cairo into a coverage mask (A8) over the
// part of the image they touch; the canvas then composites its own straight
// (non-premultiplied) colour through that mask. So a vx32RGB target keeps
// straight colour in its three colour bytes and the source-over alpha in the
// fourth byte: a solid shape over alpha 0 leaves its exact colour even at
// the faintest edge pixel. A vx24RGB target is taken as opaque.
//
// Coordinates follow the pixel-centre convention of the shape calls: pixel
// (i, j) is centred on (i, j), so a filled rectangle from x to x + w covers
// the w pixels x .. x + w - 1 without anti-aliasing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/vx_gradient.h"
#include "base/vx_types.h"
#include "gdi/vx_gdi_types.h"

namespace vexilo {

class TVXBitmap;

enum TVXCanvasSmoothingMode : uint8_t {
  vxsmInvalid = 0,
  vxsmDefault,
  vxsmBestPerformance,
  vxsmBestRenderingQuality,
  vxsmNone,
  vxsmAntialias,
  vxsmAntialias8x8,
};

enum TVXCanvasCompositingMode : uint8_t { vxCompositingModeSourceOver = 0, vxCompositingModeSourceCopy };

enum TVXCanvasCompositingQuality : uint8_t {
  vxCompositingQualityDefault = 0,
  vxCompositingQualityHighSpeed,
  vxCompositingQualityHighQuality,
  vxCompositingQualityGammaCorrected,
  vxCompositingQualityAssumeLinear,
};

// How images drawn on the canvas are scaled, and how text is smoothed. The
// shapes of this canvas use neither; the modes are kept for the image and text
// drawing a program adds on top.
enum TVXCanvasInterpolationMode : uint8_t {
  vxiiInvalid = 0,
  vxiiDefault,
  vxiiLowQuality,
  vxiiHighQuality,
  vxiiBilinear,
  vxiiBicubic,
  vxiiNearestNeighbor,
  vxiiHighQualityBilinear,
  vxiiHighQualityBicubic,
};

enum TVXTextRenderingHintMode : uint8_t {
  vxthSystemDefault = 0,
  vxthSingleBitPerPixelGridFit,
  vxthSingleBitPerPixel,
  vxthAntiAliasGridFit,
  vxthAntiAlias,
  vxthClearTypeGridFit,
};

// Alternate: even-odd rule; winding: non-zero rule.
enum TVXFillMode : uint8_t { fmAlternate = 0, fmWinding };

enum TVXCanvasPenLineJoin : uint8_t { vxljMiter = 0, vxljBevel, vxljRound };
enum TVXCanvasPenLineCap : uint8_t { vxlcFlat = 0, vxlcSquare, vxlcRound };

struct TVXGPPointF {
  float X = 0, Y = 0;
  friend bool operator==(const TVXGPPointF&, const TVXGPPointF&) = default;
};

// A rectangle of doubles (the ellipse's bounding box).
struct TDRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A colour with its opacity as the rasteriser takes it: clNone, a clear
// style or transparency 0 give alpha 0.
struct TVXCanvasColor {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  // Alpha in bits 24..31, red in 16..23, green, blue.
  uint32_t ARGB() const { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
};
TVXCanvasColor VXCanvasColor(TColor Color, int Transparency);

// The outline pen: white, width 1, solid, copy mode, opaque.
class TVXPen {
 public:
  TColor Color() const { return fColor; }
  void SetColor(TColor Value);
  // 0 = invisible .. 255 = opaque; kept within that range.
  int Transparency() const { return fTransparency; }
  void SetTransparency(int Value);
  // In pixels; negative values give 0, more than 65535 gives 65535, NaN is refused.
  float Width() const { return fWidth; }
  void SetWidth(float Value);
  TVXPenStyle Style() const { return fStyle; }
  // A repeated psSolid does nothing; any other style is applied again.
  void SetStyle(TVXPenStyle Value);
  TVXRasterMode Mode() const { return fMode; }
  void SetMode(TVXRasterMode Value) { fMode = Value; }
  TVXCanvasPenLineJoin LineJoin() const { return fLineJoin; }
  void SetLineJoin(TVXCanvasPenLineJoin Value);
  TVXCanvasPenLineCap LineStartCap() const { return fLineStartCap; }
  void SetLineStartCap(TVXCanvasPenLineCap Value);
  TVXCanvasPenLineCap LineEndCap() const { return fLineEndCap; }
  void SetLineEndCap(TVXCanvasPenLineCap Value);

  // The rasteriser's pen: a new number each time it is rebuilt.
  uint64_t Handle() const { return fHandle; }
  // The colour drawn with (alpha 0 for psClear).
  TVXCanvasColor DrawColor() const;
  // On and off lengths in multiples of the width; empty for a solid line.
  const std::vector<double>& Dashes() const { return fDashes; }

 private:
  void Rebuild();

  TColor fColor = clWhite;
  int fTransparency = 255;
  float fWidth = 1;
  TVXPenStyle fStyle = psSolid;
  TVXRasterMode fMode = R2_COPYPEN;
  TVXCanvasPenLineJoin fLineJoin = vxljMiter;
  TVXCanvasPenLineCap fLineStartCap = vxlcFlat;
  TVXCanvasPenLineCap fLineEndCap = vxlcFlat;
  std::vector<double> fDashes;
  uint64_t fHandle = 1;
};

// The fill: solid, clear (alpha 0), a hatch of the six hatch styles on the
// back colour, or a linear gradient from the brush colour at point 1 to the
// back colour at point 2, tiled with flipping beyond them.
class TVXBrush {
 public:
  TColor Color() const { return fColor; }
  void SetColor(TColor Value);
  TColor BackColor() const { return fBackColor; }
  void SetBackColor(TColor Value);
  // 0..255, kept within that range.
  int Transparency() const { return fTransparency; }
  void SetTransparency(int Value);
  int BackTransparency() const { return fBackTransparency; }
  void SetBackTransparency(int Value);
  TVXBrushStyle Style() const { return fStyle; }
  void SetStyle(TVXBrushStyle Value);
  TVXFillMode FillMode() const { return fFillMode; }
  void SetFillMode(TVXFillMode Value);

  // The gradient points of a direction over a rectangle; gpgNone over an
  // empty rectangle removes the gradient. The points are computed in 64 bits,
  // so no rectangle overflows.
  void SetGradient(TVXGDIPlusGradient Dir, const TRect& Rect);
  void SetGradient(TVXGDIPlusGradient Dir, int Width, int Height);
  TVXGPPointF GradPoint1() const { return fGradPoint1; }
  TVXGPPointF GradPoint2() const { return fGradPoint2; }
  // A gradient is drawn while point 2 has a positive coordinate.
  bool HasGradient() const { return fGradPoint2.X > 0 || fGradPoint2.Y > 0; }

  uint64_t Handle() const { return fHandle; }
  TVXCanvasColor FrontColor() const;
  TVXCanvasColor BackDrawColor() const;

 private:
  void Rebuild() { ++fHandle; }

  TColor fColor = clWhite;
  int fTransparency = 255;
  TColor fBackColor = 0;
  int fBackTransparency = 0;
  TVXBrushStyle fStyle = bsSolid;
  TVXGPPointF fGradPoint1, fGradPoint2;
  TVXFillMode fFillMode = fmAlternate;
  uint64_t fHandle = 1;
};

class TVXCanvas {
 public:
  // A canvas over Owner's pixels (vx24RGB or vx32RGB, not empty); anything
  // else raises "Error creating GDI+ object (#21001)". UseGDIPlus false (or
  // the global UseGDIPlus setting off) draws aliased, opaque shapes and
  // leaves a 32-bit target's fourth bytes alone, as plain GDI would. The
  // bitmap must outlive the canvas; it may be reallocated in between (rows
  // are fetched per shape).
  explicit TVXCanvas(TVXBitmap* Owner, bool AntiAlias = true, bool UseGDIPlus = true);
  ~TVXCanvas();
  TVXCanvas(const TVXCanvas&) = delete;
  TVXCanvas& operator=(const TVXCanvas&) = delete;

  TVXCanvasSmoothingMode SmoothingMode() const { return fSmoothingMode; }
  void SetSmoothingMode(TVXCanvasSmoothingMode Value);
  // Anti-aliasing is on in the three quality modes, off in the others.
  bool Antialiased() const;
  TVXCanvasInterpolationMode InterpolationMode() const { return fInterpolationMode; }
  void SetInterpolationMode(TVXCanvasInterpolationMode Value) { fInterpolationMode = Value; }
  TVXTextRenderingHintMode TextRendering() const { return fTextRendering; }
  void SetTextRendering(TVXTextRenderingHintMode Value) { fTextRendering = Value; }
  TVXCanvasCompositingMode CompositingMode() const { return fCompositingMode; }
  TVXCanvasCompositingQuality CompositingQuality() const { return fCompositingQuality; }
  void SetCompositingMode(TVXCanvasCompositingMode Mode, TVXCanvasCompositingQuality Quality);

  TVXPen& Pen() { return fPen; }
  TVXBrush& Brush() { return fBrush; }
  TPoint PenPos() const { return fPenPos; }
  void SetPenPos(TPoint Value) { fPenPos = Value; }
  TVXBitmap* Owner() const { return fOwner; }
  bool UseGDIPlus() const { return fUseGDIPlus; }

  // Corners are put in order first. Fill, then outline when the pen width is
  // above 0. NaN coordinates are refused; huge ones are clamped far outside
  // any image.
  void Ellipse(float X1, float Y1, float X2, float Y2);
  void Ellipse(const TDRect& R) { Ellipse(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)); }
  void Ellipse(const TRect& R) { Ellipse(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)); }
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // X3, Y3: the width and height of the corner ellipses.
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  // Drawing is synchronous: nothing is pending.
  void Flush() {}

  // Called first thing on destruction.
  std::function<void(TVXCanvas*)> OnDestroy;

 private:
  enum class TShape { Rect, Ellipse, Round };
  struct TGeometry {
    TShape Kind;
    double X, Y, W, H;  // the shape's box, in pixel-centre coordinates
    int CornerW, CornerH, CornerW2, CornerH2;  // RoundRect's arcs
    double ArcW, ArcH;                          // RoundRect's W' and H'
  };
  struct TPaint;
  void DrawShape(const TGeometry& G);
  // Rasterises the shape's fill (Stroke false) or outline tile by tile over
  // the part of the image it may touch and composites Paint through it.
  void PaintShape(const TGeometry& G, bool Stroke, const TPaint& Paint);
  void RasteriseTile(const TGeometry& G, bool Stroke, const TRect& Tile);
  void CompositeTile(const TPaint& Paint);
  void CheckTarget() const;

  TVXCanvasSmoothingMode fSmoothingMode = vxsmInvalid;
  TVXCanvasInterpolationMode fInterpolationMode = vxiiInvalid;
  TVXTextRenderingHintMode fTextRendering = vxthSystemDefault;
  TVXCanvasCompositingMode fCompositingMode = vxCompositingModeSourceOver;
  TVXCanvasCompositingQuality fCompositingQuality = vxCompositingQualityDefault;
  TVXBitmap* fOwner = nullptr;
  TVXPen fPen;
  TPoint fPenPos;
  TVXBrush fBrush;
  bool fUseGDIPlus = true;
  // The coverage of the last rasterised shape over fMaskRect of the image.
  std::vector<uint8_t> fMask;
  int fMaskStride = 0;
  TRect fMaskRect;
};

// One filled shape, as the brush tip draws it: Shape 0 an ellipse, 5 a
// rounded rectangle of CornerSize corners, anything else a rectangle; a
// Width or Height of 1 always a rectangle. A rectangle fills Width x Height
// pixels from (X, Y); an ellipse is inscribed in (Width - 1) x (Height - 1).
// Only ellipses and rounded rectangles are smoothed, and only without a
// gradient. The opacities are rounded to 0..255 (NaN gives 0). A gradient is drawn
// when GradientDir is not gpgNone and the two fill colours differ and are
// both colours. Smoothing is restored afterwards.
void DrawCanvasShape(TVXCanvas& Canvas, int X, int Y, bool AntiAlias, int CornerSize, int Shape,
                     double FillOpacity, TVXGDIPlusGradient GradientDir, TColor FillColor2,
                     TColor FillColor, double BorderOpacity, int BorderWidth, TColor BorderColor,
                     int Height, int Width);

// Number of canvases alive in the process (the rasteriser is started by the
// first and kept while any lives).
int VXCanvasEngineUsers();

}  // namespace vexilo
