// TVXBitmap::RenderToTVXBitmap and RenderToTVXBitmapEx: a source rectangle
// composited onto a 24-bit destination with blend mode, alpha, Transparency
// and Opacity.
//
// The variant is chosen once per call: an opaque run copy (plain vxlNormal at
// 1:1), an opaque blend, or the alpha path; the update rectangle only narrows
// the rows and columns walked. Inner loops see row pointers and runs only.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"

namespace vexilo {

namespace {

// Restores the source's access mode when the render ends, however it ends.
class TAccessGuard {
 public:
  TAccessGuard(TVXBitmap* b) : fBitmap(b), fSaved(b->Access()) { b->SetAccess(TVXDataAccess{vxdRead}); }
  ~TAccessGuard() { fBitmap->SetAccess(fSaved); }

 private:
  TVXBitmap* fBitmap;
  TVXDataAccess fSaved;
};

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
                                  double Opacity) {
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
                           RenderOperation, Opacity);
    return;
  }
  TAccessGuard guard(this);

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

  const TVXAlphaLocation aloc = AlphaLocation();
  const bool rgbaAlpha = PixelFormat() == vx32RGB && aloc == iaRGBA;
  TVXBitmap* alphaCh = EnableAlpha ? AlphaChannelChecked() : AlphaChannelOpt();
  const bool useAlpha = EnableAlpha && (rgbaAlpha || (alphaCh && !alphaCh->Full()));

  if (Filter != rfNone && (dxSrc != dxDst || dySrc != dyDst) && PixelFormat() == vx1g &&
      dxSrc >= dxDst && !(EnableAlpha && alphaCh) && Filter != rfProjectBW &&
      Filter != rfProjectWB) {
    // A bilevel source not magnified across: its share of white per pixel.
    TVXBitmap part(dxSrc, dySrc, vx1g), t(dxDst, dyDst, vx24RGB);
    if (part.IsEmpty() || t.IsEmpty()) throw EVXException("Out of memory");
    CopyToEx(&part, xSrc, ySrc, 0, 0, dxSrc, dySrc, false);
    ReduceBilevelTo(&part, &t);
    TVXLookupTable xl, yl;
    t.RenderToTVXBitmap(Dest, xl, yl, UpdRect, xDst, yDst, dxDst, dyDst, 0, 0, dxDst, dyDst,
                        EnableAlpha, SolidBackground, Transparency, rfNone, true,
                        RenderOperation, Opacity);
    return;
  }

  if (Filter != rfNone && (dxSrc != dxDst || dySrc != dyDst)) {
    // Filtered: resample the part of the source that is needed to the
    // destination size, then composite that 1:1.
    const int x2 = xDst + dxDst - 1, y2 = yDst + dyDst - 1;
    const int cx0 = Clamp(xSrc, 0, sw), cx1 = Clamp(TruncI((x2 - xDst) * fx + xSrc), 0, sw);
    const int cy0 = Clamp(ySrc, 0, sh), cy1 = Clamp(TruncI((y2 - yDst) * fy + ySrc), 0, sh);
    const int w = std::min(cx1 - cx0 + 1, sw - cx0), h = std::min(cy1 - cy0 + 1, sh - cy0);
    // The pixels written, in the resampled picture's coordinates.
    TRect clip = ResampleWholeRect;
    if (UpdRect) clip = TRect{ux1 - xDst, uy1 - yDst, ux2 - xDst, uy2 - yDst};
    // A repaint of a small area must cost in proportion to it: the picture
    // and the source part are kept between calls (no destination-sized
    // allocation and clearing per call), and rfFastLinear, which computes
    // only the clip from the source pixels next to it, gets only the source
    // band it reads copied. (Other filters compute everything: they get all.)
    thread_local TVXBitmap keptView, keptT, keptAlpha;
    const bool keep = !rgbaAlpha;
    TVXBitmap localView, localT;
    TVXBitmap& view = keep ? keptView : localView;
    TVXBitmap& t = keep ? keptT : localT;
    const TVXPixelFormat tf = PixelFormat() == vx1g ? vx24RGB : PixelFormat();
    if (!view.Allocate(w, h, PixelFormat()) || !t.Allocate(dxDst, dyDst, tf))
      throw EVXException("Out of memory");
    int bx0 = 0, by0 = 0, bx1 = w - 1, by1 = h - 1;
    if (UpdRect && Filter == rfFastLinear) {
      const Extended rx = Extended(w) / dxDst, ry = Extended(h) / dyDst;
      bx0 = std::max(0, TruncI(clip.Left * rx) - 2), bx1 = std::min(w - 1, TruncI((clip.Right + 1) * rx) + 2);
      by0 = std::max(0, TruncI(clip.Top * ry) - 2), by1 = std::min(h - 1, TruncI((clip.Bottom + 1) * ry) + 2);
    }
    CopyToEx(&view, cx0 + bx0, cy0 + by0, bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1, false);
    if (rgbaAlpha) view.SetAlphaLocation(iaRGBA);
    if (rgbaAlpha) t.SetAlphaLocation(iaRGBA);
    ResampleBitmapTo(&view, &t, &clip, {}, rgbaAlpha ? rfWICFant : Filter);
    if (EnableAlpha && alphaCh) {
      TVXBitmap localAlpha;
      TVXBitmap& va = keep ? keptAlpha : localAlpha;
      if (!va.Allocate(w, h, vx8g)) throw EVXException("Out of memory");
      alphaCh->CopyToEx(&va, cx0 + bx0, cy0 + by0, bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1, false);
      TVXBitmap* ta = t.AlphaChannel();
      if (!ta->Allocate(dxDst, dyDst, vx8g)) throw EVXException("Out of memory");
      ResampleBitmapTo(&va, ta, &clip, {}, Filter);
      ta->SetFull(alphaCh->Full());
    } else if (keep) {
      t.RemoveAlphaChannel(false);  // none from an earlier call
    }
    TVXLookupTable xl, yl;
    t.RenderToTVXBitmap(Dest, xl, yl, UpdRect, xDst, yDst, dxDst, dyDst, 0, 0, dxDst, dyDst,
                        EnableAlpha, SolidBackground, Transparency, rfNone, true,
                        RenderOperation, Opacity);
    return;
  }

  // Column and row tables, indexed from the clipped destination origin.
  const bool oneToOneX = dxSrc == dxDst, oneToOneY = dySrc == dyDst;
  const bool buildTables = !(oneToOneX && oneToOneY && FreeTables);
  std::span<const int32_t> xt, yt;
  if (buildTables) {
    PrepareTable(XLUT, dxDst, fx, xSrc, sw);
    PrepareTable(YLUT, dyDst, fy, ySrc, sh);
    xt = XLUT.Table;
    yt = YLUT.Table;
  }
  auto srcCol = [&](int x) { return buildTables ? xt[x - xDst] : x - xDst + xSrc; };
  auto srcRow = [&](int y) { return buildTables ? yt[y - yDst] : y - yDst + ySrc; };

  const int n = ux2 - ux1 + 1;
  const int firstCol = srcCol(ux1);
  const bool contiguous = buildTables ? IsRun(xt, ux1 - xDst, n) : true;
  const bool direct24 = PixelFormat() == vx24RGB && contiguous;
  const TVXRowFetch& fetch = VXRowFetch(PixelFormat());
  const TVXPalette palette = PaletteView();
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
  const bool repeatRows = (SolidBackground && !BlendDependsOnRow(RenderOperation)) || (opaque && normal);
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
    const uint8_t* srow = ScanLine(sy);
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

}  // namespace vexilo
