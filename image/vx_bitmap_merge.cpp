// TVXBitmap::MergeWithAlpha (colour and alpha "over"), MergeRectTo and
// MergeAlphaRectTo (alpha channels merged by max, min, add, subtract or
// replace).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"
#include "image/vx_simd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_HAVE_X86 1
#endif

namespace vexilo {

namespace {

// The merge "over" in reals, with As the source alpha (0..255 scale, already
// limited by Transparency and scaled by Opacity) and ad the destination alpha:
//   P = 255 As, Q = (255 - As) ad, R = P + Q (that is Aout x 255 x 255),
//   channel = round((b P + d Q) / R), alpha = round(R / 255).
// With a whole As every term is an integer below 2^24, so the double division
// is exact enough that rounding half to even sees the true quotient.
inline void MergePixel(const uint8_t* b, uint8_t* d, uint8_t& ad, double as) {
  const double P = 255.0 * as, Q = (255.0 - as) * ad, R = P + Q;
  if (R == 0) {
    d[0] = b[0], d[1] = b[1], d[2] = b[2];
    ad = 0;
    return;
  }
  for (int c = 0; c < 3; ++c) d[c] = ClampByte(int64_t(std::nearbyint((b[c] * P + d[c] * Q) / R)));
  ad = ClampByte(int64_t(std::nearbyint(R / 255.0)));
}

// The same for a whole As: every term is an integer below 2^25, so the
// quotient is estimated in single precision and then put right exactly (one
// step of integer comparison finds the half-to-even neighbour).
inline uint8_t RoundDiv(int num, int R, float inv) {
  int k = int(float(num) * inv + 0.5f);
  const int t = 2 * (num - k * R);  // 2 (x - k) R, x the exact quotient
  if (t > R || (t == R && (k & 1)))
    ++k;
  else if (t < -R || (t == -R && (k & 1)))
    --k;
  return ClampByte(k);
}

inline void MergePixelWhole(const uint8_t* b, uint8_t* d, uint8_t& ad, int as) {
  const int P = 255 * as, Q = (255 - as) * ad, R = P + Q;
  if (R == 0) {
    d[0] = b[0], d[1] = b[1], d[2] = b[2];
    ad = 0;
    return;
  }
  const float inv = 1.0f / float(R);
  for (int c = 0; c < 3; ++c) d[c] = RoundDiv(b[c] * P + d[c] * Q, R, inv);
  ad = uint8_t((R + 127) / 255);  // R / 255 is never a tie: 255 is odd
}

// Onto an opaque destination with a whole source alpha a the merge is
// round((b a + d (255 - a)) / 255) (never a tie: 255 is odd) and the alpha
// stays 255.
inline uint8_t OverOpaque(int b, int d, int a) {
  const int t = b * a + d * (255 - a) + 128;
  return uint8_t((t + (t >> 8)) >> 8);
}

void OverOpaqueRowScalar(const uint8_t* B, uint8_t* D, const uint8_t* A, int n) {
  for (int i = 0; i < n; ++i, B += 3, D += 3) {
    const int a = A[i];
    D[0] = OverOpaque(B[0], D[0], a);
    D[1] = OverOpaque(B[1], D[1], a);
    D[2] = OverOpaque(B[2], D[2], a);
  }
}

#ifdef VX_HAVE_X86
__attribute__((target("avx2"))) inline __m128i OverOpaque16(__m128i b8, __m128i d8, __m128i a8) {
  const __m256i b = _mm256_cvtepu8_epi16(b8), d = _mm256_cvtepu8_epi16(d8),
                a = _mm256_cvtepu8_epi16(a8);
  const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(b, a), _mm256_mullo_epi16(d, ia));
  t = _mm256_add_epi16(t, _mm256_set1_epi16(128));
  t = _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
  return _mm_packus_epi16(_mm256_castsi256_si128(t), _mm256_extracti128_si256(t, 1));
}

__attribute__((target("avx2"))) void OverOpaqueRowAVX2(const uint8_t* B, uint8_t* D,
                                                        const uint8_t* A, int n) {
  const __m128i m0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i m1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i m2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  int i = 0;
  for (; i + 16 <= n; i += 16, B += 48, D += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i));
    if (_mm_testz_si128(a, a)) continue;  // nothing of the source here
    auto* dp = reinterpret_cast<__m128i*>(D);
    auto* bp = reinterpret_cast<const __m128i*>(B);
    const __m128i r0 = OverOpaque16(_mm_loadu_si128(bp), _mm_loadu_si128(dp), _mm_shuffle_epi8(a, m0));
    const __m128i r1 = OverOpaque16(_mm_loadu_si128(bp + 1), _mm_loadu_si128(dp + 1), _mm_shuffle_epi8(a, m1));
    const __m128i r2 = OverOpaque16(_mm_loadu_si128(bp + 2), _mm_loadu_si128(dp + 2), _mm_shuffle_epi8(a, m2));
    _mm_storeu_si128(dp, r0);
    _mm_storeu_si128(dp + 1, r1);
    _mm_storeu_si128(dp + 2, r2);
  }
  OverOpaqueRowScalar(B, D, A + i, n - i);
}


// pshufb masks of the 8-pixel merge: bytes 3i + c of 24 bytes gathered from
// the loads at +0 (lo) and +8 (hi), and the way back (b and g packed as one
// register of b0..b7 g0..g7, r as r0..r7).
alignas(16) const int8_t kMergeMasks[10][16] = {
    {0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},  // lo b
    {1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},  // lo g
    {2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},  // lo r
    {-1, -1, -1, -1, -1, -1, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1},  // hi b
    {-1, -1, -1, -1, -1, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1},  // hi g
    {-1, -1, -1, -1, -1, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1},  // hi r
    {0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5},  // out 0..15 from b,g
    {-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1},  // out 0..15 from r
    {13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1},  // out 16..23 from b,g
    {-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1},  // out 16..23 from r
};

// 8 bytes -> 8 floats.
__attribute__((target("avx2"))) inline __m256 BytesToFloat(__m128i bytes8) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes8));
}

// 8 x int32 (clamped to 0..255) -> 8 bytes.
__attribute__((target("avx2"))) inline __m128i Narrow(__m256i v) {
  const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  return _mm_packus_epi16(w, w);
}

// The whole-As merge of 8 pixels at a time: channels spread to 32-bit lanes,
// the quotient estimated in single precision and put right in integers,
// exactly as MergePixelWhole does one pixel.
__attribute__((target("avx2"))) void MergeWholeRowAVX2(const uint8_t* B, uint8_t* D,
                                                        uint8_t* DA, const uint8_t* A, int n) {
  auto mask = [](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kMergeMasks[k])); };
  const __m128i los[3] = {mask(0), mask(1), mask(2)}, his[3] = {mask(3), mask(4), mask(5)};
  const __m128i mo1 = mask(6), mo1r = mask(7), mo2 = mask(8), mo2r = mask(9);
  // Every value below is a whole number under 2^24, so single precision holds
  // it exactly; only the quotient is an estimate, put right by the compares.
  const __m256 f255 = _mm256_set1_ps(255.0f), fone = _mm256_set1_ps(1.0f),
               half = _mm256_set1_ps(0.5f), zero = _mm256_setzero_ps();
  const __m256i one = _mm256_set1_epi32(1);
  int i = 0;
  for (; i + 8 <= n; i += 8, B += 24, D += 24) {
    // No source over a destination that has some alpha everywhere leaves
    // the block as it is (the common case around a brush stroke).
    uint64_t a8, ad8;
    std::memcpy(&a8, A + i, 8);
    std::memcpy(&ad8, DA + i, 8);
    if (a8 == 0 && !((ad8 - 0x0101010101010101ull) & ~ad8 & 0x8080808080808080ull)) continue;
    const __m128i blo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B));
    const __m128i bhi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + 8));
    const __m128i dlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D));
    const __m128i dhi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + 8));
    const __m256 a = BytesToFloat(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(A + i)));
    const __m256 ad = BytesToFloat(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(DA + i)));
    const __m256 P = _mm256_mul_ps(a, f255);
    const __m256 Q = _mm256_mul_ps(_mm256_sub_ps(f255, a), ad);
    const __m256 R = _mm256_add_ps(P, Q);
    const __m256 R0 = _mm256_cmp_ps(R, zero, _CMP_EQ_OQ);
    const __m256 inv = _mm256_div_ps(fone, R);
    const __m256 negR = _mm256_sub_ps(zero, R);
    __m128i outc[3];
    for (int c = 0; c < 3; ++c) {
      const __m256 b = BytesToFloat(_mm_or_si128(_mm_shuffle_epi8(blo, los[c]), _mm_shuffle_epi8(bhi, his[c])));
      const __m256 d = BytesToFloat(_mm_or_si128(_mm_shuffle_epi8(dlo, los[c]), _mm_shuffle_epi8(dhi, his[c])));
      const __m256 num = _mm256_add_ps(_mm256_mul_ps(b, P), _mm256_mul_ps(d, Q));
      __m256 k = _mm256_floor_ps(_mm256_add_ps(_mm256_mul_ps(num, inv), half));
      const __m256 t = _mm256_add_ps(_mm256_sub_ps(num, _mm256_mul_ps(k, R)),
                                     _mm256_sub_ps(num, _mm256_mul_ps(k, R)));
      const __m256 odd = _mm256_castsi256_ps(
          _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_cvttps_epi32(k), one), one));
      const __m256 up = _mm256_or_ps(_mm256_cmp_ps(t, R, _CMP_GT_OQ),
                                     _mm256_and_ps(_mm256_cmp_ps(t, R, _CMP_EQ_OQ), odd));
      const __m256 dn = _mm256_or_ps(_mm256_cmp_ps(t, negR, _CMP_LT_OQ),
                                     _mm256_and_ps(_mm256_cmp_ps(t, negR, _CMP_EQ_OQ), odd));
      k = _mm256_sub_ps(_mm256_add_ps(k, _mm256_and_ps(up, fone)), _mm256_and_ps(dn, fone));
      k = _mm256_blendv_ps(k, b, R0);  // nothing left of either: the blend itself
      outc[c] = Narrow(_mm256_cvttps_epi32(k));
    }
    const __m256i Ri = _mm256_cvttps_epi32(R);
    // Alpha round(R / 255), never a tie.
    const __m256i t = _mm256_add_epi32(Ri, _mm256_set1_epi32(128));
    const __m256i aout = _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(DA + i), Narrow(aout));
    const __m128i x = _mm_unpacklo_epi64(outc[0], outc[1]);
    const __m128i r = outc[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D), _mm_or_si128(_mm_shuffle_epi8(x, mo1), _mm_shuffle_epi8(r, mo1r)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(D + 16), _mm_or_si128(_mm_shuffle_epi8(x, mo2), _mm_shuffle_epi8(r, mo2r)));
  }
  for (; i < n; ++i, B += 3, D += 3) MergePixelWhole(B, D, DA[i], A[i]);
}
#endif

void OverOpaqueRow(const TRGB* B, TRGB* D, const uint8_t* A, int n) {
  const auto* b = reinterpret_cast<const uint8_t*>(B);
  auto* d = reinterpret_cast<uint8_t*>(D);
#ifdef VX_HAVE_X86
  if (VXSimdAtLeast(vxsimdAVX2)) return OverOpaqueRowAVX2(b, d, A, n);
#endif
  OverOpaqueRowScalar(b, d, A, n);
}

void MergeWholeRow(const uint8_t* B, uint8_t* D, uint8_t* DA, const uint8_t* A, int n) {
#ifdef VX_HAVE_X86
  if (VXSimdAtLeast(vxsimdAVX2)) return MergeWholeRowAVX2(B, D, DA, A, n);
#endif
  for (int i = 0; i < n; ++i, B += 3, D += 3) MergePixelWhole(B, D, DA[i], A[i]);
}

// Alpha merge of one value; P the percent table round(MergePercent x s).
inline uint8_t MergeAlphaValue(TVXMergeMethod m, uint8_t s, uint8_t d, const int* P) {
  switch (m) {
    case vxmmMax: return std::max(s, d);
    case vxmmMin: return std::min(s, d);
    case vxmmAdd: return ClampByte(d + P[s]);
    case vxmmSubtract: return ClampByte(d - P[s]);
    case vxmmReplaceWithSrc: return s != 0 ? ClampByte(P[s]) : d;
  }
  return d;
}

}  // namespace

void TVXBitmap::MergeWithAlpha(TVXBitmap* Bitmap, int DstX, int DstY, int DstWidth,
                               int DstHeight, int Transparency, TResampleFilter ResampleFilter,
                               TVXRenderOperation Operation, bool Resample, int SrcX, int SrcY,
                               double Opacity) {
  if (!Bitmap || Bitmap->IsEmpty() || IsEmpty()) return;
  TVXPixelFormat sf = Bitmap->PixelFormat();
  if (sf != vx24RGB && sf != vx32RGB) throw EVXException("Unsupported pixel format");
  if (DstWidth == -1) DstWidth = Bitmap->Width();
  if (DstHeight == -1) DstHeight = Bitmap->Height();
  if (DstWidth <= 0 || DstHeight <= 0) return;
  // NaN merges nothing rather than garbage; beyond 0..1 is the nearest end
  // (an infinite opacity times a zero alpha would be NaN again).
  Opacity = std::isnan(Opacity) ? 0.0 : std::clamp(Opacity, 0.0, 1.0);
  const bool dstRGBA = PixelFormat() == vx32RGB && AlphaLocation() == iaRGBA;
  // Both channels are read; one that no longer fits refuses the merge.
  if (sf == vx24RGB) Bitmap->AlphaChannelChecked();
  if (!dstRGBA) AlphaChannelChecked();

  std::unique_ptr<TVXBitmap> resampled;
  TVXBitmap* src = Bitmap;
  if (Bitmap == this || (Resample && (DstWidth != Bitmap->Width() || DstHeight != Bitmap->Height()))) {
    if (Resample && (DstWidth != Bitmap->Width() || DstHeight != Bitmap->Height())) {
      VXCheckImageSize(DstWidth, DstHeight, vx24RGB, 32, true);
      // The resamplers carry alpha in a channel, and several filters hand
      // back another format (24-bit from the kernels, bilevel from the
      // projections): resample a 24-bit picture with its channel, and merge
      // that.
      const TVXBitmap* from = Bitmap;
      TVXBitmap as24;
      if (sf == vx32RGB) {
        as24.Assign(Bitmap);
        as24.SynchronizeRGBA(true, false);  // the fourth bytes into the channel
        as24.SetPixelFormat(vx24RGB);
        from = &as24;
      }
      resampled = std::make_unique<TVXBitmap>(DstWidth, DstHeight, vx24RGB);
      if (resampled->IsEmpty()) throw EVXException("Out of memory");
      ResampleBitmap(from, resampled.get(), ResampleFilter);
      if (resampled->PixelFormat() != vx24RGB) resampled->SetPixelFormat(vx24RGB);
      if (resampled->IsEmpty() || !resampled->AlphaChannelFits()) throw EVXException("Out of memory");
      sf = vx24RGB;
    } else {
      resampled = std::make_unique<TVXBitmap>(Bitmap);  // merging a bitmap into itself
    }
    src = resampled.get();
  }

  // The merged area, kept inside both bitmaps (the source too: a source
  // rectangle that leaves the source is clipped rather than read past), in
  // 64 bits: only a non-empty area is narrowed, and it lies in the bitmaps.
  const int64_t X = DstX, Y = DstY, SX = SrcX, SY = SrcY;
  const int64_t X1 = std::max<int64_t>({X, 0, X - SX}), Y1 = std::max<int64_t>({Y, 0, Y - SY});
  const int64_t X2 = std::min<int64_t>({int64_t(Width()), X + DstWidth, X - SX + src->Width()}) - 1;
  const int64_t Y2 = std::min<int64_t>({int64_t(Height()), Y + DstHeight, Y - SY + src->Height()}) - 1;

  TVXBitmap* dstAlpha = dstRGBA ? nullptr : AlphaChannel();  // a merge leaves alpha behind
  if (X1 > X2 || Y1 > Y2) {
    Changed();
    return;
  }
  const int x1 = int(X1), y1 = int(Y1), x2 = int(X2), y2 = int(Y2);
  const int n = x2 - x1 + 1;
  const int sx0 = int(SX + X1 - X);

  // Source alpha -> As, tabled once per call.
  double asTable[256];
  bool wholeAs = true;
  for (int a = 0; a < 256; ++a) {
    asTable[a] = double(Extended(Opacity) * std::min(a, Transparency));
    asTable[a] = std::clamp(asTable[a], 0.0, 255.0);
    wholeAs = wholeAs && asTable[a] == std::floor(asTable[a]);
  }
  uint8_t asByte[256];
  for (int a = 0; a < 256; ++a) asByte[a] = uint8_t(asTable[a]);

  TVXBitmap* srcAlpha = sf == vx24RGB ? src->AlphaChannelOpt() : nullptr;
  const bool normal = Operation == vxlNormal || Operation >= VXRenderOperationCount;
  const TVXBlendRowFn blend = BlendRowFunction(Operation);
  const bool fast24 = PixelFormat() == vx24RGB && dstAlpha && dstAlpha->Full() && wholeAs;

  std::vector<TRGB> S(static_cast<size_t>(n)), D(static_cast<size_t>(n)), B;
  std::vector<uint8_t> SA(static_cast<size_t>(n)), DA(static_cast<size_t>(n)), MA;
  if (!normal) B.resize(size_t(n));
  bool allOpaque = true;

  bool asIdentity = true;
  for (int a = 0; a < 256; ++a) asIdentity = asIdentity && asByte[a] == a;
  if (sf == vx24RGB && !srcAlpha) std::fill(SA.begin(), SA.end(), uint8_t(255));

  for (int y = y1; y <= y2; ++y) {
    const int sy = int(SY + y - Y);
    // Source run and its alpha.
    const uint8_t* srow = src->ScanLine(sy);
    const TRGB* Sp;
    const uint8_t* Ap = SA.data();
    if (sf == vx24RGB) {
      Sp = reinterpret_cast<const TRGB*>(srow) + sx0;
      if (srcAlpha) {
        const uint8_t* ar = srcAlpha->ScanLine(sy) + sx0;
        if (fast24 && asIdentity)
          Ap = ar;  // read in place
        else
          std::copy(ar, ar + n, SA.begin());
      }
    } else {
      const TRGBA* p = reinterpret_cast<const TRGBA*>(srow) + sx0;
      for (int i = 0; i < n; ++i) S[i] = TRGB{p[i].b, p[i].g, p[i].r}, SA[i] = p[i].a;
      Sp = S.data();
    }

    if (fast24) {
      // Opaque 24-bit destination: integer "over", alpha stays 255.
      TRGB* drow = reinterpret_cast<TRGB*>(ScanLine(y)) + x1;
      const TRGB* Bp = Sp;
      if (!normal) {
        blend(Sp, drow, B.data(), n, y);
        Bp = B.data();
      }
      if (!asIdentity) {
        MA.resize(size_t(n));
        for (int i = 0; i < n; ++i) MA[i] = asByte[Ap[i]];
        Ap = MA.data();
      }
      OverOpaqueRow(Bp, drow, Ap, n);
      continue;
    }

    // Destination run and its alpha.
    uint8_t* drow = ScanLine(y);
    TRGB* Dp;
    if (PixelFormat() == vx24RGB) {
      Dp = reinterpret_cast<TRGB*>(drow) + x1;
    } else if (PixelFormat() == vx32RGB) {
      const TRGBA* p = reinterpret_cast<const TRGBA*>(drow) + x1;
      for (int i = 0; i < n; ++i) D[i] = TRGB{p[i].b, p[i].g, p[i].r};
      Dp = D.data();
    } else {
      for (int i = 0; i < n; ++i) D[i] = Pixels(x1 + i, y);
      Dp = D.data();
    }
    uint8_t* arow = nullptr;
    if (dstRGBA) {
      const TRGBA* p = reinterpret_cast<const TRGBA*>(drow) + x1;
      for (int i = 0; i < n; ++i) DA[i] = p[i].a;
    } else {
      arow = dstAlpha->ScanLine(y) + x1;
      std::copy(arow, arow + n, DA.begin());
    }

    const TRGB* Bp = Sp;
    if (!normal) {
      blend(Sp, Dp, B.data(), n, y);
      Bp = B.data();
    }
    if (wholeAs) {
      const uint8_t* Ap = SA.data();
      if (!asIdentity) {
        MA.resize(size_t(n));
        for (int i = 0; i < n; ++i) MA[i] = asByte[SA[i]];
        Ap = MA.data();
      }
      MergeWholeRow(&Bp[0].b, &Dp[0].b, DA.data(), Ap, n);
    } else
      for (int i = 0; i < n; ++i) MergePixel(&Bp[i].b, &Dp[i].b, DA[i], asTable[SA[i]]);
    for (int i = 0; i < n; ++i) allOpaque = allOpaque && DA[i] == 255;

    // Write back what was not merged in place.
    if (PixelFormat() == vx32RGB) {
      TRGBA* p = reinterpret_cast<TRGBA*>(ScanLine(y)) + x1;
      for (int i = 0; i < n; ++i) {
        p[i].b = D[i].b, p[i].g = D[i].g, p[i].r = D[i].r;
        if (dstRGBA) p[i].a = DA[i];
      }
    } else if (PixelFormat() != vx24RGB) {
      for (int i = 0; i < n; ++i) SetPixels(x1 + i, y, D[i]);
    }
    if (arow) std::copy(DA.begin(), DA.end(), dstAlpha->ScanLine(y) + x1);
  }
  if (dstAlpha && !allOpaque) dstAlpha->SetFull(false);
  Changed();
}

void TVXBitmap::MergeRectTo(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY,
                            int RectWidth, int RectHeight, TVXMergeMethod MergeMethod,
                            double MergePercent, bool EllipticalMerge) {
  // Merging nothing (an empty source or destination) changes nothing.
  if (!Dest || IsEmpty() || Dest->IsEmpty()) return;
  if (PixelFormat() != vx8g || Dest->PixelFormat() != vx8g) {
    Dest->AlphaChannelChecked();
    CopyToEx(Dest->AlphaChannel(), SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, false,
             vxmmReplaceWithSrc, EllipticalMerge);
    return;
  }
  if (RectWidth < 1 || RectHeight < 1) return;
  if (Dest == this) {
    TVXBitmap copy(this);
    copy.MergeRectTo(Dest, SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, MergeMethod,
                     MergePercent, EllipticalMerge);
    return;
  }
  // Clip as CopyToEx does.
  TCopyRect c;
  if (!ClipCopyRect(SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, Width(), Height(),
                    Dest->Width(), Dest->Height(), c))
    return;
  SrcX = c.sx, SrcY = c.sy, DstX = c.dx, DstY = c.dy;
  const int w = c.w, h = c.h;

  if (!(MergePercent == MergePercent)) MergePercent = 0;
  int P[256];
  for (int s = 0; s < 256; ++s)
    P[s] = int(Clamp<int64_t>(Round(Extended(Clamp(MergePercent, -1e6, 1e6)) * s), -255, 510));

  const Extended cx = (w - 1) / 2.0L, cy = (h - 1) / 2.0L;
  if (EllipticalMerge && (cx <= 0 || cy <= 0)) return;  // a zero radius excludes everything
  bool allOpaque = true;
  for (int i = 0; i < h; ++i) {
    const uint8_t* s = ScanLine(SrcY + i) + SrcX;
    uint8_t* d = Dest->ScanLine(DstY + i) + DstX;
    int from = 0, to = w;  // columns of the row inside the ellipse
    if (EllipticalMerge) {
      const Extended t = (i - cy) / cy, k = 1 - t * t;
      if (k < 0) continue;
      from = w, to = 0;
      for (int x = 0; x < w; ++x) {
        const Extended u = (x - cx) / cx;
        if (u * u + t * t <= 1) from = std::min(from, x), to = x + 1;
      }
    }
    for (int x = from; x < to; ++x) {
      d[x] = MergeAlphaValue(MergeMethod, s[x], d[x], P);
      allOpaque = allOpaque && d[x] == 255;
    }
  }
  if (!allOpaque) Dest->SetFull(false);
  Dest->Changed();
}

void TVXBitmap::MergeAlphaRectTo(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY,
                                 int RectWidth, int RectHeight, TVXMergeMethod MergeMethod,
                                 double MergePercent) {
  // Merging nothing (an empty source or destination) changes nothing, and
  // creates no channel on either.
  if (!Dest || IsEmpty() || Dest->IsEmpty()) return;
  AlphaChannelChecked();
  Dest->AlphaChannelChecked();
  // An alpha channel is its own alpha.
  TVXBitmap* sa = IsAlpha() ? this : AlphaChannel();
  TVXBitmap* da = Dest->IsAlpha() ? Dest : Dest->AlphaChannel();
  sa->MergeRectTo(da, SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, MergeMethod, MergePercent,
                  false);
  Dest->Changed();
}

}  // namespace vexilo
