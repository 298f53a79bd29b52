// The resampling dispatcher, the whole-bitmap resample with alpha, and
// TVXBitmap::Resample with its size rules.
#include "image/vx_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"
#include "image/vx_resample_internal.h"

namespace vexilo {
namespace resample_internal {

namespace {

// Replicates the single pixel of a 1 x 1 Src over all of Dst.
void FillFromPixel(const TVXBitmap& Src, TVXBitmap& Dst) {
  // Fills row 0 with the pixel and then copies row 0 into every other row, so the source is read
  // once per row-0 pixel; a one-row Dst stops after row 0.
  const int dw = Dst.Width(), dh = Dst.Height();
  uint8_t* first = Dst.ScanLine(0);
  // Equal formats of whole bytes copy the raw pixel bytes unchanged, so a vx8p index stays an
  // index and a vx48RGB pixel keeps all six bytes.
  if (Src.PixelFormat() == Dst.PixelFormat() && Src.BitCount() >= 8) {
    const int bpp = Src.BitCount() / 8;
    const uint8_t* p = Src.ScanLine(0);
    for (int x = 0; x < dw; ++x) std::memcpy(first + size_t(x) * bpp, p, bpp);
  } else if (Src.PixelFormat() == vx1g && Dst.PixelFormat() == vx1g) {
    // A vx1g pixel is the most significant bit of the first byte; the whole row, padding bits
    // included, becomes all set or all clear.
    bool set = (Src.ScanLine(0)[0] & 0x80) != 0;
    std::memset(first, set ? 0xFF : 0, size_t(Dst.Rowlen()));
  } else {
    // Different formats: the colour goes through TRGB, as pixel writes do.
    const TRGB c = Src.Pixels(0, 0);
    for (int x = 0; x < dw; ++x) Dst.SetPixels(x, 0, c);
  }
  const size_t len = size_t(Dst.Rowlen());
  for (int y = 1; y < dh; ++y) std::memcpy(Dst.ScanLine(y), first, len);
}

// These ranges depend on the declared order of the TResampleFilter values; inserting a filter
// between the bounds changes which group it falls in.
bool IsKernelFilter(TResampleFilter f) { return f >= rfTriangle && f <= rfLinear; }
bool IsWICFilter(TResampleFilter f) { return f >= rfWICNearestNeighbor && f <= rfWICCubicHQ; }
bool IsProjection(TResampleFilter f) { return f == rfProjectBW || f == rfProjectWB; }

// Makes Dst of its own size in Format (its pixels are all rewritten after).
void EnsureFormat(TVXBitmap& Dst, TVXPixelFormat Format) {
  // Allocate at the current width and height discards the old pixels, which is why callers rewrite
  // every pixel afterwards.
  if (Dst.PixelFormat() != Format) Dst.Allocate(Dst.Width(), Dst.Height(), Format);
}

bool InterpolationFormat(TVXPixelFormat f) { return f == vx8g || f == vx24RGB || f == vx32RGB; }

}  // namespace

void ConvertTo24(const TVXBitmap& Src, TVXBitmap& Dst) {
  Dst.Allocate(Src.Width(), Src.Height(), vx24RGB);
  // A failed allocation leaves Dst empty, and callers test for that instead of reading rows.
  if (Dst.IsEmpty()) return;
  const TVXRowFetch& fetch = VXRowFetch(Src.PixelFormat());
  for (int y = 0; y < Src.Height(); ++y)
    fetch.RGB(Src.ScanLine(y), 0, Src.Width(), Src.PaletteView(), reinterpret_cast<TRGB*>(Dst.ScanLine(y)));
}

void NearestResample(const TVXBitmap& Src, TVXBitmap& Dst) {
  const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  std::vector<int> col(dw);
  // Destination column x takes source column floor(x * sw / dw), computed in 64 bits so large
  // sizes cannot overflow; for sw = 3 and dw = 5 the columns are 0, 0, 1, 1, 2.
  for (int x = 0; x < dw; ++x) col[x] = int(int64_t(x) * sw / dw);
  const int bits = Src.BitCount();
  const int bpp = bits / 8;
  int lastRow = -1;
  for (int y = 0; y < dh; ++y) {
    const int sy = int(int64_t(y) * sh / dh);
    // When enlarging, consecutive destination rows can map to the same source row (sh = 2, dh = 4
    // gives 0, 0, 1, 1), so the finished row above is copied instead of being sampled again.
    if (sy == lastRow) {
      // Two rows at once: held through GetRow, which a file image honours.
      const uint8_t* prev = Dst.GetRow(y - 1);
      std::memcpy(Dst.GetRow(y), prev, size_t(Dst.Rowlen()));
      // Both rows are freed after the copy so a file-backed image writes row y back and releases
      // its buffers.
      Dst.FreeRow(y);
      Dst.FreeRow(y - 1);
      continue;
    }
    uint8_t* d = Dst.ScanLine(y);
    lastRow = sy;
    const uint8_t* p = Src.ScanLine(sy);
    if (bits == 1) {
      // The row is cleared first because the loop below only ORs in set bits.
      std::memset(d, 0, size_t(Dst.Rowlen()));
      for (int x = 0; x < dw; ++x)
        if (p[col[x] >> 3] & (0x80 >> (col[x] & 7))) d[x >> 3] |= uint8_t(0x80 >> (x & 7));
    } else if (bpp == 1) {
      for (int x = 0; x < dw; ++x) d[x] = p[col[x]];
    } else if (bpp == 3) {
      for (int x = 0; x < dw; ++x, d += 3) {
        const uint8_t* s = p + size_t(col[x]) * 3;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    } else {
      // The general case covers the 2, 4 and 6 byte pixels.
      for (int x = 0; x < dw; ++x) std::memcpy(d + size_t(x) * bpp, p + size_t(col[x]) * bpp, bpp);
    }
  }
}

}  // namespace resample_internal

using namespace resample_internal;

void ResampleBitmapTo(const TVXBitmap* Source, TVXBitmap* Dest, const TRect* ClipRect,
                      const TVXProgressEvent& OnProgress, TResampleFilter Filter, void* Sender) {
  // Source == Dest is refused because a resampler would write over pixels it still has to read.
  if (!Source || !Dest || Source->IsEmpty() || Dest->IsEmpty() || Source == Dest) return;
  TProgressReporter progress(OnProgress, Sender);
  const TVXPixelFormat sf = Source->PixelFormat();

  // A 1 x 1 source gives the same result with every filter, so it is filled directly.
  if (Source->Width() == 1 && Source->Height() == 1) {
    FillFromPixel(*Source, *Dest);
    return;
  }
  if (Filter == rfNone) {
    EnsureFormat(*Dest, sf);
    if (sf == vx8p) Source->CopyPaletteTo(Dest);
    NearestResample(*Source, *Dest);
    return;
  }

  if (Filter == rfBilinear || Filter == rfBicubic) {
    const TVXPixelFormat df = Dest->PixelFormat();
    // The dedicated interpolators run only when both formats match and are supported; otherwise
    // the global default filter takes over.
    if (sf == df && (InterpolationFormat(sf) || sf == vx48RGB || sf == vx16g)) {
      InterpolateResample(*Source, *Dest, Filter == rfBicubic);
      return;
    }
    Filter = VXGlobalSettings().DefaultResampleFilter;
    // A default that is itself one of these two would send us round again.
    if (Filter == rfBilinear || Filter == rfBicubic || Filter == rfNone) Filter = rfFastLinear;
  }

  // When the scaler cannot handle this format pair, the source goes through a 24-bit copy and Dest
  // is forced to vx24RGB.
  if (IsWICFilter(Filter)) {
    if (ScalerSupports(sf, Dest->PixelFormat())) {
      ScalerResample(*Source, *Dest, Filter);
    } else {
      TVXBitmap tmp;
      ConvertTo24(*Source, tmp);
      EnsureFormat(*Dest, vx24RGB);
      if (!tmp.IsEmpty() && !Dest->IsEmpty()) ScalerResample(tmp, *Dest, Filter);
    }
    return;
  }

  // Grey images and alpha channels keep their single channel.
  if ((sf == vx8g && Dest->PixelFormat() == vx8g) || (sf == vx16g && Dest->PixelFormat() == vx16g)) {
    if (Filter == rfFastLinear || IsProjection(Filter))
      FastLinearSingle(*Source, *Dest, ClipRect, progress);
    else
      KernelResample(*Source, *Dest, Filter, progress);
    return;
  }

  const TVXBitmap* src = Source;
  // converted must stay in scope for as long as src may point at it.
  TVXBitmap converted;
  if (sf != vx24RGB) {
    ConvertTo24(*Source, converted);
    if (converted.IsEmpty()) return;
    src = &converted;
  }
  if (IsProjection(Filter)) {
    ProjectResample(*src, *Dest, Filter == rfProjectBW);
    return;
  }
  EnsureFormat(*Dest, vx24RGB);
  if (Dest->IsEmpty()) return;
  if (Filter == rfFastLinear)
    FastLinear24(*src, *Dest, ClipRect, progress);
  else
    KernelResample(*src, *Dest, IsKernelFilter(Filter) ? Filter : rfTriangle, progress);
}

void ResampleBitmap(const TVXBitmap* Source, TVXBitmap* Dest, TResampleFilter Filter,
                    const TVXProgressEvent& OnProgress, void* Sender) {
  if (!Source || !Dest || Source->IsEmpty() || Dest->IsEmpty() || Source == Dest) return;
  Source->AlphaChannelChecked();  // read with the pixels
  const int dw = Dest->Width(), dh = Dest->Height();
  // Equal sizes return before any of the alpha handling below.
  if (Source->Width() == dw && Source->Height() == dh) {
    Dest->AssignEx(Source, false);
    return;
  }
  // Alpha kept in the pixels only survives a scaler that keeps all four
  // channels; the box-averaging one does that for every filter.
  if (Source->PixelFormat() == vx32RGB && Source->AlphaLocation() == iaRGBA && Filter != rfNone)
    Filter = rfWICFant;

  if (Filter == rfNone) {
    if (Dest->PixelFormat() != Source->PixelFormat()) Dest->Allocate(dw, dh, Source->PixelFormat());
    if (Dest->IsEmpty()) return;
    if (Source->PixelFormat() == vx8p) Source->CopyPaletteTo(Dest);
    NearestResample(*Source, *Dest);
  } else if (Source->PixelFormat() == vx1g) {
    // Projection filters work on the bilevel pixels directly; every other filter gets a 24-bit
    // copy and a vx24RGB Dest.
    if (IsProjection(Filter)) {
      ProjectResample(*Source, *Dest, Filter == rfProjectBW);
    } else {
      TVXBitmap grey;
      ConvertTo24(*Source, grey);
      if (Dest->PixelFormat() != vx24RGB) Dest->Allocate(dw, dh, vx24RGB);
      ResampleBitmapTo(&grey, Dest, nullptr, OnProgress, Filter, Sender);
    }
  } else {
    ResampleBitmapTo(Source, Dest, nullptr, OnProgress, Filter, Sender);
  }
  if (Dest->IsEmpty()) return;
  // This runs after the pixels are resampled, so the alpha bytes in Dest's fourth channel are
  // already the resampled ones.
  if (Dest->PixelFormat() == vx32RGB && Source->AlphaLocation() == iaRGBA &&
      Dest->AlphaLocation() != iaRGBA) {
    // The fourth bytes just computed are the alpha; an old channel would
    // overwrite them.
    Dest->RemoveAlphaChannel();
    Dest->SetAlphaLocation(iaRGBA);
  }

  // The alpha channel is resampled with Filter as it now stands, which is rfWICFant for an iaRGBA
  // vx32RGB source; no progress is reported for it.
  if (const TVXBitmap* sa = Source->AlphaChannelOpt()) {
    TVXBitmap* da = Dest->AlphaChannel();
    if (Filter == rfNone)
      NearestResample(*sa, *da);
    else
      ResampleBitmapTo(sa, da, nullptr, {}, Filter, Sender);
    da->SetFull(sa->Full());
  }
  Dest->Changed();
}

// ---------------------------------------------------------------------------
// TVXBitmap::Resample

void TVXBitmap::Resample(int NewWidth, int NewHeight, TResampleFilter FilterType,
                         bool MaintainAspectRatio, bool ShrinkOnly) {
  if (IsEmpty() || (NewWidth == fWidth && NewHeight == fHeight)) return;
  const int64_t W = fWidth, H = fHeight;
  // A side of 0 is the current size, a negative one its absolute value; -1
  // follows the other side.
  const bool keepAspect = MaintainAspectRatio && NewWidth > 0 && NewHeight > 0;
  // llabs on a 64-bit value keeps INT_MIN's absolute value from overflowing.
  auto side = [](int v, int64_t cur) { return v == 0 ? cur : int64_t(std::llabs(v)); };
  int64_t nw, nh;
  if (NewWidth == -1 && NewHeight == -1) {
    nw = W;
    nh = H;
  } else if (NewWidth == -1) {
    nh = side(NewHeight, H);
    nw = W * nh / H;
  } else if (NewHeight == -1) {
    nw = side(NewWidth, W);
    nh = H * nw / W;
  } else {
    nw = side(NewWidth, W);
    nh = side(NewHeight, H);
  }
  // Integer division can give 0, so each side is raised to 1.
  nw = std::max<int64_t>(nw, 1);
  nh = std::max<int64_t>(nh, 1);
  if (keepAspect) {
    // The largest size of the image's proportions inside nw x nh.
    if (nw * H <= nh * W)
      nh = std::max<int64_t>(1, H * nw / W);
    else
      nw = std::max<int64_t>(1, W * nh / H);
  }
  // ShrinkOnly needs both sides to shrink; a size smaller in one side only is left alone.
  if (ShrinkOnly && !(nw < W && nh < H)) return;
  if (nw == W && nh == H) return;
  // A side beyond int (INT_MIN's absolute value among them) or a size beyond
  // memory is a nonsense size, not a shortage.
  VXCheckImageSize(nw, nh, fPixelFormat, 32, fAlphaChannel != nullptr);

  TVXBitmap tmp;
  // tmp takes this image's origin and IsAlpha flag so that TakeImageFrom keeps those settings.
  tmp.SetOrigin(fOrigin);
  tmp.SetIsAlpha(fIsAlpha);
  if (!tmp.Allocate(int(nw), int(nh), fPixelFormat)) throw EVXException("Out of memory");
  if (fPixelFormat == vx8p) CopyPaletteTo(&tmp);
  ResampleBitmap(this, &tmp, FilterType);
  TakeImageFrom(tmp);
  Changed();
}

void TVXBitmap::Resample(double ScaleBy, TResampleFilter FilterType) {
  // NaN and infinity are refused before rounding, because converting them to an integer is
  // undefined.
  if (!std::isfinite(ScaleBy)) throw EVXException("Invalid scale factor");
  if (IsEmpty() || ScaleBy == 0) return;
  const int64_t w = Round(Extended(ScaleBy) * fWidth);
  const int64_t h = Round(Extended(ScaleBy) * fHeight);
  // The range excludes INT_MIN so the int cast is exact. A side that rounds to 0 keeps its current
  // size and one that rounds to -1 follows the other side: for example, ScaleBy = -0.01 on a width
  // of 100 gives -1.
  if (w < -INT32_MAX || w > INT32_MAX || h < -INT32_MAX || h > INT32_MAX)
    throw EVXException("Invalid size");
  Resample(int(w), int(h), FilterType, false, false);
}

}  // namespace vexilo
