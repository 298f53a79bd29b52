// The stroke of the brush-like tools: input turned into stroke start, extension
// and end; dabs laid along the path into a private overlay that grows with the
// stroke; the overlay shown over the image while it is drawn; and the commit
// into the image (painting, erasing, replacing alpha) with one undo step per
// stroke.
//
// The image is never written before the end of a stroke (the smart eraser
// excepted, which works on the image itself): the overlay keeps the larger
// alpha of overlapping dabs, so a stroke has the opacity of one dab however
// densely its dabs lie, and the commit applies the stroke's transparency once.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/vx_exception.h"
#include "base/vx_math.h"
#include "base/vx_scope_exit.h"
#include "gdi/vx_gdi_canvas.h"
#include "image/vx_bitmap.h"
#include "image/vx_gdi_target.h"
#include "proc/vexilo_proc.h"
#include "tools/vx_brush_tip.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_cursor_tool.h"
#include "view/vexilo_view.h"
#include "view/vx_layer.h"

namespace vexilo {

namespace {

// Room kept between the latest dab and each edge of the overlay, so that
// most dabs need no enlargement.
constexpr int kOverlayMargin = 30;

bool IsEmptyResult(const TRect& r) { return r.Left == 0 && r.Right == 0; }



}  // namespace

// ---- what the stroke reads from the view ----

TVXBitmap* TVXCursorToolInteraction::StrokeImage() const {
  if (!fParent || !fParent->IsVXBitmapValid()) return nullptr;
  const int c = fParent->LayersCurrent();
  if (c < 0 || c >= fParent->LayersCount()) return nullptr;
  TVXLayer* layer = fParent->Layers(c);
  if (layer->Kind() != ielkImage) return nullptr;
  return static_cast<TVXImageLayer*>(layer)->Bitmap();
}

void TVXCursorToolInteraction::DabSize(int& W, int& H) const {
  W = CurrentBrushSizeX();
  H = CurrentBrushSizeY();
  const TVXBrushFill f = EffectiveBrushFill();
  if (fBrushRotate != 0 && (f == vxbfSolid || f == vxbfGradient)) {
    double bw = 0, bh = 0;
    VXTurnedBoxSize(W, H, fBrushRotate, bw, bh);
    W = std::max(1, RoundI(bw));
    H = std::max(1, RoundI(bh));
  }
}

bool TVXCursorToolInteraction::SnapOn(TShiftState Shift) const {
  return Shift.Contains(ssShift) || (fParent && fParent->ShiftKeyLock().Contains(vxssShift_MoveSnapping));
}

int TVXCursorToolInteraction::SnapGrid() const {
  return std::max(10, std::min(CurrentBrushSizeX(), CurrentBrushSizeY()));
}

TVXUserInteractionEvent TVXCursorToolInteraction::StrokeEvent(int Step) const {
  const int first = IsCloneTool() ? vxiCloneStart : IsRetouchTool() ? vxiRetouchStart : vxiPaintStart;
  return static_cast<TVXUserInteractionEvent>(first + Step);
}

// ---- input ----

bool TVXCursorToolInteraction::DoStrokeStart(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Until a stroke has started, a drag of this press paints nothing: the view
  // keeps the mouse captured after a press no tool took, and the moves would
  // otherwise extend the previous stroke from its last point.
  fDragIgnored = true;
  if (Button != mbLeft) return false;
  if (!StrokeImage()) throw EVXException("Brush only supported for image layers");
  fLastStepPt = TPoint{-1, -1};
  const int bx = fParent->XScr2Bmp(X, true), by = fParent->YScr2Bmp(Y, true);
  fSnapOffset = TPoint{0, 0};
  if (SnapOn(Shift)) {
    // The start stays where it is; the grid runs through it.
    const int64_t m = SnapGrid();
    fSnapOffset = TPoint{int(bx - m * Round(Extended(bx) / m)), int(by - m * Round(Extended(by) / m))};
  }
  const TRect r = StartPaintingCore(bx, by, true);
  if (IsEmptyResult(r)) return false;
  fDragIgnored = false;
  fActive = true;
  DoUserInteraction(StrokeEvent(0), 0);
  return true;
}

bool TVXCursorToolInteraction::DoStrokeMove(TShiftState Shift, int X, int Y, bool Captured) {
  if (!Captured && !fTemporaryEraseMode) return false;
  if (fDragIgnored || !fParent || !StrokeImage()) return false;
  TRect r{};
  int bx = fParent->XScr2Bmp(X, true), by = fParent->YScr2Bmp(Y, true);
  if (SnapOn(Shift)) {
    const int64_t m = SnapGrid();
    bx = SaturateInt32(m * Round(Extended(bx) / m) + fSnapOffset.X);
    by = SaturateInt32(m * Round(Extended(by) / m) + fSnapOffset.Y);
  }
  const TVXBrushFill f = EffectiveBrushFill();
  switch (fPaintMode) {
    case vxpmContinuous:
      // A resting pointer lays nothing more, except that sprays keep spraying.
      if (!fCurrentOverlay || TPoint{bx, by} != fLastPaintPt || f == vxbfSpray || f == vxbfTexturedSpray)
        r = AddToPaintingCore(bx, by);
      break;
    case vxpmDiscrete: {
      // Each dab is a stroke of its own; the press took the only undo step.
      TVexiloProc* proc = fParent->Proc();
      const bool autoUndo = proc->AutoUndo();
      proc->SetAutoUndo(false);
      TVXScopeExit restore([proc, autoUndo] { proc->SetAutoUndo(autoUndo); });
      r = StartPaintingCore(bx, by, false);
      break;
    }
    case vxpmStamp:
      break;
  }
  const bool painted = !IsEmptyResult(r);
  if (IsBrushTool() && f == vxbfSmartEraser) {
    fParent->Update();
  } else if (painted && fCurrentOverlay) {
    fParent->AddPendingInvalidate(r);
    DoUserInteraction(StrokeEvent(1), 0);
    // A feathered stroke is shown soft once the pointer rests.
    if (fFeathering > 0 && fParent->DelayDisplaySelection()) fParent->RestartSelStable();
  }
  return painted;
}

bool TVXCursorToolInteraction::DoStrokeEnd() {
  const TRect r = EndPaintingCore();
  const bool painted = !IsEmptyResult(r);
  if (painted) DoUserInteraction(StrokeEvent(2), 0);
  fTemporaryEraseMode = false;
  fActive = false;
  fDragIgnored = false;
  return painted;
}

// ---- the stroke ----

void TVXCursorToolInteraction::SampleEraserKeyColor(int BmpX, int BmpY) {
  TVXBitmap* img = StrokeImage();
  if (!img || img->IsEmpty()) return;
  const Extended w = fBrushSize.X, h = fBrushSize.Y;
  const int64_t x1 = std::max<int64_t>(0, Trunc(BmpX - 0.8L * w));
  const int64_t y1 = std::max<int64_t>(0, Trunc(BmpY - 0.8L * h));
  const int64_t x2 = std::min<int64_t>(img->Width(), Trunc(std::ceil(BmpX + 0.8L * w)));
  const int64_t y2 = std::min<int64_t>(img->Height(), Trunc(std::ceil(BmpY + 0.8L * h)));
  const int64_t aw = x2 - x1, ah = y2 - y1;
  if (aw <= 0 || ah <= 0) return;  // the brush is nowhere near the image
  if (aw < 2 || ah < 2) {
    SetEraserKeyColor(TRGB2TColor(img->Pixels(int(x1), int(y1))));
    return;
  }
  const int nx = int(std::min<int64_t>(10, aw)), ny = int(std::min<int64_t>(10, ah));
  const bool circle = CursorOutlineShape() == vxcsCircle;
  const double cx = (x1 + x2 - 1) / 2.0, cy = (y1 + y2 - 1) / 2.0;
  const double rx = aw / 2.0, ry = ah / 2.0;
  int64_t sum[3] = {0, 0, 0}, n = 0;
  for (int j = 0; j < ny; ++j) {
    const int y = int(y1 + ah * j / ny);
    for (int i = 0; i < nx; ++i) {
      const int x = int(x1 + aw * i / nx);
      if (circle) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy > 1) continue;
      }
      const TRGB p = img->Pixels(x, y);
      sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
      ++n;
    }
  }
  if (n == 0) {
    SetEraserKeyColor(TRGB2TColor(img->Pixels(int(x1), int(y1))));
    return;
  }
  SetEraserKeyColor(RGBToColor(uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)));
}

TRect TVXCursorToolInteraction::StartPaintingCore(int BmpX, int BmpY, bool Sampling) {
  TRect r{};
  ClearStrokeBuffers();
  fSmudgePreviousPt = TPoint{-999, -999};
  fStartPaintPt = fLastPaintPt = TPoint{BmpX, BmpY};
  fBrushTextureAlphaMin = std::clamp(fBrushTextureAlphaMin, 0, 255);
  fBrushTextureAlphaMax = std::clamp(fBrushTextureAlphaMax, fBrushTextureAlphaMin, 255);
  if (!StrokeImage()) throw EVXException("Brush only supported for image layers");
  if (Sampling && IsBrushTool() && EffectiveBrushFill() == vxbfSmartEraser) SampleEraserKeyColor(BmpX, BmpY);
  // An image fill without an image has nothing to lay.
  if (IsBrushTool() && fBrushFill == vxbfImage && (!fBrushImage || fBrushImage->Width() == 0 || fBrushImage->Height() == 0))
    return r;
  // The undo step holds the image as it was before the first dab.
  SaveStrokeUndo();
  fLastPaintPt = TPoint{BmpX, BmpY};
  r = PaintSegment(BmpX, BmpY);
  if (fPaintMode == vxpmDiscrete || fPaintMode == vxpmStamp)
    r = EndPaintingCore();
  else if (fParent && fParent->HandleAllocated() && !IsEmptyResult(r))
    fParent->InvalidateRect(r);
  return r;
}

TRect TVXCursorToolInteraction::AddToPaintingCore(int BmpX, int BmpY) {
  if (!StrokeImage()) return TRect{};
  return PaintSegment(BmpX, BmpY);
}

TRect TVXCursorToolInteraction::PaintSegment(int BmpX, int BmpY) {
  TVXBitmap* img = StrokeImage();
  if (!img) return TRect{};
  int64_t bx = BmpX, by = BmpY;
  // A negative step lags behind the pointer and catches up once it has moved
  // more than the step away from the anchor.
  if (fBrushStep <= -2) {
    if (fLastStepPt == TPoint{-1, -1}) fLastStepPt = TPoint{BmpX, BmpY};
    const TPoint anchor = fLastStepPt;
    const int64_t s = -int64_t(fBrushStep);
    if (std::llabs(bx - anchor.X) > s || std::llabs(by - anchor.Y) > s) fLastStepPt = TPoint{-1, -1};
    bx = anchor.X;
    by = anchor.Y;
  }
  int w = 1, h = 1;
  DabSize(w, h);
  const int64_t iw = img->Width(), ih = img->Height();
  // Points far outside are pulled to within a dab of the image; the previous
  // point too, so that a stroke from far away walks only along the image.
  auto nearX = [&](int64_t v) { return std::clamp<int64_t>(v, -w, iw + w); };
  auto nearY = [&](int64_t v) { return std::clamp<int64_t>(v, -h, ih + h); };
  const int64_t x = nearX(bx), y = nearY(by);
  const int64_t step = fBrushStep;
  auto grid = [step](int64_t a) { return step < 2 ? a : step * (a / step) + step / 2; };
  const int64_t left = grid(x - w / 2), top = grid(y - h / 2);

  const TVXBrushFill f = EffectiveBrushFill();
  if (IsBrushTool() && f == vxbfSmartEraser) {
    // The smart eraser works on the image itself.
    fCurrentOverlay.reset();
    fCurrentOverlayPos = TPoint{0, 0};
  } else if (fCurrentOverlay && !fCurrentOverlay->IsEmpty()) {
    const int64_t px = fCurrentOverlayPos.X, py = fCurrentOverlayPos.Y;
    const int64_t ow = fCurrentOverlay->Width(), oh = fCurrentOverlay->Height();
    // A side that lacks room grows by what the dab needs or, when that is
    // more, by half the overlay's size across it, so that a long stroke
    // copies its overlay a few times rather than every few dabs; never past
    // where a dab of this size can lie (its points are kept near the image).
    const int64_t reachL = grid(-int64_t(w) - w / 2) - kOverlayMargin;
    const int64_t reachR = grid(iw + w - w / 2) + w + kOverlayMargin;
    const int64_t reachT = grid(-int64_t(h) - h / 2) - kOverlayMargin;
    const int64_t reachB = grid(ih + h - h / 2) + h + kOverlayMargin;
    auto grow = [](int64_t need, int64_t half, int64_t room) {
      return need <= 0 ? 0 : std::max(need, std::min(half, room));
    };
    const int64_t addL = grow(px - left + kOverlayMargin, ow / 2, px - reachL);
    const int64_t addR = grow(left + w - px - ow + kOverlayMargin, ow / 2, reachR - px - ow);
    const int64_t addT = grow(py - top + kOverlayMargin, oh / 2, py - reachT);
    const int64_t addB = grow(top + h - py - oh + kOverlayMargin, oh / 2, reachB - py - oh);
    if (addL > 0 || addR > 0 || addT > 0 || addB > 0) {
      const TColor c = ColorToRGB(f == vxbfSolid ? fBrushColor : fParent->Background());
      fCurrentOverlay->Resize(int(addL), int(addT), int(addR), int(addB), double(c), 0);
      fCurrentOverlayPos = TPoint{int(px - addL), int(py - addT)};
    }
  } else {
    fCurrentOverlay = std::make_unique<TVXBitmap>();
    fCurrentOverlayPos = TPoint{int(left), int(top)};
  }

  const int64_t pleft = grid(nearX(fLastPaintPt.X) - w / 2), ptop = grid(nearY(fLastPaintPt.Y) - h / 2);
  const int64_t dx = std::llabs(left - pleft), dy = std::llabs(top - ptop);
  const int64_t ox = fCurrentOverlayPos.X, oy = fCurrentOverlayPos.Y;
  auto dab = [&](int64_t l, int64_t t) { PaintDab(int(l - ox), int(t - oy), w, h); };
  if ((dx == 0 && dy == 0) || (fPaintMode == vxpmContinuous && fBrushStep > 1) ||
      (fBrushStep <= -2 && fPaintMode == vxpmDiscrete)) {
    dab(left, top);
  } else {
    // One dab per pixel of the longer axis, both ends included.
    const int64_t sx = left >= pleft ? 1 : -1, sy = top >= ptop ? 1 : -1;
    if (dy < dx) {
      for (int64_t i = 0; i <= dx; ++i) dab(pleft + sx * i, ptop + sy * Round(Extended(i) / dx * dy));
    } else {
      for (int64_t i = 0; i <= dy; ++i) dab(pleft + sx * Round(Extended(i) / dy * dx), ptop + sy * i);
    }
  }
  fLastPaintPt = TPoint{int(x), int(y)};

  TRect r{fParent->XBmp2Scr(SaturateInt32(std::min(left, pleft)), true),
          fParent->YBmp2Scr(SaturateInt32(std::min(top, ptop)), true),
          fParent->XBmp2Scr(SaturateInt32(std::max(left, pleft) + w), true),
          fParent->YBmp2Scr(SaturateInt32(std::max(top, ptop) + h), true)};
  // At a small zoom a dab may map to no client column at 0: it was painted
  // all the same.
  if (IsEmptyResult(r)) r.Right = 1;
  return r;
}

TRect TVXCursorToolInteraction::EndPaintingCore() {
  TRect r{};
  const bool smart = IsBrushTool() && EffectiveBrushFill() == vxbfSmartEraser;
  if (!fCurrentOverlay && !smart) return r;
  TVXBitmap* img = StrokeImage();
  if (!img) {
    ClearStrokeBuffers();
    return r;
  }
  fOwnChanges = true;
  const TVXPixelFormat format = img->PixelFormat();
  // However the commit ends, the stroke is over and the image keeps its format.
  TVXScopeExit done([this, img, format] {
    ClearStrokeBuffers();
    try {
      if (img->PixelFormat() != format) img->SetPixelFormat(format);
    } catch (...) {
      // A format that cannot be restored leaves the 24-bit image: nothing is lost.
    }
    fOwnChanges = false;
  });
  if (format != vx24RGB) img->SetPixelFormat(vx24RGB);

  TVXBitmap* ov = fCurrentOverlay && !fCurrentOverlay->IsEmpty() ? fCurrentOverlay.get() : nullptr;
  if (ov && fFeathering > 0 && !smart) ov->FeatherAlphaEdges(fFeathering, false);

  // The part of the overlay over the image: destination (dx, dy), source
  // (sx, sy), size cw x ch.
  int dx = 0, dy = 0, sx = 0, sy = 0, cw = 0, ch = 0;
  if (ov) {
    const int64_t px = fCurrentOverlayPos.X, py = fCurrentOverlayPos.Y;
    const int64_t x1 = std::max<int64_t>(px, 0), y1 = std::max<int64_t>(py, 0);
    const int64_t x2 = std::min<int64_t>(px + ov->Width(), img->Width());
    const int64_t y2 = std::min<int64_t>(py + ov->Height(), img->Height());
    dx = int(x1), dy = int(y1), sx = int(x1 - px), sy = int(y1 - py);
    cw = int(std::max<int64_t>(0, x2 - x1)), ch = int(std::max<int64_t>(0, y2 - y1));
    r = TRect{fParent->XBmp2Scr(dx, true), fParent->YBmp2Scr(dy, true),
              fParent->XBmp2Scr(int(std::max(x1, x2)), true), fParent->YBmp2Scr(int(std::max(y1, y2)), true)};
    if (IsEmptyResult(r)) r.Right = 1;
  }

  if (smart) {
    // The dabs have changed the image already.
    r = TRect{0, 0, 1, 1};
  } else if (cw > 0 && ch > 0) {
    auto* brush = dynamic_cast<TVXBrushToolInteraction*>(this);
    if (brush && IsBrushTool() && EffectiveBrushFill() == vxbfEraser) {
      ov->MergeAlphaRectTo(img, sx, sy, dx, dy, cw, ch, vxmmSubtract, fEraserOpacity);
      if (fEraserColor != clNone)
        ov->RenderToTVXBitmapEx(img, dx, dy, cw, ch, sx, sy, cw, ch, true, RoundI(fEraserOpacity * 255), rfNone,
                                fOperation, 1.0);
      img->AlphaChannel()->SetFull(false);
    } else if (fTransparencyMode == vxtmReplace) {
      ov->MergeAlphaRectTo(img, sx, sy, dx, dy, cw, ch, vxmmReplaceWithSrc, fTransparency / 255.0);
      ov->RenderToTVXBitmapEx(img, dx, dy, cw, ch, sx, sy, cw, ch, true, 255, rfNone, fOperation, 1.0);
      if (fTransparency < 255) img->AlphaChannel()->SetFull(false);
    } else {
      // The whole overlay at its own size (no resampling); the merge clips.
      img->MergeWithAlpha(ov, fCurrentOverlayPos.X, fCurrentOverlayPos.Y, ov->Width(), ov->Height(), fTransparency,
                          rfNone, fOperation, true, 0, 0, 1.0);
      img->AlphaChannel()->SyncFull();
    }
  }
  fParent->Update();
  fParent->ImageChange(2);
  return r;
}

void TVXCursorToolInteraction::SaveStrokeUndo() {
  if (!fParent) return;
  TVexiloProc* proc = fParent->Proc();
  if (!proc->AutoUndo() || !fParent->LayerOptions().Contains(loAutoUndoChangesByUser)) return;
  const char* caption = "Paint Brush";
  int operation = 127;
  if (IsCloneTool()) {
    caption = "Clone Brush";
    operation = 126;
  } else if (IsRetouchTool()) {
    caption = "Retouch";
    operation = 134;
  } else if (const TVXBrushFill f = EffectiveBrushFill(); f == vxbfEraser || f == vxbfSmartEraser) {
    caption = "Eraser";
    operation = 128;
  }
  proc->SaveUndo(caption, vxuImage, true, operation, nullptr);
}

// ---- on screen ----

bool TVXCursorToolInteraction::NeedBackBufferUpdate() { return fCurrentOverlay != nullptr; }

void TVXCursorToolInteraction::PaintBackBuffer(TVXBitmap& BackBuffer) {
  TVXBitmap* ov = fCurrentOverlay.get();
  TVXBitmap* img = StrokeImage();
  if (!ov || ov->IsEmpty() || !img || !fParent) return;
  const int64_t px = fCurrentOverlayPos.X, py = fCurrentOverlayPos.Y;
  int64_t x1 = std::max<int64_t>(px, 0), y1 = std::max<int64_t>(py, 0);
  int64_t x2 = std::min<int64_t>(px + ov->Width(), img->Width());
  int64_t y2 = std::min<int64_t>(py + ov->Height(), img->Height());
  // Only the columns and rows the paint pass renders: the rest of the buffer
  // is not shown by this pass.
  const TRect clip = fParent->PaintingRect();
  if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) return;
  x1 = std::max<int64_t>(x1, fParent->XScr2Bmp(clip.Left, true));
  y1 = std::max<int64_t>(y1, fParent->YScr2Bmp(clip.Top, true));
  x2 = std::min<int64_t>(x2, int64_t(fParent->XScr2Bmp(clip.Right - 1, true)) + 1);
  y2 = std::min<int64_t>(y2, int64_t(fParent->YScr2Bmp(clip.Bottom - 1, true)) + 1);
  if (x2 <= x1 || y2 <= y1) return;
  const int cx1 = fParent->XBmp2Scr(int(x1), true), cy1 = fParent->YBmp2Scr(int(y1), true);
  const int cx2 = fParent->XBmp2Scr(int(x2), true), cy2 = fParent->YBmp2Scr(int(y2), true);
  const int sx = int(x1 - px), sy = int(y1 - py), sw = int(x2 - x1), sh = int(y2 - y1);

  TVXBitmap* src = ov;
  std::unique_ptr<TVXBitmap> copy;
  const bool soft = fFeathering >= 1 && (!fParent->DelayDisplaySelection() || fParent->SelStable() == 0);
  if (soft || IsRetouchTool()) {
    copy = std::make_unique<TVXBitmap>(ov);
    if (soft) copy->FeatherAlphaEdges(fFeathering, false);
    if (IsRetouchTool()) ApplyOverlayEffect(*copy);
    src = copy.get();
  }

  TVXGDICanvas canvas(VXGDITargetOf(BackBuffer));
  if (!canvas.Target().Valid()) return;
  canvas.IntersectClipRect(clip);
  const int dw = cx2 - cx1, dh = cy2 - cy1;
  if (IsBrushTool() && EffectiveBrushFill() == vxbfEraser) {
    src->RenderToCanvasWithAlpha(&canvas, cx1, cy1, dw, dh, sx, sy, sw, sh, RoundI(255 * fEraserOpacity), rfNone,
                                 vxlNormal, 1.0);
  } else if (fTransparencyMode == vxtmReplace) {
    // What replacing the alpha will look like: the stroke at its
    // transparency over white.
    TVXBitmap white(sw, sh, vx24RGB);
    if (white.IsEmpty()) return;
    white.Fill(double(clWhite));
    src->RenderToTVXBitmapEx(&white, 0, 0, sw, sh, sx, sy, sw, sh, true, fTransparency, rfNone, vxlNormal, 1.0);
    src->MergeAlphaRectTo(&white, sx, sy, 0, 0, sw, sh, vxmmReplaceWithSrc, 1.0);
    white.RenderToCanvasWithAlpha(&canvas, cx1, cy1, dw, dh, 0, 0, sw, sh, 255, rfNone, fOperation, 1.0);
  } else {
    src->RenderToCanvasWithAlpha(&canvas, cx1, cy1, dw, dh, sx, sy, sw, sh, fTransparency, rfNone, fOperation,
                                 1.0);
  }
}

void TVXCursorToolInteraction::Cancel() {
  ClearStrokeBuffers();
  // The rest of the drag would start a stroke of its own, without a press
  // and without an undo step.
  fDragIgnored = true;
  if (fParent) {
    // The back buffer still shows the stroke: render it again from the image.
    fParent->UpdateRect(TRect{0, 0, fParent->ClientWidth(), fParent->ClientHeight()});
  }
  DoUserInteraction(StrokeEvent(3), 0);
}

void TVXCursorToolInteraction::Reset() {
  if (fCurrentOverlay) Cancel();
}

}  // namespace vexilo
