// TVexiloView: the update pass and the paint pass.
//
// The image never goes straight to the window. Update recomputes the geometry
// and marks the back buffer stale; a paint re-renders the buffer (only when
// stale, and only inside the paint rectangle), copies the damaged rectangle to
// the window surface, then draws the overlays (tools, the zone cursor,
// OnDrawCanvas) on the window itself. A moving brush outline therefore costs
// two small copies, not a render.
//
// The back buffer is a memory vx24RGB TVXBitmap: the GDI-style canvas draws
// into its rows through VXGDITargetOf, which is all a device context gave.
#include <algorithm>
#include <exception>

#include "base/vx_diagnostics.h"
#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "gdi/vx_gdi_canvas.h"
#include "view/vexilo_view.h"
#include "base/vx_scope_exit.h"
#include "image/vx_gdi_target.h"
#include "view/vx_view_background.h"

namespace vexilo {

namespace {
// The bitmap keeps an alpha channel of another size than its own.
bool AlphaSizeMismatch(const TVXBitmap& b) {
  const TVXBitmap* a = b.AlphaChannelOpt();
  return a != nullptr && (a->Width() != b.Width() || a->Height() != b.Height());
}

// The image may show what lies behind it.
bool ShowsThrough(const TVXBitmap& b) {
  if (b.PixelFormat() == vx32RGB && b.AlphaLocation() == iaRGBA) return true;
  const TVXBitmap* a = b.AlphaChannelOpt();
  return a != nullptr && !a->Full();
}
}  // namespace

// ---- the update pass ----

void TVexiloView::Update() {
  if (fLockUpdate > 0) return;
  // Nothing while loading, reading, writing or being destroyed.
  TComponentState busy = fComponentState - TComponentState{csDesigning, csFreeNotification};
  if (!busy.Empty()) return;
  // (Images load synchronously: there is no pending load to wait for.)

  fIsUpdating = true;
  TVXScopeExit done([this] {
    // (The hover-toolbar refresh message is not posted: there are no hover toolbars.)
    fUpdateReason = vxurDefault;
    fIsUpdating = false;
  });

  // (No live effects chain on the bitmap.)
  if (fNeedUpdateLiveBackground && fBackgroundStyle == vxbsBlurredImage) UpdateLiveBackground();
  // (Layer 0 is the image itself: it has no cached mask or state to update.)

  UpdateLayersRect();
  UpdateAutoFit();

  // A change of the image size: the separate alpha channel follows it.
  if (fVXBitmap->Width() > 0 && (fVXBitmap->Width() != fBitmapWidth || fVXBitmap->Height() != fBitmapHeight)) {
    fBitmapWidth = fVXBitmap->Width();
    fBitmapHeight = fVXBitmap->Height();
    // (No selection mask to resize.)
    TVXBitmap* alpha = fVXBitmap->AlphaChannelOpt();
    if (alpha != nullptr && (alpha->Width() != fBitmapWidth || alpha->Height() != fBitmapHeight)) {
      alpha->Allocate(fBitmapWidth, fBitmapHeight, vx8g);
      alpha->Fill(255.0);
      alpha->SetFull(true);
    }
  }

  if (!HandleAllocated()) return;

  // Clamp the view, update the scroll bars, and run once more when a bar
  // changed the client size.
  if (HasParentWindow()) UpdateViewAndScrollBars();
  UpdatePlacement();
  // The transforms answer for the new geometry at once, not only after the
  // next paint (tools convert pointer positions before it).
  UpdateRenderRects();
  NotifyControlUpdated();

  fUpdateBackBuffer = true;
  fFullUpdateRequest = true;
  if (HasParentWindow() && !fBlockPaint && fUpdateInvalidate) Invalidate();
}

void TVexiloView::UpdateNoPaint() {
  fBlockPaint = true;
  TVXScopeExit restore([this] { fBlockPaint = false; });
  Update();
}

void TVexiloView::UpdateRect(const TRect& rclip, bool UpdateNow) {
  fUpdateBackBuffer = true;
  InvalidateRect(rclip);
  if (UpdateNow) UpdateWindow();
}

// ---- the paint pass ----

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
      PaintRect(r);
      // (No display grid.)
      TVXGDICanvas* wc = Canvas();
      if (fCurrZoneCursor != vxcsDefault && wc != nullptr) {
        const TPoint s = Host()->GetCursorPos(), o = Host()->ClientOrigin();
        const TPoint p{s.X - o.X, s.Y - o.Y};
        const TVXBitmap* bmp = fCurrZoneCursorBitmap.get();
        if (fCurrZoneCursor == vxcsCustom)
          fLastZoneCursorRect = PaintZoneCursor(*wc, vxcsCircle, p, fCurrZoneCursorSize.X, fCurrZoneCursorSize.Y,
                                                false, bmp);
        else  // bitmap pixels become screen pixels
          fLastZoneCursorRect = PaintZoneCursor(*wc, fCurrZoneCursor, p, TruncI(fCurrZoneCursorSize.X * Extended(fX.ZoomD100)),
                                                TruncI(fCurrZoneCursorSize.Y * Extended(fY.ZoomD100)), true, bmp);
      }
      if (OnDrawCanvas && wc != nullptr) {
        TRect all{0, 0, cw, ch};
        OnDrawCanvas(this, wc, all);
      }
    }
    fFullUpdateRequest = false;
    PaintSelection(false);
    if (OnPaint) OnPaint(this);
  } catch (...) {
    VXReportCurrentException("TVexiloView::Paint");
  }
  // The cursor is applied once, at the first paint.
  if (fAutoCursors && !fCursorApplied) {
    fCursorApplied = true;
    SetControlCursor(fCursor);
  }
}

void TVexiloView::PaintRect(const TRect& Requested) {
  if (!HasParentWindow() && !fDisplayOptions.Contains(vxdoPaintWhenOffScreen)) return;
  if (ToolsNeedBackBufferUpdate()) fUpdateBackBuffer = true;
  const int cw = ClientWidth(), ch = ClientHeight();
  if (cw <= 0 || ch <= 0) return;
  // Only the client area can be painted: clipping first keeps every width
  // below in range, whatever rectangle the caller passes.
  const TRect rc{std::clamp(Requested.Left, 0, cw), std::clamp(Requested.Top, 0, ch),
                 std::clamp(Requested.Right, 0, cw), std::clamp(Requested.Bottom, 0, ch)};
  if (rc.Right <= rc.Left || rc.Bottom <= rc.Top) return;
  // The render rectangle, inclusive corners as the renderer takes them.
  TRect upd{rc.Left, rc.Top, rc.Right - 1, rc.Bottom - 1};
  if (fBackBuffer->Width() != cw || fBackBuffer->Height() != ch || fBackBuffer->PixelFormat() != vx24RGB) {
    if (!fBackBuffer->Allocate(cw, ch, vx24RGB)) return;
    fUpdateBackBuffer = true;
    // A new buffer holds nothing yet: render all of it, so a later partial
    // paint never copies pixels that were not drawn.
    upd = TRect{0, 0, cw - 1, ch - 1};
  }
  fPaintingRect = TRect{upd.Left, upd.Top, upd.Right + 1, upd.Bottom + 1};
  TVXScopeExit painted([this] { fPaintingRect = TRect{}; });
  ToolsBeforePaintBackBuffer(*fBackBuffer);
  if (fUpdateBackBuffer) {
    PaintToEx(fBackBuffer.get(), &upd, true, true);
    if (OnDrawBackBuffer) OnDrawBackBuffer(this);
    // (No layers are drag-selected.)
    fUpdateBackBuffer = false;
  }
  ToolsPaintBackBuffer(*fBackBuffer);
  const int w = rc.Right - rc.Left, h = rc.Bottom - rc.Top;
  TRect r = rc;
  if (!ToolsPaintRectExclusive(r)) {
    // The surface is 24-bit: a plain copy (no colour reduction to dither).
    if (TVXGDICanvas* wc = Canvas()) wc->CopyFrom(rc.Left, rc.Top, w, h, VXGDITargetOf(*fBackBuffer), rc.Left, rc.Top);
  }
  // (No polygon selection being drawn.)
  r = rc;
  ToolsPaintRect(r);
}

TRect TVexiloView::PaintingRect() const {
  if (fPaintingRect.Right > fPaintingRect.Left) return fPaintingRect;
  return TRect{0, 0, ClientWidth(), ClientHeight()};
}

void TVexiloView::PaintToEx(TVXBitmap* ABitmap, const TRect* UpdRect, bool drawBackground, bool drawGadgets) {
  if (ABitmap == nullptr || ABitmap->IsEmpty()) return;
  UpdateLayersRect();
  UpdateRenderRects();
  if (fLayers.empty()) return;
  // A separate alpha channel of the wrong size is repaired by the next Update.
  if (AlphaSizeMismatch(*fVXBitmap)) return;

  bool first = true;
  for (int i = 0; i < LayersCount(); ++i) {
    TVXLayer* layer = Layers(i);
    if (!layer->Visible || layer->Kind() != ielkImage) continue;
    TVXBitmap* bmp = static_cast<TVXImageLayer*>(layer)->Bitmap();
    if (bmp == nullptr || (bmp->Width() < fMinBitmapSize && bmp->Height() < fMinBitmapSize)) continue;
    if (AlphaSizeMismatch(*bmp)) continue;
    const bool showsThrough = ShowsThrough(*bmp);
    if (first && drawBackground) RenderBackground(*ABitmap, UpdRect, false, false, fBackgroundOuter, showsThrough);

    // Nearest pixel while the view moves and at 1 : 1; the zoom filter once
    // it is stable. (Layer 0 is always shown at its own pixel size.)
    TResampleFilter filter = fActiveZoomFilter;
    if (fViewStable >= 1 || (fX.Zoom == 100 && fY.Zoom == 100)) filter = rfNone;
    // The filtered render's kept picture is only worth its memory while the
    // image is shown filtered.
    if (filter == rfNone) fRenderCache.Clear();

    if (i == 0 && fBackgroundOuter != clNone && showsThrough)
      RenderBackground(*ABitmap, UpdRect, true, true, clNone, showsThrough);

    if (!ToolsPaintLayerExclusive(*ABitmap, i) && fX.R > 0 && fY.R > 0 && fX.ScLen > 0 && fY.ScLen > 0) {
      TVXLookupTable xl, yl;
      if (fX.Scr2Bmp != nullptr && fX.Scr2BmpSize >= fX.R) xl.Table = std::span<const int32_t>(fX.Scr2Bmp, size_t(fX.Scr2BmpSize));
      if (fY.Scr2Bmp != nullptr && fY.Scr2BmpSize >= fY.R) yl.Table = std::span<const int32_t>(fY.Scr2Bmp, size_t(fY.Scr2BmpSize));
      // A solid background lets the renderer repeat rows of one source row.
      const bool solid = first && fBackgroundStyle == vxbsSolid && !fWallpaper;
      bmp->RenderToTVXBitmap(ABitmap, xl, yl, UpdRect, fX.Off, fY.Off, fX.R, fY.R, fX.Sc, fY.Sc, fX.ScLen, fY.ScLen,
                             fEnableAlphaChannel, solid, 255, filter, false, vxlNormal, 1.0, &fRenderCache);
    }
    // (No per-layer hook, layer shading or group badge.)
    first = false;
  }
  // (No soft crop.)
  if (first && drawBackground) RenderBackground(*ABitmap, UpdRect, false, false, fBackgroundOuter, false);
  // (Gadgets: no layer boxes, selection or display grid are drawn.)
  (void)drawGadgets;
}

void TVexiloView::RenderBackground(TVXBitmap& ABitmap, const TRect* UpdRect, bool ImageAreaOnly, bool Inner,
                                   TColor Color, bool ShowsThrough) {
  if (ToolsPaintBackgroundExclusive(ABitmap)) return;
  const int bw = ABitmap.Width(), bh = ABitmap.Height();
  if (!ImageAreaOnly) {
    // The image covers the whole buffer and hides what is behind it.
    const TVXLayer* l0 = fLayers.front().get();
    const bool covers = l0->PosX == 0 && l0->PosY == 0 && fX.Off < 1 && fY.Off < 1 && fX.R >= bw && fY.R >= bh &&
                        !(ShowsThrough && fEnableAlphaChannel) && fVXBitmap->Width() == fLayersRect.width &&
                        fVXBitmap->Height() == fLayersRect.height && l0->Visible &&
                        !(fVXBitmap->Width() < fMinBitmapSize && fVXBitmap->Height() < fMinBitmapSize);
    if (covers) return;
  }
  TVXGDICanvas canvas(VXGDITargetOf(ABitmap));
  if (!canvas.Target().Valid()) return;
  if (UpdRect != nullptr) canvas.IntersectClipRect(TRect{UpdRect->Left, UpdRect->Top, UpdRect->Right + 1, UpdRect->Bottom + 1});
  bool handled = false;
  if (OnDrawBackground) {
    TRect all{0, 0, bw, bh};
    OnDrawBackground(this, &canvas, all, handled);
  }
  if (!handled) {
    if (fNeedUpdateLiveBackground && fBackgroundStyle == vxbsBlurredImage) UpdateLiveBackground();
    const TRect target = Inner ? TRect{fX.Off, fY.Off, fX.DrawnEnd(), fY.DrawnEnd()} : TRect{0, 0, bw, bh};
    FillBackgroundOn(canvas, target, Color);
  }
}

void TVexiloView::FillBackgroundOn(TVXGDICanvas& Canvas, const TRect& Target, TColor Color) {
  TVXBackgroundDrawing d;
  d.Color = Color == clNone ? fBackground : Color;
  d.Style = Color == clNone ? fBackgroundStyle : vxbsSolid;
  d.Color2 = fBackgroundColor2;
  d.GradientEndColor = fGradientEndColor;
  d.GradientDir = fGradientDir;
  d.ChessboardSize = fChessboardSize;
  if (fX.R > 0 && fY.R > 0) d.ImageRect = TRect{fX.Off, fY.Off, fX.DrawnEnd(), fY.DrawnEnd()};
  d.EdgeX = SystemMetric(SM_CXEDGE);
  d.EdgeY = SystemMetric(SM_CYEDGE);
  d.LiveBackground = fLiveBackground.get();
  d.Wallpaper = fWallpaper.get();
  d.WallpaperStyle = fWallpaperStyle;
  FillViewBackground(Canvas, Target, d);
}

void TVexiloView::UpdateLiveBackground() {
  fNeedUpdateLiveBackground = false;
  if (!fLiveBackground) fLiveBackground = std::make_unique<TVXBitmap>();
  TVXBitmap* image = fLayers.empty() ? nullptr : static_cast<TVXImageLayer*>(fLayers.front().get())->Bitmap();
  BuildBlurredBackground(*fLiveBackground, image, ClientWidth(), ClientHeight(), fBackground);
}

void TVexiloView::DrawBackgroundToCanvas(TVXGDICanvas& ACanvas, int iWidth, int iHeight) {
  if (iWidth == -1) iWidth = Width();
  if (iHeight == -1) iHeight = Height();
  if (fNeedUpdateLiveBackground && fBackgroundStyle == vxbsBlurredImage) UpdateLiveBackground();
  FillBackgroundOn(ACanvas, TRect{0, 0, iWidth, iHeight}, clNone);
}

void TVexiloView::DrawTo(TVXGDICanvas& Canvas) {
  if (fX.R <= 0 || fY.R <= 0) return;
  Canvas.CopyFrom(0, 0, fX.R, fY.R, VXGDITargetOf(*fBackBuffer), fX.Off, fY.Off);
}

void TVexiloView::DrawTo(TVXBitmap* Dest) {
  if (Dest == nullptr || fX.R <= 0 || fY.R <= 0) return;
  if (!Dest->Allocate(fX.R, fY.R, vx24RGB)) return;
  TVXGDICanvas c(VXGDITargetOf(*Dest));
  DrawTo(c);
}

// ---- the zone cursor ----

TRect TVexiloView::PaintZoneCursor(TVXGDICanvas& Canvas, TVXCursorShape Shape, const TPoint& CenterPt, int SizeX,
                                   int SizeY, bool DrawCrossHair, const TVXBitmap* CursorBitmap) {
  const int x = CenterPt.X, y = CenterPt.Y;
  const int cw = ClientWidth(), ch = ClientHeight();
  if (Shape == vxcsDefault || x < 0 || y < 0 || x >= cw || y >= ch) return TRect{};
  const int hx = SizeX / 2, hy = SizeY / 2;
  TRect result{x - hx + 1, y - hy + 1, x + hx, y + hy};

  // With a black pen R2_MERGEPENNOT inverts what lies below: visible on any image.
  const TVXGDIPen savedPen = Canvas.Pen;
  const TVXGDIBrush savedBrush = Canvas.Brush;
  const TRect savedClip = Canvas.ClipRect();
  TVXScopeExit restore([&] {
    Canvas.SetClipRect(savedClip);
    Canvas.Pen = savedPen;
    Canvas.Brush = savedBrush;
  });
  Canvas.Pen.Mode = R2_MERGEPENNOT;
  Canvas.Pen.Color = clBlack;
  Canvas.Pen.Style = psSolid;
  Canvas.Pen.Width = 1;
  Canvas.Brush.Style = bsClear;
  Canvas.IntersectClipRect(TRect{RulerAreaLeft(), RulerAreaTop(), cw - RulerAreaRight(), ch - RulerAreaBottom()});

  const bool withBitmap = CursorBitmap != nullptr && !CursorBitmap->IsEmpty();
  if (withBitmap) {
    if (SizeX > 0 && SizeY > 0)
      const_cast<TVXBitmap*>(CursorBitmap)->RenderToCanvasWithAlpha(&Canvas, x - hx + 1, y - hy + 1, SizeX, SizeY, 0, 0,
                                                                   CursorBitmap->Width(), CursorBitmap->Height());
  } else if (SizeX > 5 && SizeY > 5) {
    switch (Shape) {
      case vxcsCircle:
        Canvas.Ellipse(result);
        break;
      case vxcsRectangle:
        Canvas.Rectangle(result);
        break;
      case vxcsRoundRect: {
        const int c = std::min(result.Width(), result.Height()) / 3;
        Canvas.RoundRect(result.Left, result.Top, result.Right, result.Bottom, c, c);
        break;
      }
      default:
        break;
    }
  }
  if (DrawCrossHair) {
    int o = 13;
    if (std::min(SizeX, SizeY) >= 24) o = std::min(hx, hy) - 4;
    o = std::min(o, 13);
    Canvas.MoveTo(x - o, y);
    Canvas.LineTo(x + o + 1, y);
    Canvas.MoveTo(x, y - o);
    Canvas.LineTo(x, y + o + 1);
    result = UnionRect(result, TRect{x - o, y - o, x + o + 1, y + o + 1});
  }
  int grow = 0;
  if (fMsInteractGeneral.Contains(miCloneTool))
    grow = 12;
  else if (withBitmap)
    grow = 5;
  result = TRect{result.Left - grow, result.Top - grow, result.Right + grow, result.Bottom + grow};
  return result;
}

// ---- the selection painter and its timer ----

void TVexiloView::SetDelayTimer(int v) {
  if (fDelayTimer == v) return;
  fDelayTimer = v;
  if (fDrawSelTimerEnabled && HandleAllocated())
    Host()->SetTimer(VXDrawSelTimerId, fDelayTimer > 0 ? fDelayTimer : VXDrawSelTimerInterval);
}

void TVexiloView::SetDrawSelTimerEnabled(bool v) {
  // A running timer is left alone: restarting it on every paint would
  // postpone its ticks for as long as paints come.
  if (fDrawSelTimerEnabled == v || !HandleAllocated()) return;
  fDrawSelTimerEnabled = v;
  if (v)
    Host()->SetTimer(VXDrawSelTimerId, fDelayTimer > 0 ? fDelayTimer : VXDrawSelTimerInterval);
  else
    Host()->KillTimer(VXDrawSelTimerId);
}

void TVexiloView::SetVisibleSelection(bool v) {
  if (fVisibleSelection == v) return;
  fVisibleSelection = v;
  Invalidate();
}

void TVexiloView::PaintSelection(bool TimerTick) {
  (void)TimerTick;  // (no selection outline to animate)
  if (!HasParentWindow() || !Visible() || !fVisibleSelection) return;
  if (Owner() != nullptr || HasParentWindow()) SetDrawSelTimerEnabled(fViewStable > 0 || fSelStable > 0);
  // The view has not moved for a while: render once more with the zoom filter.
  if (fViewStable > 0) {
    --fViewStable;
    if (fViewStable == 0) Update();
  }
  if (fSelStable > 0) --fSelStable;
}

void TVexiloView::WMTimer(int Id) {
  if (NavigationTimer(Id) || Id != VXDrawSelTimerId) return;
  // A tick is a paint-time event: a failure skips it.
  try {
    PaintSelection(true);
  } catch (...) {
    VXReportCurrentException("TVexiloView::WMTimer");
  }
}

}  // namespace vexilo
