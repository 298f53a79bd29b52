// Interpolating scalers with real-valued weights: the dedicated bilinear and
// bicubic routines (8 and 16 bits per channel) and our own stand-ins for the
// system imaging scaler's five modes. All are separable: per destination
// index a short list of (source index, weight) with weights summing to 1,
// applied across rows into a float buffer, then down the columns.
#include <algorithm>
#include <cmath>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample_internal.h"

namespace vexilo {
namespace resample_internal {

namespace {

struct TTaps {
  std::vector<int> Start;
  std::vector<int> Index;
  std::vector<float> Weight;
  void Add(int i, double w) {
    Index.push_back(i);
    Weight.push_back(float(w));
  }
};

enum TTapKind { tkNearest, tkLinear, tkCubic, tkBox, tkCubicWide };

// Catmull-Rom (a = -0.5): interpolates, keeps flat areas flat.
double Cubic(double x) {
  const double t = std::fabs(x);
  if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
  if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
  return 0;
}

// Weights of destination index i with pixel centres aligned: destination
// centre i + 0.5 sits at source position (i + 0.5) * r.
TTaps MakeTaps(int SrcN, int DstN, TTapKind Kind) {
  TTaps t;
  const double r = double(SrcN) / double(DstN);
  auto clampIdx = [SrcN](int64_t n) { return int(Clamp<int64_t>(n, 0, SrcN - 1)); };
  for (int i = 0; i < DstN; ++i) {
    t.Start.push_back(int(t.Index.size()));
    const double centre = (i + 0.5) * r;
    switch (Kind) {
      case tkNearest:
        t.Add(clampIdx(int64_t(std::floor(centre))), 1);
        break;
      case tkLinear: {
        double x = Clamp(centre - 0.5, 0.0, double(SrcN - 1));
        int64_t x0 = int64_t(std::floor(x));
        double f = x - double(x0);
        t.Add(clampIdx(x0), 1 - f);
        if (f > 0) t.Add(clampIdx(x0 + 1), f);
        break;
      }
      case tkCubic:
      case tkCubicWide: {
        // A wide cubic stretches the kernel over the source pixels a
        // reduced destination pixel covers, which avoids aliasing.
        const double scale = (Kind == tkCubicWide && r > 1) ? r : 1;
        const double x = centre - 0.5;
        const int64_t lo = int64_t(std::floor(x - 2 * scale)) + 1;
        const int64_t hi = int64_t(std::floor(x + 2 * scale));
        double sum = 0;
        const int first = int(t.Weight.size());
        for (int64_t n = lo; n <= hi; ++n) {
          double w = Cubic((x - double(n)) / scale);
          if (w == 0) continue;
          t.Add(clampIdx(n), w);
          sum += w;
        }
        if (sum != 0)
          for (size_t k = first; k < t.Weight.size(); ++k) t.Weight[k] = float(t.Weight[k] / sum);
        break;
      }
      case tkBox: {
        // Area coverage of [i * r, (i + 1) * r) over the source pixels.
        const double a = i * r, b = (i + 1) * r;
        const int64_t lo = int64_t(std::floor(a));
        const int64_t hi = std::min<int64_t>(int64_t(std::ceil(b)) - 1, SrcN - 1);
        for (int64_t n = lo; n <= hi; ++n) {
          double cover = std::min(b, double(n + 1)) - std::max(a, double(n));
          if (cover > 0) t.Add(clampIdx(n), cover / r);
        }
        break;
      }
    }
  }
  t.Start.push_back(int(t.Index.size()));
  return t;
}

template <typename T, int C>
void SeparableT(const TVXBitmap& Src, TVXBitmap& Dst, const TTaps& tx, const TTaps& ty,
                double MaxV) {
  const int sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  const size_t row = size_t(dw) * C;
  // Only the source rows some destination row needs are filtered.
  std::vector<float> work(row * size_t(sh));
  std::vector<char> needed(sh, 0);
  for (int idx : ty.Index) needed[idx] = 1;
  for (int y = 0; y < sh; ++y) {
    if (!needed[y]) continue;
    const T* p = reinterpret_cast<const T*>(Src.ScanLine(y));
    float* out = work.data() + row * size_t(y);
    for (int i = 0; i < dw; ++i) {
      float s[C] = {};
      for (int k = tx.Start[i]; k < tx.Start[i + 1]; ++k) {
        const T* q = p + size_t(tx.Index[k]) * C;
        const float w = tx.Weight[k];
        for (int c = 0; c < C; ++c) s[c] += w * float(q[c]);
      }
      for (int c = 0; c < C; ++c) out[size_t(i) * C + c] = s[c];
    }
  }
  std::vector<float> acc(row);
  for (int m = 0; m < dh; ++m) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int k = ty.Start[m]; k < ty.Start[m + 1]; ++k) {
      const float* r = work.data() + row * size_t(ty.Index[k]);
      const float w = ty.Weight[k];
      for (size_t i = 0; i < row; ++i) acc[i] += w * r[i];
    }
    T* d = reinterpret_cast<T*>(Dst.ScanLine(m));
    for (size_t i = 0; i < row; ++i) d[i] = T(Clamp(std::nearbyint(double(acc[i])), 0.0, MaxV));
  }
}

void Separable(const TVXBitmap& Src, TVXBitmap& Dst, TTapKind KindX, TTapKind KindY) {
  const TTaps tx = MakeTaps(Src.Width(), Dst.Width(), KindX);
  const TTaps ty = MakeTaps(Src.Height(), Dst.Height(), KindY);
  switch (Src.PixelFormat()) {
    case vx8g:
      SeparableT<uint8_t, 1>(Src, Dst, tx, ty, 255);
      break;
    case vx16g:
      SeparableT<uint16_t, 1>(Src, Dst, tx, ty, 65535);
      break;
    case vx48RGB:
      SeparableT<uint16_t, 3>(Src, Dst, tx, ty, 65535);
      break;
    case vx32RGB:
    case vxCMYK:
      SeparableT<uint8_t, 4>(Src, Dst, tx, ty, 255);
      break;
    default:
      SeparableT<uint8_t, 3>(Src, Dst, tx, ty, 255);
      break;
  }
}

}  // namespace

void InterpolateResample(const TVXBitmap& Src, TVXBitmap& Dst, bool Bicubic) {
  const TTapKind k = Bicubic ? tkCubic : tkLinear;
  Separable(Src, Dst, k, k);
}

bool ScalerSupports(TVXPixelFormat SrcFormat, TVXPixelFormat DstFormat) {
  if (SrcFormat != DstFormat) return false;
  switch (SrcFormat) {
    case vx8g:
    case vx16g:
    case vx24RGB:
    case vx32RGB:
    case vxCMYK:
    case vx48RGB:
      return true;
    default:
      return false;
  }
}

void ScalerResample(const TVXBitmap& Src, TVXBitmap& Dst, TResampleFilter Filter) {
  auto kind = [&](int s, int d) {
    switch (Filter) {
      case rfWICNearestNeighbor:
        return tkNearest;
      case rfWICLinear:
        return tkLinear;
      case rfWICCubic:
        return tkCubic;
      case rfWICFant:
        return tkBox;
      default:  // rfWICCubicHQ
        return s > d ? tkCubicWide : tkCubic;
    }
  };
  Separable(Src, Dst, kind(Src.Width(), Dst.Width()), kind(Src.Height(), Dst.Height()));
}

}  // namespace resample_internal
}  // namespace vexilo
