// TVXBitmap::RenderToTVXBitmap and RenderToTVXBitmapEx: a source rectangle
// composited onto a 24-bit destination with blend mode, alpha, Transparency
// and Opacity.
//
// After clipping, one of three paths runs: a bilevel source reduced to its
// grey levels, a filtered stretch (resample, then composite 1:1), or the
// direct composite through column and row tables. In the direct path the
// variant is chosen once per call: an opaque run copy (plain vxlNormal at
// 1:1), an opaque blend, or the alpha path; the update rectangle only narrows
// the rows and columns walked. Inner loops see row pointers and runs only.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"

namespace vexilo {

namespace {

// Makes T the table of n entries v[i] = clamp(trunc(i * f + start), 0, limit - 1),
// unless the caller's table covers the n entries and points inside the source.
void PrepareTable(TVXLookupTable& T, int n, Extended f, int start, int limit) {
  if (!T.Table.empty() && int64_t(T.Table.size()) >= n) {
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) ok = T.Table[i] >= 0 && T.Table[i] < limit;
    if (ok) return;
  }
  T.Own.resize(size_t(n));
  for (int i = 0; i < n; ++i) T.Own[i] = int32_t(Clamp<int64_t>(Trunc(i * f + start), 0, limit - 1));
  T.Table = T.Own;
}

bool IsRun(std::span<const int32_t> t, int from, int n) {
  for (int i = 1; i < n; ++i)
    if (t[from + i] != t[from] + i) return false;
  return true;
}

// The rectangles of one render after clipping, and the options that every
// path passes on.
struct TRenderJob {
  TVXBitmap* Dest;
  const TRect* UpdRect;
  int xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
  Extended fx, fy;           // source pixels per destination pixel, before clipping
  int ux1, uy1, ux2, uy2;    // the pixels written (inclusive)
  bool EnableAlpha, SolidBackground;
  int Transparency;
  TResampleFilter Filter;
  TVXRenderOperation Op;
  double Opacity;

  // Composites Picture, made at the destination size, 1:1 with the same options.
  void CompositeOneToOne(TVXBitmap& Picture) const {
    TVXLookupTable xl, yl;
    Picture.RenderToTVXBitmap(Dest, xl, yl, UpdRect, xDst, yDst, dxDst, dyDst, 0, 0, dxDst, dyDst,
                              EnableAlpha, SolidBackground, Transparency, rfNone, true, Op, Opacity);
  }
};

// A bilevel source not magnified across: its share of white per pixel.
void RenderBilevelReduced(TVXBitmap& Src, const TRenderJob& j) {
  TVXBitmap part(j.dxSrc, j.dySrc, vx1g), t(j.dxDst, j.dyDst, vx24RGB);
  if (part.IsEmpty() || t.IsEmpty()) throw EVXException("Out of memory");
  Src.CopyToEx(&part, j.xSrc, j.ySrc, 0, 0, j.dxSrc, j.dySrc, false);
  ReduceBilevelTo(&part, &t);
  j.CompositeOneToOne(t);
}

// Filtered: resample the part of the source that is needed to the
// destination size, then composite that 1:1.
void RenderFiltered(TVXBitmap& Src, const TRenderJob& j, TVXRenderCache* Cache) {
  const int sw = Src.Width(), sh = Src.Height();
  const int x2 = j.xDst + j.dxDst - 1, y2 = j.yDst + j.dyDst - 1;
  const int cx0 = Clamp(j.xSrc, 0, sw), cx1 = Clamp(TruncI((x2 - j.xDst) * j.fx + j.xSrc), 0, sw);
  const int cy0 = Clamp(j.ySrc, 0, sh), cy1 = Clamp(TruncI((y2 - j.yDst) * j.fy + j.ySrc), 0, sh);
  const int w = std::min(cx1 - cx0 + 1, sw - cx0), h = std::min(cy1 - cy0 + 1, sh - cy0);
  const bool rgbaAlpha = Src.PixelFormat() == vx32RGB && Src.AlphaLocation() == iaRGBA;
  TVXBitmap* alphaCh = Src.AlphaChannelOpt();
  // The pixels written, in the resampled picture's coordinates.
  TRect clip = ResampleWholeRect;
  if (j.UpdRect) clip = TRect{j.ux1 - j.xDst, j.uy1 - j.yDst, j.ux2 - j.xDst, j.uy2 - j.yDst};
  // A repaint of a small area must cost in proportion to it: an owner that
  // repaints often (the view) keeps the picture and the source part in its
  // cache between calls (no destination-sized allocation and clearing per
  // call), and rfFastLinear, which computes only the clip from the source
  // pixels next to it, gets only the source band it reads copied. (Other
  // filters compute everything: they get all.) Stale pixels of a kept
  // picture are never read: only the clip is computed and composited.
  const bool keep = Cache && !rgbaAlpha;
  TVXBitmap localPart, localPicture, localAlpha;
  TVXBitmap& part = keep ? Cache->Part() : localPart;
  TVXBitmap& t = keep ? Cache->Picture() : localPicture;
  const TVXPixelFormat tf = Src.PixelFormat() == vx1g ? vx24RGB : Src.PixelFormat();
  if (!part.Allocate(w, h, Src.PixelFormat()) || !t.Allocate(j.dxDst, j.dyDst, tf))
    throw EVXException("Out of memory");
  int bx0 = 0, by0 = 0, bx1 = w - 1, by1 = h - 1;
  if (j.UpdRect && j.Filter == rfFastLinear) {
    const Extended rx = Extended(w) / j.dxDst, ry = Extended(h) / j.dyDst;
    bx0 = std::max(0, TruncI(clip.Left * rx) - 2), bx1 = std::min(w - 1, TruncI((clip.Right + 1) * rx) + 2);
    by0 = std::max(0, TruncI(clip.Top * ry) - 2), by1 = std::min(h - 1, TruncI((clip.Bottom + 1) * ry) + 2);
  }
  Src.CopyToEx(&part, cx0 + bx0, cy0 + by0, bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1, false);
  if (rgbaAlpha) part.SetAlphaLocation(iaRGBA);
  if (rgbaAlpha) t.SetAlphaLocation(iaRGBA);
  ResampleBitmapTo(&part, &t, &clip, {}, rgbaAlpha ? rfWICFant : j.Filter);
  if (j.EnableAlpha && alphaCh) {
    TVXBitmap& va = keep ? Cache->AlphaPart() : localAlpha;
    if (!va.Allocate(w, h, vx8g)) throw EVXException("Out of memory");
    alphaCh->CopyToEx(&va, cx0 + bx0, cy0 + by0, bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1, false);
    TVXBitmap* ta = t.AlphaChannel();
    if (!ta->Allocate(j.dxDst, j.dyDst, vx8g)) throw EVXException("Out of memory");
    ResampleBitmapTo(&va, ta, &clip, {}, j.Filter);
    ta->SetFull(alphaCh->Full());
  } else if (keep) {
    t.RemoveAlphaChannel(false);  // none from an earlier call
  }
  j.CompositeOneToOne(t);
}

// Through column and row tables (nearest source pixel), or run by run at 1:1.
void RenderDirect(TVXBitmap& Src, const TRenderJob& j, TVXLookupTable& XLUT, TVXLookupTable& YLUT,
                  bool FreeTables) {
  TVXBitmap* Dest = j.Dest;
  const int sw = Src.Width(), sh = Src.Height();
  const int xDst = j.xDst, yDst = j.yDst, xSrc = j.xSrc, ySrc = j.ySrc;
  const int ux1 = j.ux1, uy1 = j.uy1, ux2 = j.ux2, uy2 = j.uy2;
  const int Transparency = j.Transparency;
  const double Opacity = j.Opacity;
  const TVXRenderOperation RenderOperation = j.Op;
  const bool rgbaAlpha = Src.PixelFormat() == vx32RGB && Src.AlphaLocation() == iaRGBA;
  TVXBitmap* alphaCh = Src.AlphaChannelOpt();
  const bool useAlpha = j.EnableAlpha && (rgbaAlpha || (alphaCh && !alphaCh->Full()));

  // Column and row tables, indexed from the clipped destination origin.
  const bool oneToOneX = j.dxSrc == j.dxDst, oneToOneY = j.dySrc == j.dyDst;
  const bool buildTables = !(oneToOneX && oneToOneY && FreeTables);
  std::span<const int32_t> xt, yt;
  if (buildTables) {
    PrepareTable(XLUT, j.dxDst, j.fx, xSrc, sw);
    PrepareTable(YLUT, j.dyDst, j.fy, ySrc, sh);
    xt = XLUT.Table;
    yt = YLUT.Table;
  }
  auto srcCol = [&](int x) { return buildTables ? xt[x - xDst] : x - xDst + xSrc; };
  auto srcRow = [&](int y) { return buildTables ? yt[y - yDst] : y - yDst + ySrc; };

  const int n = ux2 - ux1 + 1;
  const int firstCol = srcCol(ux1);
  const bool contiguous = buildTables ? IsRun(xt, ux1 - xDst, n) : true;
  const bool direct24 = Src.PixelFormat() == vx24RGB && contiguous;
  const TVXRowFetch& fetch = VXRowFetch(Src.PixelFormat());
  const TVXPalette palette = Src.PaletteView();
  const int32_t* cols = contiguous ? nullptr : xt.data() + (ux1 - xDst);  // not contiguous: tables exist

  // Source alpha -> effective alpha, trunc(Opacity x min(Transparency, A)),
  // tabled once; without source alpha A is trunc(Transparency x Opacity).
  const bool opaque = Transparency >= 255 && Opacity >= 1.0 && !useAlpha;
  uint8_t alut[256];
  bool alutIdentity = true;
  for (int A = 0; A < 256; ++A) {
    alut[A] = ClampByte(Trunc(Extended(Opacity) * std::min(Transparency, A)));
    alutIdentity = alutIdentity && alut[A] == A;
  }
  const uint8_t constAlpha =
      alut[ClampByte(Trunc(Extended(Transparency) * Extended(Opacity)))];

  const TVXBlendRowFn blend = BlendRowFunction(RenderOperation);
  const bool normal = RenderOperation == vxlNormal || RenderOperation >= VXRenderOperationCount;

  std::vector<TRGB> sbuf, bbuf;
  std::vector<uint8_t> abuf;
  if (!direct24) sbuf.resize(size_t(n));
  if (!normal && !opaque) bbuf.resize(size_t(n));
  if (useAlpha && (!contiguous || rgbaAlpha || !alutIdentity)) abuf.resize(size_t(n));

  // Same source row over a solid background, or a plain opaque copy that
  // does not depend on the destination: the result is the row above, unless
  // the blend itself tells the rows apart.
  const bool repeatRows = (j.SolidBackground && !BlendDependsOnRow(RenderOperation)) || (opaque && normal);
  int prevSrcRow = -1;
  for (int y = uy1; y <= uy2; ++y) {
    const int sy = srcRow(y);
    TRGB* drow = reinterpret_cast<TRGB*>(Dest->ScanLine(y)) + ux1;
    if (sy == prevSrcRow && repeatRows) {
      const uint8_t* prev = Dest->GetRow(y - 1);
      std::memcpy(drow, reinterpret_cast<const TRGB*>(prev) + ux1, size_t(n) * 3);
      Dest->FreeRow(y - 1);
      continue;
    }
    prevSrcRow = sy;

    // The source run S (and its alpha run) for this row.
    const uint8_t* srow = Src.ScanLine(sy);
    const TRGB* S;
    if (direct24) {
      S = reinterpret_cast<const TRGB*>(srow) + firstCol;
    } else {
      // Any other format, or columns that are not one run: the format's row
      // reader, straight into the destination when nothing is blended.
      TRGB* out = opaque && normal ? drow : sbuf.data();
      if (contiguous)
        fetch.RGB(srow, firstCol, n, palette, out);
      else
        fetch.RGBAt(srow, cols, n, palette, out);
      if (out == drow) continue;
      if (rgbaAlpha && useAlpha)
        for (int i = 0; i < n; ++i) abuf[i] = alut[srow[4 * int64_t(contiguous ? firstCol + i : cols[i]) + 3]];
      S = sbuf.data();
    }

    if (opaque) {
      if (normal && direct24)
        std::memcpy(drow, S, size_t(n) * 3);
      else
        blend(S, drow, drow, n, y);
      continue;
    }

    const TRGB* B = S;
    if (!normal) {
      blend(S, drow, bbuf.data(), n, y);
      B = bbuf.data();
    }
    if (!useAlpha) {
      if (constAlpha) AlphaLerpRowConst(B, drow, constAlpha, n);
      continue;
    }
    const uint8_t* A;
    if (rgbaAlpha) {
      A = abuf.data();
    } else {
      const uint8_t* arow = alphaCh->ScanLine(sy);
      if (abuf.empty()) {
        A = arow + firstCol;
      } else {
        for (int i = 0; i < n; ++i) abuf[i] = alut[arow[contiguous ? firstCol + i : srcCol(ux1 + i)]];
        A = abuf.data();
      }
    }
    AlphaLerpRow(B, drow, A, n);
  }

  if (FreeTables) {
    XLUT.Clear();
    YLUT.Clear();
  }
  Dest->Changed();
}

}  // namespace

void TVXBitmap::RenderToTVXBitmapEx(TVXBitmap* Dest, int xDst, int yDst, int dxDst, int dyDst,
                                    int xSrc, int ySrc, int dxSrc, int dySrc, bool bEnableAlpha,
                                    int Transparency, TResampleFilter Filter,
                                    TVXRenderOperation RenderOperation, double Opacity) {
  TVXLookupTable xl, yl;
  RenderToTVXBitmap(Dest, xl, yl, nullptr, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc,
                    bEnableAlpha, false, Transparency, Filter, true, RenderOperation, Opacity);
}

void TVXBitmap::RenderToTVXBitmap(TVXBitmap* Dest, TVXLookupTable& XLUT, TVXLookupTable& YLUT,
                                  const TRect* UpdRect, int xDst, int yDst, int dxDst, int dyDst,
                                  int xSrc, int ySrc, int dxSrc, int dySrc, bool EnableAlpha,
                                  bool SolidBackground, int Transparency, TResampleFilter Filter,
                                  bool FreeTables, TVXRenderOperation RenderOperation,
                                  double Opacity, TVXRenderCache* Cache) {
  if (dxDst <= 0 || dyDst <= 0 || dxSrc <= 0 || dySrc <= 0 || !Dest) return;
  if (Dest->PixelFormat() != vx24RGB) throw EVXException("Dest bitmap must be vx24RGB");
  if (IsEmpty() || Dest->IsEmpty()) return;
  // NaN draws nothing rather than garbage; beyond 0..1 is the nearest end.
  Opacity = std::isnan(Opacity) ? 0.0 : std::clamp(Opacity, 0.0, 1.0);
  if (Dest == this) {
    // Reading and writing one bitmap would read pixels already written.
    TVXBitmap copy(this);
    copy.RenderToTVXBitmap(Dest, XLUT, YLUT, UpdRect, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc,
                           dySrc, EnableAlpha, SolidBackground, Transparency, Filter, FreeTables,
                           RenderOperation, Opacity, Cache);
    return;
  }
  TVXAccessScope readOnly(*this, TVXDataAccess{vxdRead});

  const int sw = Width(), sh = Height(), dw = Dest->Width(), dh = Dest->Height();
  const Extended fx = Extended(dxSrc) / dxDst, fy = Extended(dySrc) / dyDst;

  // Clip the destination to Dest and shrink the source alike (round at the
  // start, trunc at the end), then the source to this bitmap and the
  // destination alike; in 64 bits, so that huge rectangles cannot overflow.
  auto clipAxis = [](int& d0, int& dn, int& s0, int& sn, int dlim, int slim, Extended f) {
    int64_t D0 = d0, DN = dn, S0 = s0, SN = sn;
    if (D0 < 0) {
      const int64_t c = -D0, cs = Round(c * f);
      S0 += cs, SN -= cs, DN -= c, D0 = 0;
    }
    if (D0 + DN > dlim) {
      const int64_t c = D0 + DN - dlim;
      SN -= Trunc(c * f), DN -= c;
    }
    if (S0 < 0) {
      const int64_t c = -S0, cd = Round(c / f);
      D0 += cd, DN -= cd, SN -= c, S0 = 0;
    }
    if (S0 + SN > slim) {
      const int64_t c = S0 + SN - slim;
      DN -= Trunc(c / f), SN -= c;
    }
    D0 = Clamp<int64_t>(D0, 0, dlim), DN = Clamp<int64_t>(DN, 0, dlim - D0);
    S0 = Clamp<int64_t>(S0, 0, slim - 1), SN = Clamp<int64_t>(SN, 0, slim - S0);
    d0 = int(D0), dn = int(DN), s0 = int(S0), sn = int(SN);
  };
  clipAxis(xDst, dxDst, xSrc, dxSrc, dw, sw, fx);
  clipAxis(yDst, dyDst, ySrc, dySrc, dh, sh, fy);
  if (dxDst <= 0 || dyDst <= 0 || dxSrc <= 0 || dySrc <= 0) return;

  // The area written: the clipped rectangle within UpdRect (inclusive).
  int ux1 = xDst, uy1 = yDst, ux2 = xDst + dxDst - 1, uy2 = yDst + dyDst - 1;
  if (UpdRect) {
    ux1 = std::max(ux1, UpdRect->Left), uy1 = std::max(uy1, UpdRect->Top);
    ux2 = std::min(ux2, UpdRect->Right), uy2 = std::min(uy2, UpdRect->Bottom);
  }
  if (ux1 > ux2 || uy1 > uy2) return;

  // A channel resized behind the image's back is refused before anything is
  // drawn; the paths below read the channel as it is then.
  if (EnableAlpha) AlphaChannelChecked();

  const TRenderJob job{Dest, UpdRect, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, fx, fy,
                       ux1, uy1, ux2, uy2, EnableAlpha, SolidBackground, Transparency, Filter,
                       RenderOperation, Opacity};
  const bool stretched = dxSrc != dxDst || dySrc != dyDst;
  if (Filter != rfNone && stretched && PixelFormat() == vx1g && dxSrc >= dxDst &&
      !(EnableAlpha && AlphaChannelOpt()) && Filter != rfProjectBW && Filter != rfProjectWB)
    RenderBilevelReduced(*this, job);
  else if (Filter != rfNone && stretched)
    RenderFiltered(*this, job, Cache);
  else
    RenderDirect(*this, job, XLUT, YLUT, FreeTables);
}

// ---------------------------------------------------------------------------
// TVXRenderCache

TVXRenderCache::TVXRenderCache() = default;
TVXRenderCache::~TVXRenderCache() = default;

void TVXRenderCache::Clear() {
  fPart.reset();
  fPicture.reset();
  fAlphaPart.reset();
}

TVXBitmap& TVXRenderCache::Slot(std::unique_ptr<TVXBitmap>& b) {
  if (!b) b = std::make_unique<TVXBitmap>();
  return *b;
}

}  // namespace vexilo
