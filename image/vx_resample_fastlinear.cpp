// rfFastLinear: one linear interpolation (magnifying) or box average
// (reducing) per axis, a horizontal pass into intermediate rows, then a
// vertical pass, both limited to the clip columns. The intermediate rows are
// made for every source row when progress is reported (the reports count
// them), otherwise only for the source rows the clip rows read, as the
// vertical pass reaches them; the pixels are the same either way.
//
// The arithmetic is that of the extended-precision formulas: a fraction is a
// stored double and every interpolated value is Round(p + w * d), half to even.
// A double w is exactly N / 2^E, so while N * d and p * 2^E fit in 64 bits the
// same value comes out of integer arithmetic, tie-breaking included; only
// fractions with very long binary expansions (tiny w) take the long double
// route.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample_internal.h"
#include "image/vx_simd.h"

namespace vexilo {
namespace resample_internal {

TClipSpan ClipSpan(const TRect* ClipRect, int dw, int dh) {
  TClipSpan s{0, dw - 1, 0, dh - 1};
  if (ClipRect && !(*ClipRect == ResampleWholeRect)) {
    s.c0 = Clamp(ClipRect->Left, 0, dw - 1);
    s.c1 = Clamp(ClipRect->Right, 0, dw - 1);
    s.r0 = Clamp(ClipRect->Top, 0, dh - 1);
    s.r1 = Clamp(ClipRect->Bottom, 0, dh - 1);
  }
  return s;
}

namespace {

// w = N / 2^E exactly. E < 0 marks a fraction whose products would not fit the
// integer route; it is evaluated in long double, as written.
struct TLerpWeight {
  int64_t N = 0;
  int E = 0;
  double w = 0;
};

TLerpWeight MakeWeight(double w, int MaxE) {
  TLerpWeight r;
  r.w = w;
  if (w == 0) return r;
  int e;
  double m = std::frexp(w, &e);  // w = m * 2^e, 0.5 <= |m| < 1
  int64_t N = static_cast<int64_t>(std::ldexp(m, 53));
  int E = 53 - e;
  while (E > 0 && (N & 1) == 0) {
    N /= 2;
    --E;
  }
  if (E > MaxE || E < 0) {
    r.E = -1;
    return r;
  }
  r.N = N;
  r.E = E;
  return r;
}

// Round(p + w * d), half to even, as extended precision evaluates it.
inline int64_t RoundLerp(int64_t p, int64_t d, const TLerpWeight& w) {
  if (w.E > 0) {
    int64_t x = p * (int64_t(1) << w.E) + w.N * d;
    int64_t q = x >> w.E;  // floor
    int64_t r = x - q * (int64_t(1) << w.E);
    int64_t half = int64_t(1) << (w.E - 1);
    return q + ((r > half) | ((r == half) & (q & 1)));
  }
  if (w.E == 0) return p + w.N * d;
  return Round(Extended(p) + Extended(d) * Extended(w.w));
}

// A weight of at most Bits fractional bits that rounds every p + w * d with
// |d| <= 255 exactly as w does, for the vector code; E = -1 when there is
// none. The short weight W / 2^Bits is off by delta / 2^E; that moves
// p + w * d by delta * |d| / 2^E, which changes nothing while w * d stays
// farther than that from every half-integer (then it is no tie either).
TLerpWeight ShortWeight(const TLerpWeight& w, int Bits = 14) {
  if (w.E >= 0 && w.E <= Bits) return w;
  TLerpWeight r;
  r.E = -1;
  r.w = w.w;
  if (w.E < 0 || w.E > 53) return r;
  const int64_t N = w.N < 0 ? -w.N : w.N;
  const int s = w.E - Bits;
  const int64_t W = (N + (int64_t(1) << (s - 1))) >> s;
  const int64_t delta = N > (W << s) ? N - (W << s) : (W << s) - N;
  const int64_t mask = (int64_t(1) << w.E) - 1, half = int64_t(1) << (w.E - 1);
  for (int64_t d = 1; d <= 255; ++d) {
    const int64_t frac = (N * d) & mask;
    const int64_t dist = frac > half ? frac - half : half - frac;
    if (dist <= delta * d) return r;
  }
  r.N = w.N < 0 ? -W : W;
  r.E = Bits;
  return r;
}

// Exact floor(s / n) for 0 <= s <= 65535 * n by one multiplication while n is
// small enough; plain division beyond.
struct TDivider {
  uint64_t M = 0;
  int64_t n = 1;
  bool Mul = false;
  explicit TDivider(int64_t count) : n(count) {
    Mul = count > 0 && count < 4096;
    if (Mul) M = (uint64_t(1) << 40) / uint64_t(count) + 1;
  }
  int64_t operator()(int64_t s) const {
    return Mul ? int64_t((uint64_t(s) * M) >> 40) : s / n;
  }
};

// The progress factor and the two kinds of reports.
struct TFastProgress {
  TProgressReporter& R;
  double q;
  int sh;
  TFastProgress(TProgressReporter& r, int sh_, int dh)
      : R(r), q(StoreDouble(100.0L / (Extended(sh_) + Extended(dh) + 0.5L))), sh(sh_) {}
  void Source(int y) {
    if (R.Active()) R.Report(int(Trunc(Extended(y) * Extended(q))));
  }
  void Dest(int m) {
    if (R.Active()) R.Report(int(Trunc((Extended(sh) + Extended(m)) * Extended(q))));
  }
};

double Ratio(int d, int s) { return StoreDouble(Extended(d) / Extended(s)); }

void CopyClip(const TVXBitmap& Src, TVXBitmap& Dst, const TClipSpan& clip, int BytesPerPixel) {
  size_t off = size_t(clip.c0) * BytesPerPixel;
  size_t len = size_t(clip.c1 - clip.c0 + 1) * BytesPerPixel;
  for (int y = clip.r0; y <= clip.r1; ++y) std::memcpy(Dst.ScanLine(y) + off, Src.ScanLine(y) + off, len);
}

// ---------------------------------------------------------------------------
// Vector forms of the hot loops (x86: SSE2, and SSSE3 for byte shuffles;
// AVX2 doubles some of them), each taken only at its level of VXSimdLevel.
// They compute Round(p + w * d) as (a * p + b * q + bias) >> E with a = 2^E - N
// and b = N, the bias adding half minus one plus the parity of the truncated
// quotient, which is exactly round half to even; the packing instructions
// then clamp to 0..255.

#if defined(__x86_64__)
#define VX_RESAMPLE_SIMD 1

inline __m128i RoundShift(__m128i x, __m128i count, __m128i bias) {
  __m128i parity = _mm_and_si128(_mm_sra_epi32(x, count), _mm_set1_epi32(1));
  return _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(x, bias), parity), count);
}

// d[i] = Clamp(Round(P[i] + t * (Q[i] - P[i]))) for t = N / 2^E, 1 <= E <= 14.
// Returns how many bytes were done (a multiple of 16).
size_t LerpRowsSSE2(const uint8_t* P, const uint8_t* Q, uint8_t* d, size_t n, int E, int N) {
  if (E == 1 && N == 1) {
    // t = 1/2: the rounded-up mean, less one where the sum is odd and the
    // rounded-up mean is odd too (the tie goes to the even neighbour).
    const __m128i one = _mm_set1_epi8(1);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i));
      __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Q + i));
      __m128i up = _mm_avg_epu8(p, q);
      __m128i fix = _mm_and_si128(_mm_and_si128(_mm_xor_si128(p, q), up), one);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_sub_epi8(up, fix));
    }
    return i;
  }
  const __m128i coef = _mm_set1_epi32(int32_t(uint32_t(uint16_t((1 << E) - N)) | (uint32_t(uint16_t(N)) << 16)));
  const __m128i count = _mm_cvtsi32_si128(E);
  const __m128i bias = _mm_set1_epi32((1 << (E - 1)) - 1);
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + i));
    __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Q + i));
    __m128i lo = _mm_unpacklo_epi8(p, q), hi = _mm_unpackhi_epi8(p, q);
    __m128i x0 = RoundShift(_mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), coef), count, bias);
    __m128i x1 = RoundShift(_mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), coef), count, bias);
    __m128i x2 = RoundShift(_mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), coef), count, bias);
    __m128i x3 = RoundShift(_mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), coef), count, bias);
    __m128i r = _mm_packus_epi16(_mm_packs_epi32(x0, x1), _mm_packs_epi32(x2, x3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
  }
  return i;
}

// d[i] = (a[i] + b[i]) div 2 on bytes.
size_t HalfSumRowsSSE2(const uint8_t* A, const uint8_t* B, uint8_t* d, size_t n) {
  const __m128i low7 = _mm_set1_epi8(0x7F);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + i));
    __m128i half = _mm_and_si128(_mm_srli_epi16(_mm_xor_si128(a, b), 1), low7);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(_mm_and_si128(a, b), half));
  }
  return i;
}

// Four destination pixels of the horizontal pass from one 16-byte window of
// the source row: three shuffles make (p, 0, q, 0) word pairs of the twelve
// channels, one multiply-add per four channels weighs them.
//
// A weight of up to 22 bits (most fractions of a non-integer zoom need more
// than 14 to round as the exact one does) does not fit a word: its
// N = Hi * 2^K + Lo is weighed in two parts, (p << (E - K)) + Hi * (q - p)
// by Coef and Lo * (q - p) by Low, and the first shifted up by K; the sum
// stays below 255 * 2^22 + 2^8 * 255, well inside 32 bits.
struct TLerpBlock {
  int Base = 0;       // first source byte of the window
  int E = 0;          // 0: this block goes the scalar way
  int K = 0;          // > 0: a wide block, Coef weighs the high part
  alignas(16) uint8_t Mask[3][16];
  alignas(16) int16_t Coef[3][8];
  alignas(16) int16_t Low[3][8];
};

// The widest weight a block takes.
constexpr int kWideBits = 22;

__attribute__((target("ssse3"))) void LerpBlocksSSSE3(const uint8_t* p, uint8_t* out,
                                                      const TLerpBlock* blocks, size_t count) {
  for (size_t k = 0; k < count; ++k, out += 12) {
    const TLerpBlock& b = blocks[k];
    if (b.E == 0) continue;
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + b.Base));
    const __m128i cnt = _mm_cvtsi32_si128(b.E);
    const __m128i bias = _mm_set1_epi32((1 << (b.E - 1)) - 1);
    __m128i x[3];
    for (int j = 0; j < 3; ++j) {
      __m128i pairs = _mm_shuffle_epi8(src, _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[j])));
      __m128i v = _mm_madd_epi16(pairs, _mm_load_si128(reinterpret_cast<const __m128i*>(b.Coef[j])));
      if (b.K)
        v = _mm_add_epi32(_mm_sll_epi32(v, _mm_cvtsi32_si128(b.K)),
                          _mm_madd_epi16(pairs, _mm_load_si128(reinterpret_cast<const __m128i*>(b.Low[j]))));
      x[j] = RoundShift(v, cnt, bias);
    }
    __m128i r = _mm_packus_epi16(_mm_packs_epi32(x[0], x[1]), _mm_packs_epi32(x[2], x[2]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
  }
}
// Four destination pixels of a reduction whose runs hold one or two source
// pixels, from two 16-byte windows: the shuffles pair each channel's two
// source bytes (the second zero for a run of one), a multiply-add by 2 / count
// sums them and a shift by one divides.
struct TBoxBlock {
  int Base = -1;  // -1: this block goes the scalar way
  alignas(16) uint8_t Mask[2][2][16];  // [output half][window]
  alignas(16) int8_t Factor[2][16];
};

__attribute__((target("ssse3"))) void BoxBlocksSSSE3(const uint8_t* p, uint8_t* out,
                                                     const TBoxBlock* blocks, size_t count) {
  for (size_t k = 0; k < count; ++k, out += 12) {
    const TBoxBlock& b = blocks[k];
    if (b.Base < 0) continue;
    const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + b.Base));
    const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + b.Base + 16));
    __m128i s[2];
    for (int h = 0; h < 2; ++h) {
      __m128i pairs = _mm_or_si128(
          _mm_shuffle_epi8(w0, _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[h][0]))),
          _mm_shuffle_epi8(w1, _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[h][1]))));
      s[h] = _mm_srli_epi16(
          _mm_maddubs_epi16(pairs, _mm_load_si128(reinterpret_cast<const __m128i*>(b.Factor[h]))), 1);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(s[0], s[1]));
  }
}

// While blocks have the same shape at a constant step (integer ratios), the
// masks and weights stay in registers.
template <typename B>
size_t UniformPrefix(const std::vector<B>& blocks, bool (*valid)(const B&), int& step) {
  if (blocks.size() < 2 || !valid(blocks[0])) return 0;
  step = blocks[1].Base - blocks[0].Base;
  size_t k = 0;
  for (; k < blocks.size(); ++k) {
    if (!valid(blocks[k]) || blocks[k].Base != blocks[0].Base + int(k) * step) break;
    if (std::memcmp(blocks[k].Mask, blocks[0].Mask, sizeof(blocks[0].Mask)) != 0) break;
    if constexpr (requires { blocks[0].Coef; }) {
      if (blocks[k].E != blocks[0].E || std::memcmp(blocks[k].Coef, blocks[0].Coef, sizeof(blocks[0].Coef)) != 0)
        break;
    } else {
      if (std::memcmp(blocks[k].Factor, blocks[0].Factor, sizeof(blocks[0].Factor)) != 0) break;
    }
  }
  return k;
}

__attribute__((target("ssse3"))) void BoxBlocksUniformSSSE3(const uint8_t* p, uint8_t* out,
                                                            const TBoxBlock& b, size_t count, int step) {
  const __m128i m00 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[0][0]));
  const __m128i m01 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[0][1]));
  const __m128i m10 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[1][0]));
  const __m128i m11 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[1][1]));
  const __m128i f0 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Factor[0]));
  const __m128i f1 = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Factor[1]));
  p += b.Base;
  for (size_t k = 0; k < count; ++k, out += 12, p += step) {
    const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i s0 = _mm_or_si128(_mm_shuffle_epi8(w0, m00), _mm_shuffle_epi8(w1, m01));
    __m128i s1 = _mm_or_si128(_mm_shuffle_epi8(w0, m10), _mm_shuffle_epi8(w1, m11));
    s0 = _mm_srli_epi16(_mm_maddubs_epi16(s0, f0), 1);
    s1 = _mm_srli_epi16(_mm_maddubs_epi16(s1, f1), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(s0, s1));
  }
}

__attribute__((target("ssse3"))) void LerpBlocksUniformSSSE3(const uint8_t* p, uint8_t* out,
                                                             const TLerpBlock& b, size_t count, int step) {
  __m128i m[3], c[3];
  for (int j = 0; j < 3; ++j) {
    m[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Mask[j]));
    c[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(b.Coef[j]));
  }
  const __m128i cnt = _mm_cvtsi32_si128(b.E);
  const __m128i bias = _mm_set1_epi32((1 << (b.E - 1)) - 1);
  p += b.Base;
  for (size_t k = 0; k < count; ++k, out += 12, p += step) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i x0 = RoundShift(_mm_madd_epi16(_mm_shuffle_epi8(src, m[0]), c[0]), cnt, bias);
    __m128i x1 = RoundShift(_mm_madd_epi16(_mm_shuffle_epi8(src, m[1]), c[1]), cnt, bias);
    __m128i x2 = RoundShift(_mm_madd_epi16(_mm_shuffle_epi8(src, m[2]), c[2]), cnt, bias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packus_epi16(_mm_packs_epi32(x0, x1), _mm_packs_epi32(x2, x2)));
  }
}

// The same two loops with two blocks side by side in the halves of 256-bit
// registers (the shuffles work within each half).

__attribute__((target("avx2"))) inline __m256i Load2(const uint8_t* lo, const uint8_t* hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

__attribute__((target("avx2"))) inline __m256i Broadcast(const void* p) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline __m256i RoundShift256(__m256i x, __m128i count, __m256i bias) {
  __m256i parity = _mm256_and_si256(_mm256_sra_epi32(x, count), _mm256_set1_epi32(1));
  return _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(x, bias), parity), count);
}

__attribute__((target("avx2"))) inline void Store2(uint8_t* out, __m256i r) {
  // Twelve bytes from each half, the second half right after the first.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(r));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(r, 1));
}

__attribute__((target("avx2"))) size_t BoxBlocksUniformAVX2(const uint8_t* p, uint8_t* out, const TBoxBlock& b,
                                                            size_t count, int step) {
  const __m256i m00 = Broadcast(b.Mask[0][0]), m01 = Broadcast(b.Mask[0][1]);
  const __m256i m10 = Broadcast(b.Mask[1][0]), m11 = Broadcast(b.Mask[1][1]);
  const __m256i f0 = Broadcast(b.Factor[0]), f1 = Broadcast(b.Factor[1]);
  p += b.Base;
  size_t k = 0;
  for (; k + 2 <= count; k += 2, out += 24, p += 2 * step) {
    const __m256i w0 = Load2(p, p + step), w1 = Load2(p + 16, p + step + 16);
    __m256i s0 = _mm256_or_si256(_mm256_shuffle_epi8(w0, m00), _mm256_shuffle_epi8(w1, m01));
    __m256i s1 = _mm256_or_si256(_mm256_shuffle_epi8(w0, m10), _mm256_shuffle_epi8(w1, m11));
    s0 = _mm256_srli_epi16(_mm256_maddubs_epi16(s0, f0), 1);
    s1 = _mm256_srli_epi16(_mm256_maddubs_epi16(s1, f1), 1);
    Store2(out, _mm256_packus_epi16(s0, s1));
  }
  return k;
}

__attribute__((target("avx2"))) size_t LerpBlocksUniformAVX2(const uint8_t* p, uint8_t* out, const TLerpBlock& b,
                                                             size_t count, int step) {
  const __m256i m0 = Broadcast(b.Mask[0]), m1 = Broadcast(b.Mask[1]), m2 = Broadcast(b.Mask[2]);
  const __m256i c0 = Broadcast(b.Coef[0]), c1 = Broadcast(b.Coef[1]), c2 = Broadcast(b.Coef[2]);
  const __m128i cnt = _mm_cvtsi32_si128(b.E);
  const __m256i bias = _mm256_set1_epi32((1 << (b.E - 1)) - 1);
  p += b.Base;
  size_t k = 0;
  for (; k + 2 <= count; k += 2, out += 24, p += 2 * step) {
    const __m256i src = Load2(p, p + step);
    __m256i x0 = RoundShift256(_mm256_madd_epi16(_mm256_shuffle_epi8(src, m0), c0), cnt, bias);
    __m256i x1 = RoundShift256(_mm256_madd_epi16(_mm256_shuffle_epi8(src, m1), c1), cnt, bias);
    __m256i x2 = RoundShift256(_mm256_madd_epi16(_mm256_shuffle_epi8(src, m2), c2), cnt, bias);
    Store2(out, _mm256_packus_epi16(_mm256_packs_epi32(x0, x1), _mm256_packs_epi32(x2, x2)));
  }
  return k;
}

// Two neighbouring blocks laid out for the 256-bit kernel: each half holds
// one block's masks, weights and shift counts (a 14-bit block next to a wide
// one is common at a non-integer zoom; a narrow block's Low is zero).
struct TLerpPair {
  alignas(32) uint8_t Mask[3][32];
  alignas(32) int16_t Coef[3][16];
  alignas(32) int16_t Low[3][16];
  alignas(32) int32_t Count[8];  // E per lane; the bias and K follow from it
  int Base[2] = {0, 0};
  bool AnyWide = false;
  bool Vector = false;  // false: a block of the two goes the scalar way
};

std::vector<TLerpPair> BuildLerpPairs(const TLerpBlock* blocks, size_t count) {
  std::vector<TLerpPair> pairs(count / 2);
  for (size_t k = 0; k < pairs.size(); ++k) {
    TLerpPair& q = pairs[k];
    const TLerpBlock* h[2] = {&blocks[2 * k], &blocks[2 * k + 1]};
    q.Vector = h[0]->E != 0 && h[1]->E != 0;
    if (!q.Vector) continue;
    for (int i = 0; i < 2; ++i) {
      const TLerpBlock& b = *h[i];
      for (int j = 0; j < 3; ++j) {
        std::memcpy(&q.Mask[j][16 * i], b.Mask[j], 16);
        std::memcpy(&q.Coef[j][8 * i], b.Coef[j], 16);
        std::memcpy(&q.Low[j][8 * i], b.Low[j], 16);
      }
      for (int l = 0; l < 4; ++l) {
        q.Count[4 * i + l] = b.E;
      }
      q.Base[i] = b.Base;
      q.AnyWide = q.AnyWide || b.K > 0;
    }
  }
  return pairs;
}

__attribute__((target("avx2"))) inline __m256i Load32(const void* v) {
  return _mm256_load_si256(static_cast<const __m256i*>(v));
}

// LerpBlocksSSSE3 on the blocks of two pairs at a time, one block in each
// half, with per-lane shifts.
__attribute__((target("avx2"))) void LerpPairsAVX2(const uint8_t* p, uint8_t* out, const TLerpBlock* blocks,
                                                   const TLerpPair* pairs, size_t count) {
  const __m256i one = _mm256_set1_epi32(1), fourteen = _mm256_set1_epi32(14), zero = _mm256_setzero_si256();
  for (size_t k = 0; k < count; ++k, out += 24) {
    const TLerpPair& q = pairs[k];
    if (!q.Vector) {
      _mm256_zeroupper();
      LerpBlocksSSSE3(p, out, blocks + 2 * k, 2);
      continue;
    }
    const __m256i src = Load2(p + q.Base[0], p + q.Base[1]);
    // The tables are read for every source row: the fewer bytes, the
    // faster; the bias 2^(E-1) - 1 and K = max(0, E - 14) cost two
    // instructions each.
    const __m256i cnt = Load32(q.Count);
    const __m256i bias = _mm256_sub_epi32(_mm256_sllv_epi32(one, _mm256_sub_epi32(cnt, one)), one);
    __m256i x[3];
    for (int j = 0; j < 3; ++j) {
      const __m256i pairsW = _mm256_shuffle_epi8(src, Load32(q.Mask[j]));
      __m256i v = _mm256_madd_epi16(pairsW, Load32(q.Coef[j]));
      if (q.AnyWide)
        v = _mm256_add_epi32(_mm256_sllv_epi32(v, _mm256_max_epi32(_mm256_sub_epi32(cnt, fourteen), zero)),
                             _mm256_madd_epi16(pairsW, Load32(q.Low[j])));
      const __m256i parity = _mm256_and_si256(_mm256_srav_epi32(v, cnt), one);
      x[j] = _mm256_srav_epi32(_mm256_add_epi32(_mm256_add_epi32(v, bias), parity), cnt);
    }
    Store2(out, _mm256_packus_epi16(_mm256_packs_epi32(x[0], x[1]), _mm256_packs_epi32(x[2], x[2])));
  }
  _mm256_zeroupper();
}

__attribute__((target("avx2"))) size_t LerpRowsAVX2(const uint8_t* P, const uint8_t* Q, uint8_t* d, size_t n,
                                                    int E, int N) {
  const __m256i coef =
      _mm256_set1_epi32(int32_t(uint32_t(uint16_t((1 << E) - N)) | (uint32_t(uint16_t(N)) << 16)));
  const __m128i count = _mm_cvtsi32_si128(E);
  const __m256i bias = _mm256_set1_epi32((1 << (E - 1)) - 1);
  const __m256i zero = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    // Lane-wise unpacking keeps the byte order within each 128-bit half,
    // and the packs undo it in the same way.
    __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + i));
    __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Q + i));
    __m256i lo = _mm256_unpacklo_epi8(p, q), hi = _mm256_unpackhi_epi8(p, q);
    __m256i x0 = RoundShift256(_mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), coef), count, bias);
    __m256i x1 = RoundShift256(_mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), coef), count, bias);
    __m256i x2 = RoundShift256(_mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), coef), count, bias);
    __m256i x3 = RoundShift256(_mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), coef), count, bias);
    __m256i r = _mm256_packus_epi16(_mm256_packs_epi32(x0, x1), _mm256_packs_epi32(x2, x3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), r);
  }
  return i;
}

// The vertical rule on whole rows, with the widest vectors the level allows.
size_t LerpRows(const uint8_t* P, const uint8_t* Q, uint8_t* d, size_t n, int E, int N, TVXSimdLevel simd) {
  if (simd < vxsimdSSE2) return 0;
  size_t i = simd >= vxsimdAVX2 && !(E == 1 && N == 1) ? LerpRowsAVX2(P, Q, d, n, E, N) : 0;
  return i + LerpRowsSSE2(P + i, Q + i, d + i, n - i, E, N);
}

bool BoxBlockValid(const TBoxBlock& b) { return b.Base >= 0; }
// The uniform kernels know no wide blocks.
bool LerpBlockValid(const TLerpBlock& b) { return b.E != 0 && b.K == 0; }

std::vector<TBoxBlock> BuildBoxBlocks(const std::vector<int>& first, const std::vector<int>& last,
                                      int sw) {
  const size_t n = first.size() / 4;
  std::vector<TBoxBlock> blocks(n);
  for (size_t k = 0; k < n; ++k) {
    TBoxBlock& b = blocks[k];
    const size_t i0 = k * 4;
    const int base = first[i0];
    bool ok = base + 32 <= sw * 3;
    for (size_t i = i0; ok && i < i0 + 4; ++i)
      ok = last[i] - first[i] <= 3 && last[i] + 2 - base < 32 && first[i] >= base;
    if (!ok) continue;
    std::memset(b.Mask, 0x80, sizeof(b.Mask));
    std::memset(b.Factor, 0, sizeof(b.Factor));
    for (int c = 0; c < 12; ++c) {
      const size_t i = i0 + c / 3;
      const int ch = c % 3, h = c / 8, slot = (c % 8) * 2;
      const bool two = last[i] > first[i];
      const int src[2] = {first[i] + ch - base, two ? last[i] + ch - base : -1};
      for (int t = 0; t < 2; ++t) {
        if (src[t] < 0) continue;
        b.Mask[h][src[t] >= 16][slot + t] = uint8_t(src[t] & 15);
      }
      b.Factor[h][slot] = b.Factor[h][slot + 1] = int8_t(two ? 1 : 2);
    }
    b.Base = base;
  }
  return blocks;
}

// The vector blocks of a row's magnified columns: a block qualifies when its
// twelve channels come from one 16-byte window inside the source row and its
// weights share a shift of at most 14 bits; the others stay scalar (E = 0).
std::vector<TLerpBlock> BuildLerpBlocks(const std::vector<int>& first, const std::vector<int>& second,
                                        const std::vector<TLerpWeight>& weight, int sw) {
  const size_t n = first.size() / 4;
  std::vector<TLerpBlock> blocks(n);
  for (size_t k = 0; k < n; ++k) {
    TLerpBlock& b = blocks[k];
    const size_t i0 = k * 4;
    b.Base = first[i0];
    b.E = 0;
    int E = 1;
    bool ok = b.Base + 16 <= sw * 3;
    for (size_t i = i0; ok && i < i0 + 4; ++i) {
      ok = weight[i].E >= 0 && weight[i].E <= kWideBits && weight[i].N >= 0 && second[i] + 2 - b.Base < 16 &&
           first[i] >= b.Base;
      if (ok) E = std::max(E, weight[i].E);
    }
    if (!ok) continue;
    const int K = std::max(0, E - 14);
    for (int c = 0; c < 12; ++c) {
      const size_t i = i0 + c / 3;
      const int ch = c % 3;
      const int64_t N = weight[i].N * (int64_t(1) << (E - weight[i].E));
      const int64_t hi = N >> K, lo = N - (hi << K);
      uint8_t* m = &b.Mask[c / 4][(c % 4) * 4];
      m[0] = uint8_t(first[i] + ch - b.Base);
      m[1] = 0x80;
      m[2] = uint8_t(second[i] + ch - b.Base);
      m[3] = 0x80;
      int16_t* w = &b.Coef[c / 4][(c % 4) * 2];
      w[0] = int16_t((int64_t(1) << (E - K)) - hi);
      w[1] = int16_t(hi);
      int16_t* l = &b.Low[c / 4][(c % 4) * 2];
      l[0] = int16_t(-lo);
      l[1] = int16_t(lo);
    }
    b.E = E;
    b.K = K;
  }
  return blocks;
}
#endif

}  // namespace

namespace {

// The column tables of a horizontal pass: what it does at each clip column,
// and the blocks the vector code takes. They depend only on the widths, the
// clip's columns and the SIMD level, and building them costs a division in
// long double per column and a check of every distinct fraction, so the
// last few are kept: a view re-rendering at one zoom, or frames of one size,
// ask for the same ones again and again.
struct TFastColumns {
  std::vector<int> first, second;
  std::vector<TLerpWeight> weight;
  std::vector<TDivider> divider;
  std::vector<int> scalarCols;
#ifdef VX_RESAMPLE_SIMD
  std::vector<TLerpBlock> lerpBlocks;
  std::vector<TLerpPair> lerpPairs;  // the blocks after the uniform ones, for AVX2
  std::vector<TBoxBlock> boxBlocks;
  int step = 0;
  size_t uniform = 0;
#endif
};

std::shared_ptr<const TFastColumns> BuildFastColumns(int sw, int dw, int c0, int c1, TVXSimdLevel simd) {
  const double sx = Ratio(dw, sw);
  const int cx = sx > 1 ? int(Round(Extended(sx) * 0.5L - 0.5L)) : 0;
  const int cols = c1 - c0 + 1;
  // Per clip column: first source byte, second (or run end) source byte, and
  // the interpolation weight or the run's divider.
  auto tables = std::make_shared<TFastColumns>();
  std::vector<int>& first = tables->first;
  std::vector<int>& second = tables->second;
  std::vector<TLerpWeight>& weight = tables->weight;
  std::vector<TDivider>& divider = tables->divider;
  first.resize(cols);
  second.resize(cols);
  auto tableL = [&](int j, double& F) {
    double f = StoreDouble(Extended(j) / Extended(sx));
    int L = int(std::min<int64_t>(Trunc(f), sw - 1));
    F = StoreDouble(Extended(f) - L);
    return L;
  };
  if (sx > 1) {
    weight.resize(cols);
    for (int i = 0; i < cols; ++i) {
      int k = std::max(0, c0 + i - cx);
      double F;
      int o = tableL(k, F);
      int o2 = std::min(o + 1, sw - 1);
      first[i] = o * 3;
      second[i] = o2 * 3;
      weight[i] = MakeWeight(F, 53);
    }
  } else {
    divider.reserve(cols);
    for (int i = 0; i < cols; ++i) {
      int j = c0 + i;
      double F;
      int L = tableL(j, F);
      int R = int(std::max<int64_t>(
          L, Trunc(Extended(std::min(j + 1, dw - 1)) / Extended(sx) + 1e-10L) - 1));
      R = std::min(R, sw - 1);
      first[i] = L * 3;
      second[i] = R * 3;
      divider.emplace_back(R - L + 1);
    }
  }

  // Blocks of four pixels that the vector paths take; the scalar code does
  // the columns left over.
  std::vector<int>& scalarCols = tables->scalarCols;
#ifdef VX_RESAMPLE_SIMD
  std::vector<TLerpBlock>& lerpBlocks = tables->lerpBlocks;
  std::vector<TLerpPair>& lerpPairs = tables->lerpPairs;
  std::vector<TBoxBlock>& boxBlocks = tables->boxBlocks;
  int& step = tables->step;
  size_t& uniform = tables->uniform;
  if (simd >= vxsimdSSSE3) {
    if (sx > 1) {
      // Columns of a periodic zoom share a few fractions: check each once.
      std::vector<TLerpWeight> shortWeight(weight.size());
      std::unordered_map<double, TLerpWeight> seen;
      for (size_t i = 0; i < weight.size(); ++i) {
        auto it = seen.find(weight[i].w);
        if (it == seen.end()) {
          TLerpWeight sw14 = ShortWeight(weight[i]);
          it = seen.emplace(weight[i].w, sw14.E >= 0 ? sw14 : ShortWeight(weight[i], kWideBits)).first;
        }
        shortWeight[i] = it->second;
      }
      lerpBlocks = BuildLerpBlocks(first, second, shortWeight, sw);
      uniform = UniformPrefix(lerpBlocks, LerpBlockValid, step);
      if (simd >= vxsimdAVX2 && lerpBlocks.size() > uniform)
        lerpPairs = BuildLerpPairs(lerpBlocks.data() + uniform, lerpBlocks.size() - uniform);
    } else {
      boxBlocks = BuildBoxBlocks(first, second, sw);
      uniform = UniformPrefix(boxBlocks, BoxBlockValid, step);
    }
  }
  for (int i = 0; i < cols; ++i) {
    const size_t k = size_t(i / 4);
    const bool vec = sx > 1 ? k < lerpBlocks.size() && lerpBlocks[k].E != 0
                            : k < boxBlocks.size() && boxBlocks[k].Base >= 0;
    if (!vec) scalarCols.push_back(i);
  }
#else
  for (int i = 0; i < cols; ++i) scalarCols.push_back(i);
#endif

  return tables;
}

std::shared_ptr<const TFastColumns> FastColumns(int sw, int dw, int c0, int c1, TVXSimdLevel simd) {
  struct TEntry {
    int Sw, Dw, C0, C1;
    TVXSimdLevel Simd;
    std::shared_ptr<const TFastColumns> Tables;
  };
  static std::mutex lock;
  static std::vector<TEntry> recent;
  {
    std::lock_guard<std::mutex> g(lock);
    for (const TEntry& e : recent)
      if (e.Sw == sw && e.Dw == dw && e.C0 == c0 && e.C1 == c1 && e.Simd == simd) return e.Tables;
  }
  auto tables = BuildFastColumns(sw, dw, c0, c1, simd);
  std::lock_guard<std::mutex> g(lock);
  if (recent.size() >= 8) recent.erase(recent.begin());
  recent.push_back({sw, dw, c0, c1, simd, tables});
  return tables;
}

}  // namespace

// ---------------------------------------------------------------------------
// 24-bit form.

void FastLinear24(const TVXBitmap& Src, TVXBitmap& Dst, const TRect* ClipRect,
                  TProgressReporter& Progress) {
  const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  const TClipSpan clip = ClipSpan(ClipRect, dw, dh);
  if (clip.IsEmpty()) return;
  const double sx = Ratio(dw, sw), sy = Ratio(dh, sh);
  if (sx == 1 && sy == 1) {
    CopyClip(Src, Dst, clip, 3);
    return;
  }
  const int cy = sy > 1 ? int(Round(Extended(sy) * 0.5L - 0.5L)) : 0;
  const int cols = clip.c1 - clip.c0 + 1;
  const size_t rowBytes = size_t(cols) * 3;
  TFastProgress progress(Progress, sh, dh);

  const TVXSimdLevel simd = VXSimdLevel();
  const std::shared_ptr<const TFastColumns> tables = FastColumns(sw, dw, clip.c0, clip.c1, simd);
  const std::vector<int>& first = tables->first;
  const std::vector<int>& second = tables->second;
  const std::vector<TLerpWeight>& weight = tables->weight;
  const std::vector<TDivider>& divider = tables->divider;
  const std::vector<int>& scalarCols = tables->scalarCols;
#ifdef VX_RESAMPLE_SIMD
  const std::vector<TLerpBlock>& lerpBlocks = tables->lerpBlocks;
  const std::vector<TLerpPair>& lerpPairs = tables->lerpPairs;
  const std::vector<TBoxBlock>& boxBlocks = tables->boxBlocks;
  const int step = tables->step;
  const size_t uniform = tables->uniform;
#endif

  // Horizontal pass: every source row, clip columns only. Values stay within
  // the source's byte range, so the buffer holds bytes (and a vector's width
  // of slack for the last block's store).
  auto horizontalRow = [&](int y, uint8_t* row) {
    const uint8_t* p = Src.ScanLine(y);
    if (sx > 1) {
#ifdef VX_RESAMPLE_SIMD
      if (uniform) {
        const size_t done = simd >= vxsimdAVX2 ? LerpBlocksUniformAVX2(p, row, lerpBlocks[0], uniform, step) : 0;
        TLerpBlock rest = lerpBlocks[0];
        rest.Base += int(done) * step;
        LerpBlocksUniformSSSE3(p, row + done * 12, rest, uniform - done, step);
      }
      if (lerpBlocks.size() > uniform) {
        const TLerpBlock* rest = lerpBlocks.data() + uniform;
        const size_t n = lerpBlocks.size() - uniform, done = lerpPairs.size() * 2;
        uint8_t* out = row + uniform * 12;
        if (done) LerpPairsAVX2(p, out, rest, lerpPairs.data(), lerpPairs.size());
        LerpBlocksSSSE3(p, out + done * 12, rest + done, n - done);
      }
#endif
      for (int i : scalarCols) {
        uint8_t* out = row + size_t(i) * 3;
        const uint8_t* a = p + first[i];
        const uint8_t* b = p + second[i];
        const TLerpWeight& w = weight[i];
        if (w.E == 0 && w.N == 0) {
          out[0] = a[0];
          out[1] = a[1];
          out[2] = a[2];
        } else {
          for (int c = 0; c < 3; ++c) out[c] = uint8_t(RoundLerp(a[c], int(b[c]) - int(a[c]), w));
        }
      }
    } else {
#ifdef VX_RESAMPLE_SIMD
      if (uniform) {
        const size_t done = simd >= vxsimdAVX2 ? BoxBlocksUniformAVX2(p, row, boxBlocks[0], uniform, step) : 0;
        TBoxBlock rest = boxBlocks[0];
        rest.Base += int(done) * step;
        BoxBlocksUniformSSSE3(p, row + done * 12, rest, uniform - done, step);
      }
      if (boxBlocks.size() > uniform)
        BoxBlocksSSSE3(p, row + uniform * 12, boxBlocks.data() + uniform, boxBlocks.size() - uniform);
#endif
      for (int i : scalarCols) {
        uint8_t* out = row + size_t(i) * 3;
        int s0 = 0, s1 = 0, s2 = 0;
        for (const uint8_t *a = p + first[i], *e = p + second[i]; a <= e; a += 3) {
          s0 += a[0];
          s1 += a[1];
          s2 += a[2];
        }
        const TDivider& dv = divider[i];
        out[0] = uint8_t(dv(s0));
        out[1] = uint8_t(dv(s1));
        out[2] = uint8_t(dv(s2));
      }
    }
  };

  // With a progress callback the passes run one after the other, as the
  // reports count them, over a buffer of all intermediate rows. Without one,
  // intermediate rows are made when the vertical pass first needs them and
  // kept in two slots while they are used: the rows it needs only move
  // forward, and stay in the cache.
  const bool whole = Progress.Active();
  const size_t slotBytes = rowBytes + 16;
  auto bufStore = std::make_unique_for_overwrite<uint8_t[]>(whole ? rowBytes * size_t(sh) + 16 : 2 * slotBytes);
  uint8_t* const buf = bufStore.get();
  int slotRow[2] = {-1, -1};
  if (whole)
    for (int y = 0; y < sh; ++y) {
      horizontalRow(y, buf + rowBytes * size_t(y));
      progress.Source(y);
    }
  auto row = [&](int y) -> const uint8_t* {
    if (whole) return buf + rowBytes * size_t(y);
    if (slotRow[0] == y) return buf;
    if (slotRow[1] == y) return buf + slotBytes;
    const int k = slotRow[0] <= slotRow[1] ? 0 : 1;  // the older row goes
    slotRow[k] = y;
    horizontalRow(y, buf + slotBytes * k);
    return buf + slotBytes * k;
  };

  // Vertical pass over the clip rows.
#ifdef VX_RESAMPLE_SIMD
  std::unordered_map<double, TLerpWeight> shortRows;
#endif
  std::vector<uint32_t> sum;
  if (!(sy > 1)) sum.resize(rowBytes);
  for (int m = clip.r0; m <= clip.r1; ++m) {
    uint8_t* d = Dst.ScanLine(m) + size_t(clip.c0) * 3;
    if (sy > 1) {
      double o = StoreDouble(Extended(m - cy) / Extended(sy));
      int u = int(std::max<int64_t>(0, Trunc(o)));
      u = std::min(u, sh - 1);
      double t = StoreDouble(Extended(o) - u);
      const uint8_t* P = row(u);
      const uint8_t* Q = u + 1 < sh ? row(u + 1) : P;
      TLerpWeight w = MakeWeight(t, 53);
      if (w.E == 0 && w.N == 0) {
        std::memcpy(d, P, rowBytes);
      } else if (w.E > 0 && w.E <= 14) {
        // The same rule in 32-bit lanes: no intermediate leaves int32 here.
        const int E = w.E, N = int(w.N), half = 1 << (E - 1), mask = (1 << E) - 1;
        size_t i = 0;
#ifdef VX_RESAMPLE_SIMD
        i = LerpRows(P, Q, d, rowBytes, E, N, simd);
#endif
        for (; i < rowBytes; ++i) {
          int x = (int(P[i]) << E) + N * (int(Q[i]) - int(P[i]));
          int q = x >> E, r = x & mask;
          q += (r > half) | ((r == half) & q & 1);
          d[i] = uint8_t(q < 0 ? 0 : (q > 255 ? 255 : q));
        }
      } else {
        size_t i = 0;
#ifdef VX_RESAMPLE_SIMD
        auto it = shortRows.find(t);
        if (it == shortRows.end()) it = shortRows.emplace(t, ShortWeight(w)).first;
        const TLerpWeight ws = it->second;
        if (ws.E > 0) i = LerpRows(P, Q, d, rowBytes, ws.E, int(ws.N), simd);
#endif
        for (; i < rowBytes; ++i) d[i] = ClampByte(RoundLerp(P[i], int(Q[i]) - int(P[i]), w));
      }
    } else {
      int64_t a = Trunc(Extended(m) / Extended(sy));
      int64_t b = Trunc(Extended(std::min(m + 1, dh - 1)) / Extended(sy));
      int64_t last = std::min<int64_t>(std::max(a, b - 1), sh - 1);
      a = std::min<int64_t>(a, last);
      if (last == a) {
        std::memcpy(d, row(int(a)), rowBytes);
      } else if (last == a + 1) {
        const uint8_t* A = row(int(a));
        const uint8_t* B = row(int(a) + 1);
        size_t i = 0;
#ifdef VX_RESAMPLE_SIMD
        if (simd >= vxsimdSSE2) i = HalfSumRowsSSE2(A, B, d, rowBytes);
#endif
        for (; i < rowBytes; ++i) d[i] = uint8_t((A[i] + B[i]) >> 1);
      } else {
        const uint8_t* A = row(int(a));
        for (size_t i = 0; i < rowBytes; ++i) sum[i] = A[i];
        for (int64_t y = a + 1; y <= last; ++y) {
          const uint8_t* B = row(int(y));
          for (size_t i = 0; i < rowBytes; ++i) sum[i] += B[i];
        }
        int64_t n = last - a + 1;
        if ((n & (n - 1)) == 0) {
          int sh2 = 0;
          while ((int64_t(1) << sh2) < n) ++sh2;
          for (size_t i = 0; i < rowBytes; ++i) d[i] = uint8_t(sum[i] >> sh2);
        } else {
          TDivider dv(n);
          for (size_t i = 0; i < rowBytes; ++i) d[i] = uint8_t(dv(sum[i]));
        }
      }
    }
    progress.Dest(m);
  }
}

// ---------------------------------------------------------------------------
// Single-channel form. No centring shifts, tables indexed by the destination
// index itself, rounded run bounds, and an intermediate that may leave the
// sample range (a negative fraction extrapolates).

namespace {

template <typename T, typename I, int MaxV, int MaxE>
void FastLinearSingleT(const TVXBitmap& Src, TVXBitmap& Dst, const TClipSpan& clip,
                       TProgressReporter& Progress) {
  const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  const double sx = Ratio(dw, sw), sy = Ratio(dh, sh);
  if (sx == 1 && sy == 1) {
    CopyClip(Src, Dst, clip, int(sizeof(T)));
    return;
  }
  const int cols = clip.c1 - clip.c0 + 1;
  TFastProgress progress(Progress, sh, dh);

  std::vector<int> L(cols), R(cols);
  std::vector<TLerpWeight> weight(cols);
  for (int i = 0; i < cols; ++i) {
    int j = clip.c0 + i;
    double f = StoreDouble(Extended(j) / Extended(sx));
    L[i] = int(std::min<int64_t>(Round(f), sw - 1));
    double F = StoreDouble(Extended(f) - L[i]);
    weight[i] = MakeWeight(F, MaxE);
    int64_t r = Round(Extended(std::min(j + 1, dw - 1)) / Extended(sx) + 1e-10L);
    R[i] = int(Clamp<int64_t>(r, L[i], sw - 1));
  }

  auto horizontalRow = [&](int y, I* out) {
    const T* p = reinterpret_cast<const T*>(Src.ScanLine(y));
    if (sx > 1) {
      for (int i = 0; i < cols; ++i) {
        int o = L[i], o2 = std::min(o + 1, sw - 1);
        out[i] = I(RoundLerp(p[o], int64_t(p[o2]) - int64_t(p[o]), weight[i]));
      }
    } else {
      for (int i = 0; i < cols; ++i) {
        int64_t s = 0;
        for (int x = L[i]; x <= R[i]; ++x) s += p[x];
        out[i] = I(s / (R[i] - L[i] + 1));
      }
    }
  };

  // As in the 24-bit form: all intermediate rows up front when progress is
  // reported, otherwise only those the clip rows read, made as the vertical
  // pass reaches them (it only moves forward) and kept in two slots.
  const bool whole = Progress.Active();
  std::vector<I> buf(size_t(cols) * (whole ? size_t(sh) : 2));
  int slotRow[2] = {-1, -1};
  if (whole)
    for (int y = 0; y < sh; ++y) {
      horizontalRow(y, buf.data() + size_t(cols) * size_t(y));
      progress.Source(y);
    }
  auto row = [&](int64_t y) -> const I* {
    if (whole) return buf.data() + size_t(cols) * size_t(y);
    for (int k = 0; k < 2; ++k)
      if (slotRow[k] == y) return buf.data() + size_t(cols) * k;
    const int k = slotRow[0] <= slotRow[1] ? 0 : 1;  // the older row goes
    slotRow[k] = int(y);
    horizontalRow(int(y), buf.data() + size_t(cols) * k);
    return buf.data() + size_t(cols) * k;
  };

  std::vector<int64_t> sum(cols);
  for (int m = clip.r0; m <= clip.r1; ++m) {
    T* d = reinterpret_cast<T*>(Dst.ScanLine(m)) + clip.c0;
    if (sy > 1) {
      double o = StoreDouble(Extended(m) / Extended(sy));
      int u = int(std::min<int64_t>(Trunc(o), sh - 1));
      double t = StoreDouble(Extended(o) - u);
      const I* P = row(u);
      const I* Q = u + 1 < sh ? row(u + 1) : P;
      TLerpWeight w = MakeWeight(t, MaxE);
      for (int i = 0; i < cols; ++i)
        d[i] = T(Clamp<int64_t>(RoundLerp(P[i], int64_t(Q[i]) - int64_t(P[i]), w), 0, MaxV));
    } else {
      int64_t a = std::min<int64_t>(Round(Extended(m) / Extended(sy)), sh - 1);
      int64_t b = Clamp<int64_t>(Round(Extended(std::min(m + 1, dh - 1)) / Extended(sy)), a, sh - 1);
      std::fill(sum.begin(), sum.end(), 0);
      for (int64_t y = a; y <= b; ++y) {
        const I* r = row(y);
        for (int i = 0; i < cols; ++i) sum[i] += r[i];
      }
      int64_t n = b - a + 1;
      for (int i = 0; i < cols; ++i) d[i] = T(Clamp<int64_t>(sum[i] / n, 0, MaxV));
    }
    progress.Dest(m);
  }
}

}  // namespace

void FastLinearSingle(const TVXBitmap& Src, TVXBitmap& Dst, const TRect* ClipRect,
                      TProgressReporter& Progress) {
  const TClipSpan clip = ClipSpan(ClipRect, Dst.Width(), Dst.Height());
  if (clip.IsEmpty()) return;
  if (Src.PixelFormat() == vx16g)
    FastLinearSingleT<uint16_t, int32_t, 65535, 43>(Src, Dst, clip, Progress);
  else
    FastLinearSingleT<uint8_t, int16_t, 255, 52>(Src, Dst, clip, Progress);
}

}  // namespace resample_internal
}  // namespace vexilo
