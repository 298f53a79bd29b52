// The common base of the brush-like tools (brush, retouch, clone): a tool that
// paints a stroke overlay under a brush-shaped cursor. It holds the brush
// settings, the pen effects that let the pen's pressure scale size and
// opacity, and the state that tells pen input from the mouse messages the
// system makes of it. Such a tool is cancelled whenever the view's mouse
// modes change.
#pragma once

#include <cstdint>
#include <memory>

#include "tools/vx_brush_types.h"
#include "tools/vx_user_interaction.h"

namespace vexilo {

class TVXBitmap;

// How the pen's pressure acts on the brush.
class TVXPenOptions {
 public:
  // enTrue: pressure scales the brush size; enAuto: only while Alt is down.
  TVXEnabled BrushSizeEnabled() const { return fBrushSizeEnabled; }
  void SetBrushSizeEnabled(TVXEnabled Value) { fBrushSizeEnabled = Value; }
  // How far pressure can shrink the brush: at zero pressure the size is
  // (1 - strength) of the set size. Kept within 0..1; NaN is refused.
  double BrushSizeStrength() const { return fBrushSizeStrength; }
  void SetBrushSizeStrength(double Value);
  // enTrue: pressure scales the opacity; enAuto: only while Ctrl is down.
  TVXEnabled OpacityEnabled() const { return fOpacityEnabled; }
  void SetOpacityEnabled(TVXEnabled Value) { fOpacityEnabled = Value; }
  // How far pressure can lower the opacity. Kept within 0..1; NaN is refused.
  double OpacityStrength() const { return fOpacityStrength; }
  void SetOpacityStrength(double Value);

 private:
  TVXEnabled fBrushSizeEnabled = enAuto;
  double fBrushSizeStrength = 0.75;
  TVXEnabled fOpacityEnabled = enTrue;
  double fOpacityStrength = 0.9;
};

// A pen event counts as a mouse message of the pen for this long after it.
constexpr uint32_t VXPenMouseQuietMs = 333;
// Largest brush width or height: the packed BrushSize keeps four digits for
// the height, and the brush dialog goes to 1000.
constexpr int VXMaxBrushSize = 9999;

class TVXCursorToolInteraction : public TVXUserInteraction {
 public:
  explicit TVXCursorToolInteraction(TVexiloView* Parent);
  ~TVXCursorToolInteraction() override;

  // ---- settings of every cursor tool ----
  // A stroke is in progress.
  bool Active() const { return fActive; }
  TVXCursorShape BrushShape() const { return fBrushShape; }
  // The retouch and clone tools have no rounded rectangle (a rectangle is
  // stored instead), and the retouch tool's warp mode only a circle.
  void SetBrushShape(TVXCursorShape Value);
  // One integer: the width when width = height, else width * 10000 + height.
  // Writing v >= 10000 sets width v div 10000 and height v mod 10000, a
  // smaller v both sides. Width and height are kept within 1..VXMaxBrushSize.
  int BrushSize() const;
  void SetBrushSize(int Value);
  int BrushWidth() const { return fBrushSize.X; }
  void SetBrushWidth(int Value);
  int BrushHeight() const { return fBrushSize.Y; }
  void SetBrushHeight(int Value);
  // Width of the soft edge of a stroke, 0..1000 (the dialog's range).
  int Feathering() const { return fFeathering; }
  void SetFeathering(int Value);
  // Opacity of the committed stroke, 0 (invisible) to 255 (opaque).
  int Transparency() const { return fTransparency; }
  void SetTransparency(int Value);
  TVXRenderOperation Operation() const { return fOperation; }
  void SetOperation(TVXRenderOperation Value) { fOperation = Value; }
  TVXPaintMode PaintMode() const { return fPaintMode; }
  void SetPaintMode(TVXPaintMode Value) { fPaintMode = Value; }
  TVXPenOptions* PenEffects() const { return fPenEffects.get(); }

  // ---- what is painted now ----
  // The brush width and height painted now (pen pressure included).
  int CurrentBrushSizeX() const;
  int CurrentBrushSizeY() const;
  // The opacity factor, 0..1, applied to the tip now.
  double CurrentOpacity() const;

  // ---- pen state ----
  // The last input came from the pen (until a mouse press more than
  // VXPenMouseQuietMs after the last pen event).
  bool PenMode() const { return fPenMode; }
  uint32_t PenModeLast() const { return fPenModeLast; }
  int PenCurrentSizePressure() const { return fPenCurrentSizePressure; }
  int PenCurrentOpacPressure() const { return fPenCurrentOpacPressure; }
  // The current stroke erases instead of painting.
  bool TemporaryEraseMode() const { return fTemporaryEraseMode; }

  // ---- used by the stroke, tip and dialog code ----
  // The fill painted with: the eraser while erasing temporarily, and a plain
  // fill in place of an image fill without an image.
  TVXBrushFill EffectiveBrushFill() const;
  // The outline of the view's cursor and of the tip.
  TVXCursorShape CursorOutlineShape() const;
  // Shows the brush outline (or preview) as the view's zone cursor.
  void UpdateCursor();
  // Frees the stroke overlay and the cached tip.
  void ClearStrokeBuffers();
  bool HasStrokeOverlay() const { return fCurrentOverlay != nullptr; }
  bool HasCachedTip() const { return fBrushTempSrc != nullptr; }
  // Exact kinds: the brush kind is neither retouch nor clone.
  bool IsBrushTool() const;
  bool IsRetouchTool() const;
  bool IsCloneTool() const;

  // ---- dabs and previews: tools/vx_brush_tip.cpp ----
  // One dab of W x H at (X, Y) of the stroke overlay, by the effective fill
  // (the smart eraser works on the view's image instead). Nothing for a side
  // of 0 or less; the overlay is created W x H when it has no pixels yet.
  void PaintDab(int X, int Y, int W, int H);
  // A new preview of a brush of these settings (see CursorPreview); -1 for
  // aFeathering, aSprayDensity and the texture limits takes the tool's own.
  std::unique_ptr<TVXBitmap> GetBrushPreview(int Width, int Height, TVXBrushFill aFill, TVXCursorShape aShape,
                                             TColor aColor1, TColor aColor2, TVXGDIPlusGradient aGradient,
                                             double aRotate, const TVXBitmap* aImage, int aFeathering,
                                             double aSprayDensity, int aTextureAlphaMin, int aTextureAlphaMax);
  // The preview of the tool's own settings.
  std::unique_ptr<TVXBitmap> GetBrushPreview();
  const TVXBitmap* StrokeOverlay() const { return fCurrentOverlay.get(); }
  const TVXBitmap* CachedTip() const { return fBrushTempSrc.get(); }
  // What the smart eraser takes for the key colour's neighbourhood:
  // Tolerance 0..1 of the chroma distance, Saturation 0..99.
  struct TChromaKeyOptions {
    double Tolerance = 0.1;
    int Saturation = 20;
  };
  TChromaKeyOptions& ChromaKeyOptions() { return fChromaKeyOptions; }
  // The key colour the smart eraser matches (sampled at stroke start).
  void SetEraserKeyColor(TColor Value);

  // ---- slots ----
  // A change frees the stroke buffers and refreshes the cursor.
  void SetEnabled(bool Value) override;
  // While the pen is in use the mouse messages made of it are swallowed.
  bool MouseDownExclusive(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool MouseMoveExclusive(TShiftState Shift, int X, int Y, bool Captured) override;
  bool MouseUpExclusive(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // A pen event: the pressure intake, then the stroke step of the event.
  void Stylonote(TVXStylonoteType Event, TMouseButton Button, TShiftState Shift, int X, int Y,
                 int Pressure) override;

  // ---- the stroke on screen and its end: tools/vx_brush_stroke.cpp ----
  // Draws the stroke overlay over the image in the view's back buffer.
  void PaintBackBuffer(TVXBitmap& BackBuffer) override;
  // While a stroke overlay exists the buffer is rendered from the image
  // before each PaintBackBuffer, so that the overlay is drawn once.
  bool NeedBackBufferUpdate() override;
  // Drops the stroke (the image keeps what it had) and says so, even when
  // no stroke is in progress.
  void Cancel() override;
  // Cancel, when a stroke overlay exists.
  void Reset() override;

  // The overlay hook, the slot after the base ones: a tool may apply its effect
  // to a copy of the stroke overlay before it is shown (the retouch tool does).
  // The brush leaves the overlay as it is.
  virtual void ApplyOverlayEffect(TVXBitmap& OverlayCopy);

 protected:
  // ---- stroke hooks ----
  // Where input starts, extends and ends a stroke; each returns whether it
  // painted (and so claims the event). Painting is the stroke code's: here a
  // press starts nothing and a move paints nothing, and the end of a stroke
  // only resets the stroke state.
  virtual bool DoStrokeStart(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool DoStrokeMove(TShiftState Shift, int X, int Y, bool Captured);
  virtual bool DoStrokeEnd();
  // ---- the stroke: tools/vx_brush_stroke.cpp ----
  // All positions in image pixels; each returns the client rectangle to
  // repaint, empty (left and right 0) when nothing was painted.
  // A new stroke at the point: the undo snapshot, then its first dab (in the
  // discrete and stamp modes committed at once). Sampling takes the smart
  // eraser's key colour around the point.
  TRect StartPaintingCore(int BmpX, int BmpY, bool Sampling);
  TRect AddToPaintingCore(int BmpX, int BmpY);
  // Commits the overlay into the image and ends the stroke.
  TRect EndPaintingCore();
  // Lays the dabs from the previous dab to the point.
  TRect PaintSegment(int BmpX, int BmpY);
  // The bitmap of the view's current layer when it is an image layer.
  TVXBitmap* StrokeImage() const;
  // The dab's size now: the brush size, or the box of the turned tip.
  void DabSize(int& W, int& H) const;
  // Shift (held or locked) puts the stroke on a grid of this spacing.
  bool SnapOn(TShiftState Shift) const;
  int SnapGrid() const;
  void SampleEraserKeyColor(int BmpX, int BmpY);
  // The undo step of a stroke, saved before its first dab.
  void SaveStrokeUndo();
  // The tool's event for a step of its stroke: 0 start, 1 painting, 2 end,
  // 3 canceled.
  TVXUserInteractionEvent StrokeEvent(int Step) const;

  // A preview of the tip at this size for the cursor, or nullptr: then the
  // outline is shown. Building tips is the tip code's.
  virtual std::unique_ptr<TVXBitmap> CursorPreview(int Width, int Height);

  // The dab methods.
  TVXBitmap& OverlayFor(int W, int H);
  void StampTip(int X, int Y);
  void StampContinuous(TVXBitmap& Tip, TVXBitmap& Ov, int X, int Y);
  void PlainDab(int X, int Y, int W, int H, TVXBrushFill Fill);
  void SmartEraseDab(int X, int Y, int W, int H);
  std::unique_ptr<TVXBitmap> BuildImageTip() const;

  // The pen pressure intake of one pen event, before its stroke step.
  void PenIntake(TVXStylonoteType Event, TMouseButton Button, TShiftState Shift, int X, int Y, int Pressure);
  // The view's tick count in ms (the host's clock).
  uint32_t TickCount() const;
  // Base width (height) of CurrentBrushSizeX (Y): without pen pressure.
  int BaseBrushSize(bool Horizontal) const;
  int CurrentBrushSize(bool Horizontal) const;
  // A new size (clamped); the cursor follows when it changed.
  void ChangeBrushSize(int Width, int Height);

  // ---- fields, in their declaration order ----
  std::unique_ptr<TVXBitmap> fCurrentOverlay;  // the stroke being painted
  TPoint fCurrentOverlayPos;
  TVXPaintMode fPaintMode = vxpmContinuous;
  TPoint fSnapOffset;
  TPoint fStartPaintPt;
  TPoint fLastPaintPt;
  TPoint fLastStepPt{-1, -1};
  bool fActive = false;
  // The drag in progress paints nothing: its press started no stroke, or
  // the stroke was cancelled. The next press or release clears it.
  bool fDragIgnored = false;
  TVXCursorShape fBrushShape = vxcsDefault;
  TPoint fBrushSize{10, 10};
  int fFeathering = 0;
  int fTransparency = 255;
  TVXTransparencyMode fTransparencyMode = vxtmCompositing;
  TVXRenderOperation fOperation = vxlNormal;
  bool fBrushPreview = false;
  int fPenCurrentSizePressure = 1024;
  int fPenCurrentOpacPressure = 1024;
  bool fPenMode = false;
  uint32_t fPenModeLast = 0;
  std::unique_ptr<TVXPenOptions> fPenEffects;
  TVXBrushFill fBrushFill = vxbfSolid;
  TColor fBrushColor = 0;
  TColor fBrushColor2 = 0xC0C0C0;
  std::unique_ptr<TVXBitmap> fBrushImage;  // the brush tool's only
  bool fBrushImageSizeLocked = true;
  double fEraserOpacity = 1.0;
  TColor fEraserColor = clDefault;
  TVXEnabled fRightButtonEraser = enAuto;
  bool fTemporaryEraseMode = false;
  uint8_t fEraserKeyColor[3] = {0, 0, 0};  // blue, green, red
  double fBrushSprayDensity = 1.8;
  int fBrushTextureAlphaMin = 12;
  int fBrushTextureAlphaMax = 84;
  int fBrushStep = 0;
  double fBrushRotate = 0.0;
  TVXGDIPlusGradient fBrushGradient = gpgVertical;
  bool fBrushAntiAlias = true;
  std::unique_ptr<TVXBitmap> fBrushTempSrc;  // the cached tip
  // The retouch tool's settings.
  TVXRetouchMode fRetouchMode = vxrmSmudge;
  TPoint fSmudgePreviousPt{-999, -999};
  int fSmudgePressure = 15;
  double fSmudgeBlur = 1.0;
  int fInpaintRangeSize = 4;
  int fInpaintMethod = 0;
  int fPixelizeBlockSize = 10;
  int fMotionBlurRadius = 8;
  // (The warp mode's object comes with the retouch effects.)
  // The clone tool's settings.
  TVXCloneState fCloneState = vxclsUnselected;
  TPoint fCloneSourcePt;
  TPoint fCloneSourceOffset;
  TRect fCloneLastSourceRect;
  bool fClipToBounds = false;
  TChromaKeyOptions fChromaKeyOptions;
};

}  // namespace vexilo
