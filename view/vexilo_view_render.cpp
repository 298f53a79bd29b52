// TVexiloView: the update pass and the paint pass.
#include <algorithm>

#include "image/vx_bitmap.h"
#include "platform/gdi/vx_gdi_canvas.h"
#include "view/vexilo_view.h"
#include "view/vx_gdi_target.h"

namespace vexilo {

namespace {
// Runs the exit of the update pass however the pass ends.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : fF(std::move(f)) {}
  ~TScopeExit() { fF(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F fF;
};
}  // namespace

void TVexiloView::Update() {
  if (fLockUpdate > 0) return;
  // Nothing while loading, reading, writing or being destroyed.
  TComponentState busy = fComponentState - TComponentState{csDesigning, csFreeNotification};
  if (!busy.Empty()) return;

  fIsUpdating = true;
  TScopeExit done([this] {
    // (The hover-toolbar refresh message is not posted: there are no hover toolbars.)
    fUpdateReason = vxurDefault;
    fIsUpdating = false;
  });

  // Hook: update the bitmap's live effects chain; rebuild the live background
  // for vxbsBlurredImage.
  // Hook: per-layer updates and the pending layer change (ImageChange(3)).

  UpdateLayersRect();
  UpdateAutoFit();

  // A change of the image size: the separate alpha channel follows it.
  if (fVXBitmap->Width() > 0 && (fVXBitmap->Width() != fBitmapWidth || fVXBitmap->Height() != fBitmapHeight)) {
    fBitmapWidth = fVXBitmap->Width();
    fBitmapHeight = fVXBitmap->Height();
    // Hook: resize the selection mask.
    TVXBitmap* alpha = fVXBitmap->AlphaChannelOpt();
    if (alpha != nullptr && (alpha->Width() != fBitmapWidth || alpha->Height() != fBitmapHeight)) {
      alpha->Allocate(fBitmapWidth, fBitmapHeight, vx8g);
      alpha->Fill(255.0);
    }
  }

  if (!HandleAllocated()) return;

  if (HasParentWindow()) {
    // Clamp the view, update the scroll bars, and run once more when a bar
    // changed the client size.
    UpdateViewAndScrollBars();
  }
  UpdatePlacement();
  UpdateRenderRects();  // the transforms answer for the new geometry before any paint
  // Hook: rulers.
  NotifyControlUpdated();

  fUpdateBackBuffer = true;
  fFullUpdateRequest = true;
  if (HasParentWindow() && !fBlockPaint && fUpdateInvalidate) Invalidate();
}

void TVexiloView::UpdateNoPaint() {
  bool saved = fBlockPaint;
  fBlockPaint = true;
  TScopeExit restore([this, saved] { fBlockPaint = saved; });
  Update();
}

void TVexiloView::UpdateRect(const TRect& rclip, bool UpdateNow) {
  fUpdateBackBuffer = true;
  InvalidateRect(rclip);
  if (UpdateNow) UpdateWindow();
}

void TVexiloView::Paint() {
  if (!HandleAllocated()) return;
  const int cw = ClientWidth(), ch = ClientHeight();
  if ((!HasParentWindow() || cw <= 0 || ch <= 0) && !fDisplayOptions.Contains(vxdoPaintWhenOffScreen)) return;
  // A failing paint skips the frame; it never stops the program.
  try {
    if (fLockPaint == 0) {
      TRect r = fFullUpdateRequest ? TRect{0, 0, cw, ch} : PaintClipRect();
      if (r.Right == 0 || r.Bottom == 0) {
        r.Right = cw;
        r.Bottom = ch;
      }
      r.Left = std::max(r.Left, RulerAreaLeft());
      r.Top = std::max(r.Top, RulerAreaTop());
      r.Right = std::min(r.Right, cw - RulerAreaRight());
      r.Bottom = std::min(r.Bottom, ch - RulerAreaBottom());
      PaintInterim(r);
      // Hook (rendering): display grid, zone cursor around the mouse, OnDrawCanvas.
    }
    fFullUpdateRequest = false;
    // Hook (rendering): the selection painter.
    if (OnPaint) OnPaint(this);
  } catch (...) {
  }
  // The cursor is applied once, at the first paint.
  if (fAutoCursors && !fCursorApplied) {
    fCursorApplied = true;
    SetControlCursor(fCursor);
  }
}

// INTERIM renderer, until the rendering pass with resampling and compositing
// takes its place: the back buffer gets the Background colour and the image
// copied (nearest pixel when zoomed) into the rectangles of the geometry, and
// the damaged part of the buffer is copied to the window. The image's alpha is
// not honoured yet, and only vx24RGB and vx8g images are drawn.
void TVexiloView::PaintInterim(const TRect& r) {
  const int cw = ClientWidth(), ch = ClientHeight();
  if (Host()->WindowSurface().IsEmpty() || cw <= 0 || ch <= 0 || r.IsEmpty()) return;

  if (fBackBuffer->Width() != cw || fBackBuffer->Height() != ch || fBackBuffer->PixelFormat() != vx24RGB) {
    if (!fBackBuffer->Allocate(cw, ch, vx24RGB)) return;
    fUpdateBackBuffer = true;
  }
  const TVXGDITarget buffer = VXGDITargetOf(*fBackBuffer);
  if (fUpdateBackBuffer) {
    UpdateLayersRect();
    UpdateRenderRects();
    TVXGDICanvas bc(buffer);
    bc.SetClipRect(r);
    bc.Brush.Color = fBackgroundOuter != clNone ? fBackgroundOuter : fBackground;
    bc.Brush.Style = bsSolid;
    bc.FillRect(TRect{0, 0, cw, ch});
    const TVXLayer* layer0 = fLayers.front().get();
    const bool tooSmall = fVXBitmap->Width() < fMinBitmapSize && fVXBitmap->Height() < fMinBitmapSize;
    const TVXGDITarget image = VXGDITargetOf(*fVXBitmap);
    if (layer0->Visible && !tooSmall && image.Valid() && fRW > 0 && fRH > 0 && fScW > 0 && fScH > 0) {
      if (fBackgroundOuter != clNone) {  // the normal background behind the image
        bc.Brush.Color = fBackground;
        bc.FillRect(TRect{fOffX, fOffY, fOffX + fRW, fOffY + fRH});
      }
      bc.StretchFrom(TRect{fOffX, fOffY, fOffX + fRW, fOffY + fRH}, image,
                     TRect{fScX, fScY, fScX + fScW, fScY + fScH});
    }
    if (OnDrawBackBuffer) OnDrawBackBuffer(this);
    fUpdateBackBuffer = false;
  }
  const int w = std::min(r.Width(), cw), h = std::min(r.Height(), ch);
  if (TVXGDICanvas* wc = Canvas()) wc->CopyFrom(r.Left, r.Top, w, h, buffer, r.Left, r.Top);
}

}  // namespace vexilo
