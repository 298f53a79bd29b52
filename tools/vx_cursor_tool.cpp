/*
 * Holds the brush settings that the brush, retouch and clone tools share, and turns pen and mouse
 * input into calls to the stroke hooks. The effective fill, the outline shape and the current size
 * and opacity are derived from the stored settings, the tool's exact kind and the latest pen
 * pressures. PenIntake records those pressures, and tells pen input from the mouse messages made
 * of it, before Stylonote runs a stroke step. Size, shape and fill changes end in UpdateCursor,
 * which hands the outline or a tip preview to the view.
 */
#include "tools/vx_cursor_tool.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <typeinfo>

#include "base/vx_exception.h"
#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "tools/vx_brush_tip.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_retouch_clone_tools.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

// NaN throws, but the infinities pass and clamp to 0 or 1.
double CheckedStrength(double Value, const char* what) {
  if (std::isnan(Value)) throw EVXException(std::string("Invalid ") + what);
  return std::clamp(Value, 0.0, 1.0);
}

// Keeps each side within 1..VXMaxBrushSize, so the packed BrushSize fits in an int.
int ClampBrushSide(int v) { return std::clamp(v, 1, VXMaxBrushSize); }

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// ---- TVXPenOptions ----

void TVXPenOptions::SetBrushSizeStrength(double Value) {
  fBrushSizeStrength = CheckedStrength(Value, "brush size strength");
}

void TVXPenOptions::SetOpacityStrength(double Value) { fOpacityStrength = CheckedStrength(Value, "opacity strength"); }

// ---- construction ----

TVXCursorToolInteraction::TVXCursorToolInteraction(TVexiloView* Parent)
    : TVXUserInteraction(Parent), fPenEffects(std::make_unique<TVXPenOptions>()) {
  // A change of the view's mouse modes cancels a stroke in progress.
  fCancelOnModeChange = true;
}

TVXCursorToolInteraction::~TVXCursorToolInteraction() = default;

void TVXCursorToolInteraction::ApplyOverlayEffect(TVXBitmap&) {}

// The kinds are exact type matches, so a class derived from the retouch or clone tool counts as a
// brush tool here.
bool TVXCursorToolInteraction::IsBrushTool() const { return !IsRetouchTool() && !IsCloneTool(); }
bool TVXCursorToolInteraction::IsRetouchTool() const { return typeid(*this) == typeid(TVXRetouchToolInteraction); }
bool TVXCursorToolInteraction::IsCloneTool() const { return typeid(*this) == typeid(TVXCloneToolInteraction); }

// ---- settings ----

void TVXCursorToolInteraction::SetBrushShape(TVXCursorShape Value) {
  // Only a real change refreshes the cursor. In warp mode a rectangle or rounded rectangle becomes
  // a circle; for the other retouch modes and the clone tool only the rounded rectangle is
  // replaced.
  if (IsRetouchTool() && fRetouchMode == vxrmWarp) {
    if (Value == vxcsRectangle || Value == vxcsRoundRect) Value = vxcsCircle;
  } else if ((IsRetouchTool() || IsCloneTool()) && Value == vxcsRoundRect) {
    Value = vxcsRectangle;
  }
  if (Value == fBrushShape) return;
  fBrushShape = Value;
  UpdateCursor();
}

int TVXCursorToolInteraction::BrushSize() const {
  if (fBrushSize.X == fBrushSize.Y) return fBrushSize.X;
  // For example, 30 x 20 packs as 300020.
  return fBrushSize.X * 10000 + fBrushSize.Y;  // both sides <= 9999: no overflow
}

void TVXCursorToolInteraction::SetBrushSize(int Value) {
  if (Value == BrushSize()) return;
  // 300020 gives width 30 and height 20. Any value below 10000, even zero or negative, sets both
  // sides, and the clamp then raises them to at least 1.
  if (Value >= 10000)
    ChangeBrushSize(Value / 10000, Value % 10000);
  else
    ChangeBrushSize(Value, Value);
}

void TVXCursorToolInteraction::SetBrushWidth(int Value) { ChangeBrushSize(Value, fBrushSize.Y); }

void TVXCursorToolInteraction::SetBrushHeight(int Value) { ChangeBrushSize(fBrushSize.X, Value); }

// A side below 1 becomes 1: the pen intake divides by the smaller side, and a
// brush of no size paints nothing anyway.
void TVXCursorToolInteraction::ChangeBrushSize(int Width, int Height) {
  const TPoint s{ClampBrushSide(Width), ClampBrushSide(Height)};
  if (s == fBrushSize) return;
  fBrushSize = s;
  UpdateCursor();
}

void TVXCursorToolInteraction::SetFeathering(int Value) { fFeathering = std::clamp(Value, 0, 1000); }

void TVXCursorToolInteraction::SetTransparency(int Value) { fTransparency = std::clamp(Value, 0, 255); }

// ---- what is painted now ----

TVXBrushFill TVXCursorToolInteraction::EffectiveBrushFill() const {
  // A temporary erase overrides every fill, the image fill included.
  const TVXBrushFill f = fTemporaryEraseMode ? vxbfEraser : fBrushFill;
  // After this fallback, an image fill always has an image at least one pixel wide, which
  // BaseBrushSize relies on.
  if (f == vxbfImage && (!fBrushImage || fBrushImage->Width() == 0)) return vxbfSolid;
  return f;
}

TVXCursorShape TVXCursorToolInteraction::CursorOutlineShape() const {
  const TVXCursorShape s = (IsRetouchTool() && fRetouchMode == vxrmWarp) ? vxcsCircle : fBrushShape;
  const bool brush = IsBrushTool();
  const TVXBrushFill f = EffectiveBrushFill();
  switch (s) {
    case vxcsDefault:
      // The default shape follows the fill: a rectangle for an image brush, a circle otherwise.
      return brush && f == vxbfImage ? vxcsRectangle : vxcsCircle;
    case vxcsRoundRect:
      // Only the brush tool's solid, gradient and spray fills keep the rounded corners; other
      // fills and tools get a plain rectangle.
      if (brush && (f == vxbfSolid || f == vxbfGradient || f == vxbfSpray || f == vxbfTexturedSpray))
        return vxcsRoundRect;
      return vxcsRectangle;
    default:
      return s;
  }
}

int TVXCursorToolInteraction::BaseBrushSize(bool Horizontal) const {
  const int W = Horizontal ? fBrushSize.X : fBrushSize.Y;
  if (EffectiveBrushFill() != vxbfImage) return std::max(1, W);
  const int iw = fBrushImage->Width(), ih = fBrushImage->Height();
  // An unlocked image brush uses the set size, limited to the image's own sides.
  if (!fBrushImageSizeLocked) return std::clamp(W, 1, Horizontal ? iw : std::max(1, ih));
  if (fBrushRotate == 0) return Horizontal ? iw : ih;
  // The bounding box of the rotated image.
  const double a = fBrushRotate * kPi / 180.0;
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  // For example, a 100 x 50 image turned 90 degrees gives a box of 50 x 100.
  return Horizontal ? RoundI(std::fabs(c * iw) + std::fabs(s * ih)) : RoundI(std::fabs(s * iw) + std::fabs(c * ih));
}

// Brush formulas are evaluated in double: size 50, strength 0.9, pressure 512
// must give Round(27.5) = 28, and in extended precision the sum lands just
// below 27.5.
int TVXCursorToolInteraction::CurrentBrushSize(bool Horizontal) const {
  const int base = BaseBrushSize(Horizontal);
  // Pressure never changes the size of the eraser, the smudge or the motion blur.
  if (!fPenMode || EffectiveBrushFill() == vxbfEraser) return base;
  if (IsRetouchTool() && (fRetouchMode == vxrmSmudge || fRetouchMode == vxrmMotionBlur)) return base;
  const double W = Horizontal ? fBrushSize.X : fBrushSize.Y;
  // The formula starts from the stored side rather than from the base. At zero pressure with
  // strength 0.75, a side of 40 shrinks by 30, to 10.
  const double shrink = (1024 - fPenCurrentSizePressure) / 1024.0 * (W * fPenEffects->BrushSizeStrength());
  const double size = W - shrink;
  return std::max(1, RoundI(size));
}

int TVXCursorToolInteraction::CurrentBrushSizeX() const { return CurrentBrushSize(true); }

int TVXCursorToolInteraction::CurrentBrushSizeY() const { return CurrentBrushSize(false); }

// The factor 1.33 makes every pressure from 770 on give full opacity.
double TVXCursorToolInteraction::CurrentOpacity() const {
  if (!fPenMode) return 1.0;
  // At pressure 512 with strength 0.9, lowered is about 0.30, so the opacity is about 0.70. At
  // pressure 0 the opacity is 0.1.
  const double lowered = (1024 - 1.33 * fPenCurrentOpacPressure) / 1024.0 * fPenEffects->OpacityStrength();
  const double op = 1 - lowered;
  return std::min(1.0, op);
}

// ---- the cursor ----

void TVXCursorToolInteraction::SetEraserKeyColor(TColor Value) {
  // The bytes are stored blue first, to match the order given on the field.
  const TColor c = ColorToRGB(Value);
  fEraserKeyColor[0] = GetBValue(c);
  fEraserKeyColor[1] = GetGValue(c);
  fEraserKeyColor[2] = GetRValue(c);
}

void TVXCursorToolInteraction::UpdateCursor() {
  if (!fParent || !fParent->AutoCursors()) return;
  if (!fEnabled) {
    // The cursor is reset only when no other cursor tool is enabled, so this tool does not
    // overwrite another tool's cursor.
    if (!fParent->IsAnyCursorToolEnabled()) fParent->SetCurrentZoneCursor(vxcsDefault, 0, 0, nullptr);
    return;
  }
  if (!IsBrushTool()) {
    // The retouch and clone tools show their set size, without pen pressure or rotation.
    fParent->SetCurrentZoneCursor(CursorOutlineShape(), fBrushSize.X, fBrushSize.Y, nullptr);
    return;
  }
  int w = CurrentBrushSizeX(), h = CurrentBrushSizeY();
  const TVXBrushFill f = EffectiveBrushFill();
  if (fBrushRotate != 0 && (f == vxbfSolid || f == vxbfGradient)) {
    double bw = 0, bh = 0;
    VXTurnedBoxSize(w, h, fBrushRotate, bw, bh);
    // A turned solid or gradient tip is shown as a square whose side is the larger side of the
    // turned box.
    w = h = RoundI(std::max(bw, bh));
  }
  std::unique_ptr<TVXBitmap> preview;
  if (fBrushPreview && f != vxbfEraser && f != vxbfSmartEraser) preview = CursorPreview(w, h);
  // The view keeps a copy of the preview.
  fParent->SetCurrentZoneCursor(CursorOutlineShape(), w, h, preview.get());
}

void TVXCursorToolInteraction::ClearStrokeBuffers() {
  fCurrentOverlay.reset();
  fBrushTempSrc.reset();
}

void TVXCursorToolInteraction::SetEnabled(bool Value) {
  if (Value == fEnabled) return;
  fEnabled = Value;
  ClearStrokeBuffers();
  // The buffers are freed before the cursor is refreshed.
  UpdateCursor();
}

// ---- pen and mouse ----

uint32_t TVXCursorToolInteraction::TickCount() const {
  if (fParent && fParent->Host()) return fParent->Host()->GetTickCount();
  // A view without a window still needs a clock that moves.
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TVXCursorToolInteraction::PenIntake(TVXStylonoteType Event, TMouseButton Button, TShiftState Shift, int X,
                                         int Y, int Pressure) {
  fPenMode = true;
  fPenModeLast = TickCount();
  // The pen's right button erases only while at least one pressure effect is not enFalse.
  const bool erase = Button == mbRight && (fPenEffects->BrushSizeEnabled() != enFalse ||
                                           fPenEffects->OpacityEnabled() != enFalse);
  // The pen's second button pressed or let go in the middle of a stroke: the
  // stroke so far ends and a new one starts here, already in the new mode.
  if (Event == vxpeMove && erase != fTemporaryEraseMode) {
    DoStrokeEnd();
    fTemporaryEraseMode = erase;
    DoStrokeStart(mbLeft, Shift, X, Y);
  }
  // On release the mode is kept, so the stroke ends in the mode it was painted in.
  if (Event != vxpeUp) fTemporaryEraseMode = erase;

  // A pen record may hold anything: pressures count within 0..1024.
  const int p = std::clamp(Pressure, 0, 1024);
  const TVXEnabled sizeOn = fPenEffects->BrushSizeEnabled(), opacOn = fPenEffects->OpacityEnabled();
  // A pressure that does not apply counts as full pressure (1024).
  const int sizeP = (sizeOn == enTrue || (sizeOn == enAuto && Shift.Contains(ssAlt))) ? p : 1024;
  const int opacP = (opacOn == enTrue || (opacOn == enAuto && Shift.Contains(ssCtrl))) ? p : 1024;
  if (Event == vxpeUp) return;
  if (sizeP == fPenCurrentSizePressure && opacP == fPenCurrentOpacPressure) return;
  // The cached tip stays while the size moves by less than half a pixel and
  // the opacity pressure within its step of ten.
  const int m = std::max(1, std::min(fBrushSize.X, fBrushSize.Y));
  // For example, with a smaller side of 50, a move from 1024 to 1000 keeps 2048/50 and 2000/50
  // both at 40, so the tip stays; a drop to 999 gives 39 and drops the cached tip.
  const bool sizeStep = (fPenCurrentSizePressure * 2) / m != (sizeP * 2) / m;
  const bool opacStep = fPenCurrentOpacPressure / 10 != opacP / 10;
  // The retouch tool keeps its cached tip whatever the pressure does.
  if ((sizeStep || opacStep) && !IsRetouchTool()) fBrushTempSrc.reset();
  fPenCurrentSizePressure = sizeP;
  fPenCurrentOpacPressure = opacP;
}

bool TVXCursorToolInteraction::MouseDownExclusive(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only a press well after the last pen event is the mouse's own: the
  // wrapping difference of the tick counts, either way round.
  const uint32_t d = TickCount() - fPenModeLast;
  // For example, if the last pen tick was 0xFFFFFF00 and now is 0x100, the difference is 512,
  // which is more than 333, so pen mode ends.
  if (std::min(d, 0u - d) > VXPenMouseQuietMs) fPenMode = false;
  // While pen mode lasts, the message is claimed without painting, because the pen events already
  // drive the stroke.
  if (fPenMode) return true;
  fTemporaryEraseMode = false;
  // Only enTrue maps the right button to erasing here; the stroke then starts as a left press.
  if (Button == mbRight && fRightButtonEraser == enTrue) {
    fTemporaryEraseMode = true;
    Button = mbLeft;
  }
  return DoStrokeStart(Button, Shift, X, Y);
}

bool TVXCursorToolInteraction::MouseMoveExclusive(TShiftState Shift, int X, int Y, bool Captured) {
  if (fPenMode) return true;
  return DoStrokeMove(Shift, X, Y, Captured);
}

bool TVXCursorToolInteraction::MouseUpExclusive(TMouseButton, TShiftState, int, int) {
  if (fPenMode) return true;
  return DoStrokeEnd();
}

void TVXCursorToolInteraction::Stylonote(TVXStylonoteType Event, TMouseButton Button, TShiftState Shift, int X,
                                         int Y, int Pressure) {
  // Invalidations pile up during the step and are flushed only when the step painted.
  if (fParent) fParent->ResetPendingInvalidate();
  PenIntake(Event, Button, Shift, X, Y, Pressure);
  bool painted = false;
  switch (Event) {
    case vxpeDown:
      painted = DoStrokeStart(mbLeft, Shift, X, Y);
      break;
    case vxpeMove:
      painted = DoStrokeMove(Shift, X, Y, true);
      break;
    case vxpeUp:
      painted = DoStrokeEnd();
      break;
    default:
      break;
  }
  // The clone and retouch tools keep the system cursor on the pen.
  if ((IsCloneTool() || IsRetouchTool()) && fParent && fParent->Host()) {
    const TPoint o = fParent->Host()->ClientOrigin();
    // The sum is taken in 64 bits and saturated, so that large client coordinates cannot overflow.
    fParent->Host()->SetCursorPos(TPoint{SaturateInt32(int64_t(o.X) + X), SaturateInt32(int64_t(o.Y) + Y)});
  }
  if (painted && fParent) fParent->FlushPendingInvalidate();
}

// ---- the retouch and clone tools ----

TVXRetouchToolInteraction::TVXRetouchToolInteraction(TVexiloView* Parent) : TVXCursorToolInteraction(Parent) {
  // The retouch tool starts as a circle of 50 x 50 with feathering 2, unlike the base default of a
  // 10 x 10 default shape without feathering.
  fBrushSize = TPoint{50, 50};
  fBrushShape = vxcsCircle;
  fFeathering = 2;
}

void TVXRetouchToolInteraction::SetRetouchMode(TVXRetouchMode Value) {
  if (Value == fRetouchMode) return;
  fRetouchMode = Value;
  // The refresh covers switching into or out of warp, whose outline is always a circle.
  UpdateCursor();  // the warp mode shows a circle
}

TVXCloneToolInteraction::TVXCloneToolInteraction(TVexiloView* Parent) : TVXCursorToolInteraction(Parent) {
  // The clone tool uses the same starting brush as the retouch tool.
  fBrushSize = TPoint{50, 50};
  fBrushShape = vxcsCircle;
  fFeathering = 2;
}

}  // namespace vexilo
