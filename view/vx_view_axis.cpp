#include "view/vx_view_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "base/vx_math.h"

namespace vexilo {

namespace {

// Intermediates kept in 64 bits saturate well short of the type's ends, so
// that one more sum with an int stays in range.
constexpr Extended kInt64Lim = 9.0e18L;
int64_t TruncSat64(Extended v) {
  if (std::isnan(v)) return 0;
  return Trunc(std::clamp(v, -kInt64Lim, kInt64Lim));
}
int64_t RoundSat64(Extended v) {
  if (std::isnan(v)) return 0;
  return Round(std::clamp(v, -kInt64Lim, kInt64Lim));
}

// Above this many entries (16 MiB a table) the tables are left absent and the
// transforms take their formula path: at a giant zoom the tables would cost
// memory by the zoom, not by the image.
constexpr int64_t kMaxTableEntries = int64_t(1) << 22;

}  // namespace

void TVXViewAxis::SetZoom(double z) {
  Zoom = z;
  ZoomD100 = StoreDouble(Extended(z) / 100);
  D100Zoom = StoreDouble(100 / Extended(z));
}

void TVXViewAxis::Place(int layerLen, int layerPos, int areaLen, TVXAxisAlign align, int margin, int rulerStart,
                        int rulerEnd) {
  ZZ = RoundI(Extended(layerLen) * Extended(ZoomD100));
  Off = 0;
  Ext = std::min(ZZ, areaLen);
  switch (align) {
    case vxaaCenter:
      Off = areaLen > Ext ? (areaLen - Ext) / 2 - layerPos : -layerPos;
      break;
    case vxaaEnd:
      if (areaLen > Ext) Off = std::min(areaLen - ZZ, areaLen - margin - rulerEnd);
      break;
    case vxaaStart:
      break;
  }
  Off += rulerStart + margin;
}

int64_t TVXViewAxis::ZoomedLength(int layerLen, int extra) const {
  return TruncSat64(Extended(int64_t(layerLen) + extra) * Extended(ZoomD100));
}

int TVXViewAxis::Snap(int v) const {
  v = std::max(0, v);
  if (v >= ZZ) return v;
  if (!GScr2Bmp.empty() && Scr2BmpSize > 0 && v < GScr2BmpSize) return GBmp2Scr[size_t(GScr2Bmp[size_t(v)])];
  return v;
}

void TVXViewAxis::CalcSource(int layerLen) {
  if (ZZ != 0) {
    const double r = StoreDouble(Extended(layerLen) / ZZ);
    Sc = RoundI(Extended(Snap(View)) * Extended(r));
    ScLen = RoundI(Extended(Ext) * Extended(r));
    if (int64_t(Sc) + ScLen > layerLen) --ScLen;
    // At the travel's extra pixel the rounded span can still reach one
    // more pixel past the layer (or start past it when there is no area):
    // it ends at the layer, and is empty rather than negative.
    ScLen = int(std::max<int64_t>(0, std::min<int64_t>(ScLen, int64_t(layerLen) - Sc)));
  } else {
    Sc = ScLen = 0;
  }
  if (Zoom <= 100) {
    R = std::max(0, Ext);
  } else {
    R = TruncI(Extended(ScLen) * Extended(ZoomD100));
    if (R < Ext && int64_t(Sc) + ScLen + 1 <= layerLen) {
      ++ScLen;
      R = TruncI(Extended(ScLen) * Extended(ZoomD100));
    }
  }
}

bool TVXViewAxis::TablesStale(int layerLen) const {
  // The tables' length follows the zoomed length too, so a build made before
  // the placement caught up with a new zoom is redone.
  return Zoom != fLutZoom || R != fLutR || layerLen != fLutLayerLen || ZZ != fLutZZ;
}

void TVXViewAxis::ClearTables() {
  GScr2Bmp = {};
  GBmp2Scr = {};
  GScr2BmpSize = 0;
  Scr2Bmp = Bmp2Scr = nullptr;
  Scr2BmpSize = Bmp2ScrSize = 0;
  fLutZoom = -1.0;
  fLutR = fLutLayerLen = fLutZZ = -1;
}

bool TVXViewAxis::BuildTables(int layerLen) {
  const int64_t n = int64_t(ZZ) + R + 1;
  if (n < 1) return false;
  const Extended kk = Extended(n) * D100Zoom;
  if (!(kk < Extended(kMaxTableEntries)) || n > kMaxTableEntries) return false;
  const int64_t k = Trunc(kk) + 1;
  try {
    GScr2Bmp.assign(size_t(n + 1), 0);
    GBmp2Scr.assign(size_t(k + 1), 0);
  } catch (const std::bad_alloc&) {
    ClearTables();
    return false;
  }
  const int32_t last = std::max(layerLen - 1, 0);
  // Descending, so the smallest index wins where several map to one entry.
  if (Zoom > 100) {
    for (int64_t s = n - 1; s >= 0; --s) {
      const int64_t b = Trunc(Extended(s) * D100Zoom);
      GBmp2Scr[size_t(b)] = int32_t(s);
      GScr2Bmp[size_t(s)] = int32_t(std::min<int64_t>(b, last));
    }
  } else {
    for (int64_t b = k - 1; b >= 0; --b) {
      const int64_t s = Trunc(Extended(b) * ZoomD100);
      GBmp2Scr[size_t(b)] = int32_t(s);
      if (s <= n) GScr2Bmp[size_t(s)] = int32_t(std::min<int64_t>(b, last));
    }
  }
  Scr2BmpSize = R;
  Bmp2ScrSize = TruncI(Extended(R) * Extended(D100Zoom));
  GScr2BmpSize = int(GScr2Bmp.size());
  fLutZoom = Zoom;
  fLutR = R;
  fLutLayerLen = layerLen;
  fLutZZ = ZZ;
  return true;
}

void TVXViewAxis::PositionTables() {
  // A view that would run past its table (a position left over from another
  // geometry) is left out, and the transforms take their formulas for it.
  const int s = Snap(View);
  Scr2Bmp = Bmp2Scr = nullptr;
  if (int64_t(s) + Scr2BmpSize <= GScr2BmpSize) {
    Scr2Bmp = GScr2Bmp.data() + s;
    const int64_t base = std::max<int64_t>(0, int64_t(GScr2Bmp[size_t(s)]) - Sc);
    if (base + Bmp2ScrSize <= int64_t(GBmp2Scr.size())) Bmp2Scr = GBmp2Scr.data() + base;
  }
}

int TVXViewAxis::DrawnEnd() const { return SaturateInt32(int64_t(Off) + R); }

int TVXViewAxis::ToBitmap(int client) const {
  const int64_t d = int64_t(client) - Off;
  if (Scr2Bmp != nullptr && d >= 0 && d < Scr2BmpSize) return Scr2Bmp[d];
  return TruncI(Extended(d) * Extended(D100Zoom) + Sc);
}

int TVXViewAxis::ToClient(int bitmap) const {
  const int64_t d = int64_t(bitmap) - Sc;
  if (Bmp2Scr != nullptr && d >= 0 && d < Bmp2ScrSize) return Off + Bmp2Scr[d];
  const int64_t s = int64_t(bitmap) + RoundSat64(-Extended(Snap(View)) * Extended(D100Zoom));
  return RoundI(Extended(s) * Extended(ZoomD100) + Off);
}

int64_t TVXViewAxis::ViewKeepingCentre(int rulerStart, int half, int margin, double f) const {
  const int64_t c = RoundSat64(Extended(int64_t(rulerStart) + half + View + margin - Off) * Extended(D100Zoom));
  return TruncSat64(Extended(c) * Extended(f) - half);
}

}  // namespace vexilo
