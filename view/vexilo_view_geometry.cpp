// TVexiloView: zoom, automatic fit, placement, the scroll position, and the
// lookup tables between client and bitmap coordinates. The formulas of one
// axis live in TVXViewAxis (view/vx_view_axis.*); what is here combines the
// two axes or the view's settings.
//
// Every formula is evaluated in long double (64-bit significand) and rounded
// to double only where a value is stored: the zooms, their ratios and the
// double intermediates f (ApplyZoom, ZoomAt) and r (CalcSourceRect). Round is
// half to even, Trunc toward zero. This decides cases such as zoom 300, where
// 100 / 300 stored as a double lies just below 1/3, so 3 * the stored 100 / zoom
// truncates to 0 and zoomed column 3 still shows bitmap column 0.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

// lo when v <= lo, else hi when v >= hi, else v: lo wins when they cross.
int32_t ClampView(int64_t v, int32_t lo, int32_t hi) {
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return int32_t(v);
}

bool HasHorzBar(TScrollStyle s) { return s == ssHorizontal || s == ssBoth; }
bool HasVertBar(TScrollStyle s) { return s == ssVertical || s == ssBoth; }

}  // namespace

// ---- zoom ratios, image area, edges ----

int TVexiloView::ImageAreaWidth() const {
  if (HasParentWindow())
    return std::max(0, ClientWidth() - 2 * fOuterMargin - RulerAreaLeft() - RulerAreaRight());
  return fDisplayOptions.Contains(vxdoPaintWhenOffScreen) ? Width() : 50;
}

int TVexiloView::ImageAreaHeight() const {
  if (HasParentWindow())
    return std::max(0, ClientHeight() - 2 * fOuterMargin - RulerAreaTop() - RulerAreaBottom());
  return fDisplayOptions.Contains(vxdoPaintWhenOffScreen) ? Height() : 50;
}

void TVexiloView::CalcEdges(int& LeftEdge, int& TopEdge, int& RightEdge, int& BottomEdge, bool NoVertSB,
                            bool NoHorizSB) const {
  int ex = 0, ey = 0;
  switch (fBackgroundStyle) {
    case vxbsCropped:
      ex = SystemMetric(SM_CXEDGE);
      ey = SystemMetric(SM_CYEDGE);
      break;
    case vxbsCropShadow:
      ex = ey = 5;
      break;
    case vxbsSoftShadow:
      ex = ey = 9;
      break;
    default: {
      // The frame alone, or half of everything around the client area.
      auto frame = [this](TVXSystemMetric border, TVXSystemMetric edge) {
        if (fBorderStyle == bsNone) return 0;
        return fCtl3D ? SystemMetric(edge) : SystemMetric(border);
      };
      ex = NoVertSB ? frame(SM_CXBORDER, SM_CXEDGE) : (Width() - ClientWidth()) / 2;
      ey = NoHorizSB ? frame(SM_CYBORDER, SM_CYEDGE) : (Height() - ClientHeight()) / 2;
      break;
    }
  }
  LeftEdge = RulerAreaLeft() + ex + fOuterMargin;
  TopEdge = RulerAreaTop() + ey + fOuterMargin;
  RightEdge = RulerAreaRight() + ex + fOuterMargin;
  BottomEdge = RulerAreaBottom() + ey + fOuterMargin;
}

// ---- ideal zooms ----

double TVexiloView::GetIdealZoom(double Cropping) const {
  const int W = MaxLayerWidth(), H = MaxLayerHeight();
  if (W == 0 || H == 0) return 0;
  const bool hbar = HasHorzBar(fScrollBars), vbar = HasVertBar(fScrollBars);
  int L, T, R, B;
  CalcEdges(L, T, R, B, !(fScrollBarsAlwaysVisible && hbar), !(fScrollBarsAlwaysVisible && vbar));
  if (Cropping != 0 && !fScrollBarsAlwaysVisible) {
    // A possible horizontal bar narrows the width, a vertical one lowers the
    // height: as wide as the window's bars are (device pixels on a HiDPI screen).
    if (hbar) L += SystemMetric(SM_CYHSCROLL);
    if (vbar) B += SystemMetric(SM_CXVSCROLL);
  }
  const Extended zx = Extended(Width() - L - R) / (Extended(W) / 100);
  const Extended zy = Extended(Height() - T - B) / (Extended(H) / 100);
  const Extended lo = std::min(zx, zy), hi = std::max(zx, zy);
  if (Cropping > 0) return StoreDouble(std::max<Extended>(GetIdealZoom(0.0), lo + (hi - lo) * Cropping));
  return StoreDouble(lo);
}

void TVexiloView::GetIdealZoom(double& x, double& y, bool IgnoreScrollBars) const {
  const int W = MaxLayerWidth(), H = MaxLayerHeight();
  if (W == 0 || H == 0) {
    x = y = 0;
    return;
  }
  int L, T, R, B;
  CalcEdges(L, T, R, B, true, true);
  const int aw = IgnoreScrollBars ? ImageAreaWidth() : Width();
  const int ah = IgnoreScrollBars ? ImageAreaHeight() : Height();
  x = StoreDouble(Extended(aw - L - R) / (Extended(W) / 100));
  y = StoreDouble(Extended(ah - T - B) / (Extended(H) / 100));
}

double TVexiloView::GetIdealZoom(bool CanStretch, bool CanShrink, TVXFitMode AFitMode) const {
  double result = 100;
  int L, T, R, B;
  CalcEdges(L, T, R, B, false, false);
  const int cw = ClientWidth() - L - R, ch = ClientHeight() - T - B;
  const int W = MaxLayerWidth(), H = MaxLayerHeight();
  if (cw < 1 || ch < 1 || W < 2 || H < 2) return 100;
  try {
    if (AFitMode == vxfmWidth || (AFitMode == vxfmBoth && Extended(W) / cw > Extended(H) / ch)) {
      double z;
      if (AFitMode == vxfmWidth) {
        double zy;
        GetIdealZoom(z, zy, true);
      } else {
        z = GetIdealZoom(fFitCropping);
      }
      if (cw < W) {
        if (CanShrink) result = z;
      } else if (CanStretch) {
        result = z;
      }
    } else {
      double z;
      if (AFitMode == vxfmHeight) {
        double zx;
        GetIdealZoom(zx, z, true);
      } else {
        z = GetIdealZoom(fFitCropping);
      }
      if (H > ch) {
        if (CanShrink) result = z;
      } else if (CanStretch) {
        result = z;
      }
    }
  } catch (const std::exception&) {
    // The value reached so far stands.
  }
  return result;
}

// ---- automatic fit and its switches ----

void TVexiloView::UpdateAutoFit() {
  if (!(fAutoStretch || fAutoShrink) || fTempDisableAutoFit) return;
  if (MaxLayerWidth() == 0 || MaxLayerHeight() == 0) return;
  // (No layer can be in editing: the view has its image layer only.)
  DoViewChanging(2, fX.Zoom);
  double z = GetIdealZoom(fAutoStretch, fAutoShrink, fFitMode);
  if (!(z >= kMinZoom)) z = kMinZoom;
  ApplyZoom(vxzaBoth, z);
  UpdateRenderRects();
  DoViewChange(0);
  if (fUpdateReason == vxurIO && fFitCropping != 0 && Center()) CenterImage();
  fViewStable = 0;
  fSelStable = 0;
}

void TVexiloView::SetFitMode(TVXFitMode v) {
  if (fFitMode == v) return;
  fFitMode = v;
  if (fDisplayOptions.Contains(vxdoDisableAutoFitWhenZoom)) Update();
}

void TVexiloView::SetFitCropping(double v) {
  if (fFitCropping == v) return;
  fFitCropping = v;
  if (fDisplayOptions.Contains(vxdoDisableAutoFitWhenZoom)) {
    Update();
    if (v != 0 && Center()) CenterImage();
  }
}

void TVexiloView::SetImageHorizAlignment(TVXHAlign v) {
  if (fImageHorizAlignment == v) return;
  fImageHorizAlignment = v;
  fUpdateReason = vxurScrolled;
  Update();
}

void TVexiloView::SetImageVertAlignment(TVXVAlign v) {
  if (fImageVertAlignment == v) return;
  fImageVertAlignment = v;
  fUpdateReason = vxurScrolled;
  Update();
}

void TVexiloView::SetCenter(bool v) {
  SetImageHorizAlignment(v ? vxhCenter : vxhLeft);
  SetImageVertAlignment(v ? vxvCenter : vxvTop);
}

// ---- changing the zoom ----

void TVexiloView::ArmStableCounters(bool ZoomChange) {
  // The image layer draws fast while the view moves (layers drawn "delayed",
  // no layer caching), so every zoom change and every scroll arms the
  // countdown; a delayed zoom filter would arm it on its own.
  const bool delayedFilter = fDelayZoomFilter && fZoomFilter != rfNone && (fX.Zoom != 100 || fY.Zoom != 100);
  const bool delayedLayers = LayersCount() >= 1;
  (void)ZoomChange;  // with no layer caching a scroll counts as a zoom change
  if (delayedFilter || delayedLayers) fViewStable = fDelayZoomTicks;
  fSelStable = fDelayAniSelTicks;
}

void TVexiloView::ChangeZoom(TVXZoomAxes axes, bool ImageZoomedFlag, bool Full, double value) {
  // Below the automatic fit's floor a zoom shows nothing, and near the
  // smallest doubles 100 / zoom is no longer finite: such zooms become the floor.
  if (value > 0 && value < kMinZoom) value = kMinZoom;
  if (!Full) {
    if (value > 0 && std::isfinite(value)) ApplyZoom(axes, value);
    return;
  }
  StopSmoothScroll();
  DoViewChanging(2, value);
  if (!(value > 0) || !std::isfinite(value)) return;
  const bool differs = axes == vxzaBoth ? (value != fX.Zoom || value != fY.Zoom)
                       : axes == vxzaX  ? value != fX.Zoom
                                        : value != fY.Zoom;
  if (!differs) return;
  if (fDisplayOptions.Contains(vxdoDisableAutoFitWhenZoom)) {
    fAutoShrink = false;
    fAutoStretch = false;
  } else {
    fTempDisableAutoFit = true;
  }
  ArmStableCounters(true);
  LockPaint();
  ApplyZoom(axes, value);
  fUpdateReason = vxurZoomed;
  Update();
  fUpdateReason = vxurZoomed;
  Update();
  UpdateRenderRects();
  NotifyImageZoomed(ImageZoomedFlag);
  NPUnlockPaint();
  Invalidate();
  DoViewChange(1);
}

void TVexiloView::ApplyZoom(TVXZoomAxes axes, double Z) {
  StopSmoothScroll();
  const double f = StoreDouble(Extended(Z) / 100);
  // The views that keep the bitmap point under the centre of the image area.
  const int64_t newX = fX.ViewKeepingCentre(RulerAreaLeft(), ImageAreaWidth() / 2, fOuterMargin, f);
  const int64_t newY = fY.ViewKeepingCentre(RulerAreaTop(), ImageAreaHeight() / 2, fOuterMargin, f);
  int minX, minY, maxX, maxY;
  switch (axes) {
    case vxzaBoth:
      fX.SetZoom(Z);
      fY.SetZoom(Z);
      GetMinViewXY(minX, minY, true);
      GetMaxViewXY(maxX, maxY);
      fX.View = ClampView(newX, minX, maxX);
      fY.View = ClampView(newY, minY, maxY);
      break;
    case vxzaX:
      // The limits of the old zoom.
      GetMinViewXY(minX, minY, true);
      GetMaxViewXY(maxX, maxY);
      fX.View = ClampView(newX, minX, maxX);
      fX.SetZoom(Z);
      break;
    case vxzaY:
      GetMinViewXY(minX, minY, true);
      GetMaxViewXY(maxX, maxY);
      fY.View = ClampView(newY, minY, maxY);
      fY.SetZoom(Z);
      break;
  }
}

// ---- placement and scroll limits ----

void TVexiloView::UpdateLayersRect() {
  // One image layer at 0, 0: the bitmap itself.
  const TVXBitmap* bmp = fVXBitmap.get();
  fLayersRect = TVXRectangle{0, 0, bmp != nullptr ? bmp->Width() : 0, bmp != nullptr ? bmp->Height() : 0};
}

void TVexiloView::UpdatePlacement() {
  fX.Place(fLayersRect.width, fLayersRect.x, ImageAreaWidth(), TVXAxisAlign(fImageHorizAlignment), fOuterMargin,
           RulerAreaLeft(), RulerAreaRight());
  fY.Place(fLayersRect.height, fLayersRect.y, ImageAreaHeight(), TVXAxisAlign(fImageVertAlignment), fOuterMargin,
           RulerAreaTop(), RulerAreaBottom());
}

void TVexiloView::GetMinViewXY(int& mx, int& my, bool AllowNegative) const {
  // Negative origins need more than one layer; this view has its image only.
  mx = 0;
  my = 0;
  if (AllowNegative && LayersCount() > 1) {
    mx = std::min(0, fLayersRect.x);
    my = std::min(0, fLayersRect.y);
  }
}

void TVexiloView::GetMaxViewXY(int& mx, int& my) const {
  const int LW = fLayersRect.width, LH = fLayersRect.height;
  const int aw = ImageAreaWidth(), ah = ImageAreaHeight();
  int64_t a = fX.ZoomedLength(LW, 0);
  int64_t b = fY.ZoomedLength(LH, 0);
  // Whether the image fits the control is asked of its own size: the extra
  // pixel below is travel, and counting it would keep bars that appeared in
  // a smaller window around an image that now fits exactly.
  const int64_t fitA = a, fitB = b;
  // One extra bitmap pixel of travel when the image is well beyond the area.
  const bool zoomsDiffer = fX.Zoom != fY.Zoom;
  if (zoomsDiffer) {
    if (a > int64_t(aw) + 10) a = fX.ZoomedLength(LW, 1);
    if (b > int64_t(ah) + 10) b = fY.ZoomedLength(LH, 1);
  } else if (a > int64_t(aw) + 10 && b > int64_t(ah) + 10 && fScrollBars != ssNone) {
    a = fX.ZoomedLength(LW, 1);
    b = fY.ZoomedLength(LH, 1);
  }
  mx = 0;
  my = 0;
  if (a < 1 || b < 1) return;
  mx = SaturateInt32(a - aw);
  my = SaturateInt32(b - ah);
  if (mx < 0 || fX.ToBitmap(mx) == 0) mx = 0;
  if (my < 0 || fY.ToBitmap(my) == 0) my = 0;
  const int dw = Width() - 2 * fOuterMargin - RulerAreaLeft() - RulerAreaRight();
  const int dh = Height() - 2 * fOuterMargin - RulerAreaTop() - RulerAreaBottom();
  if (zoomsDiffer) {
    if (fitA <= dw) mx = 0;
    if (fitB <= dh) my = 0;
  } else if (fitA <= dw && fitB <= dh) {
    mx = 0;
    my = 0;
  }
}

// ---- the scroll position ----

void TVexiloView::SetViewXY(int x, int y) {
  const bool givenX = x != VX_KEEP_VIEW, givenY = y != VX_KEEP_VIEW;
  if (givenX) DoViewChanging(0, x);
  if (givenY) DoViewChanging(1, y);
  if (!givenX) x = fX.View;
  if (!givenY) y = fY.View;
  if (x == fX.View && y == fY.View) return;
  int minX, minY, maxX, maxY;
  GetMinViewXY(minX, minY, true);
  GetMaxViewXY(maxX, maxY);
  const int nx = ClampView(x, minX, maxX), ny = ClampView(y, minY, maxY);
  if (nx == fX.View && ny == fY.View) return;
  fX.View = nx;
  fY.View = ny;
  ArmStableCounters(false);
  fUpdateBackBuffer = true;
  fFullUpdateRequest = true;
  Invalidate();
  // The tables move with the view now, so a pointer event that arrives before
  // the next paint converts with the new position.
  UpdateRenderRects();
  if (HandleAllocated()) {
    TVXScrollInfo si;
    si.fMask = SIF_POS;
    if (givenX && HasHorzBar(fScrollBars) && fX.RScroll > 0) {
      si.nPos = TruncI(Extended(fX.View) / Extended(fX.RScroll));
      Host()->SetScrollInfo(SB_HORZ, si, true);
    }
    if (givenY && HasVertBar(fScrollBars) && fY.RScroll > 0) {
      si.nPos = TruncI(Extended(fY.View) / Extended(fY.RScroll));
      Host()->SetScrollInfo(SB_VERT, si, true);
    }
  }
  DoViewChange(0);
}

int TVexiloView::SnapViewX(int v) const { return fX.Snap(v); }

int TVexiloView::SnapViewY(int v) const { return fY.Snap(v); }

// ---- source rectangle and lookup tables ----

void TVexiloView::CalcSourceRect() {
  fX.CalcSource(fLayersRect.width);
  fY.CalcSource(fLayersRect.height);
}

void TVexiloView::BuildLookupTables() {
  const int LW = fLayersRect.width, LH = fLayersRect.height;
  if (fX.TablesStale(LW) || fY.TablesStale(LH)) {
    // Absent tables match no inputs: the next call tries again.
    fX.ClearTables();
    fY.ClearTables();
    const TVXBitmap* bmp = fVXBitmap.get();
    if (fX.R <= 0 || fY.R <= 0 || bmp == nullptr || bmp->Width() == 0 || bmp->Height() == 0) return;
    if (!fX.BuildTables(LW) || !fY.BuildTables(LH)) {
      fX.ClearTables();
      fY.ClearTables();
      return;  // absent: the transforms use their formulas
    }
  }
  if (fX.Scr2BmpSize <= 0) return;
  // A scroll only moves the views.
  fX.PositionTables();
  fY.PositionTables();
}

void TVexiloView::UpdateRenderRects() {
  CalcSourceRect();
  BuildLookupTables();
}

void TVexiloView::GetRenderRectangles(int& xDst, int& yDst, int& dxDst, int& dyDst, int& xSrc, int& ySrc, int& dxSrc,
                                      int& dySrc) {
  UpdateLayersRect();
  UpdateRenderRects();
  xDst = fX.Off;
  yDst = fY.Off;
  dxDst = fX.R;
  dyDst = fY.R;
  xSrc = fX.Sc;
  ySrc = fY.Sc;
  dxSrc = fX.ScLen;
  dySrc = fY.ScLen;
}

// ---- coordinate transforms ----
// CurrentLayer: the image layer sits at 0, 0, so its own conversion is this one.

int TVexiloView::XScr2Bmp(int x, bool CurrentLayer) const { return fX.ToBitmap(x); }
int TVexiloView::YScr2Bmp(int y, bool CurrentLayer) const { return fY.ToBitmap(y); }
int TVexiloView::XBmp2Scr(int x, bool CurrentLayer) const { return fX.ToClient(x); }
int TVexiloView::YBmp2Scr(int y, bool CurrentLayer) const { return fY.ToClient(y); }

TRect TVexiloView::RectScr2Bmp(const TRect& R) const {
  return TRect{XScr2Bmp(R.Left), YScr2Bmp(R.Top), XScr2Bmp(R.Right), YScr2Bmp(R.Bottom)};
}

TRect TVexiloView::RectBmp2Scr(const TRect& R) const {
  return TRect{XBmp2Scr(R.Left), YBmp2Scr(R.Top), XBmp2Scr(R.Right), YBmp2Scr(R.Bottom)};
}

// ---- view-change notifications ----

void TVexiloView::DoViewChanging(int Change, double newValue) {
  if (OnViewChanging) OnViewChanging(this, Change, newValue);
}

void TVexiloView::DoViewChange(int Change) {
  // (Rulers would be refreshed first; this view shows none.)
  NotifyViewChanged(Change);
  if (OnViewChange) OnViewChange(this, Change);
  CallBitmapChangeEvents(vxctView);
}

// ---- fitting and zooming operations ----

void TVexiloView::Fit(bool StretchSmall, double Cropping) {
  if (MaxLayerWidth() < 2 || MaxLayerHeight() < 2) return;
  ShowScrollBarOnWindow(SB_HORZ, false);
  ShowScrollBarOnWindow(SB_VERT, false);
  double z = GetIdealZoom(Cropping);
  if (!StretchSmall && z > 100) z = 100;
  ChangeZoom(vxzaBoth, true, true, z);
  fTempDisableAutoFit = false;
}

void TVexiloView::Stretch() {
  if (MaxLayerWidth() < 2 || MaxLayerHeight() < 2) return;
  ShowScrollBarOnWindow(SB_HORZ, false);
  ShowScrollBarOnWindow(SB_VERT, false);
  double x, y;
  GetIdealZoom(x, y, false);
  LockPaint();
  SetZoomX(x);
  SetZoomY(y);
  UnlockPaint();
  ShowScrollBarOnWindow(SB_HORZ, false);
  ShowScrollBarOnWindow(SB_VERT, false);
}

void TVexiloView::FitToWidth() {
  int L, T, R, B;
  CalcEdges(L, T, R, B, false, true);
  const int W = MaxLayerWidth();
  if (W < 2 || MaxLayerHeight() < 2) return;
  LockPaint();
  ChangeZoom(vxzaBoth, false, true, StoreDouble(Extended(Width() - L - R) / (Extended(W) / 100)));
  ChangeZoom(vxzaBoth, true, true, StoreDouble(Extended(ImageAreaWidth()) / (Extended(W) / 100)));
  UnlockPaint();
}

void TVexiloView::FitToHeight() {
  int L, T, R, B;
  CalcEdges(L, T, R, B, true, false);
  const int H = MaxLayerHeight();
  if (MaxLayerWidth() < 2 || H < 2) return;
  LockPaint();
  ChangeZoom(vxzaBoth, false, true, StoreDouble(Extended(Height() - T - B) / (Extended(H) / 100)));
  ChangeZoom(vxzaBoth, true, true, StoreDouble(Extended(ImageAreaHeight()) / (Extended(H) / 100)));
  UnlockPaint();
}

void TVexiloView::ZoomAt(int x, int y, double ZoomVal, bool ACenter) {
  DoViewChanging(0, x);
  DoViewChanging(1, y);
  LockPaint();
  const int bx = XScr2Bmp(x), by = YScr2Bmp(y);
  SetZoom(ZoomVal);
  const double f = StoreDouble(Extended(Zoom()) / 100);
  if (ACenter) {
    SetViewXY(TruncI(Extended(f) * bx - ImageAreaWidth() / 2), TruncI(Extended(by) * f - ImageAreaHeight() / 2));
  } else {
    // Keeps the point under the same client position, up to one zoomed pixel.
    SetViewXY(TruncI(RulerAreaLeft() + (Extended(bx) * f - x + fOuterMargin) + f),
              TruncI(RulerAreaTop() + (Extended(by) * f - y + fOuterMargin) + f));
  }
  UnlockPaint();
  UpdateRenderRects();
}

void TVexiloView::CenterImage() {
  const TVXBitmap* bmp = fVXBitmap.get();
  if (bmp == nullptr) return;
  // The vertical term uses the client height, the horizontal one the image area.
  SetViewXY(TruncI((Extended(bmp->Width()) * fX.ZoomD100 - ImageAreaWidth()) / 2),
            TruncI((Extended(bmp->Height()) * fY.ZoomD100 - ClientHeight()) / 2));
}

TRect TVexiloView::VisibleBitmapRect() const {
  if (fX.Ext <= 0 || fY.Ext <= 0) return TRect{};
  // From the first drawn client pixel to the pixel past the last one; a
  // bitmap pixel cut by the edge of the area counts as visible.
  const int ex = fX.Off + fX.Ext, ey = fY.Off + fY.Ext;
  TRect r;
  r.Left = std::max(0, XScr2Bmp(fX.Off));
  r.Top = std::max(0, YScr2Bmp(fY.Off));
  r.Right = std::min(fLayersRect.width, std::max(XScr2Bmp(ex - 1) + 1, XScr2Bmp(ex)));
  r.Bottom = std::min(fLayersRect.height, std::max(YScr2Bmp(ey - 1) + 1, YScr2Bmp(ey)));
  return r;
}

void TVexiloView::SetVisibleBitmapRect(const TRect& r) {
  LockPaint();
  const TVXBitmap* bmp = fVXBitmap.get();
  const int aw = ImageAreaWidth(), ah = ImageAreaHeight();
  if (bmp != nullptr && bmp->Width() > 0 && bmp->Height() > 0 && aw > 0 && ah > 0) {
    int64_t L = std::max(0, r.Left), T = std::max(0, r.Top);
    int64_t w = std::min<int64_t>(bmp->Width(), int64_t(r.Right) - r.Left);
    int64_t h = std::min<int64_t>(bmp->Height(), int64_t(r.Bottom) - r.Top);
    if (w > 0 && h > 0) {
      // Widen the rectangle to the proportions of the image area.
      if (Extended(w) / aw < Extended(h) / ah) {
        const int64_t w2 = Round(Extended(h) * aw / ah);
        L -= (w2 - w) / 2;
        w = w2;
      } else {
        const int64_t h2 = Round(Extended(ah) * w / aw);
        T -= (h2 - h) / 2;
        h = h2;
      }
      if (h != 0 && w != 0) {
        const Extended z = std::min(Extended(ClientWidth()) / w, Extended(ClientHeight()) / h);
        SetZoom(StoreDouble(z * 100));
        SetViewX(RoundI(Extended(L) * z));
        SetViewY(RoundI(Extended(T) * z));
      }
    }
  }
  UnlockPaint();
}

int TVexiloView::IdealComponentWidth() const {
  int w = TruncI(Extended(MaxLayerWidth()) * fX.Zoom / 100) + 1;
  if (HasHorzBar(fScrollBars)) w += Width() - ImageAreaWidth();
  return w;
}

int TVexiloView::IdealComponentHeight() const {
  int h = TruncI(Extended(MaxLayerHeight()) * fY.Zoom / 100) + 1;
  if (HasHorzBar(fScrollBars)) h += Height() - ImageAreaHeight();
  return h;
}

int TVexiloView::IdealImageWidth() const {
  int L, T, R, B;
  CalcEdges(L, T, R, B, true, true);
  return Width() - L - R;
}

int TVexiloView::IdealImageHeight() const {
  int L, T, R, B;
  CalcEdges(L, T, R, B, true, true);
  return Height() - T - B;
}

}  // namespace vexilo
