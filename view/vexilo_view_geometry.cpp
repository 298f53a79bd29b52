// TVexiloView: zoom, automatic fit, placement, the scroll position, and the
// lookup tables between client and bitmap coordinates.
//
// Every formula is evaluated in long double (64-bit significand) and rounded
// to double only where a value is stored: the zooms, their ratios and the
// double intermediates f (ApplyZoom, ZoomAt) and r (CalcSourceRect). Round is
// half to even, Trunc toward zero. This decides cases such as zoom 300, where
// 100 / 300 stored as a double lies just below 1/3, so 3 * f100DZoomX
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

constexpr Extended kIntMin = Extended(std::numeric_limits<int32_t>::min());
constexpr Extended kIntMax = Extended(std::numeric_limits<int32_t>::max());

// Round / Trunc to int, saturating: a huge zoom must not overflow a coordinate.
int32_t RoundSat(Extended v) {
  if (std::isnan(v)) return 0;
  if (v <= kIntMin) return std::numeric_limits<int32_t>::min();
  if (v >= kIntMax) return std::numeric_limits<int32_t>::max();
  return int32_t(Round(v));
}

int32_t TruncSat(Extended v) {
  if (std::isnan(v)) return 0;
  if (v <= kIntMin) return std::numeric_limits<int32_t>::min();
  if (v >= kIntMax) return std::numeric_limits<int32_t>::max();
  return int32_t(Trunc(v));
}

// The same for intermediates kept in 64 bits.
constexpr Extended kInt64Lim = 9.0e18L;
int64_t TruncSat64(Extended v) {
  if (std::isnan(v)) return 0;
  return Trunc(std::clamp(v, -kInt64Lim, kInt64Lim));
}
int64_t RoundSat64(Extended v) {
  if (std::isnan(v)) return 0;
  return Round(std::clamp(v, -kInt64Lim, kInt64Lim));
}

int32_t Sat(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// lo when v <= lo, else hi when v >= hi, else v: lo wins when they cross.
int32_t ClampView(int64_t v, int32_t lo, int32_t hi) {
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return int32_t(v);
}

// Above this many entries per axis the tables are left absent and the
// transforms take their formula path (a giant zoom on a large image).
constexpr int64_t kMaxTableEntries = int64_t(1) << 25;

// The global tables of one axis. zz: zoomed image size, rw: rendered size,
// lw: layers size, zd = zoom / 100, dz = 100 / zoom. False when too large.
bool BuildAxisTables(int zz, int rw, double zoom, double zd, double dz, int lw, std::vector<int32_t>& scr2bmp,
                     std::vector<int32_t>& bmp2scr) {
  const int64_t n = int64_t(zz) + rw + 1;
  if (n < 1) return false;
  const Extended kk = Extended(n) * dz;
  if (!(kk < Extended(kMaxTableEntries)) || n > kMaxTableEntries) return false;
  const int64_t k = Trunc(kk) + 1;
  try {
    scr2bmp.assign(size_t(n + 1), 0);
    bmp2scr.assign(size_t(k + 1), 0);
  } catch (const std::bad_alloc&) {
    scr2bmp.clear();
    bmp2scr.clear();
    return false;
  }
  const int32_t last = std::max(lw - 1, 0);
  // Descending, so the smallest index wins where several map to one entry.
  if (zoom > 100) {
    for (int64_t s = n - 1; s >= 0; --s) {
      const int64_t b = Trunc(Extended(s) * dz);
      bmp2scr[size_t(b)] = int32_t(s);
      scr2bmp[size_t(s)] = int32_t(std::min<int64_t>(b, last));
    }
  } else {
    for (int64_t b = k - 1; b >= 0; --b) {
      const int64_t s = Trunc(Extended(b) * zd);
      bmp2scr[size_t(b)] = int32_t(s);
      if (s <= n) scr2bmp[size_t(s)] = int32_t(std::min<int64_t>(b, last));
    }
  }
  return true;
}

bool HasHorzBar(TScrollStyle s) { return s == ssHorizontal || s == ssBoth; }
bool HasVertBar(TScrollStyle s) { return s == ssVertical || s == ssBoth; }

}  // namespace

// ---- zoom ratios, image area, edges ----

void TVexiloView::UpdateZoomRatios() {
  fZoomD100X = StoreDouble(Extended(fZoomX) / 100);
  fZoomD100Y = StoreDouble(Extended(fZoomY) / 100);
  f100DZoomX = StoreDouble(100 / Extended(fZoomX));
  f100DZoomY = StoreDouble(100 / Extended(fZoomY));
}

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
    // A possible horizontal bar narrows the width, a vertical one lowers the height.
    if (hbar) L += VXGlobalSettings().SystemHScrollBarHeight;
    if (vbar) B += VXGlobalSettings().SystemVScrollBarWidth;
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
  DoViewChanging(2, fZoomX);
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

void TVexiloView::StopSmoothScroll() {
  // Hook (navigation): free the smooth-scroll timer and raise
  // OnFinishSmoothTask(vxstScroll). There is no smooth scroll yet.
}

void TVexiloView::ArmStableCounters(bool ZoomChange) {
  // The image layer draws fast while the view moves (layers drawn "delayed",
  // no layer caching), so every zoom change and every scroll arms the
  // countdown; a delayed zoom filter would arm it on its own.
  const bool delayedFilter = fDelayZoomFilter && fZoomFilter != rfNone && (fZoomX != 100 || fZoomY != 100);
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
  const bool differs = axes == vxzaBoth ? (value != fZoomX || value != fZoomY)
                       : axes == vxzaX  ? value != fZoomX
                                        : value != fZoomY;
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
  const int hw = ImageAreaWidth() / 2, hh = ImageAreaHeight() / 2;
  // The bitmap point under the centre of the image area, at the old zoom.
  const int64_t cx =
      RoundSat64(Extended(int64_t(RulerAreaLeft()) + hw + fViewX + fOuterMargin - fOffX) * Extended(f100DZoomX));
  const int64_t newX = TruncSat64(Extended(cx) * Extended(f) - hw);
  const int64_t cy =
      RoundSat64(Extended(int64_t(RulerAreaTop()) + hh + fViewY + fOuterMargin - fOffY) * Extended(f100DZoomY));
  const int64_t newY = TruncSat64(Extended(cy) * Extended(f) - hh);
  int minX, minY, maxX, maxY;
  switch (axes) {
    case vxzaBoth:
      fZoomX = Z;
      fZoomY = Z;
      UpdateZoomRatios();
      GetMinViewXY(minX, minY, true);
      GetMaxViewXY(maxX, maxY);
      fViewX = ClampView(newX, minX, maxX);
      fViewY = ClampView(newY, minY, maxY);
      break;
    case vxzaX:
      // The limits of the old zoom.
      GetMinViewXY(minX, minY, true);
      GetMaxViewXY(maxX, maxY);
      fViewX = ClampView(newX, minX, maxX);
      fZoomX = Z;
      UpdateZoomRatios();
      break;
    case vxzaY:
      GetMinViewXY(minX, minY, true);
      GetMaxViewXY(maxX, maxY);
      fViewY = ClampView(newY, minY, maxY);
      fZoomY = Z;
      UpdateZoomRatios();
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
  const int aw = ImageAreaWidth(), ah = ImageAreaHeight();
  fZZWW = RoundSat(Extended(fLayersRect.width) * Extended(fZoomD100X));
  fZZHH = RoundSat(Extended(fLayersRect.height) * Extended(fZoomD100Y));
  fOffX = 0;
  fOffY = 0;
  fExtX = std::min(fZZWW, aw);
  fExtY = std::min(fZZHH, ah);
  switch (fImageHorizAlignment) {
    case vxhCenter:
      fOffX = aw > fExtX ? (aw - fExtX) / 2 - fLayersRect.x : -fLayersRect.x;
      break;
    case vxhRight:
      if (aw > fExtX) fOffX = std::min(aw - fZZWW, aw - fOuterMargin - RulerAreaRight());
      break;
    case vxhLeft:
      break;
  }
  switch (fImageVertAlignment) {
    case vxvCenter:
      fOffY = ah > fExtY ? (ah - fExtY) / 2 - fLayersRect.y : -fLayersRect.y;
      break;
    case vxvBottom:
      if (ah > fExtY) fOffY = std::min(ah - fZZHH, ah - fOuterMargin - RulerAreaBottom());
      break;
    case vxvTop:
      break;
  }
  fOffX += RulerAreaLeft() + fOuterMargin;
  fOffY += RulerAreaTop() + fOuterMargin;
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
  int64_t a = TruncSat64(Extended(LW) * Extended(fZoomD100X));
  int64_t b = TruncSat64(Extended(LH) * Extended(fZoomD100Y));
  // Whether the image fits the control is asked of its own size: the extra
  // pixel below is travel, and counting it would keep bars that appeared in
  // a smaller window around an image that now fits exactly.
  const int64_t fitA = a, fitB = b;
  // One extra bitmap pixel of travel when the image is well beyond the area.
  const bool zoomsDiffer = fZoomX != fZoomY;
  if (zoomsDiffer) {
    if (a > int64_t(aw) + 10) a = TruncSat64(Extended(int64_t(LW) + 1) * Extended(fZoomD100X));
    if (b > int64_t(ah) + 10) b = TruncSat64(Extended(int64_t(LH) + 1) * Extended(fZoomD100Y));
  } else if (a > int64_t(aw) + 10 && b > int64_t(ah) + 10 && fScrollBars != ssNone) {
    a = TruncSat64(Extended(int64_t(LW) + 1) * Extended(fZoomD100X));
    b = TruncSat64(Extended(int64_t(LH) + 1) * Extended(fZoomD100Y));
  }
  mx = 0;
  my = 0;
  if (a < 1 || b < 1) return;
  mx = Sat(a - aw);
  my = Sat(b - ah);
  if (mx < 0 || XScr2Bmp(mx) == 0) mx = 0;
  if (my < 0 || YScr2Bmp(my) == 0) my = 0;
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
  if (!givenX) x = fViewX;
  if (!givenY) y = fViewY;
  if (x == fViewX && y == fViewY) return;
  int minX, minY, maxX, maxY;
  GetMinViewXY(minX, minY, true);
  GetMaxViewXY(maxX, maxY);
  const int nx = ClampView(x, minX, maxX), ny = ClampView(y, minY, maxY);
  if (nx == fViewX && ny == fViewY) return;
  fViewX = nx;
  fViewY = ny;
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
    if (givenX && HasHorzBar(fScrollBars) && fRXScroll > 0) {
      si.nPos = TruncSat(Extended(fViewX) / Extended(fRXScroll));
      Host()->SetScrollInfo(SB_HORZ, si, true);
    }
    if (givenY && HasVertBar(fScrollBars) && fRYScroll > 0) {
      si.nPos = TruncSat(Extended(fViewY) / Extended(fRYScroll));
      Host()->SetScrollInfo(SB_VERT, si, true);
    }
  }
  DoViewChange(0);
}

int TVexiloView::SnapViewX(int v) const {
  v = std::max(0, v);
  if (v >= fZZWW) return v;
  if (!fGXScr2Bmp.empty() && fXScr2BmpSize > 0 && v < fGXScr2BmpSize) return fGXBmp2Scr[size_t(fGXScr2Bmp[size_t(v)])];
  return v;
}

int TVexiloView::SnapViewY(int v) const {
  v = std::max(0, v);
  if (v >= fZZHH) return v;
  if (!fGYScr2Bmp.empty() && fYScr2BmpSize > 0 && v < fGYScr2BmpSize) return fGYBmp2Scr[size_t(fGYScr2Bmp[size_t(v)])];
  return v;
}

// ---- source rectangle and lookup tables ----

void TVexiloView::CalcSourceRect() {
  const int LW = fLayersRect.width, LH = fLayersRect.height;
  if (fZZWW != 0) {
    const double r = StoreDouble(Extended(LW) / fZZWW);
    fScX = RoundSat(Extended(SnapViewX(fViewX)) * Extended(r));
    fScW = RoundSat(Extended(fExtX) * Extended(r));
    if (int64_t(fScX) + fScW > LW) --fScW;
    // A view at its travel's extra pixel with no image area starts past the
    // layer: nothing of it is drawn, rather than a negative width.
    fScW = std::max(0, fScW);
  } else {
    fScX = fScW = 0;
  }
  if (fZZHH != 0) {
    const double r = StoreDouble(Extended(LH) / fZZHH);
    fScY = RoundSat(Extended(SnapViewY(fViewY)) * Extended(r));
    fScH = RoundSat(Extended(fExtY) * Extended(r));
    if (int64_t(fScY) + fScH > LH) --fScH;
    fScH = std::max(0, fScH);
  } else {
    fScY = fScH = 0;
  }
  // At magnification the drawn area is a whole number of source pixels,
  // possibly one more than fits (the window clips it).
  if (fZoomX <= 100) {
    fRW = std::max(0, fExtX);
  } else {
    fRW = TruncSat(Extended(fScW) * Extended(fZoomD100X));
    if (fRW < fExtX && int64_t(fScX) + fScW + 1 <= LW) {
      ++fScW;
      fRW = TruncSat(Extended(fScW) * Extended(fZoomD100X));
    }
  }
  if (fZoomY <= 100) {
    fRH = std::max(0, fExtY);
  } else {
    fRH = TruncSat(Extended(fScH) * Extended(fZoomD100Y));
    if (fRH < fExtY && int64_t(fScY) + fScH + 1 <= LH) {
      ++fScH;
      fRH = TruncSat(Extended(fScH) * Extended(fZoomD100Y));
    }
  }
}

void TVexiloView::BuildLookupTables() {
  const int LW = fLayersRect.width, LH = fLayersRect.height;
  // The tables' length follows the zoomed size too, so a build made before
  // the placement caught up with a new zoom is redone.
  if (fZoomX != fLutLastZoomX || fZoomY != fLutLastZoomY || fRW != fLutLastRW || fRH != fLutLastRH ||
      LW != fLutLastMaxLayerWidth || LH != fLutLastMaxLayerHeight || fZZWW != fLutLastZZWW ||
      fZZHH != fLutLastZZHH) {
    fGXScr2Bmp = {};
    fGYScr2Bmp = {};
    fGXBmp2Scr = {};
    fGYBmp2Scr = {};
    fGXScr2BmpSize = fGYScr2BmpSize = 0;
    fXScr2Bmp = fYScr2Bmp = fXBmp2Scr = fYBmp2Scr = nullptr;
    fXScr2BmpSize = fYScr2BmpSize = fXBmp2ScrSize = fYBmp2ScrSize = 0;
    // Absent tables match no inputs: the next call tries again.
    fLutLastZoomX = fLutLastZoomY = -1.0;
    fLutLastRW = fLutLastRH = fLutLastMaxLayerWidth = fLutLastMaxLayerHeight = -1;
    fLutLastZZWW = fLutLastZZHH = -1;
    const TVXBitmap* bmp = fVXBitmap.get();
    if (fRW <= 0 || fRH <= 0 || bmp == nullptr || bmp->Width() == 0 || bmp->Height() == 0) return;
    if (!BuildAxisTables(fZZWW, fRW, fZoomX, fZoomD100X, f100DZoomX, LW, fGXScr2Bmp, fGXBmp2Scr) ||
        !BuildAxisTables(fZZHH, fRH, fZoomY, fZoomD100Y, f100DZoomY, LH, fGYScr2Bmp, fGYBmp2Scr)) {
      fGXScr2Bmp = {};
      fGYScr2Bmp = {};
      fGXBmp2Scr = {};
      fGYBmp2Scr = {};
      return;  // absent: the transforms use their formulas
    }
    fXScr2BmpSize = fRW;
    fYScr2BmpSize = fRH;
    fXBmp2ScrSize = TruncSat(Extended(fRW) * Extended(f100DZoomX));
    fYBmp2ScrSize = TruncSat(Extended(fRH) * Extended(f100DZoomY));
    fGXScr2BmpSize = int(fGXScr2Bmp.size());
    fGYScr2BmpSize = int(fGYScr2Bmp.size());
    fLutLastZoomX = fZoomX;
    fLutLastZoomY = fZoomY;
    fLutLastRW = fRW;
    fLutLastRH = fRH;
    fLutLastMaxLayerWidth = LW;
    fLutLastMaxLayerHeight = LH;
    fLutLastZZWW = fZZWW;
    fLutLastZZHH = fZZHH;
  }
  if (fXScr2BmpSize <= 0) return;
  // A scroll only moves the views. A view that would run past its table (a
  // position left over from another geometry) is left out, and the
  // transforms take their formulas for it.
  const int sx = SnapViewX(fViewX), sy = SnapViewY(fViewY);
  fXScr2Bmp = fXBmp2Scr = fYScr2Bmp = fYBmp2Scr = nullptr;
  if (int64_t(sx) + fXScr2BmpSize <= fGXScr2BmpSize) {
    fXScr2Bmp = fGXScr2Bmp.data() + sx;
    const int64_t base = std::max<int64_t>(0, int64_t(fGXScr2Bmp[size_t(sx)]) - fScX);
    if (base + fXBmp2ScrSize <= int64_t(fGXBmp2Scr.size())) fXBmp2Scr = fGXBmp2Scr.data() + base;
  }
  if (int64_t(sy) + fYScr2BmpSize <= fGYScr2BmpSize) {
    fYScr2Bmp = fGYScr2Bmp.data() + sy;
    const int64_t base = std::max<int64_t>(0, int64_t(fGYScr2Bmp[size_t(sy)]) - fScY);
    if (base + fYBmp2ScrSize <= int64_t(fGYBmp2Scr.size())) fYBmp2Scr = fGYBmp2Scr.data() + base;
  }
}

void TVexiloView::UpdateRenderRects() {
  CalcSourceRect();
  BuildLookupTables();
}

void TVexiloView::GetRenderRectangles(int& xDst, int& yDst, int& dxDst, int& dyDst, int& xSrc, int& ySrc, int& dxSrc,
                                      int& dySrc) {
  UpdateLayersRect();
  UpdateRenderRects();
  xDst = fOffX;
  yDst = fOffY;
  dxDst = fRW;
  dyDst = fRH;
  xSrc = fScX;
  ySrc = fScY;
  dxSrc = fScW;
  dySrc = fScH;
}

// ---- coordinate transforms ----
// CurrentLayer: the image layer sits at 0, 0, so its own conversion is this one.

int TVexiloView::XScr2Bmp(int x, bool CurrentLayer) const {
  const int64_t d = int64_t(x) - fOffX;
  if (fXScr2Bmp != nullptr && d >= 0 && d < fXScr2BmpSize) return fXScr2Bmp[d];
  return TruncSat(Extended(d) * Extended(f100DZoomX) + fScX);
}

int TVexiloView::YScr2Bmp(int y, bool CurrentLayer) const {
  const int64_t d = int64_t(y) - fOffY;
  if (fYScr2Bmp != nullptr && d >= 0 && d < fYScr2BmpSize) return fYScr2Bmp[d];
  return TruncSat(Extended(d) * Extended(f100DZoomY) + fScY);
}

int TVexiloView::XBmp2Scr(int x, bool CurrentLayer) const {
  const int64_t d = int64_t(x) - fScX;
  if (fXBmp2Scr != nullptr && d >= 0 && d < fXBmp2ScrSize) return fOffX + fXBmp2Scr[d];
  const int64_t s = int64_t(x) + RoundSat64(-Extended(SnapViewX(fViewX)) * Extended(f100DZoomX));
  return RoundSat(Extended(s) * Extended(fZoomD100X) + fOffX);
}

int TVexiloView::YBmp2Scr(int y, bool CurrentLayer) const {
  const int64_t d = int64_t(y) - fScY;
  if (fYBmp2Scr != nullptr && d >= 0 && d < fYBmp2ScrSize) return fOffY + fYBmp2Scr[d];
  const int64_t s = int64_t(y) + RoundSat64(-Extended(SnapViewY(fViewY)) * Extended(f100DZoomY));
  return RoundSat(Extended(s) * Extended(fZoomD100Y) + fOffY);
}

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
    SetViewXY(TruncSat(Extended(f) * bx - ImageAreaWidth() / 2), TruncSat(Extended(by) * f - ImageAreaHeight() / 2));
  } else {
    // Keeps the point under the same client position, up to one zoomed pixel.
    SetViewXY(TruncSat(RulerAreaLeft() + (Extended(bx) * f - x + fOuterMargin) + f),
              TruncSat(RulerAreaTop() + (Extended(by) * f - y + fOuterMargin) + f));
  }
  UnlockPaint();
  UpdateRenderRects();
}

void TVexiloView::CenterImage() {
  const TVXBitmap* bmp = fVXBitmap.get();
  if (bmp == nullptr) return;
  // The vertical term uses the client height, the horizontal one the image area.
  SetViewXY(TruncSat((Extended(bmp->Width()) * fZoomD100X - ImageAreaWidth()) / 2),
            TruncSat((Extended(bmp->Height()) * fZoomD100Y - ClientHeight()) / 2));
}

TRect TVexiloView::VisibleBitmapRect() const {
  if (fExtX <= 0 || fExtY <= 0) return TRect{};
  // From the first drawn client pixel to the pixel past the last one; a
  // bitmap pixel cut by the edge of the area counts as visible.
  const int ex = fOffX + fExtX, ey = fOffY + fExtY;
  TRect r;
  r.Left = std::max(0, XScr2Bmp(fOffX));
  r.Top = std::max(0, YScr2Bmp(fOffY));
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
        SetViewX(RoundSat(Extended(L) * z));
        SetViewY(RoundSat(Extended(T) * z));
      }
    }
  }
  UnlockPaint();
}

int TVexiloView::IdealComponentWidth() const {
  int w = TruncSat(Extended(MaxLayerWidth()) * fZoomX / 100) + 1;
  if (HasHorzBar(fScrollBars)) w += Width() - ImageAreaWidth();
  return w;
}

int TVexiloView::IdealComponentHeight() const {
  int h = TruncSat(Extended(MaxLayerHeight()) * fZoomY / 100) + 1;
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
