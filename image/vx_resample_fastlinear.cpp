// rfFastLinear: one linear interpolation (magnifying) or box average
// (reducing) per axis, a horizontal pass over every source row into an
// intermediate buffer, then a vertical pass, both limited to the clip columns.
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

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample_internal.h"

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
  const int cx = sx > 1 ? int(Round(Extended(sx) * 0.5L - 0.5L)) : 0;
  const int cy = sy > 1 ? int(Round(Extended(sy) * 0.5L - 0.5L)) : 0;
  const int cols = clip.c1 - clip.c0 + 1;
  const size_t rowBytes = size_t(cols) * 3;
  TFastProgress progress(Progress, sh, dh);

  // Per clip column: first source byte, second (or run end) source byte, and
  // the interpolation weight or the run's divider.
  std::vector<int> first(cols), second(cols);
  std::vector<TLerpWeight> weight;
  std::vector<TDivider> divider;
  auto tableL = [&](int j, double& F) {
    double f = StoreDouble(Extended(j) / Extended(sx));
    int L = int(std::min<int64_t>(Trunc(f), sw - 1));
    F = StoreDouble(Extended(f) - L);
    return L;
  };
  if (sx > 1) {
    weight.resize(cols);
    for (int i = 0; i < cols; ++i) {
      int k = std::max(0, clip.c0 + i - cx);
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
      int j = clip.c0 + i;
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

  // Horizontal pass: every source row, clip columns only. Values stay within
  // the source's byte range, so the buffer holds bytes.
  std::vector<uint8_t> buf(rowBytes * size_t(sh));
  for (int y = 0; y < sh; ++y) {
    const uint8_t* p = Src.ScanLine(y);
    uint8_t* out = buf.data() + rowBytes * size_t(y);
    if (sx > 1) {
      for (int i = 0; i < cols; ++i, out += 3) {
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
      for (int i = 0; i < cols; ++i, out += 3) {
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
    progress.Source(y);
  }

  // Vertical pass over the clip rows.
  std::vector<uint32_t> sum;
  if (!(sy > 1)) sum.resize(rowBytes);
  for (int m = clip.r0; m <= clip.r1; ++m) {
    uint8_t* d = Dst.ScanLine(m) + size_t(clip.c0) * 3;
    if (sy > 1) {
      double o = StoreDouble(Extended(m - cy) / Extended(sy));
      int u = int(std::max<int64_t>(0, Trunc(o)));
      u = std::min(u, sh - 1);
      double t = StoreDouble(Extended(o) - u);
      const uint8_t* P = buf.data() + rowBytes * size_t(u);
      const uint8_t* Q = u + 1 < sh ? P + rowBytes : P;
      TLerpWeight w = MakeWeight(t, 53);
      if (w.E == 0 && w.N == 0) {
        std::memcpy(d, P, rowBytes);
      } else if (w.E > 0 && w.E <= 15) {
        // The same rule in 32-bit lanes: no intermediate leaves int32 here.
        const int E = w.E, N = int(w.N), half = 1 << (E - 1), mask = (1 << E) - 1;
        for (size_t i = 0; i < rowBytes; ++i) {
          int x = (int(P[i]) << E) + N * (int(Q[i]) - int(P[i]));
          int q = x >> E, r = x & mask;
          q += (r > half) | ((r == half) & q & 1);
          d[i] = uint8_t(q < 0 ? 0 : (q > 255 ? 255 : q));
        }
      } else {
        for (size_t i = 0; i < rowBytes; ++i)
          d[i] = ClampByte(RoundLerp(P[i], int(Q[i]) - int(P[i]), w));
      }
    } else {
      int64_t a = Trunc(Extended(m) / Extended(sy));
      int64_t b = Trunc(Extended(std::min(m + 1, dh - 1)) / Extended(sy));
      int64_t last = std::min<int64_t>(std::max(a, b - 1), sh - 1);
      a = std::min<int64_t>(a, last);
      const uint8_t* row = buf.data() + rowBytes * size_t(a);
      if (last == a) {
        std::memcpy(d, row, rowBytes);
      } else {
        for (size_t i = 0; i < rowBytes; ++i) sum[i] = row[i];
        for (int64_t y = a + 1; y <= last; ++y) {
          row += rowBytes;
          for (size_t i = 0; i < rowBytes; ++i) sum[i] += row[i];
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

  std::vector<I> buf(size_t(cols) * size_t(sh));
  for (int y = 0; y < sh; ++y) {
    const T* p = reinterpret_cast<const T*>(Src.ScanLine(y));
    I* out = buf.data() + size_t(cols) * size_t(y);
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
    progress.Source(y);
  }

  std::vector<int64_t> sum(cols);
  for (int m = clip.r0; m <= clip.r1; ++m) {
    T* d = reinterpret_cast<T*>(Dst.ScanLine(m)) + clip.c0;
    if (sy > 1) {
      double o = StoreDouble(Extended(m) / Extended(sy));
      int u = int(std::min<int64_t>(Trunc(o), sh - 1));
      double t = StoreDouble(Extended(o) - u);
      const I* P = buf.data() + size_t(cols) * size_t(u);
      const I* Q = u + 1 < sh ? P + cols : P;
      TLerpWeight w = MakeWeight(t, MaxE);
      for (int i = 0; i < cols; ++i)
        d[i] = T(Clamp<int64_t>(RoundLerp(P[i], int64_t(Q[i]) - int64_t(P[i]), w), 0, MaxV));
    } else {
      int64_t a = std::min<int64_t>(Round(Extended(m) / Extended(sy)), sh - 1);
      int64_t b = Clamp<int64_t>(Round(Extended(std::min(m + 1, dh - 1)) / Extended(sy)), a, sh - 1);
      std::fill(sum.begin(), sum.end(), 0);
      for (int64_t y = a; y <= b; ++y) {
        const I* row = buf.data() + size_t(cols) * size_t(y);
        for (int i = 0; i < cols; ++i) sum[i] += row[i];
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
