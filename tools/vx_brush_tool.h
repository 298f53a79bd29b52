// The paint brush and eraser of the view. The view creates it on first read of
// its BrushTool property and enables it while miBrushTool is a mouse mode.
// It publishes the brush-only settings of the cursor tool.
#pragma once

#include <memory>

#include "tools/vx_cursor_tool.h"

namespace vexilo {

class TVXBrushToolInteraction : public TVXCursorToolInteraction {
 public:
  // A 10 x 10 brush of the default shape with an empty brush image, whose
  // changes refresh the cursor.
  explicit TVXBrushToolInteraction(TVexiloView* Parent);
  ~TVXBrushToolInteraction() override;

  // Painting without the mouse, in image pixels; no interaction events are
  // raised. StartPainting starts a stroke (with its undo step and the smart
  // eraser's sampling) and lays its first dab, AddToPainting extends it to
  // the point, EndPainting commits it. Each returns the client rectangle it
  // changed, empty (left and right 0) when nothing was painted.
  TRect StartPainting(int BmpX, int BmpY) { return StartPaintingCore(BmpX, BmpY, true); }
  TRect AddToPainting(int BmpX, int BmpY) { return AddToPaintingCore(BmpX, BmpY); }
  TRect EndPainting() { return EndPaintingCore(); }

  // What the brush paints with; the cursor follows.
  TVXBrushFill BrushFill() const { return fBrushFill; }
  void SetBrushFill(TVXBrushFill Value);
  // Rotation of the tip in degrees; the cursor follows. NaN and the
  // infinities are refused.
  double BrushRotate() const { return fBrushRotate; }
  void SetBrushRotate(double Value);
  bool AntiAlias() const { return fBrushAntiAlias; }
  void SetAntiAlias(bool Value) { fBrushAntiAlias = Value; }
  TVXGDIPlusGradient BrushGradient() const { return fBrushGradient; }
  void SetBrushGradient(TVXGDIPlusGradient Value) { fBrushGradient = Value; }
  TColor BrushColor() const { return fBrushColor; }
  void SetBrushColor(TColor Value) { fBrushColor = Value; }
  // The second colour of gradient fills.
  TColor BrushColor2() const { return fBrushColor2; }
  void SetBrushColor2(TColor Value) { fBrushColor2 = Value; }
  // The source of image fills. The tool owns it; setting another one frees
  // the one held and does not refresh the cursor (a change of the image does).
  TVXBitmap* BrushImage() const { return fBrushImage.get(); }
  void SetBrushImage(std::unique_ptr<TVXBitmap> Value);
  // With an image fill the brush takes the size of the (rotated) image.
  bool BrushImageSizeLocked() const { return fBrushImageSizeLocked; }
  void SetBrushImageSizeLocked(bool Value) { fBrushImageSizeLocked = Value; }
  // Dab spacing: 0 and 1 every pixel, n > 1 a grid of n, n <= -2 a lag of |n|.
  // Kept within -VXMaxBrushSize..VXMaxBrushSize.
  int BrushStep() const { return fBrushStep; }
  void SetBrushStep(int Value);
  // Show the tip itself as the cursor; the cursor follows.
  bool BrushPreview() const { return fBrushPreview; }
  void SetBrushPreview(bool Value);
  // Density of spray fills, 0 or more; NaN and the infinities are refused.
  double SprayDensity() const { return fBrushSprayDensity; }
  void SetSprayDensity(double Value);
  // Alpha range of textured fills, each kept within 0..255.
  int AlphaTextureMin() const { return fBrushTextureAlphaMin; }
  void SetAlphaTextureMin(int Value);
  int AlphaTextureMax() const { return fBrushTextureAlphaMax; }
  void SetAlphaTextureMax(int Value);
  TVXTransparencyMode TransparencyMode() const { return fTransparencyMode; }
  void SetTransparencyMode(TVXTransparencyMode Value) { fTransparencyMode = Value; }
  // Strength of the eraser, kept within 0..1; NaN is refused.
  double EraserOpacity() const { return fEraserOpacity; }
  void SetEraserOpacity(double Value);
  // Colour laid down by the eraser: clDefault and clNone mean the view's
  // background; clNone also lays no colour when the stroke is committed.
  TColor EraserColor() const { return fEraserColor; }
  void SetEraserColor(TColor Value) { fEraserColor = Value; }
  // enTrue: dragging with the right mouse button erases.
  TVXEnabled RightButtonEraser() const { return fRightButtonEraser; }
  void SetRightButtonEraser(TVXEnabled Value) { fRightButtonEraser = Value; }
};

}  // namespace vexilo
